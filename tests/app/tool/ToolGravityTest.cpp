// pathpair-tool gravity: one gravity step of a board file's own rule, printed
// as the saved map of the board afterwards; bad files give one line and 2.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "app/tool/ToolCommand.h"
#include "support/ToolRun.h"
#include "content/HeadlessBoard.h"
#include "game/board/GravityTestSupport.h"

using namespace gravity_test;

namespace {

std::string TempPath(const std::string& name) {
  // The process id keeps runs of the suite side by side apart.
  return (std::filesystem::path(testing::TempDir()) / ("gravity_tool_" + std::to_string(getpid()) + "_" + name)).string();
}

// The stream is a temporary, so it is closed and its data written out before the path is returned
// and the tool opens the file. Binary mode keeps the bytes as given, and an existing file of that
// name is replaced.
std::string WriteFile(const std::string& name, const std::string& text) {
  const std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// A 4 x 4 field with eight tiles and eight holes inside a border. The numbers all differ from one
// another, so a field saved under the wrong name would show up.
SaveableMap LevelInProgress(GravityDirection g) {
  SaveableMap map = MapFromRows({"######", "#a__b#", "#_c_d#", "#e_f_#", "#_g_h#", "######"}, g);
  map.levelID = 3;
  map.time = 42;
  map.maxTime = 60;
  map.score = 17;
  map.difficult = 8;
  return map;
}

// The same step in this process: the board the tool should print.
std::string InProcess(const SaveableMap& map) {
  HeadlessBoard board(map);
  RunGravityStep(board);
  GameGridManager& g = board.grid();
  // Time and score are passed in separately from the map data, so they are taken from the input
  // map; a gravity step changes neither. The line break stands for the one the tool prints after
  // the map.
  return ToJson(SaveableMap(g.mapData, map.time, g.listNode, map.score)) + "\n";
}

ToolRun RunGravityTool(const std::vector<std::string>& args) { return RunToolCaptured(args); }

TEST(ToolGravity, PrintsTheBoardAfterOneStepOfItsOwnRule) {
  struct Case {
    GravityDirection g;
    std::vector<std::string> after;
  };
  // Rows are written top first, with row 0 at the bottom. Under Down the first inner column reads
  // a, hole, e, hole from the top and becomes hole, hole, a, e: tiles close up downwards and keep
  // their order. The last inner column b, d, hole, h becomes hole, b, d, h.
  const std::vector<Case> cases = {
      {GravityDirection::Down, {"######", "#____#", "#___b#", "#ac_d#", "#egfh#", "######"}},
      {GravityDirection::CenterIn, {"######", "#_a_b#", "#_c_d#", "#ef__#", "#_gh_#", "######"}},
      // Four ordered passes with their waits run through.
      {GravityDirection::Orderable_UpRight_DownLeft,
       {"######", "#____#", "#b___#", "#cfd_#", "#aegh#", "######"}},
      {GravityDirection::None, {"######", "#a__b#", "#_c_d#", "#e_f_#", "#_g_h#", "######"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(GravityName(c.g));
    const SaveableMap map = LevelInProgress(c.g);
    const std::string path = WriteFile("board.json", ToJson(map));
    const ToolRun run = RunGravityTool({"gravity", path});
    ASSERT_EQ(run.code, kExitOk) << run.err;
    EXPECT_EQ(run.err, "");
    // This compares the bytes, but both sides use the same rule code, so it shows only that the
    // tool applies the rule. The hand-written rows at the end of the loop check the rule's result.
    EXPECT_EQ(run.out, InProcess(map));

    // The line is a board again, showing the result of the rule, with the
    // level's own fields carried through.
    std::string fault;
    // Feeding the output to the board parser shows that a printed board can be used as input
    // again.
    auto back = ParseBoardMap(run.out, fault);
    ASSERT_TRUE(back) << fault;
    EXPECT_EQ(back->gravity, c.g);
    EXPECT_EQ(back->levelID, 3);
    EXPECT_EQ(back->time, 42);
    EXPECT_EQ(back->maxTime, 60);
    EXPECT_EQ(back->score, 17);
    EXPECT_EQ(back->difficult, 8);
    HeadlessBoard shown(*back);
    EXPECT_EQ(Joined(RowsFromBoard(shown.grid())), Joined(c.after));
  }
}

TEST(ToolGravity, CellsKeepBoardOrderWithTheirNewCoordinates) {
  const SaveableMap map = MapFromRows({"###", "#a#", "#_#", "###"}, GravityDirection::Down);
  const ToolRun run = RunGravityTool({"gravity", WriteFile("order.json", ToJson(map))});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  const Json j = Json::parse(run.out);
  const Json& cells = j.at("listNode");
  // Stops the test if the 3 x 4 grid has another number of entries, because the lines below index
  // into the list. With 4 rows per column, entry 5 is col 1, row 1.
  ASSERT_EQ(cells.size(), 12u);
  // Board order is column by column from row 0 up: entries 5 and 6 are the
  // cells built at (1, 1) and (1, 2). The tile cell was built at row 2 and
  // now sits at row 1; the hole went the other way.
  EXPECT_EQ(cells[5].at("row"), 2);
  // -1 marks a hole, and letters count up from 0, so the tile a is 0.
  EXPECT_EQ(cells[5].at("valueType"), -1);
  EXPECT_EQ(cells[6].at("row"), 1);
  EXPECT_EQ(cells[6].at("valueType"), 0);
}

TEST(ToolGravity, TheBuiltToolPrintsTheSameLine) {
  const SaveableMap map = LevelInProgress(GravityDirection::Orderable_LeftUp_RightDown);
  const std::string path = WriteFile("binary.json", ToJson(map));
  // The quotes keep a path with spaces as one argument when the shell splits the command.
  const std::string command = std::string("'") + PATHPAIR_TOOL_PATH + "' gravity '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  // Reads until fread returns 0, so output longer than the buffer arrives in several pieces; n
  // gives the length of each, as the buffer is not terminated.
  for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  const int status = pclose(pipe);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, InProcess(map));
}

struct BadFile {
  const char* name;
  // A function and not a finished path, so the file is written when its test runs and not while
  // the table is set up at program start.
  std::function<std::string()> makePath;  // writes the file, returns its path
  const char* fault;                      // part of the one stderr line
};

Json BoardJson() { return Json(MapFromRows({"####", "#ab#", "####"}, GravityDirection::Left)); }

// Starts from a sound board and applies one edit, so the fault that is reported comes from that
// edit.
std::string WriteJson(const std::string& name, const std::function<void(Json&)>& edit) {
  Json j = BoardJson();
  edit(j);
  return WriteFile(name, j.dump());
}

// The names also become test names, so they have to be unique and made of letters, digits and
// underscores. The board is 4 x 3 with 12 cells. Copying entry 0 over entry 1 gives one position
// two cells and leaves another with none; the doubled one is the fault expected.
const std::vector<BadFile> kBadFiles = {
    {"missing", [] { return TempPath("no_such_file.json"); }, "cannot be read"},
    {"directory", [] { return testing::TempDir(); }, "a directory"},
    {"empty", [] { return WriteFile("empty.json", ""); }, "not valid JSON"},
    {"not_json", [] { return WriteFile("not_json.json", "{\"width\": 4,"); }, "not valid JSON"},
    {"not_an_object", [] { return WriteFile("array.json", "[1, 2]"); }, "not a JSON object"},
    {"wrong_member_type", [] { return WriteJson("type.json", [](Json& j) { j["width"] = "4"; }); },
     "wrong type"},
    {"cell_member_wrong_type",
     [] { return WriteJson("celltype.json", [](Json& j) { j["listNode"][0]["row"] = "0"; }); }, "wrong type"},
    {"width_too_small", [] { return WriteJson("w2.json", [](Json& j) { j["width"] = 2; }); },
     "width 2 is outside 3..64"},
    {"height_too_large", [] { return WriteJson("h65.json", [](Json& j) { j["height"] = 65; }); },
     "height 65 is outside 3..64"},
    {"no_cells", [] { return WriteJson("nocells.json", [](Json& j) { j.erase("listNode"); }); },
     "listNode is missing"},
    {"cell_outside_grid", [] { return WriteJson("outside.json", [](Json& j) { j["listNode"][0]["col"] = 9; }); },
     "outside the grid"},
    {"position_without_cell",
     [] { return WriteJson("hole.json", [](Json& j) { j["listNode"].erase(j["listNode"].size() - 1); }); },
     "has no cell"},
    {"position_with_two_cells",
     [] { return WriteJson("twice.json", [](Json& j) { j["listNode"][1] = j["listNode"][0]; }); },
     "has two cells"},
};

class ToolGravityBadFile : public testing::TestWithParam<BadFile> {};

// GoogleTest finds this overload by the argument type and prints the case name in its messages
// instead of the bytes of the struct.
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }

TEST_P(ToolGravityBadFile, OneLineNamingFileAndFaultThenExit2) {
  const BadFile& b = GetParam();
  const std::string path = b.makePath();
  const ToolRun run = RunGravityTool({"gravity", path});
  EXPECT_EQ(run.code, kExitBadInput);
  EXPECT_EQ(run.out, "");
  // Must come first: for an empty string, size() - 1 wraps round to the value find returns for
  // "not found", and the next check would pass.
  ASSERT_FALSE(run.err.empty());
  // The first line break must be the last character, which rules out both a second line and an
  // unfinished one.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "exactly one line: " << run.err;
  EXPECT_EQ(run.err.rfind(path + ": ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(b.fault), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Files, ToolGravityBadFile, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFile>& p) { return std::string(p.param.name); });

TEST(ToolGravity, WrongArgumentsAndHelp) {
  const ToolRun none = RunGravityTool({"gravity"});
  EXPECT_EQ(none.code, kExitBadInput);
  EXPECT_NE(none.err.find("expected one MAP.json"), std::string::npos);
  EXPECT_EQ(RunGravityTool({"gravity", "a.json", "b.json"}).code, kExitBadInput);

  const ToolRun help = RunGravityTool({"gravity", "--help"});
  EXPECT_EQ(help.code, kExitOk);
  EXPECT_EQ(help.out.rfind("usage: pathpair-tool gravity MAP.json", 0), 0u);
}

}  // namespace

// Bombs and hammers travel with their tiles: the file's specials are restored
// before the step and saved with the cells after it.
TEST(ToolGravity, BombsAndHammersFallWithTheirTiles) {
  // Row 0 is the bottom border, so a stands at row 3, b at row 2, and row 1 is empty. One step
  // down puts b at row 1 and a at row 2.
  SaveableMap map = MapFromRows({"####", "#a_#", "#b_#", "#__#", "####"}, GravityDirection::Down);
  for (NodeSaveable& n : *map.listNode) {
    if (n.col == 1 && n.row == 3) n.isHammer = true;
    if (n.col == 1 && n.row == 2) {
      n.bombTime = 7;
      n.bombTotalTime = 9;
    }
  }
  const ToolRun r = RunGravityTool({"gravity", WriteFile("specials.json", Json(map).dump())});
  ASSERT_EQ(r.code, 0) << r.err;
  const Json out = Json::parse(r.out);
  // Looks a cell up by its coordinates, because entries keep their place in the list while their
  // coordinates change. If none matches it returns null, which equals none of the expected values.
  auto cell = [&](int col, int row) {
    for (const Json& n : out["listNode"])
      if (n["col"] == col && n["row"] == row) return n;
    return Json();
  };
  EXPECT_EQ(cell(1, 2)["valueType"], 0);
  EXPECT_EQ(cell(1, 2)["isHammer"], true);
  EXPECT_EQ(cell(1, 1)["valueType"], 1);
  EXPECT_EQ(cell(1, 1)["bombTime"], 7);
  EXPECT_EQ(cell(1, 1)["bombTotalTime"], 9);
  // The position a has left must be a plain hole: no hammer stays behind, and -1 means no bomb.
  EXPECT_EQ(cell(1, 3)["isHammer"], false);
  EXPECT_EQ(cell(1, 3)["bombTime"], -1);
}

// Any board, any rule: the tool prints what the rule does to the board here.
TEST(ToolGravity, AgreesWithTheRulesOnRandomBoards) {
  // A fixed seed gives the same boards in every run, so a failing round can be repeated.
  std::mt19937 rng(2024);
  for (int round = 0; round < 40; ++round) {
    // rng() % 9 is 0 to 8, so both sides lie between 4 and 12, which leaves at least a 2 x 2 field
    // inside the border.
    const int w = 4 + static_cast<int>(rng() % 9), h = 4 + static_cast<int>(rng() % 9);
    std::vector<std::string> rows(h, std::string(w, '#'));
    for (int r = 1; r < h - 1; ++r)
      for (int c = 1; c < w - 1; ++c) {
        // Out of ten values, three give a hole, one an X, one a dot and the other five a tile with
        // one of six letters.
        const unsigned roll = rng() % 10;
        rows[r][c] = roll < 3 ? '_' : roll == 3 ? 'X' : roll == 4 ? '.' : static_cast<char>('a' + rng() % 6);
      }
    // The rules take turns by round number. With rules 0 to 38, forty rounds reach each of them
    // and the last round starts again at 0.
    const auto g = static_cast<GravityDirection>(round % kGravityCount);
    SCOPED_TRACE(std::string(GravityName(g)) + "\n" + Joined(rows));
    const SaveableMap map = MapFromRows(rows, g);
    const ToolRun run = RunGravityTool({"gravity", WriteFile("random.json", ToJson(map))});
    ASSERT_EQ(run.code, kExitOk) << run.err;
    EXPECT_EQ(run.out, InProcess(map));
  }
}
