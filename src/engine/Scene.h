#pragma once
// The scene: the tree of objects, the one frame loop and its schedules.
// Creating a Scene makes it the current one (the one game code reaches).
//
// Scene::Tick(dt) is one frame: posted main-thread work, pending onStarts,
// onFrames, routines, tweens, end-of-frame resumptions, deferred destroys.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/SceneObject.h"

struct TweenRecord;

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  static Scene& Current();
  static Scene* CurrentOrNull();

  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  // Deep copy of a template under a parent (nullptr: a root). References that
  // point inside the copied tree are redirected to the copies.
  SceneObject* Instantiate(const SceneObject& original, SceneObject* parent);
  // Destroys at the end of the current frame (at once outside a frame).
  void Destroy(SceneObject* object);
  void DestroyImmediate(SceneObject* object);

  void Tick(float dt);
  // Seconds until a Tick would change something when nothing else happens
  // (no input, no posted work): 0 while something moves (a tween, a routine
  // waiting a frame, a component starting), else the nearest routine wait,
  // component's next visible change or inline ad report; infinite when
  // nothing is due. `pixelsPerUnit`: the canvas's scale on screen.
  double SecondsToNextTick(float pixelsPerUnit) const;
  double Time() const { return time_; }
  float DeltaTime() const { return deltaTime_; }
  uint64_t FrameCount() const { return frame_; }
  bool InFrame() const { return inFrame_; }

  size_t RootCount() const { return roots_.size(); }
  SceneObject* Root(size_t i) const { return roots_[i].get(); }
  SceneObject* Find(std::string_view path) const;

  // The first component of type T on an active object, in tree order.
  template <class T>
  T* FindFirstActive() const {
    T* found = nullptr;
    ForEachActiveComponent([&](Component* c) {
      if (!found) found = dynamic_cast<T*>(c);
      return found == nullptr;
    });
    return found;
  }
  // Calls fn for each live component of an active object, in tree order,
  // until it returns false.
  void ForEachActiveComponent(const std::function<bool(Component*)>& fn) const;

  void AppPause(bool paused);
  void AppQuit();
  void EditorChange();

  // While a batch is open, components get no creation hooks; closing it runs
  // them for the whole tree, so every manager sees the complete scene.
  class CreationBatch {
   public:
    explicit CreationBatch(Scene& s) : scene_(s) { ++scene_.batchDepth_; }
    ~CreationBatch();
    CreationBatch(const CreationBatch&) = delete;
    CreationBatch& operator=(const CreationBatch&) = delete;

   private:
    Scene& scene_;
  };

  // Internal: used by SceneObject, Component, Routine and Tween.
  void OnBecameActive(SceneObject* object);
  // onCreate (first time only) and onShown for one component whose object is active.
  void RunCreationHooks(Component* c);
  void AddRoutine(RoutineHandle routine);
  void ForEachRoutine(const std::function<void(const RoutineHandle&)>& fn) const;
  void ResumeRoutine(const RoutineHandle& routine);
  void AddTween(std::shared_ptr<TweenRecord> tween);
  std::vector<std::shared_ptr<TweenRecord>>& Tweens() { return tweens_; }
  // The root list to change in place: the next Tick walks the tree again.
  std::vector<std::unique_ptr<SceneObject>>& RootList() {
    tickListStale_ = true;
    return roots_;
  }
  // Something that decides which components a frame runs, or in what order,
  // changed: an object made, moved, (de)activated or removed, a component
  // attached or created. The next Tick walks the tree again.
  void TreeChanged() { tickListStale_ = true; }

 private:
  void CollectActive(SceneObject* o, std::vector<Component*>& out) const;
  // The components to start, and the started ones that run frames.
  void CollectTick(SceneObject* o, std::vector<Component*>& starting, std::vector<Component*>& frames) const;
  void RunRoutines();
  void RunEndOfFrame();
  void RunTweens(float dt);
  void FlushDestroys();
  void DeleteObject(SceneObject* object);
  void CallRemoved(SceneObject* object);

  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<RoutineHandle> routines_;
  std::vector<std::shared_ptr<TweenRecord>> tweens_;
  std::vector<std::pair<SceneObject*, std::weak_ptr<void>>> pendingDestroy_;
  std::vector<Component*> tickComponents_;
  std::vector<std::weak_ptr<void>> tickAlive_;
  std::vector<Component*> tickStarting_;
  std::vector<std::weak_ptr<void>> tickStartingAlive_;
  // The lists above still hold what a walk of the tree would gather.
  bool tickListStale_ = true;
  Scene* previous_ = nullptr;
  double time_ = 0;
  float deltaTime_ = 0;
  uint64_t frame_ = 0;
  int batchDepth_ = 0;
  bool inFrame_ = false;
};

SceneObject* Instantiate(const SceneObject* original, SceneObject* parent);
void Destroy(SceneObject* object);

// Clones the object of a template component and returns the copy's component.
template <class T>
T* Instantiate(const T* original, SceneObject* parent) {
  const SceneObject* src = original->sceneObject();
  SceneObject* copy = Instantiate(src, parent);
  const auto& a = src->Components();
  const auto& b = copy->Components();
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].get() == original) return static_cast<T*>(b[i].get());
  return nullptr;
}
