#pragma once
// A board without pictures or screens: a scene holding the board controller
// and one plain cell object per grid position, built from a saved map the way
// a saved board is restored (column by column, rows upwards; each cell takes
// its kind, then its picture). What the command-line tool, the tests and the
// benchmarks play on.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "game/board/GameGridManager.h"
#include "game/flow/SavedRecords.h"  // also ValidateBoardMap and ParseBoardMap

class HeadlessBoard {
 public:
  enum class Specials { None, Restored };
  // The map must be valid (see ValidateBoardMap). With Specials::Restored the
  // cells also get bomb markers and hammer marks, and the map's bombs and
  // hammers are restored as a saved board's are.
  explicit HeadlessBoard(const SaveableMap& map, Specials specials = Specials::None);
  ~HeadlessBoard();
  HeadlessBoard(const HeadlessBoard&) = delete;
  HeadlessBoard& operator=(const HeadlessBoard&) = delete;

  Scene& scene() { return *scene_; }
  GameGridManager& grid() { return *grid_; }
  Node* At(int col, int row) { return grid_->GetNode(col, row); }

 private:
  std::unique_ptr<Scene> scene_;
  GameGridManager* grid_ = nullptr;
};

// Rows of text, top row first, as a quick way to write boards in tests and
// benchmarks: '#' ring (BORDER), '.' EMPTY, 'X' BLOCK, '_' a NORMAL cell whose
// tile is gone, 'a'..'z' / '0'..'9' a NORMAL tile of picture 0..25 / 26..35.
SaveableMap MapFromRows(const std::vector<std::string>& rows, GravityDirection gravity = GravityDirection::None);
// The same picture of a board, for messages and expectations.
std::vector<std::string> RowsFromBoard(GameGridManager& grid);
