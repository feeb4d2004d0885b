/*
 * Turns a gravity rule into arrows for the board and into one sentence for the player.
 * GravityGuide is the table both are based on, and GravityGuideText calls it first, then looks at
 * the step of the first arrow. A positive step means an ordered rule, whose sentence is put
 * together from the arrows; step 0 means a rule that acts at once and has a sentence of its own.
 * No state is kept between calls.
 */
#include "game/board/GravityGuide.h"

namespace {
using A = GuideArea;
using D = GuideDir;

// Numbers the slides from 1, because 0 is kept for rules that move at once. {Left, Up} becomes
// Left with step 1 and Up with step 2, both for the whole board.
std::vector<GuideArrow> InOrder(std::initializer_list<D> dirs) {
  std::vector<GuideArrow> out;
  int step = 1;
  for (D d : dirs) out.push_back({A::Whole, d, step++});
  return out;
}
}  // namespace

// The words are string literals, so the pointer stays valid and the caller frees nothing.
const char* GuideDirWord(GuideDir d) {
  switch (d) {
    case D::Up: return "up";
    case D::Down: return "down";
    case D::Left: return "left";
    case D::Right: return "right";
  }
  // Only a value outside the four directions gets here; an empty word can still be appended to a
  // sentence, which a null pointer could not.
  return "";
}

// A rule's arrows must either all carry step 0 or all come from InOrder, since GravityGuideText
// judges the whole list by its first arrow.
std::vector<GuideArrow> GravityGuide(GravityDirection g) {
  using G = GravityDirection;
  switch (g) {
    case G::Up: return {{A::Whole, D::Up, 0}};
    case G::Down: return {{A::Whole, D::Down, 0}};
    case G::Left: return {{A::Whole, D::Left, 0}};
    case G::Right: return {{A::Whole, D::Right, 0}};
    // Upper means the larger row numbers. With a height of 8, OnMoveMap packs rows 4 to 7 down
    // towards row 4 and rows 3 to 1 up towards row 3, which is what these two arrows show.
    case G::TopCenter_BottomCenter: return {{A::Upper, D::Down, 0}, {A::Lower, D::Up, 0}};
    case G::CenterTop_CenterBottom: return {{A::Upper, D::Up, 0}, {A::Lower, D::Down, 0}};
    case G::LeftCenter_RightCenter: return {{A::Left, D::Right, 0}, {A::Right, D::Left, 0}};
    case G::CenterLeft_CenterRight: return {{A::Left, D::Left, 0}, {A::Right, D::Right, 0}};
    case G::TopRight_BottomLeft: return {{A::Upper, D::Right, 0}, {A::Lower, D::Left, 0}};
    case G::TopLeft_BottomRight: return {{A::Upper, D::Left, 0}, {A::Lower, D::Right, 0}};
    case G::LeftUp_RightDown: return {{A::Left, D::Up, 0}, {A::Right, D::Down, 0}};
    case G::LeftDown_RightUp: return {{A::Left, D::Down, 0}, {A::Right, D::Up, 0}};
    // A turn round the middle, one way or the other.
    case G::CenterIn:
      // Each arrow points at the next quarter: upper left to upper right, down to lower right,
      // left to lower left and up again, so the turn is clockwise.
      return {{A::UpperLeft, D::Right, 0}, {A::UpperRight, D::Down, 0}, {A::LowerRight, D::Left, 0},
              {A::LowerLeft, D::Up, 0}};
    case G::CenterOut:
      // Each quarter slides opposite to its CenterIn direction, which makes the arrows run
      // counter-clockwise.
      return {{A::UpperLeft, D::Left, 0}, {A::UpperRight, D::Up, 0}, {A::LowerRight, D::Right, 0},
              {A::LowerLeft, D::Down, 0}};
    // For the ordered rules the directions in the name, read from left to right, are the order of
    // the slides, and the underscore changes nothing. Orderable_LeftUp_RightDown is left, up,
    // right, down with steps 1 to 4, while the plain LeftUp_RightDown above moves two halves at
    // once.
    case G::Orderable_LeftUp: return InOrder({D::Left, D::Up});
    case G::Orderable_LeftUp_Right: return InOrder({D::Left, D::Up, D::Right});
    case G::Orderable_LeftUp_RightDown: return InOrder({D::Left, D::Up, D::Right, D::Down});
    case G::Orderable_LeftDown: return InOrder({D::Left, D::Down});
    case G::Orderable_LeftDown_Right: return InOrder({D::Left, D::Down, D::Right});
    case G::Orderable_LeftDown_RightUp: return InOrder({D::Left, D::Down, D::Right, D::Up});
    case G::Orderable_RightUp: return InOrder({D::Right, D::Up});
    case G::Orderable_RightUp_Left: return InOrder({D::Right, D::Up, D::Left});
    case G::Orderable_RightUp_LeftDown: return InOrder({D::Right, D::Up, D::Left, D::Down});
    case G::Orderable_RightDown: return InOrder({D::Right, D::Down});
    case G::Orderable_RightDown_Left: return InOrder({D::Right, D::Down, D::Left});
    case G::Orderable_RightDown_LeftUp: return InOrder({D::Right, D::Down, D::Left, D::Up});
    case G::Orderable_UpLeft: return InOrder({D::Up, D::Left});
    case G::Orderable_UpLeft_Down: return InOrder({D::Up, D::Left, D::Down});
    case G::Orderable_UpLeft_DownRight: return InOrder({D::Up, D::Left, D::Down, D::Right});
    case G::Orderable_UpRight: return InOrder({D::Up, D::Right});
    case G::Orderable_UpRight_Down: return InOrder({D::Up, D::Right, D::Down});
    case G::Orderable_UpRight_DownLeft: return InOrder({D::Up, D::Right, D::Down, D::Left});
    case G::Orderable_DownLeft: return InOrder({D::Down, D::Left});
    case G::Orderable_DownLeft_Up: return InOrder({D::Down, D::Left, D::Up});
    case G::Orderable_DownLeft_UpRight: return InOrder({D::Down, D::Left, D::Up, D::Right});
    case G::Orderable_DownRight: return InOrder({D::Down, D::Right});
    case G::Orderable_DownRight_Up: return InOrder({D::Down, D::Right, D::Up});
    case G::Orderable_DownRight_UpLeft: return InOrder({D::Down, D::Right, D::Up, D::Left});
    default: return {};
  }
}

