// The tile picture table: the shipped file, hostile files, sprite ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/TempDir.h"
#include "content/LevelCatalog.h"
#include "content/PictureTable.h"
#include "engine/Log.h"

namespace {
// Takes the largest difficult of the shipped levels, the number of pictures a level deals. An
// empty catalogue gives 0, which the caller's lower bound of 4 turns into a failure.
int MostPicturesDealt() {
  int most = 0;
  for (const auto& level : LoadLevelCatalog(DefaultLevelIndexPath())) most = std::max(most, level->difficult);
  return most;
}
}  // namespace

TEST(PictureTableTest, ShippedTableIsSoundAndCoversEveryLevel) {
  std::vector<std::string> faults;
  const NodeRender table = ReadPictureTable(DefaultPictureTablePath(), faults);
  EXPECT_EQ(faults, std::vector<std::string>{});
  ASSERT_GE(table.listRenderData.size(), 60u);
  EXPECT_FALSE(table.twinGroups.empty());
  std::set<std::string> names, sprites;
  for (const auto& d : table.listRenderData) {
    names.insert(d.Name);
    // The shipped pictures have no separate selected sprite, though the format allows a second id.
    ASSERT_EQ(d.listSprite.size(), 1u) << d.Name;
    EXPECT_TRUE(EmojiCodePoints(d.NormalSprite())) << d.Name;
    sprites.insert(d.NormalSprite());
  }
  // A set drops repeats, so equal sizes mean that no name, and below no picture, occurs twice.
  EXPECT_EQ(names.size(), table.listRenderData.size()) << "names repeat";
  EXPECT_EQ(sprites.size(), table.listRenderData.size()) << "pictures repeat";
  const int needed = MostPicturesDealt();
  EXPECT_GE(needed, 4);
  // Asking for as many pictures as the hungriest level deals also proves that no twins lie
  // together within that first stretch of the table.
  EXPECT_EQ(CheckPictureTable(DefaultPictureTablePath(), needed), std::vector<std::string>{});
  const int all = static_cast<int>(table.listRenderData.size());
  // One picture more than the table holds must be refused: with 60 pictures the check asks for 61.
  // Only the first line is compared, so any further fault at that count does not matter here.
  EXPECT_EQ(CheckPictureTable(DefaultPictureTablePath(), all + 1).front(),
            DefaultPictureTablePath() + ": listRenderData: " + std::to_string(all) + " pictures, but a level deals " +
                std::to_string(all + 1));
}

