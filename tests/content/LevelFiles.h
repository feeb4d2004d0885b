#pragma once
// Level files for tests: a scratch directory, and a level drawn as text rows.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "game/board/LevelData.h"
#include "support/TempDir.h"

// A sound level from rows, top row first: '#' BORDER, '.' EMPTY, 'X' BLOCK,
// 'o' NORMAL. Cells are listed column by column, rows upward.
inline Json LevelJson(const std::vector<std::string>& rows) {
  EditableData d;
  d.time = 60;
  d.height = static_cast<int>(rows.size());
  d.width = static_cast<int>(rows[0].size());
  d.serializableNodes = std::make_shared<std::vector<SaveableNode>>();
  for (int c = 0; c < d.width; ++c)
    for (int r = 0; r < d.height; ++r) {
      const char ch = rows[d.height - 1 - r][c];
      SaveableNode n(r, c, 0, ch == '#');
      if (ch == '.') n.nodeType = NODE_TYPE::EMPTY;
      if (ch == 'X') n.nodeType = NODE_TYPE::BLOCK;
      d.serializableNodes->push_back(n);
    }
  return Json(d);
}

// A 4 x 4 interior with 14 tiles, an empty cell and a block.
inline Json SmallLevel() {
  return LevelJson({"######", "#oooo#", "#o.Xo#", "#oooo#", "#oooo#", "######"});
}
