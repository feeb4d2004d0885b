#pragma once
// What a gravity rule does, told the way the player is shown it: for each
// part of the board the way its tiles slide, and for the ordered rules the
// order of the whole-board slides. The heads-up drawing and the first-level
// explanation are both made from it.
#include <string>
#include <vector>

#include "game/board/LevelData.h"

enum class GuideDir { Up, Down, Left, Right };
// The part of the board an arrow is for.
enum class GuideArea { Whole, Upper, Lower, Left, Right, UpperLeft, UpperRight, LowerLeft, LowerRight };

struct GuideArrow {
  GuideArea area;
  GuideDir dir;
  int step;  // 0: every part at once; 1, 2, ...: the order of the slides
  bool operator==(const GuideArrow&) const = default;
};

// No arrow for None or a value outside the rules.
std::vector<GuideArrow> GravityGuide(GravityDirection g);
// One sentence for the explanation ("After each match the tiles slide ...").
std::string GravityGuideText(GravityDirection g);
const char* GuideDirWord(GuideDir d);
