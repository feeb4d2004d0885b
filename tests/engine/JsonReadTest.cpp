// The one reader of outside JSON: what it refuses before the parser runs,
// how every parser failure reads, and the strict member rules.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "engine/Json.h"
#include "engine/Saturate.h"
#include "support/TempDir.h"

namespace {
// Nested(3) gives "[[[]]]", which is three levels deep and otherwise valid JSON.
std::string Nested(size_t depth, char open = '[', char close = ']') {
  return std::string(depth, open) + std::string(depth, close);
}

TEST(ParseBoundedJson, HostileTextIsRefusedWithOneFault) {
  std::string deepObject;
  // Builds well-formed JSON 100000 objects deep around a single 0, so depth is the only thing to
  // refuse.
  for (int i = 0; i < 100000; ++i) deepObject += "{\"a\":";
  deepObject += "0" + std::string(100000, '}');
  // The limit on size is 2 * 1024 * 1024 = 2097152 bytes, and the last row is one byte over.
  // Syntax positions count from 1: the five bytes of {"a": are read and the fault is at byte 6,
  // just past the end.
  const struct {
    const char* name;
    std::string text;
    const char* fault;  // the whole fault, or its start
  } cases[] = {
      // Deep enough to overflow the stack when the parsed tree is copied.
      {"deep list", "{\"a\":" + Nested(400000) + ",\"b\":0}", "nested more than 64 deep"},
      {"deep object", deepObject, "nested more than 64 deep"},
      {"one level too deep", Nested(kMaxJsonDepth + 1), "nested more than 64 deep"},
      {"number beyond a double", "{\"time\": 1e999}", "not valid JSON (the number 1e999 is too large)"},
      {"negative number beyond a double", "[-1e400]", "not valid JSON (the number -1e400 is too large)"},
      {"syntax", "{\"a\":", "not valid JSON (syntax error at byte 6)"},
      {"empty", "", "not valid JSON (syntax error at byte 1)"},
      {"bad escape", "[\"\\x\"]", "not valid JSON (syntax error at byte"},
      {"too large", std::string(kMaxOutsideTextBytes + 1, ' '), "too large (2097153 bytes; the limit is 2097152)"},
  };
  for (const auto& c : cases) {
    std::string fault;
    EXPECT_FALSE(ParseBoundedJson(c.text, fault)) << c.name;
    // rfind with position 0 tests for a prefix, which lets the bad escape row leave its byte
    // number open.
    EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << c.name << ": " << fault;
    // A fault must fit on one line and must not carry the parser library's own exception prefix.
    EXPECT_EQ(fault.find('\n'), std::string::npos) << c.name;
    EXPECT_EQ(fault.find("json.exception"), std::string::npos) << c.name << ": " << fault;
  }
}

TEST(ParseBoundedJson, BracketsInsideStringsDoNotCountAndTheLimitItselfIsRead) {
  std::string fault;
  // 200 brackets inside a string, one escaped quote among them.
  const std::string inString = "{\"s\":\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"}";
  auto j = ParseBoundedJson(inString, fault);
  ASSERT_TRUE(j) << fault;
  // 100 + 1 + 100 characters: the backslash is consumed by the escape and the quote stays.
  // Counting these brackets as nesting would pass the limit of 64, and ending the string at the
  // escaped quote would expose the second hundred.
  EXPECT_EQ((*j)["s"].get<std::string>().size(), 201u);
  EXPECT_TRUE(ParseBoundedJson(Nested(kMaxJsonDepth), fault)) << fault;
}

TEST(ReadOutsideFile, OnlyARegularFileOfBoundedSizeIsRead) {
  TempDir dir;
  const std::string fifo = dir.File("pipe");
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here. A
  // reader that opened it that way before checking its type would hang this test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string big(kMaxOutsideTextBytes + 1, ' ');
  const struct {
    const char* name;
    std::string path;
    const char* fault;
  } cases[] = {
      {"directory", dir.Path(), "a directory, not a file"},
      {"FIFO (would block)", fifo, "not a regular file (a FIFO)"},
      {"endless device", "/dev/zero", "not a regular file (a character device)"},
      {"missing", dir.File("none.json"), "cannot be read (No such file or directory)"},
      {"too large", dir.Write("big.json", big), "too large (2097153 bytes; the limit is 2097152)"},
  };
  for (const auto& c : cases) {
    // The caller's text must survive a failure, including the oversized file, so nothing partial
    // may be written to it.
    std::string text = "untouched", fault;
    EXPECT_FALSE(ReadOutsideFile(c.path, text, fault)) << c.name;
    EXPECT_EQ(fault, c.fault) << c.name;
    EXPECT_EQ(text, "untouched") << c.name;
  }
  std::string text, fault;
  ASSERT_TRUE(ReadOutsideFile(dir.Write("ok.json", "[1]"), text, fault)) << fault;
  EXPECT_EQ(text, "[1]");
}

