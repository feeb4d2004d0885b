/*
 * Runs the tool's check command inside the test process and compares its exit code and printed
 * lines with expected text. The level tests take a small sound level as JSON, change one part,
 * write it to a temporary directory and hand the path to Check, which collects both output
 * streams. Called without a path, the command takes its assets from the directory named by an
 * environment variable, so those tests build a small asset tree and set the variable for the
 * length of the run. The picture tests also load the same file with the game's own loader and
 * expect the same wording in its log.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>

#include "app/tool/ToolCommand.h"
#include "content/LevelCatalog.h"
#include "content/LevelFiles.h"
#include "content/PictureTable.h"
#include "engine/Log.h"

namespace {
// What one run of the tool left behind. The two streams stay apart, so a test can tell faults
// found in a file (out) from a complaint about the arguments (err).
struct Result {
  int code;
  std::string out;
  std::string err;
};

// Puts "check" in front of the given arguments and calls RunTool directly, with string streams in
// place of the console. The arguments need not be paths: options such as --strict go the same way,
// and an empty list gives the bare command.
Result Check(const std::vector<std::string>& paths) {
  std::vector<std::string> args{"check"};
  args.insert(args.end(), paths.begin(), paths.end());
  std::ostringstream out, err;
  const int code = RunTool(args, out, err);
  return {code, out.str(), err.str()};
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied into a string before setenv runs, because the pointer from getenv may
  // no longer be valid once the environment changes. The final 1 tells setenv to overwrite a value
  // that is already there.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // A variable that was not set before is removed, not set to an empty string, since a program
    // can tell the two apart.
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests here pass string
  // literals.
  const char* name_;
  // Empty when the variable was unset; a variable set to "" is held as an empty string, and the
  // destructor treats the two differently.
  std::optional<std::string> old_;
};

// Finds a cell by its coordinates and returns a reference into the level, so an assignment through
// it edits the level itself. A position without a cell throws, which fails the test at once
// instead of letting it run on with an unbroken level.
Json& Cell(Json& level, int col, int row) {
  for (auto& n : level["serializableNodes"])
    if (n["col"] == col && n["row"] == row) return n;
  throw std::runtime_error("no such cell");
}

// Removes the first cell with these coordinates and returns at once, because the erase invalidates
// the iterator the loop would go on with. If no cell matches, the level stays as it was.
void EraseCell(Json& level, int col, int row) {
  auto& cells = level["serializableNodes"];
  for (auto it = cells.begin(); it != cells.end(); ++it)
    if ((*it)["col"] == col && (*it)["row"] == row) {
      cells.erase(it);
      return;
    }
}
}  // namespace

TEST(ToolCheck, TheGameCatalogueHasNoFault) {
  // No path is given, so the command picks the catalogue itself. The report is added to the
  // failure message because it names the faults.
  const Result r = Check({});
  EXPECT_EQ(r.code, kExitOk) << r.out;
  EXPECT_NE(r.out.find(" and the scene: no faults"), std::string::npos) << "the authored scene is checked too:\n" << r.out;
}

TEST(ToolCheck, SoundFileAndIndexPass) {
  TempDir dir;
  const std::string level = dir.Write("one.json", SmallLevel().dump());
  const std::string index = dir.Write("index.json", R"(["one.json"])");
  // The same single level is reached in three ways: as a file, through an index that lists it, and
  // through the directory holding both. The count stays at 1 in all three, so the index is not
  // counted as a level and the directory does not count the level twice.
  for (const auto& p : {level, index, dir.Path()}) {
    const Result r = Check({p});
    EXPECT_EQ(r.code, kExitOk) << p << "\n" << r.out;
    EXPECT_EQ(r.out, "checked 1 level file: no faults\n") << p;
  }
}

// Each broken file yields a line naming the file and the field, and exit 1.
TEST(ToolCheck, EachFaultIsNamedWithFileAndField) {
  struct Case {
    const char* name;
    // Edits a fresh copy of the sound level in place. It is empty in the rows that give raw text,
    // so it may be called only when text is null.
    std::function<void(Json&)> breakIt;  // or raw text below
    const char* text;
    // The part of the line after the file name and ": ", beginning with the field where there is
    // one.
    const char* fault;
  };
  // Cells are stored column by column in a 6 x 6 grid, so the index in a message is col * 6 + row:
  // col 1, row 1 is entry 7, col 5, row 5 is entry 35, and an appended cell becomes entry 36. The
  // sound level has 14 tiles, so turning one into another kind leaves 13, and 5 bombs with 10
  // hammers need 15. Its scores for two and three stars are 20 and 30, which is why 40 and 20
  // break the rising order. The scores -2, -1 and 0 do rise, so that row reaches the rule for
  // positive scores.
  const std::vector<Case> cases = {
      {"gap", [](Json& j) { EraseCell(j, 2, 3); }, nullptr, "serializableNodes: no cell for col 2, row 3"},
      {"duplicate", [](Json& j) { j["serializableNodes"].push_back(Cell(j, 1, 1)); }, nullptr,
       "serializableNodes[36]: a second cell for col 1, row 1"},
      {"outside", [](Json& j) { Cell(j, 5, 5)["col"] = 6; }, nullptr,
       "serializableNodes[35]: col 6, row 5 is outside the 6 x 6 grid"},
      {"ring not border", [](Json& j) { Cell(j, 0, 2)["nodeType"] = 1; }, nullptr,
       "serializableNodes[2]: col 0, row 2 is on the ring but is EMPTY, not BORDER"},
      {"odd tiles", [](Json& j) { Cell(j, 1, 1)["nodeType"] = 3; }, nullptr,
       "serializableNodes: 13 NORMAL cells, an odd number"},
      {"bad kind", [](Json& j) { Cell(j, 1, 1)["nodeType"] = 7; }, nullptr,
       "serializableNodes[7]: nodeType 7 is not a cell kind (0..3)"},
      {"descending", [](Json& j) { j["scoreFor2Star"] = 40; }, nullptr, "scoreFor3Star: 30 is not above scoreFor2Star 40"},
      {"equal", [](Json& j) { j["scoreFor1Star"] = 20; }, nullptr, "scoreFor2Star: 20 is not above scoreFor1Star 20"},
      {"no three-star score", [](Json& j) { j["scoreFor1Star"] = -2; j["scoreFor2Star"] = -1; j["scoreFor3Star"] = 0; },
       nullptr, "scoreFor3Star: must be positive, is 0"},
      {"zero clock", [](Json& j) { j["time"] = 0; }, nullptr, "time: the level clock must be positive, is 0"},
      {"negative bomb", [](Json& j) { j["bombTimer"] = {30, -5}; }, nullptr,
       "bombTimer[1]: a bomb clock must be positive, is -5"},
      {"small", [](Json& j) { j["width"] = 2; }, nullptr, "width: 2 is outside 3..64"},
      {"large", [](Json& j) { j["height"] = 65; }, nullptr, "height: 65 is outside 3..64"},
      {"gravity", [](Json& j) { j["gravity"] = 39; }, nullptr, "gravity: 39 is not a gravity rule (0..38)"},
      {"too many pictures", [](Json& j) { j["difficult"] = 5000; }, nullptr, "difficult: 5000 is above 999"},
      {"specials", [](Json& j) { j["bombTimer"] = {9, 9, 9, 9, 9}; j["numberHammer"] = 10; }, nullptr,
       "numberHammer: 5 bombs and 10 hammers need 15 tiles, the board has 14"},
      {"no cells", [](Json& j) { j.erase("serializableNodes"); }, nullptr, "serializableNodes: missing"},
      {"wrong type", [](Json& j) { j["time"] = "60"; }, nullptr, "time: must be a whole number, is a string"},
      {"fraction", [](Json& j) { j["scoreFor1Star"] = 2.5; }, nullptr,
       "scoreFor1Star: must be a whole number, is a fraction"},
      {"cell member type", [](Json& j) { Cell(j, 0, 1)["isborder"] = 1; }, nullptr,
       "serializableNodes[1].isborder: must be true or false, is a number"},
      {"bomb list type", [](Json& j) { j["bombTimer"] = 30; }, nullptr,
       "bombTimer: must be a list of whole numbers, is a number"},
      {"typo", [](Json& j) { j["scoreFor3star"] = 30; }, nullptr, "scoreFor3star: not a level field"},
      {"twins from two themes", [](Json& j) { j["pictureThemes"] = {"Kitchen", "Orchard"}; j["difficult"] = 22; },
       nullptr,
       "pictureThemes: it deals 'Apple' and 'Green Apple', which differ only by colour or skin tone, on one board"},
      {"twins from the start of the table", [](Json& j) { j["difficult"] = 64; }, nullptr,
       "pictureThemes: it deals 'Apple' and 'Green Apple', which differ only by colour or skin tone, on one board"},
      {"unknown theme", [](Json& j) { j["pictureThemes"] = {"Orchard", "Moon"}; }, nullptr,
       "pictureThemes: 'Moon' is no theme of the picture table"},
      {"too few pictures in the themes", [](Json& j) { j["pictureThemes"] = {"Party"}; j["difficult"] = 8; }, nullptr,
       "pictureThemes: 7 pictures in its themes, but it deals 8"},
      {"themes not a list", [](Json& j) { j["pictureThemes"] = "Party"; }, nullptr,
       "pictureThemes: must be a list of names, is a string"},
      {"a theme not a name", [](Json& j) { j["pictureThemes"] = {"Party", 3}; }, nullptr,
       "pictureThemes[1]: must be a name, is a number"},
      {"too many themes", [](Json& j) { j["pictureThemes"] = std::vector<std::string>(9, "Party"); }, nullptr,
       "pictureThemes: more than 8 themes"},
      {"a long theme name", [](Json& j) { j["pictureThemes"] = {std::string(41, 'x')}; }, nullptr,
       "pictureThemes[0]: a theme name of 1 to 40 bytes"},
      {"bad JSON", nullptr, "{\"gravity\": 1,", "not valid JSON"},
      {"not an object", nullptr, "42", "must be a JSON object (a level), is a number"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    std::string text;
    // Raw text is needed for input that no edit of a level can produce, such as JSON that stops
    // halfway.
    if (c.text) {
      text = c.text;
    } else {
      // Built anew for each case, so one case's damage does not carry over into the next.
      Json j = SmallLevel();
      c.breakIt(j);
      text = j.dump();
    }
    const std::string file = dir.Write("broken.json", text);
    const Result r = Check({file});
    EXPECT_EQ(r.code, kExitFaults) << c.name << "\n" << r.out;
    // Searches for the line instead of comparing the whole report, because one edit can cause more
    // than one fault. The file name is part of the search, so a fault reported without its file
    // fails.
    EXPECT_NE(r.out.find(file + ": " + c.fault), std::string::npos) << c.name << "\n" << r.out;
  }
}

TEST(ToolCheck, GapsOfAnEmptyCellListAreSummedUp) {
  TempDir dir;
  Json j = SmallLevel();
  // The list is present but empty, which is a different case from the missing list above. All 36
  // positions are gaps: 8 get a line of their own and the other 28 are given as one number.
  j["serializableNodes"] = Json::array();
  const std::string file = dir.Write("empty.json", j.dump());
  const Result r = Check({file});
  EXPECT_EQ(r.code, kExitFaults);
  EXPECT_NE(r.out.find(file + ": serializableNodes: 28 more grid positions have no cell"), std::string::npos) << r.out;
  // Going column by column, the first eight gaps are the six rows of column 0, then rows 0 and 1
  // of column 1. So row 1 of column 1 is the last one listed and row 2 the first one left out.
  EXPECT_NE(r.out.find("no cell for col 1, row 1\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("no cell for col 1, row 2"), std::string::npos) << "only the first eight gaps are listed";
}

TEST(ToolCheck, AnIndexIsCheckedWithEveryLevelItListsAndFaultsOfItsOwn) {
  TempDir dir;
  dir.Write("good.json", SmallLevel().dump());
  Json bad = SmallLevel();
  bad["time"] = -1;
  const std::string badFile = dir.Write("bad.json", bad.dump());
  // Five entries: one sound level, one with a bad clock, one file that does not exist, one that is
  // not a name, and a repeat of the first.
  const std::string index = dir.Write("index.json", R"(["good.json", "bad.json", "gone.json", 7, "good.json"])");
  const Result r = Check({index});
  EXPECT_EQ(r.code, kExitFaults);
  EXPECT_NE(r.out.find(badFile + ": time: the level clock must be positive, is -1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(dir.File("gone.json") + ": cannot be read"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(index + ": [3]: must be a level file name, is a number"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(index + ": [4]: good.json is listed twice"), std::string::npos) << r.out;
  // The unreadable gone.json still counts as a level file, while the number and the repeat do not,
  // which gives 3. The faults are the bad clock, the unreadable file and the two index entries,
  // which gives 4.
  EXPECT_NE(r.out.find("checked 3 level files: 4 faults"), std::string::npos) << r.out;
}

TEST(ToolCheck, WithoutPathTheAssetDirectoryFromTheEnvironmentIsChecked) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("levels"));
  Json bad = SmallLevel();
  // The fault shows that this directory was read: the catalogue in the first test reports none, so
  // a run on it would not give this exit code.
  bad["time"] = 0;
  dir.Write("levels/index.json", R"(["only.json"])");
  const std::string file = dir.Write("levels/only.json", bad.dump());
  // Has to stay alive until Check returns, since its destructor puts the old directory back.
  ScopedEnv env("PATHPAIR_ASSETS", dir.Path());
  const Result r = Check({});
  EXPECT_EQ(r.code, kExitFaults);
  EXPECT_NE(r.out.find(file + ": time:"), std::string::npos) << r.out;
}

TEST(ToolCheck, UnknownOptionIsBadInput) {
  // The complaint is expected on err and the exit code differs from the one for faults, so a
  // script can tell a wrong call from a broken level.
  const Result r = Check({"--strict"});
  EXPECT_EQ(r.code, kExitBadInput);
  EXPECT_NE(r.err.find("unknown option '--strict'"), std::string::npos);
}

// The picture table is checked with the catalogue: a bad record and a table
// smaller than the levels need are each one line naming the file.
TEST(ToolCheck, PictureTableFaultsAreNamed) {
  TempDir dir;
  // The second record has an empty name, so it is a fault and is also left out of the count. That
  // leaves 1 picture, too few for the levels, and so this one record leads to both expected lines.
  const std::string pictures = dir.Write("pictures.json", R"({"listRenderData": [
    {"Name": "Cherries", "listSprite": ["emoji:1F352"]}, {"Name": "", "listSprite": ["emoji:1F34B"]}]})");
  const Result r = Check({pictures});
  EXPECT_EQ(r.code, 1);
  // rfind with start position 0 matches only at the very beginning, so this is a "starts with"
  // test. The text stops before the number of pictures a level deals, which can then change
  // without breaking the test.
  EXPECT_EQ(r.out.rfind(pictures + ": listRenderData[1].Name: must be a non-empty string\n" + pictures +
                            ": listRenderData: 1 pictures, but a level deals ",
                        0),
            0u)
      << r.out;
  EXPECT_NE(r.out.find("\nchecked 0 level files and 1 picture table: 2 faults\n"), std::string::npos) << r.out;
}

TEST(ToolCheck, PictureIdsThatDrawNothingAreRefusedWithFileAndEntry) {
  // Each id goes into the second record of a table whose first record is sound, so the expected
  // position is listRenderData[1].listSprite[0] throughout. The reason in brackets depends on what
  // comes before the code point: 200D is refused at the start and also at the end, and FE0F also
  // after a joiner.
  const struct {
    const char* id;
    const char* fault;
  } cases[] = {
      {"emoji:FE0F", "U+FE0F shapes a picture but is none (nothing before it)"},
      {"emoji:FE0E", "U+FE0E shapes a picture but is none (nothing before it)"},
      {"emoji:200D", "U+200D shapes a picture but is none (nothing before it)"},
      {"emoji:1F352-200D", "U+200D ends the sequence with nothing to join"},
      {"emoji:1F9DA-200D-FE0F", "U+FE0F shapes a picture but is none (after a joiner)"},
      {"emoji:20E3", "U+20E3 shapes a picture but is none (nothing before it)"},
      {"emoji:1F3FB", "U+1F3FB shapes a picture but is none (nothing before it)"},
      {"emoji:E0067", "U+E0067 shapes a picture but is none (nothing before it)"},
      {"emoji:A", "U+000A is a control character, no picture"},
      {"emoji:41", "U+0041 has no emoji picture"},
      {"emoji:31", "a digit, '#' or '*' without the keycap mark U+20E3 is a plain character"},
      {"emoji:1F352-20E3", "U+20E3 (a keycap mark) follows no digit, '#' or '*'"},
      {"emoji:E000", "U+E000 is a private-use code point, no picture"},
      {"emoji:F0000", "U+F0000 is a private-use code point, no picture"},
      {"emoji:10FFFF", "U+10FFFF is a private-use code point, no picture"},
      {"emoji:FFFF", "U+FFFF is a non-character, no picture"},
      {"emoji:FDD0", "U+FDD0 is a non-character, no picture"},
      {"emoji:D83D", "U+D83D is a surrogate, not a character, no picture"},
      {"emoji:9F", "U+009F is a control character, no picture"},
      {"emoji:1F352-41", "U+0041 is no part of an emoji sequence"},
      {"emoji:4E00", "U+4E00 has no emoji picture"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string pictures = dir.Write("pictures.json", std::string(R"({"listRenderData": [
      {"Name": "Cherries", "listSprite": ["emoji:1F352"]}, {"Name": "Blank", "listSprite": [")") + c.id + R"("]}]})");
    const Result r = Check({pictures});
    EXPECT_EQ(r.code, 1) << c.id;
    EXPECT_EQ(r.out.rfind(pictures + ": listRenderData[1].listSprite[0]: '" + c.id + "' is no emoji picture: " +
                              c.fault + "\n",
                          0),
              0u)
        << r.out;
    // The game's loader leaves the entry out as a blank placeholder, with the same line.
    LogCapture log;
    // The refused record keeps its place with an empty sprite, so the table still has two entries
    // and the positions of the others do not shift.
    const NodeRender table = LoadPictureTable(pictures);
    ASSERT_EQ(table.listRenderData.size(), 2u) << c.id;
    EXPECT_EQ(table.listRenderData[1].NormalSprite(), "") << c.id;
    EXPECT_TRUE(log.Has(LogLevel::Error, pictures + ": listRenderData[1].listSprite[0]: '" + c.id +
                                             "' is no emoji picture: " + c.fault))
        << c.id;
  }
  // What the shipped art uses stays a picture: sequences, skin tones, keycaps, flags.
  for (const char* id : {"emoji:1F9DA-1F3FB-200D-2640-FE0F", "emoji:2B50", "emoji:23-FE0F-20E3",
                         "emoji:1F1EB-1F1F7", "emoji:1F3F4-E0067-E0062-E0065-E006E-E0067-E007F", "emoji:2764-FE0F"})
    EXPECT_EQ(EmojiIdFault(id), "") << id;
}

TEST(ToolCheck, OutsideTextIsPrintedEscapedOnOneLine) {
  TempDir dir;
  Json level = SmallLevel();
  // Printed as it stands, the line break would make the rest of the name look like a separate
  // report line, and the escape sequence below would clear a terminal.
  level["bad\nname: forged line"] = 1;
  level["\x1b[2J"] = 2;
  const std::string file = dir.Write("level.json", level.dump());
  const Result r = Check({file});
  EXPECT_EQ(r.code, 1);
  // Compares the whole output, so an additional line, a raw control character or another order of
  // the two faults fails.
  EXPECT_EQ(r.out, file + ": bad\\nname: forged line: not a level field\n" + file +
                       ": \\x1b[2J: not a level field\nchecked 1 level file: 2 faults\n");
  // The same names in a picture table, and in the game's log.
  const std::string pictures = dir.Write("pictures.json", R"({"listRenderData": [
    {"Name": "Cherries", "listSprite": ["emoji:1F352"], "a\nb": 1}, {"Name": "Lemon", "listSprite": ["emoji:1F34B"]}],
    "\u001b[2J": 0})");
  LogCapture log;
  LoadPictureTable(pictures);
  // The log must hold exactly these two lines. The unknown field of the table comes first although
  // it stands last in the file, so the table's own fields are looked at before its records.
  EXPECT_EQ(log.Lines(), (std::vector<LogCapture::Line>{
                             {LogLevel::Error, pictures + ": \\x1b[2J: not a picture table field"},
                             {LogLevel::Error, pictures + ": listRenderData[0].a\\nb: not a picture field"}}));
}

// --clocks: the casual model of a person plays each level of the catalogue;
// a level whose clock or bomb clock it cannot meet in half its plays is named.
TEST(ToolCheck, ClocksTheCasualPlayerCannotMeetAreFaults) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("levels"));
  // The times lie far from the limit on both sides, so the outcome does not hang on small changes
  // in how the model plays.
  const struct {
    const char* file;
    int time;
    std::vector<int> bombs;
    bool fault;
  } cases[] = {
      {"roomy.json", 600, {}, false},
      {"short.json", 3, {}, true},       // seven pairs in three seconds
      {"bomb.json", 600, {1, 1}, true},  // two bombs due one second after the first match
      {"bombok.json", 600, {500}, false},
  };
  Json index = Json::array();
  for (const auto& c : cases) {
    Json level = SmallLevel();
    level["time"] = c.time;
    level["bombTimer"] = c.bombs;
    dir.Write(std::string("levels/") + c.file, level.dump());
    index.push_back(c.file);
  }
  // Written after the loop, when the index holds all four names in the order of the cases; the
  // check below relies on that order.
  dir.Write("levels/index.json", index.dump());
  ScopedEnv env("PATHPAIR_ASSETS", dir.Path());
  const Result r = Check({"--clocks", "3"});
  EXPECT_EQ(r.code, kExitFaults);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Levels are named by their place in the index counted from 1, so short.json is level 2 and
    // bomb.json is level 3. The roomy levels must not appear with this line.
    const std::string line = "level " + std::to_string(i + 1) + ": the casual player meets its clocks in ";
    EXPECT_EQ(r.out.find(line) != std::string::npos, cases[i].fault) << cases[i].file << "\n" << r.out;
  }
  // The option needs a positive whole number: no value, zero and a word are all refused as bad
  // input.
  for (const auto& bad : std::vector<std::vector<std::string>>{{"--clocks"}, {"--clocks", "0"}, {"--clocks", "x"}})
    EXPECT_EQ(Check(bad).code, kExitBadInput) << bad.size();
}
