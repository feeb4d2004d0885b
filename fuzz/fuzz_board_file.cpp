// Board files as the tool reads them: moves, match on two tiles of one
// picture, and one gravity step, whose printed board must read back as a
// sound board with the same tiles.
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/tool/ToolCommand.h"
#include "game/flow/SavedRecords.h"

namespace {
// Tiles (NORMAL cells) of a board: their count and the sum of their pictures.
std::pair<int, long long> Tiles(const SaveableMap& map) {
  int count = 0;
  long long pictures = 0;
  for (const NodeSaveable& n : *map.listNode)
    if (n.nodeType == NODE_TYPE::NORMAL && n.valueType >= 0) {
      ++count;
      pictures += n.valueType;
    }
  return {count, pictures};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  const std::string path = fuzz::WriteInput("board.json", data, size);
  std::ostringstream out, err;
  RunTool({"moves", path}, out, err);

  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string fault;
  const std::optional<SaveableMap> map = ParseBoardMap(text, fault);
  std::vector<std::string> match{"match", path, "1", "1", "2", "1"};
  if (map) {
    const NodeSaveable* first = nullptr;
    for (const NodeSaveable& n : *map->listNode) {
      if (n.nodeType != NODE_TYPE::NORMAL || n.valueType < 0) continue;
      if (!first) {
        first = &n;
      } else if (n.valueType == first->valueType) {
        match = {"match", path, std::to_string(first->col), std::to_string(first->row), std::to_string(n.col),
                 std::to_string(n.row)};
        break;
      }
    }
  }
  RunTool(match, out, err);

  std::ostringstream moved;
  const int status = RunTool({"gravity", path}, moved, err);
  if (status == 0) {
    // What the tool prints is a board file itself, with the same tiles moved.
    std::string again;
    const std::optional<SaveableMap> after = ParseBoardMap(moved.str(), again);
    if (!after || !map || Tiles(*after) != Tiles(*map)) __builtin_trap();
  }
  return 0;
}