// One member for each kind of value the strict reader is tested on: an integer, a flag and a list.
struct Sample {
  int count = 0;
  bool on = false;
  std::vector<int> clocks;
};
// Found by argument-dependent lookup when a Sample is parsed. A member missing from the text is no
// fault and keeps its default, which is why the rows below can give one key each.
void from_json(const Json& j, Sample& s) {
  JsonRead(j, "count", s.count);
  JsonRead(j, "on", s.on);
  JsonRead(j, "clocks", s.clocks);
}

TEST(JsonRead, IntegersAreWholeNumbersOfTheirRangeAndFaultsAreInOwnWords) {
  // What counts is the value and not its spelling: 8.0 is read as 8, while 2.5 is a wrong type and
  // 2147483648.0 is out of range. Faults quote the number as written and give the index of a bad
  // list item.
  const struct {
    const char* text;
    int count;           // read value when no fault
    const char* fault;   // nullptr: read
  } cases[] = {
      {R"({"count": 8})", 8, nullptr},
      {R"({"count": 8.0})", 8, nullptr},
      {R"({"count": -2147483648})", -2147483647 - 1, nullptr},
      {R"({"count": 2.5})", 0, "count has the wrong type (must be a whole number, is 2.5)"},
      {R"({"count": "8"})", 0, "count has the wrong type (must be a whole number, is a string)"},
      {R"({"count": true})", 0, "count has the wrong type (must be a whole number, is true)"},
      {R"({"count": 5000000000})", 0,
       "count is out of range (must be a whole number from -2147483648 to 2147483647, is 5000000000)"},
      {R"({"count": 2147483648.0})", 0,
       "count is out of range (must be a whole number from -2147483648 to 2147483647, is 2147483648.0)"},
      {R"({"on": 1})", 0, "on has the wrong type (must be true or false, is 1)"},
      {R"({"clocks": [3, "x"]})", 0, "clocks[1] has the wrong type (must be a whole number, is a string)"},
      {R"({"clocks": 3})", 0, "clocks has the wrong type (must be a list, is 3)"},
      {R"([1])", 0, "not a JSON object (it is a list)"},
  };
  for (const auto& c : cases) {
    std::string fault;
    auto s = ParseJsonRecord<Sample>(c.text, fault);
    if (c.fault) {
      EXPECT_FALSE(s) << c.text;
      EXPECT_EQ(fault, c.fault) << c.text;
    } else {
      // Stops here on a failed parse, because the next line dereferences the record.
      ASSERT_TRUE(s) << c.text << ": " << fault;
      EXPECT_EQ(s->count, c.count) << c.text;
    }
  }
}

TEST(Saturate, SumsStopAtTheLimitsAndConversionsClamp) {
  // Plain int addition would overflow here, which is undefined behaviour; the sum stays at the
  // limit instead.
  EXPECT_EQ(SaturatingAdd(2147483647, 1), 2147483647);
  EXPECT_EQ(SaturatingAdd(-2147483647 - 1, -1), -2147483647 - 1);
  EXPECT_EQ(SaturatingAdd(40, 2), 42);
  EXPECT_EQ(ClampedInt(3e9), 2147483647);
  EXPECT_EQ(ClampedInt(-3e9), -2147483647 - 1);
  // Floats just below 2^31 are 128 apart, so 2147483520 is the largest one that fits an int and
  // must pass unchanged. The next float is 2147483648, already one too many, and clamps.
  EXPECT_EQ(ClampedInt(2147483520.0f), 2147483520);
  EXPECT_EQ(ClampedInt(2147483648.0f), 2147483647);
  // NaN compares false with both limits, so a clamp made of comparisons alone would let it
  // through; it becomes 0. The line below shows truncation towards zero, not rounding down.
  EXPECT_EQ(ClampedInt(std::nan("")), 0);
  EXPECT_EQ(ClampedInt(-7.9), -7);
}
}  // namespace

TEST(Printable, ControlsSeparatorsOverridesAndBadBytesAreEscaped) {
  const struct {
    std::string text, printed;
  } cases[] = {
      {"plain name.json", "plain name.json"},
      {"Kirsche \xC3\xA9 \xE6\xA1\x9C \xF0\x9F\x8D\x92", "Kirsche \xC3\xA9 \xE6\xA1\x9C \xF0\x9F\x8D\x92"},
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"del\x7f", "del\\x7f"},
      {"c1 \xC2\x9B" "2J", "c1 \\u{9b}2J"},
      {"line\xE2\x80\xA8sep", "line\\u{2028}sep"},
      {"txt.\xE2\x80\xAEgpj", "txt.\\u{202e}gpj"},
      {"back\\slash", "back\\\\slash"},
      {"cut \xE6\xA1", "cut \\xe6\\xa1"},
      {"overlong \xC0\xAF", "overlong \\xc0\\xaf"},
      {"surrogate \xED\xA0\x80", "surrogate \\xed\\xa0\\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(Printable(c.text), c.printed) << c.printed;
}
