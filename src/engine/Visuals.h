#pragma once
// The visual parts a scene object may carry. They are components, so that a
// reference to "the image of the tile" is redirected on cloning like any other.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Vec.h"

// A picture, optionally drawn as a horizontal partial fill.
class Image : public Component {
 public:
  PP_COMPONENT(Image)
  std::string sprite;  // picture id; empty draws nothing
  Color color;
  bool filled = false;  // draw only fillAmount of the width
  // Nine-slice drawing: the corners of the sprite keep this size (canvas
  // units) while the middle stretches, so one rounded panel serves every size.
  // 0 stretches the whole sprite.
  float sliceBorder = 0;
  bool preserveAspect = false;  // fit inside the rectangle without distortion
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v) { fillAmount_ = v < 0 ? 0 : (v > 1 ? 1 : v); }

 private:
  float fillAmount_ = 1;
};

class Text : public Component {
 public:
  PP_COMPONENT(Text)
  enum class Align { Left, Center, Right };
  enum class Font { Rounded, Sans };  // titles, numbers, buttons / long text
  std::string text;
  float fontSize = 48;
  Color color;
  Align align = Align::Center;
  Font font = Font::Rounded;
  bool wrap = false;  // break lines at the rectangle's width
};

// Clips everything below its object to its object's rectangle.
class RectMask : public Component {
 public:
  PP_COMPONENT(RectMask)
};

// A vertical list that scrolls: `content` moves inside this object's
// rectangle, which clips it. offset 0 shows the top of the content.
//
// A finger drags it (BeginDrag, DragBy, EndDrag); let go while moving, the
// list glides on with the speed of the drag's last moment and slows down
// exponentially in time, so the distance does not depend on the frame rate.
// It stops at either end, at a new touch, and at any scroll from elsewhere.
class ScrollView : public Component {
 public:
  PP_COMPONENT(ScrollView)
  SceneObject* content = nullptr;
  float contentHeight = 0;  // canvas units
  float offset() const { return offset_; }
  float MaxOffset() const;
  // Moves the content by dy canvas units (positive shows what lies below),
  // clamped to the content. Both stop a glide.
  void ScrollBy(float dy);
  void ScrollTo(float offset);
  // The view's top edge moved by dy (its rectangle was resized): the content
  // follows it, keeping the offset while the content still reaches.
  void MoveTop(float dy);

  // A touch at `seconds` (any steady clock): the glide stops at once.
  // Returns whether it was gliding, so that the touch that stops a glide
  // presses nothing.
  bool BeginDrag(double seconds);
  void DragBy(float dy, double seconds);
  // The finger let go: glides at the drag's speed over its last
  // kVelocityWindow seconds, unless that is slower than kMinGlideSpeed.
  void EndDrag(double seconds);
  void StopGlide() { velocity_ = 0; }
  bool Gliding() const { return velocity_ != 0; }
  float velocity() const { return velocity_; }  // canvas units a second, + shows what lies below

  // The speed keeps kDecayPerFrame of itself each 1/60 s.
  static constexpr float kDecayPerFrame = 0.95f;
  static constexpr double kVelocityWindow = 0.1;
  static constexpr float kMinGlideSpeed = 250;  // slower releases do not glide
  static constexpr float kStopSpeed = 12;       // a glide this slow has come to rest
  static constexpr float kMaxGlideSpeed = 12000;

  void onStart() override { ScrollTo(offset_); }
  // A list hidden while it glided shows again at rest.
  void onShown() override { StopGlide(); }
  void onFrame(float dt) override;
  double SecondsToNextFrame(float pixelsPerUnit) const override;
  void VisitRefs(RefVisitor& v) override { v("content", content); }

 private:
  void Place(float offset);
  struct Sample {
    double seconds = 0;
    float offset = 0;
  };
  static constexpr int kSamples = 16;
  Sample samples_[kSamples];
  int sampleCount_ = 0;  // the newest is samples_[(sampleNext_ + kSamples - 1) % kSamples]
  int sampleNext_ = 0;
  void AddSample(double seconds);
  float offset_ = 0;
  float velocity_ = 0;
  float contentTop_ = 0;
  bool placed_ = false;
};

// Multiplies the alpha of everything below its object.
class CanvasGroup : public Component {
 public:
  PP_COMPONENT(CanvasGroup)
  float alpha = 1;
};

// A tap target the size of its object's rectangle. The handler is an
// operation of a component; the target is a reference, so clones call their
// own copy.
class Button : public Component {
 public:
  PP_COMPONENT(Button)
  bool interactable = true;

  template <class T>
  void Bind(T* target, void (T::*op)()) {
    target_ = target;
    call_ = [op](Component* c) { (static_cast<T*>(c)->*op)(); };
    takesTaps_ = nullptr;
  }
  // The same, with the target's own word on whether it takes taps now. While
  // it says no, the button is no tap target at all: a tap there reaches what
  // lies beneath (a disabled button, by contrast, still swallows it).
  template <class T>
  void Bind(T* target, void (T::*op)(), bool (T::*takesTaps)() const) {
    Bind(target, op);
    takesTaps_ = [takesTaps](const Component* c) { return (static_cast<const T*>(c)->*takesTaps)(); };
  }
  void Bind(std::function<void()> fn) {
    target_ = nullptr;
    call_ = [fn = std::move(fn)](Component*) { fn(); };
    takesTaps_ = nullptr;
  }
  bool HasHandler() const { return static_cast<bool>(call_); }
  // Whether a tap at this button stops here (see the three-argument Bind).
  bool TakesTaps() const;
  // Turns the button on or off; off, it is drawn faded (through a
  // CanvasGroup on its object) and takes no tap.
  void SetInteractable(bool on);
  static constexpr float kDisabledAlpha = 0.45f;
  // A tap: does nothing when not interactable or its object is hidden.
  void Click();
  void VisitRefs(RefVisitor& v) override { v("target", target_, true); }

 private:
  Component* target_ = nullptr;
  std::function<void(Component*)> call_;
  std::function<bool(const Component*)> takesTaps_;
};

// Fits the design canvas to the screen. The canvas keeps the reference width
// and its height follows the screen's shape (Screen::CanvasHeightFor), so
// either way of matching fits the whole canvas; matchWidthOrHeight records
// which axis the screen's shape favours (0 the width: as tall as 9:16 or
// taller; 1 the height).
class CanvasScaler : public Component {
 public:
  PP_COMPONENT(CanvasScaler)
  Vector2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
};
