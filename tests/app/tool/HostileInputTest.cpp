// Hostile and damaged outside input given to the tool: board files, level
// files and indexes. One row per input; each gives its one line naming the
// file (and, inside a board, the cell and the member) and a clean exit status,
// never a crash, a hang or a library's message.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "content/HeadlessBoard.h"
#include "content/LevelFiles.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {
// The brackets balance, so the text is well-formed and depth is what is wrong with it: Deep(2)
// gives {"a":[[]],"b":0}. The object around them adds one level more.
std::string Deep(size_t depth) { return "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + ",\"b\":0}"; }

// A 5 x 4 board with two crossed pairs. listNode runs column by column, 4 cells a column, which
// gives the indexes in the expected faults: col 1, row 2 is 1 * 4 + 2 = 6.
Json Board() {
  Json j = Json(MapFromRows({"#####", "#ab.#", "#ba.#", "#####"}));
  j["time"] = 60;
  j["maxTime"] = 60;
  return j;
}

// Returns a reference into `board`, so an assignment to a member of the result edits the board
// itself. A wrong position throws rather than adding a cell, so a mistyped row cannot pass as an
// unedited board.
Json& BoardCell(Json& board, int col, int row) {
  for (auto& n : board["listNode"])
    if (n["col"] == col && n["row"] == row) return n;
  throw std::runtime_error("no such cell");
}

std::string Edited(const std::function<void(Json&)>& edit) {
  Json j = Board();
  edit(j);
  return j.dump();
}

// A board of empty cells filling most of the size limit, then more.
std::string LargeBoard() {
  std::string text = "{\"width\":3,\"height\":3,\"listNode\":[";
  const std::string cell = R"({"row":0,"col":0,"valueType":-1,"nodeType":1},)";
  while (text.size() < kMaxOutsideTextBytes + 1000) text += cell;
  // The text ends in the comma after the last cell. Overwriting it with the bracket closes the
  // list, so the syntax holds and the size is what has to be refused.
  text.back() = ']';
  return text + "}";
}

// `make` is a function and not a ready path because the directory exists only while its row is
// being run.
struct HostileFile {
  const char* name;
  // Writes the input into `dir` (or names a path) and returns its path.
  std::function<std::string(const TempDir& dir)> make;
  const char* fault;  // part of the one line
};

// The text is captured by value: the returned function is called long after this parameter is
// gone.
std::function<std::string(const TempDir&)> Text(std::string text) {
  return [text](const TempDir& dir) { return dir.Write("input.json", text); };
}

const std::vector<HostileFile>& HostileBoards() {
  static const std::vector<HostileFile> rows = {
      {"nested 400000 deep", Text(Deep(400000)), "nested more than 64 deep"},
      {"number beyond a double", Text(R"({"width": 1e999})"), "not valid JSON (the number 1e999 is too large)"},
      {"directory", [](const TempDir& dir) { return dir.Path(); }, "a directory, not a file"},
      {"endless device", [](const TempDir&) { return std::string("/dev/zero"); },
       "not a regular file (a character device)"},
      {"FIFO",
       [](const TempDir& dir) {
         // Opening a FIFO for reading normally waits for a writer, and none ever comes here. A
         // tool that did not look at the kind of file first would hang the test.
         const std::string p = dir.File("fifo.json");
         mkfifo(p.c_str(), 0600);
         return p;
       },
       "not a regular file (a FIFO)"},
      {"larger than the limit", Text(LargeBoard()), "too large ("},
      {"cell not an object", Text(Edited([](Json& j) { j["listNode"][2] = 7; })),
       "listNode[2] has the wrong type (must be a cell object, is 7)"},
      {"cell member of the wrong type", Text(Edited([](Json& j) { BoardCell(j, 1, 2)["bombTime"] = "soon"; })),
       "listNode[6] (col 1, row 2): bombTime has the wrong type (must be a whole number, is a string)"},
      {"cell member a fraction", Text(Edited([](Json& j) { BoardCell(j, 2, 1)["valueType"] = 1.5; })),
       "(col 2, row 1): valueType has the wrong type (must be a whole number, is 1.5)"},
      {"bomb clock near the int limit", Text(Edited([](Json& j) {
         // 2147483600 is 47 below the largest 32-bit int, so the number itself can be read and
         // stored. A range check has to refuse it, before any arithmetic on the clock can
         // overflow.
         BoardCell(j, 1, 1)["bombTime"] = 2147483600;
         BoardCell(j, 1, 1)["bombTotalTime"] = 2147483600;
       })),
       "listNode[5] (col 1, row 1) has bombTime 2147483600, longer than a day"},
      {"level clock near the int limit", Text(Edited([](Json& j) { j["time"] = 2147483647; })),
       "time 2147483647 is longer than a day"},
      {"score at the int limit", Text(Edited([](Json& j) { j["score"] = 2147483647; })),
       "score 2147483647 is above 1000000000"},
      {"coins at the int limit", Text(Edited([](Json& j) { j["coin3Star"] = 2147483647; })),
       "coin3Star 2147483647 is outside 0..1000000"},
      {"not an object", Text("[[1]]"), "not a JSON object (it is a list)"},
  };
  return rows;
}

