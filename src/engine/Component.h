#pragma once
// Base of every game class. A component lives on a SceneObject and gets the
// hooks below from the scene:
//   onCreate   once, when its object is first active in the scene
//   onStart    once, before its first frame
//   onFrame    every frame while its object is active in the hierarchy
//   onShown    each time its object becomes active (after onCreate the first time)
//   onRemoved  when it is destroyed (only if onCreate ran)
//   onAppPause / onAppQuit   the application goes to the background / quits
//   onEditorChange           authored values changed (run by the content checker)
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Routine.h"

class SceneObject;
class Component;

// Components declare their reference fields once, in VisitRefs; cloning
// redirects them and the content checker finds the unset ones through it.
class RefVisitor {
 public:
  virtual ~RefVisitor() = default;
  virtual void VisitObject(const char* name, SceneObject*& ref, bool optional) = 0;
  virtual void VisitComponent(const char* name, Component*& ref, bool optional) = 0;

  void operator()(const char* name, SceneObject*& ref, bool optional = false) { VisitObject(name, ref, optional); }
  // T must be complete here: define VisitRefs in the component's .cpp file.
  template <class T>
  void operator()(const char* name, T*& ref, bool optional = false) {
    static_assert(std::is_base_of_v<Component, T>, "references are to scene objects or components");
    Component* c = ref;
    VisitComponent(name, c, optional);
    ref = static_cast<T*>(c);
  }
  template <class T>
  void operator()(const char* name, std::vector<T*>& refs, bool optional = false) {
    for (auto& r : refs) (*this)(name, r, optional);
  }
};

class Component {
 public:
  Component() = default;
  // A copy is a fresh component: no object, not created, not started.
  Component(const Component&) : Component() {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  virtual std::unique_ptr<Component> CloneComponent() const = 0;
  virtual void VisitRefs(RefVisitor&) {}

  virtual void onCreate() {}
  virtual void onStart() {}
  // A component without its own onFrame is skipped by the frames after its first.
  virtual void onFrame(float /*dt*/) { framesUnused_ = true; }
  // Seconds until this component's onFrame next changes something visible
  // when nothing else happens (0: every frame; infinite: only in frames that
  // run for another reason). `pixelsPerUnit` is the canvas's scale on screen.
  virtual double SecondsToNextFrame(float /*pixelsPerUnit*/) const { return 0; }
  virtual void onShown() {}
  virtual void onRemoved() {}
  virtual void onAppPause(bool /*paused*/) {}
  virtual void onAppQuit() {}
  virtual void onEditorChange() {}

  SceneObject* sceneObject() const { return object_; }
  // False from the moment the component (or its object) is destroyed.
  bool IsAlive() const { return !destroyed_; }
  std::weak_ptr<void> LifeToken() const { return token_; }
  bool IsCreated() const { return created_; }
  bool IsStarted() const { return started_; }

  // Runs the routine now up to its first wait; the scene resumes it later.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& routine);
  void StopAllRoutines();

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* object_ = nullptr;
  bool framesUnused_ = false;
  std::shared_ptr<char> token_ = std::make_shared<char>(0);
  bool created_ = false;
  bool started_ = false;
  bool destroyed_ = false;
};

// Gives a component class its clone operation.
#define PP_COMPONENT(T) \
  std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<T>(*this); }
