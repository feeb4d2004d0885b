/*
 * Checks the board tool's moves, match and help commands against the game's own matching rule and
 * against fixed expected text. Boards are drawn as rows of characters, turned into a SaveableMap
 * and written as JSON to a temporary directory, whose file the command then reads. Most runs
 * capture the exit code and both streams through RunToolCaptured, while the last test starts the
 * built program through a shell. Cells are given as column, then row, in the arguments and in the
 * JSON.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/tool/ToolCommand.h"
#include "content/HeadlessBoard.h"
#include "engine/Random.h"
#include "game/board/Node.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {
ToolRun Tool(const std::vector<std::string>& args) { return RunToolCaptured(args); }

// Starting from Json::array() makes an empty path print as [] rather than null.
Json Path(const std::vector<Node*>& path) {
  Json j = Json::array();
  for (const Node* n : path) j.push_back({n->col, n->row});
  return j;
}
}  // namespace

// Random boards: the tool's answers equal the connection rule asked directly.
TEST(ToolMoves, AgreesWithTheConnectionRuleOnAnyBoard) {
  TempDir dir;
  // A fixed seed gives the same twelve boards on each run, so a failure can be repeated.
  Random::InitState(77);
  for (int round = 0; round < 12; ++round) {
    const int w = Random::Range(4, 10), h = Random::Range(4, 10);
    std::vector<std::string> rows(h, std::string(w, '#'));
    for (int r = 1; r < h - 1; ++r)
      for (int c = 1; c < w - 1; ++c) {
        const int roll = Random::Range(0, 8);
        // The loops skip the outer cells, so the border stays '#'. Inside it, roll 0 gives '.',
        // roll 1 gives 'X' and the other rolls a letter.
        rows[r][c] = roll == 0 ? '.' : (roll == 1 ? 'X' : static_cast<char>('a' + Random::Range(0, 3)));
      }
    const SaveableMap map = MapFromRows(rows);
    const std::string file = dir.Write("board.json", Json(map).dump());

    HeadlessBoard board(map);
    GameGridManager& grid = board.grid();
    // Each joined pair is expected twice, as (a, b) and as (b, a), because only a == b is skipped.
    // JSON arrays compare in order, so the tool must also list its moves in this order.
    Json expected = Json::array();
    for (Node* a : grid.GetListActiveItem())
      for (Node* b : grid.GetListActiveItemByType(a->type))
        if (a != b && grid.CheckMatch(a, b))
          expected.push_back({{"a", {a->col, a->row}}, {"b", {b->col, b->row}}, {"path", Path(grid.listPosConnect)}});
    const ToolRun moves = Tool({"moves", file});
    ASSERT_EQ(moves.code, 0) << moves.err;
    EXPECT_EQ(Json::parse(moves.out), expected);

    Node* a = grid.GetListActiveItem().front();
    for (Node* b : grid.GetListActiveItemByType(a->type)) {
      if (a == b) continue;
      // The path is read from listPosConnect after this call, so no other CheckMatch on this grid
      // may come between. A pair that does not join expects an empty path instead.
      const bool joined = grid.CheckMatch(a, b);
      const ToolRun match = Tool({"match", file, std::to_string(a->col), std::to_string(a->row), std::to_string(b->col),
                              std::to_string(b->row)});
      ASSERT_EQ(match.code, 0) << match.err;
      EXPECT_EQ(Json::parse(match.out), (Json{{"joined", joined}, {"path", joined ? Path(grid.listPosConnect) : Json::array()}}));
    }
  }
}

TEST(ToolMoves, TwoTurnPathAroundTheRing) {
  TempDir dir;
  // Rows count from the bottom of the drawing, so row 1 is "#adca#" and both (1,1) and (4,1) hold
  // 'a'. The d and c between them block the straight way, so the path drops to row 0, runs along
  // the border and comes back up.
  const std::string file = dir.Write("ring.json", Json(MapFromRows({"######", "#abcd#", "#cXXb#", "#adca#", "######"})).dump());
  const ToolRun r = Tool({"match", file, "1", "1", "4", "1"});
  EXPECT_EQ(r.out, "{\"joined\":true,\"path\":[[1,1],[1,0],[4,0],[4,1]]}\n");
  // Here (2,1) is the 'd' beside the 'a': a pair that cannot join is an ordinary answer, not an
  // error.
  const ToolRun different = Tool({"match", file, "1", "1", "2", "1"});
  EXPECT_EQ(different.out, "{\"joined\":false,\"path\":[]}\n");
}

TEST(ToolMoves, BadInputIsOneLineAndStatusTwo) {
  TempDir dir;
  SaveableMap good = MapFromRows({"####", "#ab#", "####"});
  auto withCells = [&](auto edit) {
    SaveableMap m = good;
    // Copying the map copies only the shared pointer to its cells. Without a list of its own, each
    // edit would also change good, which later cases and ok.json rely on.
    m.listNode = std::make_shared<std::vector<NodeSaveable>>(*good.listNode);
    edit(m);
    return Json(m).dump();
  };
  struct Case {
    const char* name;
    // Kept as raw text so that a case can hold something that is not JSON at all.
    std::string text;
    std::string fault;
  };
  const std::vector<Case> cases = {
      {"not json", "{\"width\": 4,", "not valid JSON"},
      {"wrong type", "{\"width\":\"four\"}", "wrong type"},
      {"too narrow", withCells([](SaveableMap& m) { m.width = 2; }), "width 2 is outside 3..64"},
      {"too tall", withCells([](SaveableMap& m) { m.height = 65; }), "height 65 is outside 3..64"},
      {"cell outside", withCells([](SaveableMap& m) { (*m.listNode)[0].col = 9; }), "outside the grid"},
      {"missing cell", withCells([](SaveableMap& m) { m.listNode->pop_back(); }), "has no cell"},
      {"two cells", withCells([](SaveableMap& m) { (*m.listNode)[1] = (*m.listNode)[0]; }), "has two cells"},
      {"huge picture", withCells([](SaveableMap& m) {
         for (NodeSaveable& n : *m.listNode)
           if (n.valueType >= 0) n.valueType = 2000000000;
       }), "above 999"},
  };
  for (const Case& c : cases) {
    const std::string file = dir.Write("bad.json", c.text);
    // The match arguments are well formed, so the fault must come from the file, and both commands
    // must report it alike.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"moves", file}, std::vector<std::string>{"match", file, "1", "1", "2", "1"}}) {
      const ToolRun r = Tool(args);
      EXPECT_EQ(r.code, 2) << c.name;
      EXPECT_TRUE(r.out.empty()) << c.name;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
      EXPECT_NE(r.err.find(file), std::string::npos) << c.name;
      EXPECT_NE(r.err.find(c.fault), std::string::npos) << c.name << ": " << r.err;
    }
  }
  const ToolRun missing = Tool({"moves", (dir.path() / "nope.json").string()});
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("cannot be read"), std::string::npos);
  const std::string ok = dir.Write("ok.json", Json(good).dump());
  const ToolRun outside = Tool({"match", ok, "1", "1", "7", "1"});
  EXPECT_EQ(outside.code, 2);
  // A number must be used up whole: "1x" may not pass as 1.
  const ToolRun trailing = Tool({"match", ok, "1x", "1", "2", "1"});
  EXPECT_EQ(trailing.code, 2);
  EXPECT_TRUE(trailing.out.empty());
  EXPECT_NE(trailing.err.find("'1x' is not a whole number"), std::string::npos) << trailing.err;
  EXPECT_EQ(Tool({"match", "x", "1", "one", "2", "1"}).code, 2);
}

TEST(ToolHelp, EveryCommandHasHelp) {
  const ToolRun all = Tool({"--help"});
  EXPECT_EQ(all.code, 0);
  // Walking the command table covers a newly added command without a change here.
  for (const ToolCommand& c : ToolCommands()) {
    EXPECT_NE(all.out.find(c.name), std::string::npos);
    const ToolRun one = Tool({c.name, "--help"});
    EXPECT_EQ(one.code, 0);
    EXPECT_NE(one.out.find("usage: pathpair-tool " + c.name), std::string::npos) << c.name;
  }
  EXPECT_EQ(Tool({"frobnicate"}).code, 2);
  // No command at all is a mistake: the usage goes to the error stream.
  const ToolRun none = Tool({});
  EXPECT_EQ(none.code, 2);
  EXPECT_TRUE(none.out.empty());
  // rfind with position 0 can match only at the start, so this checks that the usage text comes
  // first.
  EXPECT_EQ(none.err.rfind("usage: pathpair-tool COMMAND", 0), 0u) << none.err;
}

// The built tool on a sound board prints its one line and nothing else, on
// either stream (no log lines from the board's teardown).
TEST(ToolMoves, TheBuiltToolPrintsOnlyItsLine) {
  TempDir dir;
  const std::string file = dir.Write("ring.json", Json(MapFromRows({"######", "#ab.a#", "#ba..#", "######"})).dump());
  for (const std::string& command : {"moves '" + file + "'", "match '" + file + "' 1 2 4 2"}) {
    // 2>&1 folds the error stream into the pipe, so a stray log line there would break the
    // one-line count below.
    FILE* pipe = popen(("'" PATHPAIR_TOOL_PATH "' " + command + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[4096];
    // Reads until end of file before pclose, so the tool can finish writing and its exit status is
    // its own.
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    EXPECT_EQ(pclose(pipe), 0);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_TRUE(Json::accept(out)) << out;
  }
}
