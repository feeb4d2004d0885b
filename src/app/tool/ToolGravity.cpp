// pathpair-tool gravity MAP.json: one gravity step of the map's own rule, as
// after a match, printed as the saved map of the board afterwards. Lets a
// level designer see what a rule does to a board without playing it.
#include <ostream>

#include "app/tool/ToolBoardFile.h"
#include "app/tool/ToolCommand.h"
#include "content/HeadlessBoard.h"
#include "game/board/GameGridManager.h"

namespace {
// A gravity step ends after at most four 0.2-second passes and a few frames;
// the bound only keeps a broken routine from hanging the tool.
constexpr float kFrame = 1 / 60.f;
constexpr int kMaxFrames = 60 * 60;

int RunGravity(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "pathpair-tool gravity: expected one MAP.json (see pathpair-tool gravity --help)\n";
    return kExitBadInput;
  }
  const std::string& path = args[0];
  std::optional<SaveableMap> map = ReadBoardFile(path, err);
  if (!map) return kExitBadInput;

  HeadlessBoard board(*map, HeadlessBoard::Specials::Restored);
  GameGridManager& grid = board.grid();
  RoutineHandle step = grid.StartRoutine(grid.OnMoveMap());
  for (int frame = 0; !step->finished; ++frame) {
    if (frame == kMaxFrames) {
      err << path << ": the gravity step did not finish\n";
      return kExitFaults;
    }
    board.scene().Tick(kFrame);
  }
  // The board as a level in progress would be saved; the headless board has
  // no running clock, so the file's own time and score go through unchanged.
  const SaveableMap after(grid.mapData, grid.mapData.time, grid.listNode, grid.mapData.score);
  out << ToJson(after) << "\n";
  return kExitOk;
}

const ToolRegistrar reg{{
    "gravity",
    "apply one gravity step of a board's own rule and print the board",
    "usage: pathpair-tool gravity MAP.json\n"
    "\n"
    "Reads a board (a saved level in progress: SaveableMap JSON with width,\n"
    "height, gravity and one listNode entry per grid position), applies one\n"
    "gravity step of its own `gravity` rule exactly as after a match (every\n"
    "pass of the rule, in order, with the waits between them run through),\n"
    "and prints the board afterwards as one compact SaveableMap JSON line,\n"
    "cells in board order (column by column, rows upwards) with their new\n"
    "coordinates. None, and any value outside 1..38, moves nothing.\n"
    "\n"
    "Exit status: 0 done; 2 the file cannot be read or is not a sound board\n"
    "(one line on stderr names the file and the fault).\n",
    &RunGravity,
}};
}  // namespace
