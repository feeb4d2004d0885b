/*
 * Runs the engine's scene, routines, tweens, random numbers, main thread queue and sound without a
 * window or a real clock. Most tests build a small tree, advance it with Tick in steps of a
 * sixtieth of a second, and compare what small components logged with an exact list. The
 * components write through plain pointers to vectors in the test, so a log that is written during
 * teardown must be declared before its scene. Several tests depend on which tick a change takes
 * effect in, so the number of ticks is part of what they check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/Audio.h"
#include "engine/MainThreadQueue.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/Visuals.h"

namespace {
// Records the hooks it receives.
class Probe : public Component {
 public:
  PP_COMPONENT(Probe)
  explicit Probe(std::vector<std::string>* l = nullptr) : log(l) {}
  std::vector<std::string>* log = nullptr;
  // Together with `target` this gives the clone test one reference to a component and one to an
  // object.
  Probe* peer = nullptr;
  SceneObject* target = nullptr;
  void onCreate() override { log->push_back("create"); }
  void onStart() override { log->push_back("start"); }
  void onFrame(float) override { log->push_back("frame"); }
  void onShown() override { log->push_back("shown"); }
  void onRemoved() override { log->push_back("removed"); }
  // Shows both pointers to the visitor, and the clone test relies on this to have them redirected.
  // A pointer left out here would not be seen by whoever visits.
  void VisitRefs(RefVisitor& v) override {
    v("peer", peer, true);
    v("target", target, true);
  }
};

constexpr float kFrame = 1.0f / 60.0f;
}  // namespace

TEST(SceneHooks, CreateStartFrameOrderAndInactiveObjectsGetNoFrames) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  SceneObject* parent = scene.CreateObject("parent");
  SceneObject* child = scene.CreateObject("child", parent);
  parent->SetActive(false);
  // Added while the parent is already inactive, so even the create hook has to wait for
  // activation.
  child->AddComponent<Probe>(&log);
  scene.Tick(kFrame);
  EXPECT_TRUE(log.empty()) << "a component under an inactive parent is neither created nor run";

  parent->SetActive(true);
  // Activation runs create and shown at once, inside SetActive, while start waits for the next
  // tick.
  EXPECT_EQ(log, (std::vector<std::string>{"create", "shown"}));
  scene.Tick(kFrame);
  scene.Tick(kFrame);
  // The first tick runs start and then the first frame; the second tick runs only a frame.
  EXPECT_EQ(log, (std::vector<std::string>{"create", "shown", "start", "frame", "frame"}));

  parent->SetActive(false);
  scene.Tick(kFrame);
  parent->SetActive(true);
  // Coming back from inactive repeats shown and nothing else: create and start each happen once in
  // a component's life.
  EXPECT_EQ(log.back(), "shown");
  EXPECT_EQ(std::count(log.begin(), log.end(), "start"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "create"), 1);
}

TEST(SceneHooks, DestroyInAFrameIsDeferredButHooksSeeItGone) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  SceneObject* o = scene.CreateObject("o");
  o->AddComponent<Probe>(&log);
  // Watches the object without keeping it alive, so the test can tell that it was freed without
  // touching the dangling `o`.
  auto token = o->LifeToken();

  class Killer : public Component {
   public:
    PP_COMPONENT(Killer)
    SceneObject* victim = nullptr;
    void onFrame(float) override {
      // Clears the pointer in the same statement, so a later frame does not destroy the object
      // again.
      if (victim) Destroy(victim), victim = nullptr;
    }
  };
  scene.CreateObject("k")->AddComponent<Killer>()->victim = o;
  scene.Tick(kFrame);
  // Deferred means no later than the end of this tick: the object is already freed, its removed
  // hook has run and only "k" is left as a root.
  EXPECT_TRUE(token.expired());
  EXPECT_EQ(log.back(), "removed");
  EXPECT_EQ(scene.RootCount(), 1u);
}

TEST(SceneHooks, CreationBatchRunsHooksOnceTheTreeIsComplete) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  {
    // The hooks are held back until this guard goes out of scope, which is why it has a block of
    // its own. Without it the component would be created and shown inside AddComponent.
    Scene::CreationBatch batch(scene);
    scene.CreateObject("a")->AddComponent<Probe>(&log);
    EXPECT_TRUE(log.empty());
  }
  EXPECT_EQ(log, (std::vector<std::string>{"create", "shown"}));
}

TEST(SceneClone, RedirectsInnerReferencesAndKeepsOuterOnes) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  SceneObject* outside = scene.CreateObject("outside");
  SceneObject* holder = scene.CreateObject("templates");
  // Keeps the template from running any hook, so the log below holds only entries made by copies.
  holder->SetActive(false);
  SceneObject* tmpl = scene.CreateObject("cell", holder);
  SceneObject* mark = scene.CreateObject("mark", tmpl);
  Probe* a = tmpl->AddComponent<Probe>(&log);
  Probe* b = mark->AddComponent<Probe>(&log);
  // References inside the template must point into the copy afterwards, and the one to `outside`
  // must stay as it is. The component and object pointers cover both kinds.
  a->peer = b;
  a->target = mark;
  b->target = outside;

  SceneObject* copy = Instantiate(tmpl, outside);
  Probe* ca = copy->GetComponent<Probe>();
  Probe* cb = copy->Find("mark")->GetComponent<Probe>();
  ASSERT_NE(ca, a);
  EXPECT_EQ(ca->peer, cb);
  EXPECT_EQ(ca->target, copy->Find("mark"));
  EXPECT_EQ(cb->target, outside);
  EXPECT_EQ(a->peer, b) << "the template keeps its own references";
  // The log carries no names: the two pairs belong to the copy's two probes, each created and
  // shown before the next.
  EXPECT_EQ(log, (std::vector<std::string>{"create", "shown", "create", "shown"}))
      << "clones under an active parent are created; the inactive template never was";

  // Instantiating a component copies its whole object and returns the matching component of the
  // copy. The peer's parent shows that the child came along and was linked within the new copy.
  Probe* viaComponent = Instantiate(a, outside);
  EXPECT_EQ(viaComponent->sceneObject()->parent(), outside);
  EXPECT_EQ(viaComponent->peer->sceneObject()->parent(), viaComponent->sceneObject());
}

TEST(SceneTransform, WorldPositionFollowsParentScaleAndBack) {
  Scene scene;
  SceneObject* p = scene.CreateObject("p");
  p->localPosition = {100, 50, 0};
  p->localScale = {2, 2, 1};
  SceneObject* c = scene.CreateObject("c", p);
  c->localPosition = {10, -5, 0};
  // The parent's scale applies before its offset: 100 + 2 * 10 = 120 and 50 + 2 * -5 = 40.
  EXPECT_EQ(c->position(), Vector3(120, 40, 0));
  c->SetPosition({0, 0, 0});
  // The inverse, solved for the local value: (0 - 100) / 2 = -50 and (0 - 50) / 2 = -25.
  EXPECT_EQ(c->localPosition, Vector3(-50, -25, 0));
}

TEST(SceneTransform, SiblingOrderCanBeChanged) {
  Scene scene;
  SceneObject* p = scene.CreateObject("p");
  SceneObject* a = scene.CreateObject("a", p);
  SceneObject* b = scene.CreateObject("b", p);
  a->SetAsLastSibling();
  EXPECT_EQ(p->Child(0), b);
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  a->SetAsFirstSibling();
  EXPECT_EQ(p->Child(0), a);
}

namespace {
class Runner : public Component {
 public:
  PP_COMPONENT(Runner)
  std::vector<std::pair<std::string, uint64_t>> marks;
  RoutineHandle child;
  // Notes the frame number after each kind of wait, so the marks show both the order of resumption
  // and the exact tick.
  Routine Steps() {
    Scene& s = Scene::Current();
    marks.push_back({"begin", s.FrameCount()});
    co_await WaitSeconds(0);
    marks.push_back({"zero", s.FrameCount()});
    co_await WaitSeconds(0.1f);
    marks.push_back({"tenth", s.FrameCount()});
    co_await NextFrame();
    marks.push_back({"next", s.FrameCount()});
    co_await EndOfFrame();
    marks.push_back({"end", s.FrameCount()});
    // Waits for the child routine to finish, so the last mark cannot come before the child's own.
    co_await StartRoutine(Child());
    marks.push_back({"after-child", s.FrameCount()});
  }
  Routine Child() {
    co_await WaitSeconds(2 * (1.0f / 60.0f));
    marks.push_back({"child", Scene::Current().FrameCount()});
  }
};
}  // namespace

TEST(SceneRoutines, WaitsResumeOnTheRightFrames) {
  Scene scene;
  Runner* r = scene.CreateObject("r")->AddComponent<Runner>();
  r->StartRoutine(r->Steps());
  // NextFrame moves on to frame 8, and EndOfFrame resumes later in that same frame. The child then
  // waits two frames, until 10, and its parent goes on in the frame the child ends in.
  for (int i = 0; i < 20; ++i) scene.Tick(kFrame);
  using M = std::vector<std::pair<std::string, uint64_t>>;
  // begin runs at once (frame 0); 0 s is the next frame; 0.1 s is 6 frames later.
  EXPECT_EQ(r->marks, (M{{"begin", 0}, {"zero", 1}, {"tenth", 7}, {"next", 8}, {"end", 8}, {"child", 10},
                         {"after-child", 10}}));
}

// A routine started inside a frame, from onStart or from onFrame, that waits
// for the next frame resumes in the next frame, not later in the one that
// started it.
TEST(SceneRoutines, StartedInsideAFrameTheNextFrameWaitEndsInTheNextFrame) {
  class Starter : public Component {
   public:
    PP_COMPONENT(Starter)
    std::vector<std::pair<std::string, uint64_t>> marks;
    bool fromFrameStarted = false;
    void onStart() override { StartRoutine(Wait("start")); }
    void onFrame(float) override {
      // The flag limits this to the first frame; otherwise each tick would start another routine
      // and add marks.
      if (!fromFrameStarted) StartRoutine(Wait("frame")), fromFrameStarted = true;
    }
    // Takes the string by value, so the coroutine keeps its own copy. A reference would dangle
    // after the first wait, because the caller's temporary is gone by then.
    Routine Wait(std::string from) {
      marks.push_back({from + " began", Scene::Current().FrameCount()});
      co_await NextFrame();
      marks.push_back({from + " resumed", Scene::Current().FrameCount()});
    }
  };
  Scene scene;
  Starter* s = scene.CreateObject("s")->AddComponent<Starter>();
  for (int i = 0; i < 3; ++i) scene.Tick(kFrame);
  using M = std::vector<std::pair<std::string, uint64_t>>;
  // Both routines begin in frame 1, where onStart and the first onFrame share a tick, and both
  // resume in frame 2.
  EXPECT_EQ(s->marks, (M{{"start began", 1}, {"frame began", 1}, {"start resumed", 2}, {"frame resumed", 2}}));
}

TEST(SceneRoutines, DieWithTheirComponent) {
  Scene scene;
  SceneObject* o = scene.CreateObject("r");
  Runner* r = o->AddComponent<Runner>();
  // The handle outlives the component. After one tick the routine is waiting for its 0.1 seconds,
  // so it is destroyed mid-wait, and resuming it would use a Runner that no longer exists.
  auto routine = r->StartRoutine(r->Steps());
  scene.Tick(kFrame);
  scene.DestroyImmediate(o);
  scene.Tick(kFrame);
  EXPECT_TRUE(routine->finished);
}

TEST(SceneTweens, EaseValuesCompletionAndDroppedTargets) {
  Scene scene;
  SceneObject* o = scene.CreateObject("o");
  int done = 0;
  Tween::MoveLocal(o, {60, 0, 0}, 1.0f)->OnComplete([&] { ++done; });
  for (int i = 0; i < 30; ++i) scene.Tick(kFrame);
  // 30 frames are half of the one second, and the default ease is linear, so x is half of 60. A
  // tolerance is needed because the frame times are added up as floats.
  EXPECT_NEAR(o->localPosition.x, 30, 1e-3);
  for (int i = 0; i < 30; ++i) scene.Tick(kFrame);
  // The end value is exact in spite of the summed frame times, and the callback has run once.
  EXPECT_EQ(o->localPosition.x, 60);
  EXPECT_EQ(done, 1);

  // InSine is 1 - cos(t * pi / 2), so at 0.5 it is 1 - cos(pi / 4), about 0.293. The end must be
  // exactly 1, or a finished tween would miss its target.
  EXPECT_NEAR(Evaluate(Ease::InSine, 0.5f), 1 - std::cos(3.14159265f / 4), 1e-6);
  EXPECT_EQ(Evaluate(Ease::InSine, 1.0f), 1.0f);

  SceneObject* gone = scene.CreateObject("gone");
  CanvasGroup* g = gone->AddComponent<CanvasGroup>();
  Tween::Fade(g, 0, 0.5f)->OnComplete([&] { ++done; });
  scene.Tick(kFrame);
  // Removed after one frame of a half second fade; the 60 ticks that follow go well past the time
  // when it would have completed.
  scene.DestroyImmediate(gone);
  for (int i = 0; i < 60; ++i) scene.Tick(kFrame);
  EXPECT_EQ(done, 1) << "a tween whose target is gone is dropped without its callback";
}

TEST(EngineRandom, RangesAndSeeding) {
  Random::InitState(7);
  bool sawMin = false, sawMaxMinusOne = false;
  for (int i = 0; i < 2000; ++i) {
    // The integer form leaves out its upper bound, so only 3, 4 and 5 may come up, and the flags
    // prove that both ends do. The float form may return either bound.
    const int v = Random::Range(3, 6);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 6);
    sawMin |= v == 3;
    sawMaxMinusOne |= v == 5;
    const float f = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawMin && sawMaxMinusOne);
  // An empty range is allowed and gives its bound.
  EXPECT_EQ(Random::Range(4, 4), 4);
  Random::InitState(99);
  const int a = Random::Range(0, 1000000);
  Random::InitState(99);
  EXPECT_EQ(Random::Range(0, 1000000), a);
}

TEST(EngineMainThread, WorkPostedFromAnotherThreadRunsInTheNextTick) {
  Scene scene;
  int ran = 0;
  // Joining first makes sure the work is queued before the check for 0, so that check shows that
  // posting alone runs nothing.
  std::thread([&] { MainThreadQueue::Post([&] { ++ran; }); }).join();
  EXPECT_EQ(ran, 0);
  scene.Tick(kFrame);
  EXPECT_EQ(ran, 1);
}

TEST(EngineImage, FillAmountIsClamped) {
  Image img;
  img.SetFillAmount(1.7f);
  EXPECT_EQ(img.fillAmount(), 1.0f);
  img.SetFillAmount(-0.2f);
  EXPECT_EQ(img.fillAmount(), 0.0f);
}

namespace {
class Waiter : public Component {
 public:
  PP_COMPONENT(Waiter)
  Routine Wait(float s) { co_await WaitSeconds(s); }
  Routine Frames() {
    // Never returns by itself; it ends only when its component goes away.
    for (;;) co_await NextFrame();
  }
};
class Animated : public Component {  // an onFrame that changes something each frame
 public:
  PP_COMPONENT(Animated)
  void onFrame(float) override {}
};
}  // namespace

// SecondsToNextTick tells the caller how long it may sleep. Overriding onFrame is enough to need
// every frame, even with the empty body of Animated, whereas Waiter has no override and never
// needs one by itself.
TEST(SceneIdle, TheNextTickIsDueOnlyWhenSomethingWouldChange) {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::function<void(Scene&)> make;
    double due;
  };
  // The two second wait begins in `make` and two ticks pass before the check, so 2 - 2/60, about
  // 1.967 seconds, remain.
  const std::vector<Case> cases = {
      {"components without their own frames", [](Scene& s) { s.CreateObject("o")->AddComponent<Waiter>(); }, kNever},
      {"a routine waiting seconds",
       [](Scene& s) {
         Waiter* w = s.CreateObject("w")->AddComponent<Waiter>();
         w->StartRoutine(w->Wait(2.0f));
       },
       2.0 - 2 * kFrame},
      {"a routine waiting a frame",
       [](Scene& s) {
         Waiter* w = s.CreateObject("w")->AddComponent<Waiter>();
         w->StartRoutine(w->Frames());
       },
       0},
      {"a tween", [](Scene& s) { Tween::Move(s.CreateObject("t"), {5, 0, 0}, 10.0f); }, 0},
      {"an animating component", [](Scene& s) { s.CreateObject("a")->AddComponent<Animated>(); }, 0},
      {"an animating component on a hidden object",
       [](Scene& s) {
         SceneObject* o = s.CreateObject("a");
         o->AddComponent<Animated>();
         o->SetActive(false);
       },
       kNever},
  };
  for (const Case& c : cases) {
    Scene scene;
    // Gives each case a component that still has to start, so the first check holds whatever
    // `make` adds.
    scene.CreateObject("plain")->AddComponent<Waiter>();
    c.make(scene);
    EXPECT_EQ(scene.SecondsToNextTick(1), 0) << c.what << ": components to start";
    scene.Tick(kFrame);  // every component started and past its first frame
    scene.Tick(kFrame);
    // Zero and infinity are exact answers and are compared as such; only the timed wait carries
    // rounding from the summed frames.
    if (c.due == 0 || c.due == kNever) {
      EXPECT_EQ(scene.SecondsToNextTick(1), c.due) << c.what;
    } else {
      EXPECT_NEAR(scene.SecondsToNextTick(1), c.due, 1e-3) << c.what;
    }
    std::thread([] { MainThreadQueue::Post([] {}); }).join();
    EXPECT_EQ(scene.SecondsToNextTick(1), 0) << c.what << ": work posted from another thread";
    // The queue does not belong to a scene, so it is emptied here and leaves no work for the next
    // case or test.
    MainThreadQueue::Drain();
  }
}

namespace {
// Logs its name on every frame.
class FrameLog : public Component {
 public:
  PP_COMPONENT(FrameLog)
  FrameLog(std::vector<std::string>* l = nullptr, std::string n = {}) : log(l), name(std::move(n)) {}
  std::vector<std::string>* log = nullptr;
  std::string name;
  void onFrame(float) override { log->push_back(name); }
};

// The started FrameLogs a walk of the whole tree finds, in tree order.
std::vector<std::string> FramesAWalkFinds(const Scene& scene) {
  std::vector<std::string> out;
  std::function<void(const SceneObject*)> walk = [&](const SceneObject* o) {
    // Leaving here skips the whole subtree, because an active child under an inactive parent gets
    // no frames either.
    if (!o->activeSelf() || o->IsDestroyed()) return;
    for (auto& c : o->Components())
      if (auto* f = dynamic_cast<FrameLog*>(c.get()); f && f->IsAlive() && f->IsStarted()) out.push_back(f->name);
    for (size_t i = 0; i < o->ChildCount(); ++i) walk(o->Child(i));
  };
  for (size_t i = 0; i < scene.RootCount(); ++i) walk(scene.Root(i));
  return out;
}
}  // namespace

TEST(SceneFrames, AfterEveryChangeOfTheTreeAFrameRunsWhatAWalkFindsInTreeOrder) {
  std::vector<std::string> log;
  Scene scene;
  SceneObject* a = scene.CreateObject("a");
  SceneObject* b = scene.CreateObject("b");
  SceneObject* a1 = scene.CreateObject("a1", a);
  a->AddComponent<FrameLog>(&log, "a");
  b->AddComponent<FrameLog>(&log, "b");
  a1->AddComponent<FrameLog>(&log, "a1");
  SceneObject* hidden = nullptr;
  SceneObject* copy = nullptr;
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps build on each other, so their order matters: `hidden` and `copy` are made before
  // they are used, and `a1` has moved under `b` by the time `a` is destroyed, so it survives and
  // must still run.
  const std::vector<Step> steps = {
      {"nothing changes", [] {}},
      {"a new object with a component", [&] { scene.CreateObject("c")->AddComponent<FrameLog>(&log, "c"); }},
      {"a component on an existing object", [&] { a1->AddComponent<FrameLog>(&log, "a1b"); }},
      {"an object deactivated", [&] { a->SetActive(false); }},
      {"nothing changes while it is off", [] {}},
      {"an object made while it is off", [&] { scene.CreateObject("d")->AddComponent<FrameLog>(&log, "d"); }},
      {"activated again", [&] { a->SetActive(true); }},
      {"moved under another parent", [&] { a1->SetParent(b); }},
      {"sibling order changed", [&] { b->SetAsFirstSibling(); }},
      {"an inactive object made", [&] {
         hidden = scene.CreateObject("hidden", b);
         hidden->SetActive(false);
         hidden->AddComponent<FrameLog>(&log, "hidden");
       }},
      {"the inactive object shown", [&] { hidden->SetActive(true); }},
      {"a copy of a subtree", [&] { copy = Instantiate(b, nullptr); }},
      {"the copy destroyed", [&] { Destroy(copy); }},
      {"an object destroyed", [&] { Destroy(a); }},
      {"the roots reordered in place", [&] {
         // Reverses the list through a reference, without calling any method that moves an object,
         // so the scene has to notice the new order by itself.
         auto& roots = scene.RootList();
         std::reverse(roots.begin(), roots.end());
       }},
      {"nothing changes at the end", [] {}},
  };
  scene.Tick(kFrame);  // starts what is there
  for (const Step& s : steps) {
    s.change();
    scene.Tick(kFrame);  // starts what the change made
    // Drops the entries of the tick that started new components, so only one settled frame is
    // compared.
    log.clear();
    scene.Tick(kFrame);
    EXPECT_EQ(log, FramesAWalkFinds(scene)) << s.what;
  }
  // Guards against a run in which both sides were empty at the end and the comparisons proved
  // nothing.
  EXPECT_FALSE(log.empty());
}

TEST(SceneFrames, ChangesMadeByAFrameShowInTheNextFrame) {
  std::vector<std::string> log;
  Scene scene;
  SceneObject* root = scene.CreateObject("root");
  SceneObject* later = scene.CreateObject("later");
  later->AddComponent<FrameLog>(&log, "later");
  later->SetActive(false);
  // A frame that switches another object on, then one that makes a new one.
  class Switcher : public Component {
   public:
    PP_COMPONENT(Switcher)
    SceneObject* target = nullptr;
    std::vector<std::string>* log = nullptr;
    int frames = 0;
    void onFrame(float) override {
      ++frames;
      // The target sits after this object in the tree, yet it must not run in the same tick. A
      // change made by a frame counts from the next one.
      if (frames == 1) target->SetActive(true);
      if (frames == 3) Scene::Current().CreateObject("made")->AddComponent<FrameLog>(log, "made");
    }
  };
  auto* s = root->AddComponent<Switcher>();
  s->target = later;
  s->log = &log;
  scene.Tick(kFrame);  // Switcher starts and switches `later` on
  scene.Tick(kFrame);  // `later` starts and runs
  scene.Tick(kFrame);  // `made` is made
  scene.Tick(kFrame);
  // Tick 1 logs nothing, ticks 2 and 3 log "later", and tick 4 logs "later" and "made", the new
  // root coming last.
  EXPECT_EQ(log, (std::vector<std::string>{"later", "later", "later", "made"}));
}

namespace {
// The requests a sound backend hears, as "play CLIP" / "pause CLIP" / "shot CLIP".
class HeardOutput : public SoundOutput {
 public:
  std::vector<std::string> heard;
  // Called for a fresh play and also when an output is installed while music is already playing;
  // the test below sees only the second kind.
  void OnPlay(const SoundPlayer& p) override { heard.push_back("play " + p.clip); }
  void OnPause(const SoundPlayer& p) override { heard.push_back("pause " + p.clip); }
  void OnPlayOneShot(const SoundPlayer&, const std::string& clip) override { heard.push_back("shot " + clip); }
  void OnRemoved(const SoundPlayer&) override {}
};
}  // namespace

// Audio opens after the first frame: the music that began before goes on in
// the output installed later; what was paused, removed or played once does not.
TEST(EngineSound, AnOutputInstalledLaterPlaysTheMusicAlreadyPlaying) {
  Scene scene;
  auto player = [&](const char* clip, bool loop) {
    SoundPlayer* p = scene.CreateObject(clip)->AddComponent<SoundPlayer>();
    p->clip = clip;
    p->loop = loop;
    return p;
  };
  // Played before `out` is installed, so whatever `out` hears comes from the installation itself.
  player("music", true)->Play();
  SoundPlayer* paused = player("paused", true);
  paused->Play();
  paused->Pause();
  SoundPlayer* gone = player("gone", true);
  gone->Play();
  // No tick follows before the output is installed, so a player being destroyed has to be left out
  // at once.
  Destroy(gone->sceneObject());
  player("click", false)->Play();
  // Only the copy is played, not the player it was made from, so "play copied" shows that a cloned
  // player is followed in its own right.
  SoundPlayer* copied = Instantiate(player("copied", true)->sceneObject(), nullptr)->GetComponent<SoundPlayer>();
  copied->Play();
  HeardOutput out;
  SoundOutput* previous = SoundPlayer::SetOutput(&out);
  EXPECT_EQ(out.heard, (std::vector<std::string>{"play music", "play copied"}));
  // `out` is a local, so the earlier output is put back before it goes out of scope; later sounds
  // would otherwise call a dead object.
  SoundPlayer::SetOutput(previous);
}