TEST(PictureTableTest, BadEntriesGetOneFaultEachAndKeepTheirPlace) {
  TempDir dir;
  // Entries 0 and 10 are sound and the other eleven each break one rule. The near misses sit right
  // at the limits: 110000 is one past the last code point 10FFFF, and the final name is 41 bytes
  // against a limit of 40. Entry 7 has a good picture but repeats the name of entry 0, so the
  // later one is at fault and the earlier one stays.
  const std::string path = dir.Write("pictures.json", R"({"listRenderData": [
    {"Name": "Cherries", "listSprite": ["emoji:1F352"]},
    {"listSprite": ["emoji:1F34B"]},
    {"Name": 7, "listSprite": ["emoji:1F34B"]},
    {"Name": "Fish", "listSprite": []},
    {"Name": "Grapes", "listSprite": ["emoji:1F3ZZ"]},
    {"Name": "Far", "listSprite": ["emoji:110000"]},
    {"Name": "Many", "listSprite": ["a", "b", "c"]},
    {"Name": "Cherries", "listSprite": ["emoji:1F353"]},
    {"Name": "Odd", "listSprite": ["emoji:1F347"], "colour": 3},
    "Watermelon",
    {"Name": "Panda", "listSprite": ["emoji:1F43C", "panda_selected"]},
    {"Name": "Sprite", "listSprite": ["Bad Name"]},
    {"Name": "0123456789012345678901234567890123456789X", "listSprite": ["emoji:1F955"]}
  ]})");
  std::vector<std::string> faults;
  const NodeRender t = ReadPictureTable(path, faults);
  const std::vector<std::string> expected = {
      "listRenderData[1].Name: must be a non-empty string",
      "listRenderData[2].Name: must be a non-empty string",
      "listRenderData[3].listSprite: must list 1 or 2 sprite ids (normal, then selected)",
      "listRenderData[4].listSprite[0]: 'emoji:1F3ZZ' is no emoji picture: not emoji:HEX[-HEX...] (parts are joined by '-')",
      "listRenderData[5].listSprite[0]: 'emoji:110000' is no emoji picture: U+110000 is beyond the last code point",
      "listRenderData[6].listSprite: must list 1 or 2 sprite ids (normal, then selected)",
      "listRenderData[7].Name: 'Cherries' names an earlier picture too",
      "listRenderData[8].colour: not a picture field",
      "listRenderData[9]: must be a picture object, is string",
      "listRenderData[11].listSprite[0]: 'Bad Name' is neither emoji:HEX[-HEX...] nor a sprite name",
      "listRenderData[12].Name: longer than 40 bytes"};
  EXPECT_EQ(faults, expected);
  // A tile's value is its picture's position in this list, so dropping a bad entry would give
  // every later tile the wrong picture.
  ASSERT_EQ(t.listRenderData.size(), 13u) << "every entry keeps its tile value";
  EXPECT_EQ(t.listRenderData[0].Name, "Cherries");
  EXPECT_EQ(t.listRenderData[0].listSprite, std::vector<std::string>{"emoji:1F352"});
  // A bad entry is replaced whole, even where only one field was wrong: its name becomes 'Picture'
  // and its position, and its one sprite id is empty.
  for (int bad : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}) {
    EXPECT_EQ(t.listRenderData[bad].Name, "Picture " + std::to_string(bad));
    EXPECT_EQ(t.listRenderData[bad].listSprite, std::vector<std::string>{""}) << "a blank picture, never a crash";
  }
  // A second id is the selected sprite, and the two may mix kinds: here an emoji id and a plain
  // sprite name.
  EXPECT_EQ(t.listRenderData[10].listSprite, (std::vector<std::string>{"emoji:1F43C", "panda_selected"}));
}

TEST(PictureTableTest, UnusableFilesGiveOneFaultAndAnEmptyTable) {
  TempDir dir;
  struct Case {
    std::string text, fault;
  };
  // Each text breaks at a different stage, and reading stops at the first fault. The file of
  // blanks is no JSON either, yet only its size is reported, so the size is tested before parsing.
  // The nested lists are well-formed JSON and fail on depth alone.
  const std::vector<Case> cases = {
      {"{\"listRenderData\": [", "not valid JSON (syntax error at byte 21)"},
      {"[]", "must be an object with a 'listRenderData' list"},
      {"{\"listRenderData\": {}}", "listRenderData: must be a list of pictures"},
      {std::string(kMaxPictureFileBytes + 1, ' '), "too large (262145 bytes; the limit is 262144)"},
      {"{\"listRenderData\": " + std::string(50, '[') + std::string(50, ']') + "}", "nested more than 8 deep, which no record of the game is"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> faults;
    const NodeRender t = ReadPictureTable(dir.Write("p.json", c.text), faults);
    // The text is cut to 40 characters because one case is over 256 KB long.
    EXPECT_EQ(faults, std::vector<std::string>{c.fault}) << c.text.substr(0, 40);
    EXPECT_TRUE(t.listRenderData.empty());
  }
  std::string many = "{\"listRenderData\": [";
  // Counting up to and including kMaxPictures gives 257 entries, one too many. Each {} would also
  // be a fault for its lack of a name, so the single fault expected shows that the count is tested
  // before the entries.
  for (size_t i = 0; i <= kMaxPictures; ++i) many += std::string(i ? "," : "") + "{}";
  std::vector<std::string> faults;
  EXPECT_TRUE(ReadPictureTable(dir.Write("many.json", many + "]}"), faults).listRenderData.empty());
  EXPECT_EQ(faults, std::vector<std::string>{"listRenderData: more than 256 pictures"});
  // The vector still holds the fault of the oversized list, which must not mix with the next
  // result.
  faults.clear();
  ReadPictureTable(dir.File("missing.json"), faults);
  EXPECT_EQ(faults, std::vector<std::string>{"cannot be read (No such file or directory)"});
  // The check passes on the read fault with the path in front, and adds a second line whose text
  // is not compared.
  const auto lines = CheckPictureTable(dir.File("missing.json"), 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], dir.File("missing.json") + ": cannot be read (No such file or directory)");
}