// Runs each bad board through three commands. The cells given to match, 1 1 and 2 2, are on the
// good board, so the fault has to come from the file and not from the arguments.
TEST(HostileInput, BoardFilesGiveOneLineAndStatusTwoForEveryCommand) {
  for (const HostileFile& row : HostileBoards()) {
    TempDir dir;
    const std::string path = row.make(dir);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"moves", path},
                                                 std::vector<std::string>{"match", path, "1", "1", "2", "2"},
                                                 std::vector<std::string>{"gravity", path}}) {
      SCOPED_TRACE(std::string(row.name) + " / " + args[0]);
      const ToolRun r = RunToolCaptured(args);
      EXPECT_EQ(r.code, 2);
      EXPECT_TRUE(r.out.empty());
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      // With position 0, rfind can match at the very start and nowhere else, so this asks that the
      // line begins with the path.
      EXPECT_EQ(r.err.rfind(path + ": ", 0), 0u) << r.err;
      EXPECT_NE(r.err.find(row.fault), std::string::npos) << r.err;
      // The JSON library puts this word in the text of its own exceptions. Finding it would mean
      // that such a text reached the user unchanged.
      EXPECT_EQ(r.err.find("json.exception"), std::string::npos) << r.err;
    }
  }
}

// 8.0 is a whole number: a board written by a tool that prints every number
// as a fraction is read as the same board.
TEST(HostileInput, WholeNumbersWrittenAsFractionsAreRead) {
  TempDir dir;
  Json j = Board();
  j["width"] = 5.0;
  // This cell holds an 'a', whose valueType is already 0, so the edit changes how the number is
  // written and not the board. That is why the two outputs can be compared whole.
  BoardCell(j, 1, 2)["valueType"] = 0.0;
  const ToolRun asFractions = RunToolCaptured({"moves", dir.Write("f.json", j.dump())});
  const ToolRun asIntegers = RunToolCaptured({"moves", dir.Write("i.json", Board().dump())});
  EXPECT_EQ(asFractions.code, 0) << asFractions.err;
  EXPECT_EQ(asFractions.out, asIntegers.out);
}

Json Level(const std::function<void(Json&)>& edit) {
  Json j = SmallLevel();
  edit(j);
  return j;
}

// The check command reports differently from the board commands: faults are its result, so they go
// to standard output with status 1, followed by a count.
TEST(HostileInput, LevelFilesAndIndexesGiveOneFaultEach) {
  const std::vector<HostileFile> rows = {
      {"nested 400000 deep", Text(Deep(400000)), "nested more than 64 deep"},
      {"index nested deep", Text("[" + Deep(100000) + "]"), "nested more than 64 deep"},
      {"number beyond a double", Text(R"({"time": 1e999})"), "not valid JSON (the number 1e999 is too large)"},
      {"endless device", [](const TempDir&) { return std::string("/dev/zero"); },
       "not a regular file (a character device)"},
      {"larger than the limit", Text(std::string(kMaxOutsideTextBytes + 1, ' ')), "too large ("},
      {"clock near the int limit", Text(Level([](Json& j) { j["time"] = 2147483647; }).dump()),
       "time: 2147483647 seconds is longer than a day"},
      {"bomb clock near the int limit", Text(Level([](Json& j) { j["bombTimer"] = {30, 2147483000}; }).dump()),
       "bombTimer[1]: 2147483000 seconds is longer than a day"},
      {"coins beyond a reward", Text(Level([](Json& j) { j["coin1Star"] = 2147483647; }).dump()),
       "coin1Star: 2147483647 is outside 0..1000000"},
      {"negative coins", Text(Level([](Json& j) { j["BonusCoinForSpecificLevel"] = -5; }).dump()),
       "BonusCoinForSpecificLevel: -5 is outside 0..1000000"},
  };
  for (const HostileFile& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string path = row.make(dir);
    const ToolRun r = RunToolCaptured({"check", path});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find(path + ": "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(row.fault), std::string::npos) << r.out;
    // The colon before and the newline after pin the count: neither ": 11 fault" nor ": 1 faults"
    // would match.
    EXPECT_NE(r.out.find(": 1 fault\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("json.exception"), std::string::npos) << r.out;
  }
  // A whole number written as a fraction is no fault.
  TempDir dir;
  const ToolRun fractions =
      RunToolCaptured({"check", dir.Write("f.json", Level([](Json& j) { j["time"] = 60.0; }).dump())});
  EXPECT_EQ(fractions.code, 0) << fractions.out;
}

// The built tool on a board with bombs prints its line and nothing else: the
// bomb clocks never ran a frame and have nothing to disconnect.
TEST(HostileInput, BombClocksThatNeverRanPrintNoWarnings) {
  TempDir dir;
  Json j = Board();
  BoardCell(j, 1, 1)["bombTime"] = 9;
  BoardCell(j, 1, 1)["bombTotalTime"] = 20;
  const std::string file = dir.Write("bombs.json", j.dump());
  // The last command names col 9, row 9, which is outside the 5 x 4 board, so the refusal with
  // status 2 is covered as well as the normal ends.
  for (const auto& [command, status] : {std::pair{"moves '" + file + "'", 0}, std::pair{"match '" + file + "' 1 1 2 2", 0},
                                        std::pair{"gravity '" + file + "'", 0},
                                        std::pair{"match '" + file + "' 1 1 9 9", 2}}) {
    // Runs the real program, so output that bypasses the captured streams is seen too. 2>&1 joins
    // both streams, and the count of one line below therefore covers them together.
    FILE* pipe = popen(("'" PATHPAIR_TOOL_PATH "' " + command + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    // pclose gives a wait status, not the exit code, so the code has to be taken out of it.
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), status) << command;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << command << "\n" << out;
    EXPECT_EQ(out.find("Disconnect"), std::string::npos) << out;
  }
}

TEST(HostileInput, ADataDirectoryThatCannotBeUsedIsAnError) {
  TempDir dir;
  // A plain file where a directory is needed fails for any user. Taking away permissions would not
  // stop a run as root.
  const std::string notADir = dir.Write("file", "x");
  const ToolRun r = RunToolCaptured({"play", "--levels", "1-1", "--data-dir", notADir});
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("pathpair-tool play: cannot use the preference store " + notADir), std::string::npos) << r.err;
}
}  // namespace
