/*
 * Drives the event bus through its two routes, plain events keyed by an Events value and typed
 * events keyed by the payload's type, and then the Singleton lookup. Tests bind handlers to local
 * objects, send events, and judge delivery by the counters those objects keep and by the exact
 * lines logged. Both handler tables are static and outlive a test, so whatever a test leaves
 * connected has to be cleared before the next one. The singleton tests use a scene of their own
 * and depend on object activity and creation order.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/flow/EventManager.h"
#include "game/flow/Singleton.h"

namespace {
struct Counter {
  int a = 0, b = 0;
  void A() { ++a; }
  void B() { ++b; }
};

struct Payload {
  int value = 0;
};
// Adding up the values checks delivery and content together: payloads 4 and 3 must give 7, so a
// lost, repeated or altered record changes the sum.
struct Listener {
  int sum = 0;
  void On(Payload p) { sum += p.value; }
};

// Disconnects whatever a test left behind, so the process-wide tables start
// clean for the next test.
class EventBusTest : public ::testing::Test {
 protected:
  // Runs after the test body's locals are gone, so the entries may refer to dead objects; clearing
  // drops them without calling them. Only these two tables are covered: a test that sends another
  // payload type must clear that type's table here too.
  void TearDown() override {
    HolderSimple::s_eventMap().clear();
    Holder<Payload>::s_eventMap().clear();
  }
  // The fixture is built anew for each test, so an assertion on the whole of Lines() sees that
  // test's output only.
  LogCapture logs;
};
}  // namespace

TEST_F(EventBusTest, SendingWithoutListenersIsSilent) {
  EventManager::SendSimpleEvent(Events::PauseTimer);
  EventManager::SendEvent(Payload{1});
  EXPECT_TRUE(logs.Lines().empty());
}

// Connecting does not merge equal handlers. The first send raises a to 2; one removal leaves one
// handler, so the next send makes it 3.
TEST_F(EventBusTest, SameHandlerTwiceRunsTwiceAndIsRemovedOneAtATime) {
  Counter c;
  EventManager::Connect(Events::PauseTimer, SimpleHandler::Bind(&c, &Counter::A));
  EventManager::Connect(Events::PauseTimer, SimpleHandler::Bind(&c, &Counter::A));
  EventManager::SendSimpleEvent(Events::PauseTimer);
  EXPECT_EQ(c.a, 2);

  // A handler built afresh for the same owner and operation is equal.
  EventManager::Disconnect(Events::PauseTimer, SimpleHandler::Bind(&c, &Counter::A));
  EventManager::SendSimpleEvent(Events::PauseTimer);
  EXPECT_EQ(c.a, 3);
  EventManager::Disconnect(Events::PauseTimer, SimpleHandler::Bind(&c, &Counter::A));
  // The key itself must be gone, not left with an empty chain, because a later disconnect warns on
  // the strength of the event having no handlers.
  EXPECT_EQ(HolderSimple::s_eventMap().count(static_cast<int>(Events::PauseTimer)), 0u);
  EXPECT_TRUE(logs.Lines().empty());
}

TEST_F(EventBusTest, DisconnectingAStrangerKeepsTheChainAndOnlyAnEmptyEventWarns) {
  Counter c, other;
  EventManager::Connect(Events::ContinueTimer, SimpleHandler::Bind(&c, &Counter::A));
  // Equality needs both owner and operation to match: this handler differs in the owner, the next
  // one in the operation. Neither may remove the connected one, and neither warns while the event
  // still has a handler.
  EventManager::Disconnect(Events::ContinueTimer, SimpleHandler::Bind(&other, &Counter::A));
  EventManager::Disconnect(Events::ContinueTimer, SimpleHandler::Bind(&c, &Counter::B));
  EventManager::SendSimpleEvent(Events::ContinueTimer);
  EXPECT_EQ(c.a, 1);
  EXPECT_TRUE(logs.Lines().empty());

  EventManager::Disconnect(Events::PauseTimer, SimpleHandler::Bind(&c, &Counter::A));
  EXPECT_EQ(logs.Lines(), (std::vector<LogCapture::Line>{
                              {LogLevel::Warning, "Fail to Disconnect handler for event: PauseTimer"}}));
}

TEST_F(EventBusTest, HandlersRunInConnectionOrder) {
  std::vector<int> order;
  struct Tag {
    std::vector<int>* order;
    int id;
    void Run() { order->push_back(id); }
  } t1{&order, 1}, t2{&order, 2};
  // Connected in the reverse of both declaration and id order, so the expected {2, 1} can only
  // come from connection order.
  EventManager::Connect(Events::UpdateFairy, SimpleHandler::Bind(&t2, &Tag::Run));
  EventManager::Connect(Events::UpdateFairy, SimpleHandler::Bind(&t1, &Tag::Run));
  EventManager::SendSimpleEvent(Events::UpdateFairy);
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST_F(EventBusTest, TypedEventsCarryTheirRecordAndWarnExactly) {
  Listener l;
  EventManager::Connect(TypedHandler<Payload>::Bind(&l, &Listener::On));
  EventManager::SendEvent(Payload{4});
  EventManager::SendEvent(Payload{3});
  EXPECT_EQ(l.sum, 7);
  EventManager::Disconnect(TypedHandler<Payload>::Bind(&l, &Listener::On));
  // The first removal emptied the type's entry, so this repeat finds none and gives the first of
  // the two warnings expected below.
  EventManager::Disconnect(TypedHandler<Payload>::Bind(&l, &Listener::On));
  // An empty handler connected first leaves an entry with no handler in it.
  EventManager::Connect(TypedHandler<Payload>());
  EventManager::SendEvent(Payload{1});
  EXPECT_EQ(logs.Lines(),
            (std::vector<LogCapture::Line>{
                {LogLevel::Warning, "Fail to Disconnect handler! Can't find event handler for type Payload"},
                {LogLevel::Warning, "Event handler of Payload was destroyed without removing from EventManager!"}}));
}

// A handler may disconnect itself or another one while the event runs: every
// handler connected when it was sent runs once, and a chain emptied on the
// way is not read after it is gone.
TEST_F(EventBusTest, HandlersDisconnectingDuringTheEventLeaveTheOthersRunningOnce) {
  struct Member {
    int runs = 0;
    // Called after runs is raised, so a disconnect made here happens while the bus is still inside
    // this handler. Left empty, the member is a plain counter.
    std::function<void()> then;
    void Run() {
      ++runs;
      if (then) then();
    }
    void On(Payload) { Run(); }
  };
  auto runsOf = [](const Member& a, const Member& b, const Member& c) { return std::vector<int>{a.runs, b.runs, c.runs}; };
  // Builds a new handler on every call, so the disconnects below work by equality and not by
  // keeping the connected object.
  auto simple = [](Member& m) { return SimpleHandler::Bind(&m, &Member::Run); };
  auto typed = [](Member& m) { return TypedHandler<Payload>::Bind(&m, &Member::On); };
  {
    Member self, other, victim;
    for (Member* m : {&self, &other, &victim}) EventManager::Connect(Events::PauseTimer, simple(*m));
    self.then = [&] { EventManager::Disconnect(Events::PauseTimer, simple(self)); };
    // The victim is removed before its turn comes, yet must still run in this send. In the second
    // send the victim is already gone, and removing it again stays silent because this handler
    // keeps the chain non-empty.
    other.then = [&] { EventManager::Disconnect(Events::PauseTimer, simple(victim)); };
    EventManager::SendSimpleEvent(Events::PauseTimer);
    EXPECT_EQ(runsOf(self, other, victim), (std::vector<int>{1, 1, 1})) << "all three were connected when it was sent";
    EventManager::SendSimpleEvent(Events::PauseTimer);
    EXPECT_EQ(runsOf(self, other, victim), (std::vector<int>{1, 2, 1})) << "only the one left runs again";

    // As the sole handler it erases the event's whole entry from inside the send, which must not
    // disturb the loop in progress.
    Member alone;
    EventManager::Connect(Events::ContinueTimer, simple(alone));
    alone.then = [&] { EventManager::Disconnect(Events::ContinueTimer, simple(alone)); };
    EventManager::SendSimpleEvent(Events::ContinueTimer);
    EXPECT_EQ(alone.runs, 1);
    EXPECT_EQ(HolderSimple::s_eventMap().count(static_cast<int>(Events::ContinueTimer)), 0u);
  }
  {
    Member self, other, victim;
    for (Member* m : {&self, &other, &victim}) EventManager::Connect(typed(*m));
    self.then = [&] { EventManager::Disconnect(typed(self)); };
    other.then = [&] { EventManager::Disconnect(typed(victim)); };
    EventManager::SendEvent(Payload{1});
    EXPECT_EQ(runsOf(self, other, victim), (std::vector<int>{1, 1, 1}));
    // Typed events have a single key per payload type, so this leftover must go first; otherwise
    // the next member would not be alone and the entry would survive its removal.
    EventManager::Disconnect(typed(other));

    Member alone;
    EventManager::Connect(typed(alone));
    alone.then = [&] { EventManager::Disconnect(typed(alone)); };
    EventManager::SendEvent(Payload{1});
    EXPECT_EQ(alone.runs, 1);
    EXPECT_EQ(Holder<Payload>::s_eventMap().count(typeid(Payload)), 0u);
  }
  EXPECT_TRUE(logs.Lines().empty());
}

TEST_F(EventBusTest, AHandlerWhoseComponentMemoryIsGoneIsSkippedNotCalled) {
  class Owner : public Component {
   public:
    PP_COMPONENT(Owner)
    void Hit() { ++*hits; }
    // Points at a counter outside the scene, so the result can still be read once the component is
    // destroyed.
    int* hits = nullptr;
  };
  int hits = 0;
  {
    Scene scene;
    Owner* o = scene.CreateObject("o")->AddComponent<Owner>();
    o->hits = &hits;
    EventManager::Connect(Events::UpdateInventory, SimpleHandler::Bind(o, &Owner::Hit));
    EventManager::SendSimpleEvent(Events::UpdateInventory);
  }
  EventManager::SendSimpleEvent(Events::UpdateInventory);  // would be a use after free
  EXPECT_EQ(hits, 1);
  // Skipping does not unhook: the dead handler keeps its place in the chain until something
  // removes it.
  EXPECT_EQ(HolderSimple::s_eventMap().at(static_cast<int>(Events::UpdateInventory)).size(), 1u);
}

namespace {
class GameManagerLike : public Singleton<GameManagerLike> {
 public:
  PP_COMPONENT(GameManagerLike)
  int id = 0;
};
}  // namespace

TEST(SingletonTest, InstanceIsFoundOnlyOnceActiveAndLooksAgainAfterDestroy) {
  LogCapture logs;
  Scene scene;
  SceneObject* o = scene.CreateObject("gm");
  // Deactivated before the component is added, so the first lookup meets an instance that exists
  // but has never been active.
  o->SetActive(false);
  o->AddComponent<GameManagerLike>()->id = 1;
  EXPECT_EQ(GameManagerLike::Instance(), nullptr);
  EXPECT_TRUE(logs.Has(LogLevel::Error, "GameManagerLike cannot be found"));
  o->SetActive(true);
  ASSERT_NE(GameManagerLike::Instance(), nullptr);
  EXPECT_EQ(GameManagerLike::Instance()->id, 1);
  // The earlier lookups succeeded, so a null result now shows that the remembered instance was
  // dropped with its object.
  scene.DestroyImmediate(o);
  EXPECT_EQ(GameManagerLike::Instance(), nullptr);
}

TEST(SingletonTest, OfTwoCopiesTheFirstFoundSurvivesWhicheverWasCreatedFirst) {
  Scene scene;
  SceneObject* first;
  SceneObject* second;
  {
    // Both components are added inside one batch, and the checks wait until it has closed.
    Scene::CreationBatch batch(scene);
    first = scene.CreateObject("first");
    second = scene.CreateObject("second");
    // The second object's component is made first.
    second->AddComponent<GameManagerLike>()->id = 2;
    first->AddComponent<GameManagerLike>()->id = 1;
  }
  // The duplicate loses its whole object, not just the component. The survivor is the object
  // created first, with id 1, although the component with id 2 was made earlier.
  EXPECT_EQ(scene.RootCount(), 1u);
  EXPECT_EQ(scene.Root(0), first);
  EXPECT_EQ(GameManagerLike::Instance()->id, 1);
  (void)second;
}
