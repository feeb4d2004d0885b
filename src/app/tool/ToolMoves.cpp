// pathpair-tool moves / match: the connection rule on a board file.
#include <algorithm>
#include <ostream>

#include "app/tool/ToolBoardFile.h"
#include "app/tool/ToolCommand.h"
#include "game/board/Node.h"

namespace {
// Tests ordered pairs: three tiles of one type give six tests, so two tiles that join in both
// directions appear twice, as a,b and as b,a. A board with no joinable pair prints an empty array
// and still exits with kExitOk.
int RunMoves(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "usage: pathpair-tool moves MAP.json\n";
    return kExitBadInput;
  }
  auto map = ReadBoardFile(args[0], err);
  if (!map) return kExitBadInput;
  HeadlessBoard board(*map, HeadlessBoard::Specials::Restored);
  GameGridManager& grid = board.grid();
  // The pairs in the order the move search (without shuffling) tests them.
  Json moves = Json::array();
  const auto groups = grid.GroupActiveItemsByType();
  for (Node* a : grid.GetListActiveItem()) {
    // Only tiles sharing a's type are candidates. CheckMatch leaves its path in
    // grid.listPosConnect, so the path has to be turned into JSON before the next test.
    for (Node* b : groups[a->type])
      if (b != a && grid.CheckMatch(a, b))
        moves.push_back(Json{{"a", CellJson(a)}, {"b", CellJson(b)}, {"path", PathJson(grid.listPosConnect)}});
  }
  out << moves.dump() << "\n";
  return kExitOk;
}

// Checks the four coordinates before reading the board, so a bad number is reported even when the
// file is bad too. Tiles that do not join are an ordinary answer with kExitOk, not an error.
int RunMatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 5) {
    err << "usage: pathpair-tool match MAP.json C1 R1 C2 R2\n";
    return kExitBadInput;
  }
  int v[4];
  for (int i = 0; i < 4; ++i) {
    const std::string& s = args[1 + i];
    size_t used = 0;
    try {
      // stoi stops at the first character it cannot use: for "3x" it returns 3 and sets used to 1,
      // which differs from the size 2, so the argument is refused below.
      v[i] = std::stoi(s, &used);
    } catch (...) {
      // Empty, non-numeric and out-of-range text makes stoi throw; zero marks that as a failure.
      used = 0;
    }
    if (used == 0 || used != s.size()) {
      err << "pathpair-tool match: '" << s << "' is not a whole number\n";
      return kExitBadInput;
    }
  }
  auto map = ReadBoardFile(args[0], err);
  if (!map) return kExitBadInput;
  HeadlessBoard board(*map, HeadlessBoard::Specials::Restored);
  GameGridManager& grid = board.grid();
  Node* a = grid.GetNode(v[0], v[1]);
  Node* b = grid.GetNode(v[2], v[3]);
  // Both nodes must be non-null before the test below dereferences them. When both cells are
  // missing, only the first is reported.
  for (auto [n, c, r] : {std::tuple{a, v[0], v[1]}, std::tuple{b, v[2], v[3]}})
    if (!n) {
      err << args[0] << ": no cell at col " << c << ", row " << r << "\n";
      return kExitBadInput;
    }
  // Only two different tiles of one picture can be joined.
  bool joined = false;
  // Naming one cell twice skips CheckMatch and prints joined as false with an empty path.
  if (a != b && a->nodeType == NODE_TYPE::NORMAL && a->type >= 0 && b->nodeType == NODE_TYPE::NORMAL)
    joined = grid.CheckMatch(a, b);
  out << Json{{"joined", joined}, {"path", joined ? PathJson(grid.listPosConnect) : Json::array()}}.dump() << "\n";
  return kExitOk;
}

// Being at namespace scope, this object is constructed during static initialization, with no call
// from the functions above.
const ToolRegistrar kMoves{{"moves", "list every joinable pair of a board, in the order the move search tests them",
                            "usage: pathpair-tool moves MAP.json\n\n"
                            "Reads a board (a saved-map JSON record) and prints one line: a JSON array of\n"
                            "every pair the move search, without shuffling, tests and finds joinable, in\n"
                            "the order it tests them. Each entry is\n"
                            "  {\"a\":[col,row],\"b\":[col,row],\"path\":[[col,row],...]}\n"
                            "with the path's corner cells. The first entry is the pair the search returns.\n"
                            "Exit status 2 on a file that cannot be read or is not a sound board.\n",
                            &RunMoves}};

const ToolRegistrar kMatch{{"match", "test whether two tiles of a board join, and by which path",
                            "usage: pathpair-tool match MAP.json C1 R1 C2 R2\n\n"
                            "Tests the connection rule between the tiles at (C1,R1) and (C2,R2) (column 0\n"
                            "at the left, row 0 at the bottom, ring included) and prints\n"
                            "  {\"joined\":true,\"path\":[[col,row],...]}  or  {\"joined\":false,\"path\":[]}\n"
                            "Exit status 2 on a bad file or a cell outside the grid.\n",
                            &RunMatch}};
}  // namespace
