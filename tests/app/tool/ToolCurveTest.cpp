// pathpair-tool curve: its options, its measurements and its plot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Json.h"
#include "content/LevelFiles.h"
#include "support/ToolRun.h"

namespace {
namespace fs = std::filesystem;

TEST(ToolCurve, BadOptionsAreBadInput) {
  for (const std::vector<std::string>& c : std::vector<std::vector<std::string>>{
           {"--seeds"}, {"--seeds", "0"}, {"--levels", "3-1"}, {"--levels", "1-999"}, {"--json"}, {"--fast"},
           {"--first-seed", "-1"}, {"--plays", "/nonexistent/plays.json"}}) {
    std::vector<std::string> args{"curve"};
    args.insert(args.end(), c.begin(), c.end());
    EXPECT_EQ(RunToolCaptured(args).code, 2) << c[0];
  }
}

// The same seeds give the same plays; the plays read back give the same
// table; the plot is a drawing with the curve's lines.
TEST(ToolCurve, PlaysAreRepeatableAndReadBackIntoTheSameTable) {
  const fs::path dir = fs::temp_directory_path() / ("pp_curve_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string a = (dir / "a.json").string(), b = (dir / "b.json").string(), svg = (dir / "c.svg").string();
  const ToolRun first = RunToolCaptured({"curve", "--seeds", "2", "--levels", "3-4", "--json", a, "--svg", svg});
  const ToolRun again = RunToolCaptured({"curve", "--seeds", "2", "--levels", "3-4", "--json", b});
  ASSERT_EQ(first.code, 0) << first.err;
  auto text = [](const std::string& f) {
    std::ifstream in(f);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  EXPECT_EQ(text(a), text(b));
  EXPECT_EQ(first.out, again.out);
  std::istringstream lines(text(a));
  std::string line;
  for (int level : {3, 4}) {
    ASSERT_TRUE(std::getline(lines, line));
    const Json j = Json::parse(line);
    EXPECT_EQ(j["level"], level);
    EXPECT_EQ(j["casual"].size(), 2u);
    EXPECT_EQ(j["good"].size(), 2u);
    EXPECT_GT(j["casual"][0]["score"].get<int>(), 0);
  }
  const ToolRun read = RunToolCaptured({"curve", "--plays", a, "--levels", "3-4"});
  EXPECT_EQ(read.out, first.out);
  const std::string plot = text(svg);
  EXPECT_EQ(plot.rfind("<svg", 0), 0u);
  EXPECT_EQ(plot.find("<polyline") != std::string::npos, true);
  EXPECT_NE(plot.find("</svg>"), std::string::npos);
  const ToolRun other = RunToolCaptured({"curve", "--seeds", "2", "--first-seed", "50", "--levels", "3-4"});
  EXPECT_NE(other.out, first.out) << "other seeds, other plays";
  fs::remove_all(dir);
}
}  // namespace

namespace {
// Sets an environment variable for one test and puts the old value back.
class ScopedAssets {
 public:
  explicit ScopedAssets(const std::string& value) {
    if (const char* old = std::getenv("PATHPAIR_ASSETS")) old_ = old;
    setenv("PATHPAIR_ASSETS", value.c_str(), 1);
  }
  ~ScopedAssets() {
    if (!old_.empty()) setenv("PATHPAIR_ASSETS", old_.c_str(), 1);
    else unsetenv("PATHPAIR_ASSETS");
  }

 private:
  std::string old_;
};

// No level asks for more than 7 minutes, a challenge for more than 9: a
// longer clock is a missed target even where every model clears.
TEST(ToolCurve, AClockAboveTheCeilingMissesATarget) {
  TempDir dir;
  fs::create_directories(dir.File("levels"));
  const struct {
    int time;
    bool challenge;
    bool missed;
  } cases[] = {{420, false, false}, {425, false, true}, {540, true, false}, {600, true, true}};
  Json index = Json::array();
  for (size_t i = 0; i < std::size(cases); ++i) {
    Json level = SmallLevel();
    level["time"] = cases[i].time;
    level["isChallenge"] = cases[i].challenge;
    // Thresholds any play passes, so only the clock can miss.
    level["scoreFor1Star"] = 1;
    level["scoreFor2Star"] = 2;
    level["scoreFor3Star"] = 3;
    const std::string name = "level_" + std::to_string(i + 1) + ".json";
    dir.Write("levels/" + name, level.dump());
    index.push_back(name);
  }
  dir.Write("levels/index.json", index.dump());
  ScopedAssets env(dir.Path());
  const ToolRun r = RunToolCaptured({"curve", "--seeds", "2", "--targets"});
  EXPECT_EQ(r.code, 1) << r.out << r.err;
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);  // the heading
  for (const auto& c : cases) {
    ASSERT_TRUE(std::getline(lines, line));
    const std::string miss = "clock " + std::to_string(c.time) + " s > ";
    EXPECT_EQ(line.find(miss) != std::string::npos, c.missed) << line;
    EXPECT_EQ(line.find("MISSED") != std::string::npos, c.missed) << line;
  }
}
}  // namespace