std::string GravityGuideText(GravityDirection g) {
  using G = GravityDirection;
  const std::vector<GuideArrow> arrows = GravityGuide(g);
  // Has to come before the first arrow is read, as None and unknown values give an empty list.
  if (arrows.empty()) return "";
  if (arrows[0].step > 0) {
    std::string s = "After each match all the tiles slide ";
    for (size_t i = 0; i < arrows.size(); ++i) {
      // The separator goes before every slide but the first, so Left and Up give "slide left, then
      // up."
      if (i > 0) s += ", then ";
      s += GuideDirWord(arrows[i].dir);
    }
    return s + ".";
  }
  // A new rule with step 0 needs a case here as well as in GravityGuide, or its text stays empty.
  switch (g) {
    case G::Up:
    case G::Down:
    case G::Left:
    case G::Right:
      // The explicit std::string is needed because two character pointers cannot be joined with +.
      return std::string("After each match the tiles slide ") + GuideDirWord(arrows[0].dir) + " to fill the gaps.";
    case G::TopCenter_BottomCenter: return "After each match both halves slide toward the middle: the top half down, the bottom half up.";
    case G::CenterTop_CenterBottom: return "After each match the halves slide apart: the top half up, the bottom half down.";
    case G::LeftCenter_RightCenter: return "After each match both halves slide toward the middle: the left half right, the right half left.";
    case G::CenterLeft_CenterRight: return "After each match the halves slide apart: the left half left, the right half right.";
    case G::TopRight_BottomLeft: return "After each match the top half slides right and the bottom half left.";
    case G::TopLeft_BottomRight: return "After each match the top half slides left and the bottom half right.";
    case G::LeftUp_RightDown: return "After each match the left side slides up and the right side down.";
    case G::LeftDown_RightUp: return "After each match the left side slides down and the right side up.";
    case G::CenterIn: return "After each match the four corners turn toward the middle, clockwise.";
    case G::CenterOut: return "After each match the four corners slide out, away from the middle.";
    default: return "";
  }
}
