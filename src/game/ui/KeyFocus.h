#pragma once
// The keyboard focus on the screens and popups: one button of the screen in
// front holds it, the player moves it with Tab / Shift+Tab or the arrows and
// presses it with Enter or Space. The window only turns its keys into
// FocusKey; everything else is here, so it runs headless.
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Vec.h"

class Button;
class SceneObject;
class ScreenBase;

enum class FocusKey { Next, Previous, Left, Right, Up, Down, Press };

class KeyFocus {
 public:
  // What a tap at a canvas point would reach first (the window's hit test):
  // a button that a tap on its middle would not reach is covered and cannot
  // take the focus. Unset, nothing counts as covered.
  std::function<Button*(Vector3)> topButtonAt;

  // The buttons of the screen in front that can take the focus, in Tab
  // order: rows from the top, each from the left. Only active, interactable
  // buttons with a handler, not covered by something else.
  std::vector<Button*> Candidates() const;
  // The focused button of the screen in front: the one the player moved to
  // on this opening, else the screen's main button (or, while that cannot
  // be pressed, the first that can). nullptr during play
  // (no screen in front) or when the screen has no button to press.
  Button* Focused();
  // True when the key was used (a screen is in front); false leaves it to
  // the board.
  bool OnKey(FocusKey key);
  // The object the focus ring is drawn around: the focused button once the
  // keyboard has been used, else nullptr.
  const SceneObject* Ring();
  // Shows the ring from now on (the first key does it too).
  void Show() { shown_ = true; }
  bool Shown() const { return shown_; }

  // The centre of a button's rectangle in canvas units.
  static Vector3 Centre(const Button& b);

 private:
  struct Held {
    Button* button = nullptr;
    std::weak_ptr<void> alive;
    size_t serial = 0;
    // Moved there by the player; else a stand-in for the main button, which
    // takes the focus back once it can (the wheel's Spin after a turn).
    bool chosen = false;
  };
  Button* MainButton(const std::vector<Button*>& candidates) const;
  void Hold(ScreenBase* screen, Button* b, bool chosen);
  // Scrolls the list holding b so that b shows whole.
  static void ScrollIntoView(Button* b);
  std::unordered_map<const ScreenBase*, Held> held_;
  bool shown_ = false;
};

// The button nearest to `from` in the direction (dx, dy) (canvas units, y up)
// among `candidates`; nullptr when none lies that way. Distance along the
// direction counts once, distance across it twice, so a button straight
// ahead wins over a nearer one off to the side; one within about 63 degrees
// of the direction wins over any further round.
Button* NearestInDirection(const std::vector<Button*>& candidates, const Button* from, float dx, float dy);