TEST(PictureTableTest, EmojiIdsParseToCodePoints) {
  struct Case {
    const char* id;
    // nullopt stands for an id that is no emoji id at all, like coin, as well as for a malformed
    // one.
    std::optional<std::vector<uint32_t>> cps;
  };
  // Hex digits may be in either case, and parts joined by '-' become one sequence in the same
  // order. An empty part, a stray space, zero and the surrogate D800 are refused. The id with
  // leading zeros is refused although its value would be 1F352, so the number of digits is limited
  // as well as the value.
  const Case cases[] = {
      {"emoji:1F352", std::vector<uint32_t>{0x1F352}},
      {"emoji:2b50", std::vector<uint32_t>{0x2B50}},
      {"emoji:1F9DA-200D-2640-FE0F", std::vector<uint32_t>{0x1F9DA, 0x200D, 0x2640, 0xFE0F}},
      {"emoji:", std::nullopt},
      {"emoji:1F352-", std::nullopt},
      {"emoji:-1F352", std::nullopt},
      {"emoji:D800", std::nullopt},
      {"emoji:0", std::nullopt},
      {"emoji:1F352 ", std::nullopt},
      {"emoji:0000001F352", std::nullopt},
      {"coin", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(EmojiCodePoints(c.id), c.cps) << c.id;
  // The three code points take 4, 3 and 1 bytes. The literal is split before the A because a hex
  // escape takes in every hex digit that follows, and \x90A would be read as one number.
  EXPECT_EQ(Utf8({0x1F352, 0x2B50, 0x41}), "\xF0\x9F\x8D\x92\xE2\xAD\x90" "A");
}

TEST(PictureTableTest, LoadingLogsEachFaultWithTheFileName) {
  TempDir dir;
  const std::string path = dir.Write("pictures.json", R"({"listRenderData": [{"Name": "A", "listSprite": ["emoji:1F352"]},
    {"Name": "", "listSprite": ["emoji:1F34B"]}]})");
  LogCapture log;
  const NodeRender t = LoadPictureTable(path);
  // The entry with the empty name still counts, as a blank, so loading reports the fault without
  // shortening the table.
  EXPECT_EQ(t.listRenderData.size(), 2u);
  EXPECT_EQ(log.Lines(), (std::vector<LogCapture::Line>{
                             {LogLevel::Error, path + ": listRenderData[1].Name: must be a non-empty string"}}));
  // A fresh capture for the second load, so that the fault logged above is not among its lines.
  LogCapture missing;
  EXPECT_TRUE(LoadPictureTable(dir.File("gone.json")).listRenderData.empty());
  EXPECT_EQ(missing.Lines(), (std::vector<LogCapture::Line>{{LogLevel::Error, dir.File("gone.json") + ": cannot be read (No such file or directory)"}}));
}

