#include "app/tool/ToolBoardFile.h"

#include <fstream>
#include <sstream>

#include "game/board/Node.h"

std::optional<SaveableMap> ReadBoardFile(const std::string& path, std::ostream& err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err << path << ": cannot be read\n";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    err << path << ": cannot be read\n";
    return std::nullopt;
  }
  std::string fault;
  auto map = ParseBoardMap(text.str(), fault);
  if (!map) err << path << ": " << fault << "\n";
  return map;
}

Json CellJson(const Node* n) { return Json::array({n->col, n->row}); }

Json PathJson(const std::vector<Node*>& path) {
  Json j = Json::array();
  for (const Node* n : path) j.push_back(CellJson(n));
  return j;
}
