// pathpair-tool check: the level designer's validation of level files.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

#include "app/tool/CurveMeasure.h"
#include "app/tool/ToolCommand.h"
#include "content/EconomyAssets.h"
#include "content/LevelCatalog.h"
#include "content/GameScene.h"
#include "content/LayoutCheck.h"
#include "content/PictureTable.h"
#include "engine/Prefs.h"
#include "engine/SceneObject.h"
#include "engine/sdl/SdlTextMetrics.h"

namespace {
// The item, fairy and wheel files: those named (by their file names) among
// the paths, or all three of the game when no path was given. Named ones are
// taken out of `paths`.
std::vector<std::string> CheckEconomyPaths(std::vector<std::string>& paths, bool defaults, int& files) {
  std::vector<std::string> lines;
  if (defaults) {
    files += 3;
    std::vector<std::string> names, indexFaults;
    std::optional<int> levels;
    if (ReadLevelIndex(DefaultLevelIndexPath(), names, indexFaults)) levels = static_cast<int>(names.size());
    return CheckEconomyFiles(ItemsAssetPath(), FairiesAssetPath(), WheelAssetPath(), levels);
  }
  std::vector<std::string> rest;
  for (const auto& p : paths) {
    const auto kind = EconomyFileKindOf(p);
    if (!kind) {
      rest.push_back(p);
      continue;
    }
    ++files;
    for (auto& l : CheckEconomyFile(p, *kind)) lines.push_back(std::move(l));
  }
  paths.swap(rest);
  return lines;
}

// The most pictures a level of the game's catalogue deals from the start of
// the table (its `difficult`, a level without picture themes; the themed
// ones are checked level by level).
int MostPicturesDealt() {
  std::vector<std::string> names, faults;
  int most = 0;
  const std::string index = DefaultLevelIndexPath();
  if (!ReadLevelIndex(index, names, faults)) return most;
  for (const auto& n : names)
    if (auto level = ReadLevelFile(LevelPathInIndex(index, n), faults); level && level->pictureThemes.empty())
      most = std::max(most, level->difficult);
  return most;
}

// The picture tables (files named pictures.json) among the paths, or the
// game's when no path was given. Named ones are taken out of `paths`.
std::vector<std::string> CheckPicturePaths(std::vector<std::string>& paths, bool defaults, int& files) {
  std::vector<std::string> tables, rest;
  if (defaults) tables.push_back(DefaultPictureTablePath());
  for (const auto& p : paths) (std::filesystem::path(p).filename() == "pictures.json" ? tables : rest).push_back(p);
  paths.swap(rest);
  std::vector<std::string> lines;
  if (tables.empty()) return lines;
  const int needed = MostPicturesDealt();
  for (const auto& t : tables) {
    ++files;
    for (auto& l : CheckPictureTable(t, needed)) lines.push_back(std::move(l));
  }
  return lines;
}

// The game scene as the game builds it: references left unset and texts that
// do not fit their boxes at their font size, on every screen, shown or not.
std::vector<std::string> CheckAuthoredScene() {
  sdl::InstallTextMeasurer();
  // Building reads the store: a scratch one, the player's is not touched.
  auto previous = Prefs::Use(std::make_unique<MemoryPrefs>());
  std::vector<std::string> lines;
  {
    auto game = BuildGameScene(LoadLevelCatalog(DefaultLevelIndexPath()));
    game->scene->EditorChange();
    for (auto& l : CheckUnsetRefs(*game->scene)) lines.push_back("scene: " + l);
    if (SceneObject* canvas = game->scene->Find("Canvas"))
      for (auto& l : CheckTextFit(canvas, true)) lines.push_back("scene: " + l);
  }
  Prefs::Use(std::move(previous));
  return lines;
}

// The share of its plays in which the casual player must clear a level with
// its own clocks.
constexpr double kClockShare = 0.5;

// Levels of the game's catalogue whose clocks the casual player meets in
// fewer than kClockShare of `seeds` plays.
std::vector<std::string> CheckClocks(int seeds) {
  std::vector<std::string> lines;
  const auto catalogue = LoadLevelCatalog(DefaultLevelIndexPath());
  std::vector<int> levels;
  for (size_t i = 0; i < catalogue.size(); ++i)
    if (catalogue[i]) levels.push_back(static_cast<int>(i) + 1);
  for (const LevelMeasure& m : MeasureLevels(catalogue, levels, seeds, true, {"casual"})) {
    int met = 0;
    for (const ModelPlay& p : m.casual) met += ClearsWithClocks(p, *catalogue[m.level - 1]);
    if (met < kClockShare * seeds)
      lines.push_back("level " + std::to_string(m.level) + ": the casual player meets its clocks in " +
                      std::to_string(met) + " of " + std::to_string(seeds) + " plays (at least half must)");
  }
  return lines;
}

int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> paths;
  int clockSeeds = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--clocks") {
      const std::string* v = i + 1 < args.size() ? &args[++i] : nullptr;
      if (!v || v->empty() || v->size() > 4 || v->find_first_not_of("0123456789") != std::string::npos ||
          std::stoi(*v) < 1) {
        err << "pathpair-tool check: --clocks needs a number of plays from 1 to 9999\n";
        return kExitBadInput;
      }
      clockSeeds = std::stoi(*v);
      continue;
    }
    if (!a.empty() && a[0] == '-') {
      err << "pathpair-tool check: unknown option '" << a << "' (see pathpair-tool check --help)\n";
      return kExitBadInput;
    }
    paths.push_back(a);
  }
  const bool defaults = paths.empty();
  int economyFiles = 0;
  const std::vector<std::string> economyFaults = CheckEconomyPaths(paths, defaults, economyFiles);
  int pictureFiles = 0;
  const std::vector<std::string> pictureFaults = CheckPicturePaths(paths, defaults, pictureFiles);
  if (defaults) paths.push_back(DefaultLevelIndexPath());
  const std::vector<std::string> sceneFaults = defaults ? CheckAuthoredScene() : std::vector<std::string>{};
  const std::vector<std::string> clockFaults = clockSeeds > 0 ? CheckClocks(clockSeeds) : std::vector<std::string>{};

  // Each level's pictures are checked against the game's table (its own
  // faults are reported with the table; levels are not checked against a
  // table that could not be read at all).
  std::vector<std::string> tableFaults;
  const NodeRender pictures = ReadPictureTable(DefaultPictureTablePath(), tableFaults);
  const NodeRender* levelPictures = pictures.listRenderData.empty() ? nullptr : &pictures;
  int files = 0;
  size_t faults = 0;
  for (const auto& p : paths)
    for (const auto& line : CheckLevelPath(p, files, levelPictures)) {
      out << line << "\n";
      ++faults;
    }
  for (const auto* group : {&economyFaults, &pictureFaults, &sceneFaults, &clockFaults})
    for (const auto& line : *group) {
      out << line << "\n";
      ++faults;
    }
  out << "checked " << files << " level file" << (files == 1 ? "" : "s");
  if (economyFiles > 0) out << " and " << economyFiles << " economy file" << (economyFiles == 1 ? "" : "s");
  if (pictureFiles > 0) out << " and " << pictureFiles << " picture table" << (pictureFiles == 1 ? "" : "s");
  if (defaults) out << " and the scene";
  if (clockSeeds > 0) out << " and the clocks of the game's levels (" << clockSeeds << " casual plays each)";
  out << ": ";
  if (faults == 0)
    out << "no faults\n";
  else
    out << faults << " fault" << (faults == 1 ? "" : "s") << "\n";
  return faults == 0 ? kExitOk : kExitFaults;
}