// Twins (pictures that differ only by colour or skin tone) are named in groups;
// the check fails a table whose twins a level would deal together.
TEST(PictureTableTest, TwinsADealWouldPutOnOneBoardAreAFault) {
  TempDir dir;
  // Apple is picture 0 and Green Apple picture 3. A level dealing 3 pictures takes 0 to 2 and
  // misses the twin; one dealing 4 takes both.
  const std::string pictures = R"("listRenderData": [
    {"Name": "Apple", "listSprite": ["emoji:1F34E"]}, {"Name": "Fish", "listSprite": ["emoji:1F41F"]},
    {"Name": "Pear", "listSprite": ["emoji:1F350"]}, {"Name": "Green Apple", "listSprite": ["emoji:1F34F"]}])";
  // The groups are raw JSON text, so a case can also hold something that is not a list. The cases
  // with malformed groups ask for only 1 or 2 pictures, too few to bring twins together and add a
  // second fault.
  const struct {
    const char* what;
    std::string groups;
    int needed;
    std::vector<std::string> faults;
  } cases[] = {
      {"twins past the dealt pictures", R"([["Apple", "Green Apple"]])", 3, {}},
      {"twins among them", R"([["Apple", "Green Apple"]])", 4,
       {"twinGroups: 'Apple' and 'Green Apple' differ only by colour or skin tone, and a level dealing 4 pictures "
        "puts both on one board"}},
      {"an unknown name", R"([["Apple", "Plum"]])", 2, {"twinGroups[0]: 'Plum' names no picture"}},
      {"a picture in two groups", R"([["Apple", "Pear"], ["Pear", "Fish"]])", 1,
       {"twinGroups[1]: 'Pear' is in an earlier group too"}},
      {"a group of one", R"([["Apple"]])", 1, {"twinGroups[0]: must list 2 or more picture names"}},
      {"not a list", R"("Apple")", 1, {"twinGroups: must be a list of at most 256 groups"}},
  };
  for (const auto& c : cases) {
    const std::string path = dir.Write("pictures.json", "{" + pictures + R"(, "twinGroups": )" + c.groups + "}");
    std::vector<std::string> expected;
    // The check puts the file's path before each fault, so the cases can leave it out.
    for (const auto& f : c.faults) expected.push_back(path + ": " + f);
    EXPECT_EQ(CheckPictureTable(path, c.needed), expected) << c.what;
  }
}

// Themes: each picture may name one; the table keeps them in the order of
// their first picture, each with its pictures in table order.
TEST(PictureTableTest, ThemesAreReadInTableOrderAndBadOnesAreFaults) {
  TempDir dir;
  // Bell has no theme, which is allowed: it is no fault and joins no list. A theme that is present
  // must be a non-empty string of at most 40 bytes, and Whale's has 41.
  const std::string path = dir.Write("pictures.json", R"({"listRenderData": [
    {"Name": "Apple", "listSprite": ["emoji:1F34E"], "Theme": "Fruit"},
    {"Name": "Fish", "listSprite": ["emoji:1F41F"], "Theme": "Sea"},
    {"Name": "Pear", "listSprite": ["emoji:1F350"], "Theme": "Fruit"},
    {"Name": "Bell", "listSprite": ["emoji:1F514"]},
    {"Name": "Crab", "listSprite": ["emoji:1F980"], "Theme": 3},
    {"Name": "Shell", "listSprite": ["emoji:1F41A"], "Theme": ""},
    {"Name": "Whale", "listSprite": ["emoji:1F433"], "Theme": "0123456789012345678901234567890123456789X"},
    {"Name": "Kiwi", "listSprite": ["emoji:1F95D"], "Theme": "Fruit"}
  ]})");
  std::vector<std::string> faults;
  const NodeRender table = ReadPictureTable(path, faults);
  EXPECT_EQ(faults, (std::vector<std::string>{"listRenderData[4].Theme: must be a non-empty string",
                                              "listRenderData[5].Theme: must be a non-empty string",
                                              "listRenderData[6].Theme: longer than 40 bytes"}));
  ASSERT_EQ(table.themes.size(), 2u);
  EXPECT_EQ(table.themes[0].name, "Fruit");
  // Values are positions in the whole table, so Kiwi is 7: the three bad entries before it still
  // take up their places.
  EXPECT_EQ(table.themes[0].values, (std::vector<int>{0, 2, 7}));
  EXPECT_EQ(table.themes[1].name, "Sea");
  EXPECT_EQ(table.themes[1].values, (std::vector<int>{1}));
  // A bad theme blanks the whole picture, its sound name included.
  EXPECT_EQ(table.listRenderData[4].Name, "Picture 4") << "a bad entry keeps its place as a blank";
}

