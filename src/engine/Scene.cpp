/*
 * Keeps a tree of uniquely owned objects and runs hooks over it, any of which may change that
 * tree. Tick and OnBecameActive therefore pair raw component pointers with weak life tokens and
 * recheck them before each call, while routines and tweens are walked through copied lists of
 * shared pointers. Structural changes call TreeChanged, which makes the next Tick rebuild its
 * cached component lists. Destroy inside a frame marks objects and queues them, and FlushDestroys
 * releases them as the last step of Tick.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <unordered_map>

#include "engine/AdSdk.h"
#include "engine/MainThreadQueue.h"
#include "engine/Tween.h"

namespace {
Scene* g_current = nullptr;
}

// Scenes nest: the new one remembers the scene it replaces, and its destructor puts that one back.
Scene::Scene() : previous_(g_current) { g_current = this; }

Scene::~Scene() {
  // Handles can outlive the scene, so the records are marked finished and a holder sees the
  // routine as ended.
  for (auto& r : routines_) r->finished = true;
  routines_.clear();
  tweens_.clear();
  while (!roots_.empty()) DeleteObject(roots_.back().get());
  // Done last, so onRemoved hooks run by the deletions above still reach this scene through
  // Current(). A different scene that is current by now stays so.
  if (g_current == this) g_current = previous_;
}

// Needs an existing scene, as the pointer is dereferenced unchecked; CurrentOrNull is for callers
// that may run without one.
Scene& Scene::Current() { return *g_current; }
Scene* Scene::CurrentOrNull() { return g_current; }

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
  auto obj = std::make_unique<SceneObject>(std::move(name));
  SceneObject* raw = obj.get();
  raw->scene_ = this;
  raw->parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(obj));
  TreeChanged();
  return raw;
}

// Roots may share a name: when the rest of the path is not found under one, the next match is
// tried. "A/B/C" looks for root "A" and passes "B/C" on to it.
SceneObject* Scene::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name != first || r->destroyed_) continue;
    if (slash == std::string_view::npos) return r.get();
    if (SceneObject* found = r->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

namespace {
struct CloneMaps {
  std::unordered_map<const SceneObject*, SceneObject*> objects;
  std::unordered_map<const Component*, Component*> components;
};

// Redirects references through the maps filled during the copy. A reference to something outside
// the copied tree, or a null one, has no entry and stays as it is.
class RemapVisitor : public RefVisitor {
 public:
  explicit RemapVisitor(const CloneMaps& m) : maps_(m) {}
  void VisitObject(const char*, SceneObject*& ref, bool) override {
    if (auto it = maps_.objects.find(ref); it != maps_.objects.end()) ref = it->second;
  }
  void VisitComponent(const char*, Component*& ref, bool) override {
    if (auto it = maps_.components.find(ref); it != maps_.components.end()) ref = it->second;
  }

 private:
  const CloneMaps& maps_;
};
}  // namespace

SceneObject* Scene::Instantiate(const SceneObject& original, SceneObject* parent) {
  CloneMaps maps;
  std::vector<Component*> clones;
  // Copies the tree without hooks; the copy is attached once complete.
  std::function<std::unique_ptr<SceneObject>(const SceneObject&, SceneObject*)> copy =
      [&](const SceneObject& src, SceneObject* newParent) {
        auto obj = std::make_unique<SceneObject>(src.name);
        obj->localPosition = src.localPosition;
        obj->localScale = src.localScale;
        obj->localRotation = src.localRotation;
        obj->size = src.size;
        obj->pivot = src.pivot;
        obj->active_ = src.active_;
        obj->scene_ = this;
        obj->parent_ = newParent;
        maps.objects[&src] = obj.get();
        for (auto& c : src.components_) {
          // Components and children already destroyed but not yet freed are left out of the copy.
          if (!c->IsAlive()) continue;
          auto cc = c->CloneComponent();
          cc->object_ = obj.get();
          maps.components[c.get()] = cc.get();
          clones.push_back(cc.get());
          obj->components_.push_back(std::move(cc));
        }
        for (auto& ch : src.children_)
          if (!ch->destroyed_) obj->children_.push_back(copy(*ch, obj.get()));
        return obj;
      };
  auto root = copy(original, parent);
  RemapVisitor remap(maps);
  // Runs only after the whole tree is copied, because a component may refer to an object or
  // component that is copied later than itself.
  for (Component* c : clones) c->VisitRefs(remap);
  SceneObject* raw = root.get();
  (parent ? parent->children_ : roots_).push_back(std::move(root));
  TreeChanged();
  // Hooks wait until the copy is linked into the tree with its references redirected, so onCreate
  // sees a complete object. Inside a CreationBatch this call does nothing, and closing the batch
  // runs them.
  if (raw->activeInHierarchy()) OnBecameActive(raw);
  return raw;
}

void Scene::RunCreationHooks(Component* c) {
  if (batchDepth_ > 0 || !c->IsAlive()) return;
  // onCreate may destroy its own object at once (a duplicate singleton).
  std::weak_ptr<void> alive = c->token_;
  if (!c->created_) {
    // Set before the hook, so that re-entering this function from onCreate cannot create the
    // component twice. The tree counts as changed because CollectTick gathers only created
    // components.
    c->created_ = true;
    TreeChanged();
    c->onCreate();
  }
  // The token comes first, since c may already be freed. onCreate may also have deactivated the
  // object, in which case onShown is not called.
  if (!alive.expired() && c->IsAlive() && c->object_->activeInHierarchy()) c->onShown();
}

// Takes the list and its tokens before the first hook runs, as a hook may free components further
// along. Components created earlier get only onShown.
void Scene::OnBecameActive(SceneObject* object) {
  if (batchDepth_ > 0 || !object || !object->activeInHierarchy()) return;
  std::vector<Component*> comps;
  CollectActive(object, comps);
  std::vector<std::weak_ptr<void>> alive;
  alive.reserve(comps.size());
  for (Component* c : comps) alive.push_back(c->token_);
  for (size_t i = 0; i < comps.size(); ++i)
    if (!alive[i].expired()) RunCreationHooks(comps[i]);
}

Scene::CreationBatch::~CreationBatch() {
  // With nested batches only the outermost one runs the hooks.
  if (--scene_.batchDepth_ > 0) return;
  // Indexed, with the size read again each round, because hooks may add roots and so reallocate
  // the vector.
  for (size_t i = 0; i < scene_.roots_.size(); ++i) scene_.OnBecameActive(scene_.roots_[i].get());
}

void Scene::CollectActive(SceneObject* o, std::vector<Component*>& out) const {
  if (!o->active_ || o->destroyed_) return;
  for (auto& c : o->components_)
    if (c->IsAlive()) out.push_back(c.get());
  for (auto& ch : o->children_) CollectActive(ch.get(), out);
}

// An inactive or destroyed object cuts off its whole subtree. A component not yet created goes in
// neither list, since onCreate has to come before onStart.
void Scene::CollectTick(SceneObject* o, std::vector<Component*>& starting, std::vector<Component*>& frames) const {
  if (!o->active_ || o->destroyed_) return;
  for (auto& c : o->components_) {
    if (!c->IsAlive()) continue;
    if (!c->started_) {
      if (c->created_) starting.push_back(c.get());
    } else if (!c->framesUnused_) {
      frames.push_back(c.get());
    }
  }
  for (auto& ch : o->children_) CollectTick(ch.get(), starting, frames);
}

void Scene::ForEachActiveComponent(const std::function<bool(Component*)>& fn) const {
  std::vector<Component*> comps;
  for (auto& r : roots_) CollectActive(r.get(), comps);
  for (Component* c : comps)
    if (!fn(c)) return;
}

void Scene::Destroy(SceneObject* object) {
  if (!object || object->destroyed_) return;
  TreeChanged();
  if (!inFrame_) {
    DestroyImmediate(object);
    return;
  }
  std::function<void(SceneObject*)> mark = [&](SceneObject* o) {
    o->destroyed_ = true;
    for (auto& c : o->components_) c->destroyed_ = true;
    for (auto& ch : o->children_) mark(ch.get());
  };
  // Hooks see the object as gone at once; the memory goes at the end of the frame.
  std::vector<std::pair<Component*, bool>> created;
  std::function<void(SceneObject*)> collect = [&](SceneObject* o) {
    for (auto& c : o->components_) created.push_back({c.get(), c->created_ && !c->destroyed_});
    for (auto& ch : o->children_) collect(ch.get());
  };
  // Must come before mark, which sets the destroyed_ flag that collect tests; the other way round
  // no onRemoved would run. The test also keeps a child destroyed earlier in the frame from
  // getting the hook twice.
  collect(object);
  mark(object);
  // The token tells FlushDestroys whether the object still exists by then.
  pendingDestroy_.push_back({object, object->token_});
  for (auto& [c, wasCreated] : created)
    if (wasCreated) c->onRemoved();
}

// Parents get onRemoved before their children. Components that Destroy has already marked are
// skipped, so a deferred destroy does not repeat the hook when the memory is released.
void Scene::CallRemoved(SceneObject* o) {
  for (auto& c : o->components_)
    if (c->created_ && !c->destroyed_) {
      c->destroyed_ = true;
      c->onRemoved();
    } else {
      c->destroyed_ = true;
    }
  o->destroyed_ = true;
  for (size_t i = 0; i < o->children_.size(); ++i) CallRemoved(o->children_[i].get());
}

void Scene::DestroyImmediate(SceneObject* object) {
  if (!object) return;
  DeleteObject(object);
}

void Scene::DeleteObject(SceneObject* object) {
  TreeChanged();
  CallRemoved(object);
  // Looked up after the hooks, which may have changed the list or the object's place in it.
  auto& list = object->parent_ ? object->parent_->children_ : roots_;
  auto it = std::find_if(list.begin(), list.end(), [object](auto& p) { return p.get() == object; });
  if (it != list.end()) {
    // Taken out of the list first, so the object's destructor runs when the list no longer has an
    // entry for it.
    auto doomed = std::move(*it);
    list.erase(it);
  }
}

void Scene::FlushDestroys() {
  // The queue is emptied before any deletion, so hooks run by DeleteObject cannot change the list
  // being walked. An entry whose object was freed in the meantime, say by DestroyImmediate, has an
  // expired token and is skipped.
  auto pending = std::move(pendingDestroy_);
  pendingDestroy_.clear();
  for (auto& [obj, token] : pending)
    if (!token.expired()) DeleteObject(obj);
}

void Scene::AddRoutine(RoutineHandle routine) { routines_.push_back(std::move(routine)); }

void Scene::ForEachRoutine(const std::function<void(const RoutineHandle&)>& fn) const {
  // The copy lets fn start routines without disturbing the loop, and keeps each record alive
  // during its call.
  auto snapshot = routines_;
  for (auto& r : snapshot) fn(r);
}

void Scene::ResumeRoutine(const RoutineHandle& r) {
  // The running flag stops a routine from being resumed from inside itself, which is undefined for
  // a coroutine that is not suspended.
  if (r->finished || !r->handle || r->running) return;
  r->running = true;
  // Cleared before resuming, so the old wait does not linger; the next co_await that suspends
  // writes a new one.
  r->handle.promise().wait = {};
  r->handle.resume();
  r->running = false;
  // finished can also be set from outside while the routine runs. A coroutine frame may be
  // destroyed only when suspended, so that is done here, after resume returns.
  if (r->handle.done() || r->finished) {
    r->finished = true;
    r->handle.destroy();
    r->handle = {};
  }
}

void Scene::RunRoutines() {
  auto isReady = [this](const RoutineHandle& r) {
    const RoutineWait& w = r->handle.promise().wait;
    switch (w.kind) {
      case RoutineWait::Kind::None:
      // A wait begun in frame 10 is ready from frame 11 on, never in the frame that began it.
      case RoutineWait::Kind::Frame: return frame_ > w.frame;
      // The frame test makes a wait of 0 seconds last until the next frame. The small tolerance
      // absorbs rounding in the summed time: with until at 1.2, a clock at 1.1999995 is enough.
      case RoutineWait::Kind::Seconds: return frame_ > w.frame && time_ + 1e-6 >= w.until;
      case RoutineWait::Kind::Routine: return !w.awaited || w.awaited->finished;
      // Left to RunEndOfFrame, which comes after the tweens.
      case RoutineWait::Kind::EndOfFrame: return false;
    }
    return false;
  };
  auto snapshot = routines_;
  for (auto& r : snapshot) {
    if (r->finished || !r->handle) continue;
    if (!r->OwnerAlive()) {
      // The coroutine is not resumed again. Tick drops the record at the end of the frame, and its
      // destructor destroys the coroutine once no handle is left.
      r->finished = true;
      continue;
    }
    if (isReady(r)) ResumeRoutine(r);
  }
  // A routine that waits on one that finished during this pass goes on in the same frame.
  for (bool progress = true; progress;) {
    // Repeats until a pass resumes nothing. If A waits on B and B on C, the end of C lets B go on,
    // and the end of B then lets A go on, whatever their order in the list.
    progress = false;
    auto again = routines_;
    for (auto& r : again) {
      if (r->finished || !r->handle || !r->OwnerAlive()) continue;
      const RoutineWait& w = r->handle.promise().wait;
      if (w.kind == RoutineWait::Kind::Routine && (!w.awaited || w.awaited->finished)) {
        ResumeRoutine(r);
        progress = true;
      }
    }
  }
}

void Scene::RunEndOfFrame() {
  auto snapshot = routines_;
  for (auto& r : snapshot) {
    if (r->finished || !r->handle || !r->OwnerAlive()) continue;
    const RoutineWait& w = r->handle.promise().wait;
    // A wait begun in this very frame qualifies, unlike the other timed waits. The snapshot is
    // walked once, so a routine that waits for the end of frame again continues in the next frame.
    if (w.kind == RoutineWait::Kind::EndOfFrame && w.frame <= frame_) ResumeRoutine(r);
  }
}

void Scene::RunTweens(float dt) {
  // onComplete may add tweens; they go into tweens_, not the snapshot, and first advance in the
  // next frame.
  auto snapshot = tweens_;
  for (auto& t : snapshot) {
    if (t->done) continue;
    if (!t->TargetAlive()) {
      // A tween whose target is gone ends without calling onComplete.
      t->done = true;
      continue;
    }
    if (t->Advance(dt)) {
      t->done = true;
      if (t->onComplete) t->onComplete();
    }
  }
  std::erase_if(tweens_, [](auto& t) { return t->done; });
}

void Scene::AddTween(std::shared_ptr<TweenRecord> tween) { tweens_.push_back(std::move(tween)); }

void Scene::Tick(float dt) {
  inFrame_ = true;
  ++frame_;
  time_ += dt;
  deltaTime_ = dt;
  // The ad SDKs' frame-driven clock (when they report inline), then every
  // report and other posted work, before any component runs.
  AdSdk::Advance(dt);
  MainThreadQueue::Drain();

  // Kept between frames so that a frame allocates nothing once warm, and
  // walked again only when the tree changed: an unchanged tree gathers the
  // same components in the same order. Every entry is still checked before
  // it runs, so one destroyed or deactivated since is skipped.
  std::vector<Component*>& comps = tickComponents_;
  std::vector<std::weak_ptr<void>>& alive = tickAlive_;
  // One walk gathers what is to start and what runs frames; only those few
  // are held (components without their own onFrame are past their first).
  std::vector<Component*>& starting = tickStarting_;
  std::vector<std::weak_ptr<void>>& startingAlive = tickStartingAlive_;
  auto collect = [&] {
    tickListStale_ = false;
    comps.clear();
    alive.clear();
    starting.clear();
    startingAlive.clear();
    for (auto& r : roots_) CollectTick(r.get(), starting, comps);
    for (Component* c : starting) startingAlive.push_back(c->token_);
    for (Component* c : comps) alive.push_back(c->token_);
  };
  if (tickListStale_) collect();
  bool started = false;
  // A component created by one of these onStart calls is not in this list; the walk below gathers
  // it and its own onStart comes in the next Tick.
  for (size_t i = 0; i < starting.size(); ++i) {
    Component* c = starting[i];
    if (startingAlive[i].expired() || !c->IsAlive() || !c->created_ || c->started_) continue;
    if (!c->object_->activeInHierarchy()) continue;
    // Set before the hook, so the component already counts as started while onStart runs.
    c->started_ = true;
    started = true;
    c->onStart();
  }
  // What the starts made (or started) runs its first frame now; the started
  // ones leave the list of those to start.
  if (started || !starting.empty()) collect();
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i];
    if (alive[i].expired() || !c->IsAlive() || !c->started_ || c->framesUnused_) continue;
    if (!c->object_->activeInHierarchy()) continue;
    c->onFrame(dt);
    // A component without its own onFrame leaves the list at the next walk.
    if (c->framesUnused_) tickListStale_ = true;
  }
  RunRoutines();
  RunTweens(dt);
  RunEndOfFrame();
  std::erase_if(routines_, [](auto& r) { return r->finished; });
  // Cleared before the flush, so a Destroy called by a hook during it acts at once instead of
  // queueing for the next frame.
  inFrame_ = false;
  FlushDestroys();
}

double Scene::SecondsToNextTick(float pixelsPerUnit) const {
  if (!tweens_.empty() || !pendingDestroy_.empty() || MainThreadQueue::Pending()) return 0;
  double next = AdSdk::SecondsToNextInlineReport();
  for (const auto& r : routines_) {
    if (r->finished || !r->handle) continue;
    const RoutineWait& w = r->handle.promise().wait;
    switch (w.kind) {
      case RoutineWait::Kind::None:
      case RoutineWait::Kind::Frame:
      case RoutineWait::Kind::EndOfFrame:
        return 0;
      case RoutineWait::Kind::Seconds:
        // With time_ at 10 and until at 10.25 this gives 0.25; an overdue wait gives 0, not a
        // negative time.
        next = std::min(next, std::max(0.0, w.until - time_));
        break;
      case RoutineWait::Kind::Routine:
        break;  // goes on when the awaited one ends, in a frame run for it
    }
  }
  std::vector<Component*> comps;
  for (auto& root : roots_) CollectActive(root.get(), comps);
  for (Component* c : comps) {
    if (!c->created_) continue;
    // Its onStart is still due, so a Tick is needed right away.
    if (!c->started_) return 0;
    if (c->framesUnused_) continue;
    next = std::min(next, c->SecondsToNextFrame(pixelsPerUnit));
    if (next <= 0) return 0;
  }
  return next;
}

void Scene::AppPause(bool paused) {
  ForEachActiveComponent([paused](Component* c) {
    c->onAppPause(paused);
    return true;
  });
}

void Scene::AppQuit() {
  ForEachActiveComponent([](Component* c) {
    c->onAppQuit();
    return true;
  });
}

// Reaches components on inactive objects too, unlike AppPause and AppQuit.
void Scene::EditorChange() {
  std::vector<Component*> all;
  std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
    for (auto& c : o->components_) all.push_back(c.get());
    for (auto& ch : o->children_) walk(ch.get());
  };
  for (auto& r : roots_) walk(r.get());
  for (Component* c : all) c->onEditorChange();
}

SceneObject* Instantiate(const SceneObject* original, SceneObject* parent) {
  return Scene::Current().Instantiate(*original, parent);
}

void Destroy(SceneObject* object) { Scene::Current().Destroy(object); }
