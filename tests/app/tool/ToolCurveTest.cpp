// pathpair-tool curve: its options, its measurements and its plot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Json.h"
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
