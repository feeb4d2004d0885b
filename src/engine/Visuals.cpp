#include "engine/Visuals.h"

#include "engine/SceneObject.h"

bool Button::TakesTaps() const {
  if (!takesTaps_) return true;
  return target_ && target_->IsAlive() && takesTaps_(target_);
}

void Button::Click() {
  if (!interactable || !call_ || !sceneObject() || !sceneObject()->activeInHierarchy()) return;
  if (target_ && !target_->IsAlive()) return;
  call_(target_);
}

void Button::SetInteractable(bool on) {
  interactable = on;
  SceneObject* o = sceneObject();
  if (!o) return;
  CanvasGroup* g = o->GetComponent<CanvasGroup>();
  if (!g && on) return;
  if (!g) g = o->AddComponent<CanvasGroup>();
  g->alpha = on ? 1.0f : kDisabledAlpha;
}

float ScrollView::MaxOffset() const {
  const float view = sceneObject() ? sceneObject()->size.y : 0;
  return contentHeight > view ? contentHeight - view : 0;
}

void ScrollView::MoveTop(float dy) {
  if (!content) return;
  if (!placed_) {
    content->localPosition.y += dy;
    return;
  }
  contentTop_ += dy;
  ScrollTo(offset_);
}

void ScrollView::ScrollBy(float dy) { ScrollTo(offset_ + dy); }

void ScrollView::ScrollTo(float offset) {
  if (!content) return;
  // The content's authored position is its top at offset 0.
  if (!placed_) {
    contentTop_ = content->localPosition.y;
    placed_ = true;
  }
  offset_ = offset < 0 ? 0 : (offset > MaxOffset() ? MaxOffset() : offset);
  content->localPosition.y = contentTop_ + offset_;
}
