/*
 * Loads a board map from a path, reporting a failed read or a failed parse through the same error
 * line, and turns cells into JSON arrays.
 */
#include "app/tool/ToolBoardFile.h"

#include "game/board/Node.h"

std::optional<SaveableMap> ReadBoardFile(const std::string& path, std::ostream& err) {
  std::string text, fault;
  std::optional<SaveableMap> map;
  if (ReadOutsideFile(path, text, fault)) map = ParseBoardMap(text, fault);
  if (!map) err << Printable(path) << ": " << fault << "\n";
  return map;
}

Json CellJson(const Node* n) { return Json::array({n->col, n->row}); }

Json PathJson(const std::vector<Node*>& path) {
  Json j = Json::array();
  for (const Node* n : path) j.push_back(CellJson(n));
  return j;
}