// What one level deals, checked against the table: its themes exist and hold
// enough pictures, and no two twins are among the pictures it deals.
TEST(PictureTableTest, ALevelsPicturesAreCheckedAgainstTheTable) {
  // The table is built in memory, so no file rule applies and all six pictures can share one
  // emoji. Twins are known only by twinGroups, which pairs Apple (0) with Green Apple (3).
  NodeRender table;
  for (const char* name : {"Apple", "Fish", "Pear", "Green Apple", "Crab", "Clover"})
    table.listRenderData.push_back({name, {"emoji:1F34E"}});
  table.themes = {{"Fruit", {0, 2}}, {"Sea", {1, 4}}, {"Green", {3, 5}}};
  table.twinGroups = {{0, 3}};
  // Without themes a level deals from picture 0 upwards, and a difficult of 0 deals 0 to 4, which
  // takes in both twins. With Fruit and Green the choice is 0, 2, 3, 5: three pictures reach the
  // twin at 3, two stop before it. Seven pictures would hold the twins too, but only the lacking
  // picture 6 is reported.
  const struct {
    const char* what;
    std::vector<std::string> themes;
    int difficult;
    std::vector<std::string> faults;
  } cases[] = {
      {"the start of the table", {}, 3, {}},
      {"the start of the table, up to a twin", {}, 4,
       {"pictureThemes: it deals 'Apple' and 'Green Apple', which differ only by colour or skin tone, on one board"}},
      {"0 means five", {}, 0, {"pictureThemes: it deals 'Apple' and 'Green Apple', which differ only by colour or skin "
                                "tone, on one board"}},
      {"more than the table holds", {}, 7, {"difficult: it deals picture 6, which the picture table lacks"}},
      {"two themes without twins", {"Sea", "Green"}, 4, {}},
      {"twins in two themes", {"Fruit", "Green"}, 3,
       {"pictureThemes: it deals 'Apple' and 'Green Apple', which differ only by colour or skin tone, on one board"}},
      {"the twin is past the pictures dealt", {"Fruit", "Green"}, 2, {}},
      {"too few pictures in its themes", {"Sea"}, 3, {"pictureThemes: 2 pictures in its themes, but it deals 3"}},
      {"an unknown theme", {"Sea", "Moon"}, 2, {"pictureThemes: 'Moon' is no theme of the picture table"}},
  };
  for (const auto& c : cases) {
    EditableData level;
    level.difficult = c.difficult;
    level.pictureThemes = c.themes;
    EXPECT_EQ(CheckLevelPictures(table, level), c.faults) << c.what;
  }
}

// Every shipped level deals pictures the table holds, never two twins, and
// every picture of the table is dealt by some level. The levels a stored
// board of the 45-level catalogue may belong to deal from the start of the
// table, as they did.
TEST(PictureTableTest, EveryShippedLevelDealsSoundPicturesAndEveryPictureIsDealt) {
  std::vector<std::string> faults;
  const NodeRender table = ReadPictureTable(DefaultPictureTablePath(), faults);
  // Stops here on a fault, since a blanked entry would make the checks on each level meaningless.
  ASSERT_EQ(faults, std::vector<std::string>{});
  EXPECT_GE(table.themes.size(), 5u);
  const auto catalogue = LoadLevelCatalog(DefaultLevelIndexPath());
  ASSERT_EQ(catalogue.size(), 200u);
  std::set<int> dealt;
  for (size_t i = 0; i < catalogue.size(); ++i) {
    // A level that could not be loaded is a null slot in the catalogue, and the next line
    // dereferences it.
    ASSERT_TRUE(catalogue[i]);
    const EditableData& level = *catalogue[i];
    EXPECT_EQ(CheckLevelPictures(table, level), std::vector<std::string>{}) << "level " << i + 1;
    if (i < 45) {
      EXPECT_TRUE(level.pictureThemes.empty()) << "level " << i + 1;
    }
    // Gathers the pictures of all levels in one set, so a picture dealt by many levels counts
    // once.
    for (int v : DealtPictures(table, level.pictureThemes, level.difficult)) dealt.insert(v);
  }
  // Each level's check above keeps the dealt values within the table, so equal sizes mean that no
  // picture is left undealt.
  EXPECT_EQ(dealt.size(), table.listRenderData.size());
}
