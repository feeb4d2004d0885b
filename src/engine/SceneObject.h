#pragma once
// One object of the scene tree: name, active flag, parent and ordered
// children (sibling order is draw order, last on top), local transform,
// rectangle size and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Vec.h"

class Scene;

class SceneObject {
 public:
  std::string name;
  Vector3 localPosition;
  Vector3 localScale = Vector3::One();
  float localRotation = 0;  // degrees around z
  Vector2 size;             // rectangle size, in the parent's units before scaling
  Vector2 pivot{0.5f, 0.5f};

  explicit SceneObject(std::string name_ = {});
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  Scene* scene() const { return scene_; }
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool IsDestroyed() const { return destroyed_; }
  std::weak_ptr<void> LifeToken() const { return token_; }

  SceneObject* parent() const { return parent_; }
  size_t ChildCount() const { return children_.size(); }
  SceneObject* Child(size_t i) const { return children_[i].get(); }
  // Moves the object under another parent (last sibling), keeping its local
  // transform, or its world position when worldPositionStays.
  void SetParent(SceneObject* newParent, bool worldPositionStays = false);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // A descendant by a '/'-separated path of names; nullptr when absent.
  SceneObject* Find(std::string_view path) const;

  Vector3 position() const;  // world position
  void SetPosition(Vector3 world);
  Vector3 lossyScale() const;
  float worldRotation() const;
  // A point given in this object's local space, in world space, and back.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class Scene;
  std::vector<std::unique_ptr<SceneObject>>& Siblings();
  void Attach(std::unique_ptr<Component> c);

  Scene* scene_ = nullptr;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<char> token_ = std::make_shared<char>(0);
  bool active_ = true;
  bool destroyed_ = false;
  bool survivesSceneChange_ = false;

 public:
  void MarkSurvivesSceneChange() { survivesSceneChange_ = true; }
  bool SurvivesSceneChange() const { return survivesSceneChange_; }
};