const ToolRegistrar kCheck{
    {"check", "validate level files and the level index",
     "usage: pathpair-tool check [--clocks N] [PATH...]\n\n"
     "Validates level files. Each PATH is a level file, a level index (a JSON array\n"
     "of level file names, taken relative to the index) or a directory holding an\n"
     "index.json; an index is checked together with every level it lists. Without a\n"
     "PATH the game's catalogue is checked: levels/index.json in the asset directory\n"
     "($PATHPAIR_ASSETS when set, else the one the tool was built with).\n\n"
     "Prints one line per fault, 'FILE: field: what is wrong', then a summary line.\n"
     "A level must have one cell for every grid position (none missing, none twice,\n"
     "none outside), BORDER cells on the ring, an even number of NORMAL cells, star\n"
     "thresholds that rise with a positive three-star score, a positive clock and\n"
     "positive bomb clocks, width and height from 3 to 64, a gravity rule 0..38, no\n"
     "more bombs and hammers than tiles, and members of the right type.\n"
     "With --clocks N the casual model of a person (pathpair-tool play --player casual)\n"
     "also plays each level of the game's catalogue N times, and a level whose clocks\n"
     "(level clock and bomb clocks) it meets in fewer than half of them is a fault.\n\n"
     "Item, fairy and wheel files (named items.json, fairies.json, wheel.json; without\n"
     "a PATH the game's three) are checked too: known item types, amounts and prices\n"
     "of 0 or more, no id or item type twice, eight wheel slots, a wheel curve from 0\n"
     "to 1 that stays within 0..1, and members of the right type; the game's three\n"
     "also against each other (every slot pays a configured item, no fairy waits for\n"
     "a level past the catalogue).\n\n"
     "Picture tables (named pictures.json; without a PATH the game's) are checked too:\n"
     "each picture has a name (at most 40 bytes, none twice) and 1 or 2 sprite ids\n"
     "(emoji:HEX[-HEX...] or a sprite name) and at most one theme name, and the table\n"
     "has as many pictures as the catalogue's levels deal. Every level is checked\n"
     "against the game's table: the themes it names (pictureThemes) exist and hold\n"
     "at least its `difficult` pictures, and no two pictures of a twin group\n"
     "(twinGroups) are among the pictures it deals.\n\n"
     "Without a PATH the game's scene is built as the game builds it and checked too:\n"
     "every reference of a screen or component that is left unset (and not optional),\n"
     "and every text that does not fit its box at its font size (measured with the\n"
     "game's fonts), as 'scene: OBJECT PATH: what is wrong'.\n\n"
     "Exit status 0 when no fault was found, 1 when any was, 2 on a bad option.\n",
     &RunCheck}};
}  // namespace
