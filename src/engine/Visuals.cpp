#include "engine/Visuals.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
  StopGlide();
  Place(offset);
}

void ScrollView::Place(float offset) {
  if (!content) return;
  // The content's authored position is its top at offset 0.
  if (!placed_) {
    contentTop_ = content->localPosition.y;
    placed_ = true;
  }
  if (!std::isfinite(offset)) offset = offset_;
  offset_ = offset < 0 ? 0 : (offset > MaxOffset() ? MaxOffset() : offset);
  content->localPosition.y = contentTop_ + offset_;
}

void ScrollView::AddSample(double seconds) {
  // A clock that steps back (or a first sample) starts the record afresh.
  if (sampleCount_ > 0) {
    const Sample& newest = samples_[(sampleNext_ + kSamples - 1) % kSamples];
    if (seconds < newest.seconds) sampleCount_ = 0;
  }
  samples_[sampleNext_] = {seconds, offset_};
  sampleNext_ = (sampleNext_ + 1) % kSamples;
  sampleCount_ = std::min(sampleCount_ + 1, kSamples);
}

bool ScrollView::BeginDrag(double seconds) {
  const bool was = Gliding();
  StopGlide();
  sampleCount_ = 0;
  AddSample(seconds);
  return was;
}

void ScrollView::DragBy(float dy, double seconds) {
  StopGlide();
  Place(offset_ + dy);
  AddSample(seconds);
}

void ScrollView::EndDrag(double seconds) {
  StopGlide();
  if (sampleCount_ == 0 || !std::isfinite(seconds)) return;
  AddSample(seconds);
  // The oldest sample still inside the window, measured back from the release.
  const Sample& newest = samples_[(sampleNext_ + kSamples - 1) % kSamples];
  const Sample* oldest = &newest;
  for (int i = 1; i < sampleCount_; ++i) {
    const Sample& s = samples_[(sampleNext_ + kSamples - 1 - i) % kSamples];
    if (newest.seconds - s.seconds > kVelocityWindow) break;
    oldest = &s;
  }
  sampleCount_ = 0;
  // Too short a span says nothing about the speed (events that came at once).
  const double span = newest.seconds - oldest->seconds;
  if (span < 0.004) return;
  const float v = static_cast<float>((newest.offset - oldest->offset) / span);
  if (!std::isfinite(v) || std::fabs(v) < kMinGlideSpeed) return;
  velocity_ = std::clamp(v, -kMaxGlideSpeed, kMaxGlideSpeed);
}

void ScrollView::onFrame(float dt) {
  if (!Gliding() || !(dt > 0)) return;
  // v(t) = v0 e^(-k t): over dt the list moves v (1 - e^(-k dt)) / k, exactly,
  // whatever dt is.
  static const float k = -60.0f * std::log(kDecayPerFrame);
  const float keep = std::exp(-k * dt);
  const float target = offset_ + velocity_ * (1 - keep) / k;
  velocity_ *= keep;
  Place(target);
  // At an end the glide stops there.
  if (offset_ != target || std::fabs(velocity_) < kStopSpeed) StopGlide();
}

double ScrollView::SecondsToNextFrame(float) const {
  return Gliding() ? 0 : std::numeric_limits<double>::infinity();
}
