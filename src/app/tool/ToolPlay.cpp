// pathpair-tool play: the whole game flow without a window, on simulated
// frames, with a player that taps the pairs the move search finds.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <iomanip>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/tool/PlayerModel.h"
#include "app/tool/ToolCommand.h"
#include "app/tool/ToolPlayLevel.h"
#include "content/GameScene.h"
#include "content/LevelCatalog.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/SqlitePrefs.h"
#include "game/board/CooldownTimer.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"
#include "game/economy/HelpButton.h"
#include "game/economy/InventoryManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/UiManager.h"
#include "game/ui/WinScreen.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kTapDelay = 0.4f;  // a quick human between two taps
// A level that has not ended after this much simulated time is stuck.
constexpr double kLevelTimeLimit = 900.0;
// A person's model takes longer; with the clocks lifted (pathpair-tool curve)
// far longer on the largest boards.
constexpr double kModelLevelTimeLimit = 7200.0;
// A level not won is tried again this many times in all before the run ends.
constexpr int kTriesPerLevel = 3;

volatile std::sig_atomic_t g_quitRequested = 0;
extern "C" void OnQuitSignal(int) { g_quitRequested = 1; }

bool ParseInt(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  size_t used = 0;
  try {
    out = std::stoll(s, &used);
  } catch (...) {
    return false;
  }
  return used == s.size();
}

struct Options {
  std::optional<uint64_t> seed;
  std::optional<std::pair<int, int>> levels;
  std::optional<std::string> dataDir;
  bool useHelps = false;
  std::optional<int64_t> count;
  bool moves = false;
  const PlayerSkill* player = nullptr;  // nullptr: the first-pair autoplayer
};

// Nullopt after writing the one line about the first bad option.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::ostream& err) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    if (a == "--seed") {
      const std::string* v = value();
      int64_t n = 0;
      if (!v || !ParseInt(*v, n) || n < 0) {
        err << "pathpair-tool play: --seed needs a whole number of 0 or more\n";
        return std::nullopt;
      }
      o.seed = static_cast<uint64_t>(n);
    } else if (a == "--levels") {
      const std::string* v = value();
      const size_t dash = v ? v->find('-') : std::string::npos;
      int64_t from = 0, to = 0;
      if (!v || dash == std::string::npos || !ParseInt(v->substr(0, dash), from) ||
          !ParseInt(v->substr(dash + 1), to) || from < 1 || to < from || to > 1000000) {
        err << "pathpair-tool play: --levels needs A-B with 1 <= A <= B\n";
        return std::nullopt;
      }
      o.levels = {static_cast<int>(from), static_cast<int>(to)};
    } else if (a == "--use-helps") {
      o.useHelps = true;
    } else if (a == "--count") {
      const std::string* v = value();
      int64_t n = 0;
      if (!v || !ParseInt(*v, n) || n < 1 || n > 1000000000) {
        err << "pathpair-tool play: --count needs a whole number from 1 to 1000000000\n";
        return std::nullopt;
      }
      o.count = n;
    } else if (a == "--moves") {
      o.moves = true;
    } else if (a == "--player") {
      const std::string* v = value();
      o.player = v ? FindPlayerSkill(*v) : nullptr;
      if (!o.player && !(v && *v == "first")) {
        err << "pathpair-tool play: --player needs first, casual or good\n";
        return std::nullopt;
      }
    } else if (a == "--data-dir") {
      const std::string* v = value();
      if (!v || v->empty()) {
        err << "pathpair-tool play: --data-dir needs a directory\n";
        return std::nullopt;
      }
      o.dataDir = *v;
    } else {
      err << "pathpair-tool play: unknown option '" << a << "' (see pathpair-tool play --help)\n";
      return std::nullopt;
    }
  }
  return o;
}

int Get(const ScreenParams& p, const std::string& key) {
  const int* v = p.Get<int>(key);
  return v ? *v : 0;
}

// --- The player's helps (--use-helps): a show-a-move help once per level, a
// remove-a-pair help once when the clock runs low, and, when none is left,
// a pack bought with coins in the shop first.
constexpr float kClockLow = 0.3f;  // of the level's clock

HelpButton* FindHelpButton(GameScene& g, ITEM_TYPE type) {
  for (HelpButton* b : g.helpButtons)
    if (b->helpType == type) return b;
  return nullptr;
}

// Opens the shop as the in-game shop button does, buys the cheapest coin pack
// of `type` the balance allows, and closes it again.
void BuyInShop(GameScene& g, ITEM_TYPE type, HelpStats& stats) {
  InventoryManager& inv = *g.inventory;
  HelpItemShopBanner* best = nullptr;
  for (HelpItemShopBanner* row : g.shopRows.coinRows)
    if (row->itemType == type && row->buyWithCoin && row->cost <= inv.GetItemValue(ITEM_TYPE::COIN) &&
        (!best || row->cost < best->cost))
      best = row;
  if (!best) return;
  g.game->ShowShopInGame();
  const int coins = inv.GetItemValue(ITEM_TYPE::COIN);
  best->OnClickBuy();
  stats.coinsSpent += coins - inv.GetItemValue(ITEM_TYPE::COIN);
  ++stats.bought;
  g.ui->CloseScreen(g.ui->shopScreen);
}

// Presses the help's button when one is left (after buying one if need be).
bool UseHelp(GameScene& g, ITEM_TYPE type, HelpStats& stats) {
  HelpButton* button = FindHelpButton(g, type);
  if (!button) return false;
  if (g.inventory->GetItemValue(type) <= 0) BuyInShop(g, type, stats);
  if (g.inventory->GetItemValue(type) <= 0) return false;
  button->OnClick();
  ++stats.used[type];
  return true;
}

// The two tiles a show-a-move help lit, when they still hold tiles.
std::vector<Node*> HintedPair(GameGridManager& grid) {
  std::vector<Node*> lit;
  for (Node* n : grid.GetListActiveItem())
    if (n->suggestObj && n->suggestObj->activeSelf()) lit.push_back(n);
  return lit.size() == 2 ? lit : std::vector<Node*>{};
}

struct LevelHelps {
  bool findMoveUsed = false;
  bool removeUsed = false;
  bool followHint = false;
};

// One turn of the helping player; true when it used the turn.
bool HelpTurn(GameScene& g, LevelHelps& level, HelpStats& stats) {
  if (!level.findMoveUsed) {
    level.findMoveUsed = true;
    level.followHint = UseHelp(g, ITEM_TYPE::HELP_FIND_MOVE, stats);
    return level.followHint;
  }
  const CooldownTimer* clock = g.grid->cooldownTimer;
  if (!level.removeUsed && clock && clock->cooldown && clock->currentTime < kClockLow * clock->totalTime) {
    level.removeUsed = true;
    return UseHelp(g, ITEM_TYPE::HELP_REMOVE_ITEM, stats);
  }
  return false;
}

// The end of the run: what the player holds, and what the helps cost.
void ReportInventory(GameScene& g, bool useHelps, const HelpStats& stats, std::ostream& out) {
  out << "inventory:";
  const char* sep = " ";
  for (const auto& item : g.inventory->listItem) {
    out << sep << item->Name << " " << item->value;
    sep = ", ";
  }
  out << "\n";
  if (!useHelps) return;
  int used = 0;
  for (const auto& [type, n] : stats.used) used += n;
  out << "helps: used " << used;
  for (const auto& [type, n] : stats.used) {
    const InventoryItemData* item = g.inventory->GetInventoryData(type);
    out << (type == stats.used.begin()->first ? " (" : ", ") << (item ? item->Name : ItemTypeName(type)) << " " << n;
  }
  out << (stats.used.empty() ? "" : ")") << ", bought " << stats.bought << (stats.bought == 1 ? " pack" : " packs")
      << " for " << stats.coinsSpent << " coins\n";
}
// ---

// The active tiles of the board.
size_t TilesLeft(GameGridManager& grid) { return grid.GetListActiveItem().size(); }

}  // namespace

LevelResult PlayLevel(GameScene& g, int level, PlayerModel* model, bool useHelps, HelpStats& helpStats,
                      std::ostream* moves) {
  LevelResult r;
  const size_t openedBefore = g.ui->openedCount;
  g.game->InitLevel(level, false);
  GameGridManager& grid = *g.grid;
  Node* secondTap = nullptr;
  bool moving = false;  // a match was accepted and the board has not settled yet
  int settled = 0;
  double now = 0, nextTap = kTapDelay;
  LevelHelps helps;
  // The model's pair, between the end of its search and its first tap.
  PlayerModel::Move planned;
  bool havePlan = false;
  if (model) model->NewBoard();
  const int wrongBefore = model ? model->wrongTaps() : 0;
  std::vector<const Node*> bombsSeen;
  auto clockUsed = [&grid] {
    return grid.cooldownTimer ? grid.cooldownTimer->totalTime - grid.cooldownTimer->currentTime : 0.0f;
  };
  const double timeLimit = model ? kModelLevelTimeLimit : kLevelTimeLimit;

  for (; now < timeLimit; now += kFrame) {
    // A store that stopped taking writes (a full disk): the run would report
    // progress it no longer keeps.
    if (g_quitRequested || Prefs::Store().Problem() != StoreProblem::None) return r;
    g.scene->Tick(kFrame);

    // Bombs matched (or struck) since the last frame.
    for (const Node* b : grid.listBombItem)
      if (!b->IsBomb && std::find(bombsSeen.begin(), bombsSeen.end(), b) == bombsSeen.end()) {
        bombsSeen.push_back(b);
        r.bombsReached.push_back(clockUsed());
      }

    // What the player saw settle is what the store holds now.
    if (moving && !grid.isLockInput) {
      moving = false;
      ++settled;
      if (moves) {
        const int clock = grid.cooldownTimer ? grid.cooldownTimer->GetCurrentTimeInt() : 0;
        *moves << "level " << level << " move " << settled << ": score " << grid.score << " clock " << clock
               << " tiles " << TilesLeft(grid) << "\n"
               << std::flush;
      }
    }

    // The result screen names the outcome (the win screen 1.5 s after the
    // last pair, the lose screen at once).
    const size_t fresh = std::min(g.ui->openedCount - openedBefore, g.ui->listOpened.size());
    for (size_t i = g.ui->listOpened.size() - fresh; i < g.ui->listOpened.size(); ++i) {
      const auto& opened = g.ui->listOpened[i];
      if ((opened.screen != g.ui->winPopup && opened.screen != g.ui->losePopup) || !opened.param) continue;
      r.finished = true;
      r.won = opened.screen == g.ui->winPopup;
      r.score = Get(*opened.param, WinScreen::keyScore);
      r.stars = Get(*opened.param, WinScreen::keyStar);
      if (r.won)
        r.coins = Get(*opened.param, WinScreen::keyCoin) + Get(*opened.param, WinScreen::keyCoinBonus) +
                  Get(*opened.param, WinScreen::keyCoinBonusTime);
      r.matches = grid.matchCount;
      r.reshuffles = grid.automaticReshuffles;
      r.secondsUsed = clockUsed();
      r.bombLoss = !r.won && grid.cooldownTimer && grid.cooldownTimer->currentTime > 0;
      if (model) r.wrongTaps = model->wrongTaps() - wrongBefore;
      return r;
    }

    if (grid.isLockInput) {
      havePlan = false;  // the board moves: the player looks again once it settles
      continue;
    }
    if (!g.game->IsInGamePlay || now < nextTap) continue;

    if (secondTap) {
      if (secondTap->type >= 0) secondTap->OnClick();
      moving = grid.isLockInput;
      secondTap = nullptr;
      nextTap = now + (model ? 0.0 : kTapDelay);
      continue;
    }
    if (model && havePlan) {
      // The search is over: the first tap, then the second after the reach.
      havePlan = false;
      if (planned.first->type < 0 || planned.second->type != planned.first->type) continue;
      planned.first->OnClick();
      if (grid.isLockInput) {  // joined with a tile left selected by a tap that failed
        moving = true;
        continue;
      }
      secondTap = planned.second;
      nextTap = now + planned.secondDelay;
      continue;
    }
    if (useHelps && HelpTurn(g, helps, helpStats)) {
      nextTap = now + (model ? model->skill().tapSeconds + model->skill().fittsA : kTapDelay);
      continue;
    }
    std::vector<Node*> pair;
    if (helps.followHint) pair = HintedPair(grid);
    helps.followHint = false;
    if (model) {
      planned = model->NextMove(grid, pair);
      if (planned.first) {
        havePlan = true;
        nextTap = now + planned.firstDelay;
        continue;
      }
      if (planned.firstDelay > 0) {  // searched in vain; looks again
        nextTap = now + planned.firstDelay;
        continue;
      }
    } else {
      if (pair.size() != 2) pair = grid.GetCoupleCanMatch(false);
      if (pair.size() == 2) {
        pair[0]->OnClick();
        secondTap = pair[1];
        nextTap = now + kTapDelay;
        continue;
      }
    }
    if (grid.cooldownTimer && !grid.cooldownTimer->cooldown && !grid.cooldownTimer->pauseByEvent) {
      // A board dealt without a joinable pair: the clock starts only with
      // the first match, so the level would never end.
      r.finished = true;
      r.stuck = true;
      r.score = grid.score;
      r.stars = grid.GetStar();
      r.matches = grid.matchCount;
      r.reshuffles = grid.automaticReshuffles;
      return r;
    }
    nextTap = now + kTapDelay;
  }
  return r;
}

namespace {
int RunPlay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  auto options = ParseOptions(args, err);
  if (!options) return kExitBadInput;

  const std::filesystem::path dataDir = ResolveDataDir(options->dataDir);
  if (dataDir.empty()) {
    err << "pathpair-tool play: no data directory (no home directory; give --data-dir)\n";
    return kExitBadInput;
  }
  auto catalogue = LoadLevelCatalog(DefaultLevelIndexPath());
  if (catalogue.empty()) {
    err << "pathpair-tool play: the level catalogue is empty\n";
    return kExitFaults;
  }
  const int levelCount = static_cast<int>(catalogue.size());
  if (options->levels && options->levels->second > levelCount) {
    err << "pathpair-tool play: --levels goes past the last level (" << levelCount << ")\n";
    return kExitBadInput;
  }
  Random::InitState(options->seed.value_or(1));

  // The game falls back to a store in memory, or reads one it cannot write;
  // a tool run that saves nothing would report progress it never kept, so it
  // stops here instead, having written nothing.
  std::string storeError;
  StoreProblem problem = StoreProblem::NoStore;
  std::unique_ptr<SqlitePrefs> opened = SqlitePrefs::Open(dataDir, storeError, &problem);
  if (opened && opened->Problem() != StoreProblem::None) {
    storeError = "it " + DescribeStoreProblem(opened->Problem()) + "; nothing was played";
    opened.reset();
  } else if (!opened && problem == StoreProblem::InUse) {
    storeError = "it " + DescribeStoreProblem(problem) + "; nothing was played";
  }
  if (!opened) {
    err << "pathpair-tool play: cannot use the preference store " << (dataDir / kPrefsFileName).string() << " ("
        << storeError << ")\n";
    return kExitBadInput;
  }
  std::unique_ptr<PrefsStore> store = std::move(opened);
  auto previousStore = Prefs::Use(std::move(store));
  g_quitRequested = 0;
  auto oldInt = std::signal(SIGINT, OnQuitSignal);
  auto oldTerm = std::signal(SIGTERM, OnQuitSignal);

  int status = kExitOk;
  {
    auto game = BuildGameScene(std::move(catalogue));
    // Where the player stands: a later run goes on from the current level,
    // resuming a level left in progress.
    const int current = game->levels->GetCurrentLevel();
    const int from = options->levels ? options->levels->first : current;
    const int to = options->levels ? options->levels->second : levelCount;
    int played = 0, won = 0, lost = 0, stuck = 0, totalScore = 0, totalStars = 0, coins = 0;
    HelpStats helpStats;
    int level = from, lossesInARow = 0;
    std::ostream* moves = options->moves ? &out : nullptr;
    for (;;) {
      if (options->count ? played >= *options->count : level > to) break;
      // A soak goes round again from the start once the end is reached:
      // every level is a replay by then.
      if (level > to) level = options->levels ? from : 1;
      // The player can only start a level they have reached.
      if (const int reached = game->levels->GetCurrentLevel(); level > reached) {
        err << "pathpair-tool play: level " << level << " is not reached yet (the current level is " << reached
            << "); a player cannot start it\n";
        status = kExitBadInput;
        break;
      }
      if (!game->levels->IsLevelAvailable(level)) {
        err << "pathpair-tool play: level " << level << " is unavailable (its level file could not be read)\n";
        status = kExitFaults;
        break;
      }
      // A soak deals every level from a seed of its own.
      if (options->count) Random::InitState(options->seed.value_or(1) + static_cast<uint64_t>(played));
      std::optional<PlayerModel> model;
      if (options->player)
        model.emplace(*options->player, (options->seed.value_or(1) << 20) ^ (static_cast<uint64_t>(level) << 8) ^
                                            static_cast<uint64_t>(played));
      LevelResult r = PlayLevel(*game, level, model ? &*model : nullptr, options->useHelps, helpStats, moves);
      if (!r.finished) {
        if (const StoreProblem broken = Prefs::Store().Problem(); broken != StoreProblem::None) {
          err << "pathpair-tool play: the preference store " << DescribeStoreProblem(broken)
              << "; the run stops at level " << level << "\n";
          status = kExitFaults;
        } else if (g_quitRequested) {
          // As when the game is closed: the level in progress is kept.
          game->scene->AppQuit();
          out << "level " << level << ": stopped\n";
          status = 130;
        } else {
          err << "pathpair-tool play: level " << level << " did not end\n";
          status = kExitFaults;
        }
        break;
      }
      ++played;
      if (r.stuck) {
        ++stuck;
        out << "level " << level << ": stuck, no joinable pair before the first match (score " << r.score
            << ", matches " << r.matches << ")\n"
            << std::flush;
      } else {
        // The win screen has paid what the level earned, as it does in the game.
        (r.won ? won : lost) += 1;
        totalScore += r.score;
        totalStars += r.stars;
        coins += r.coins;
        std::ostringstream line;
        line << "level " << level << ": " << (r.won ? "win" : "lose") << " score " << r.score << " stars "
             << r.stars << " matches " << r.matches << " reshuffles " << r.reshuffles << " seconds " << std::fixed
             << std::setprecision(1) << r.secondsUsed;
        if (options->player) line << " wrong taps " << r.wrongTaps;
        line << "\n";
        out << line.str() << std::flush;
      }
      if (r.won) {
        ++level;
        lossesInARow = 0;
        continue;
      }
      // A level not won is played again, as a player would; never skipped.
      if (++lossesInARow >= kTriesPerLevel) {
        out << "level " << level << ": not won in " << kTriesPerLevel << " tries; the run ends here\n";
        break;
      }
    }
    out << "played " << played << " levels: " << won << " won, " << lost << " lost, " << stuck << " stuck, score " << totalScore
        << ", stars " << totalStars << ", coins earned " << coins << ", current level "
        << game->levels->GetCurrentLevel() << "\n";
    ReportInventory(*game, options->useHelps, helpStats, out);
  }

  std::signal(SIGINT, oldInt);
  std::signal(SIGTERM, oldTerm);
  Prefs::Use(std::move(previousStore));
  return status;
}

const ToolRegistrar kPlay{{"play", "play the levels headless, from start to win or loss, on the real store",
                           "usage: pathpair-tool play [--seed N] [--levels A-B] [--count N] [--moves] [--use-helps]\n"
                           "                          [--player first|casual|good] [--data-dir DIR]\n\n"
                           "Runs the whole game flow without a window, 60 simulated frames a second:\n"
                           "for each level in turn the level is started (a level left in progress is\n"
                           "resumed), then a player taps the pairs the move search finds, 0.4 s apart,\n"
                           "until the level is won or lost. Progress is kept in the preference store of\n"
                           "the data directory, so a later run goes on where this one stopped.\n"
                           "The player plays as a player can: a level above the current level is refused\n"
                           "(exit status 2), and a level not won is played again, up to 3 tries in all,\n"
                           "after which the run ends; a level is never skipped.\n\n"
                           "  --seed N        seed of the random generator (default 1)\n"
                           "  --levels A-B    the levels to play (default: the current level to the last)\n"
                           "  --count N       play N levels in all (a soak): on to the last level, then\n"
                           "                  over again from level 1 (or the range over and over) as\n"
                           "                  replays; each level dealt from its own seed (seed, seed+1, ...)\n"
                           "  --moves         also print a line for every move once the board has settled:\n"
                           "                  level L move M: score S clock T tiles K (what the store holds)\n"
                           "  --data-dir DIR  the data directory (default: the player's own)\n"
                           "  --player P      who plays: first (default) taps the first pair the move search\n"
                           "                  finds, 0.4 s apart; casual or good is a model of a person who\n"
                           "                  looks for each pair without the move search, paying seconds\n"
                           "                  for every tile looked at and path judged, slower after the\n"
                           "                  board rearranged, and sometimes taps a pair that does not join\n"
                           "                  (src/app/tool/PlayerModel.h documents it); its lines end in\n"
                           "                  'wrong taps W'\n"
                           "  --use-helps     the player also uses helps: a show-a-move help at the start\n"
                           "                  of each level (then takes the pair it shows) and a remove-a-pair\n"
                           "                  help once when less than 30% of the clock is left; with none\n"
                           "                  left it first buys the cheapest pack it can pay for in the shop\n\n"
                           "One line per level:\n"
                           "  level L: win|lose score S stars N matches M reshuffles R seconds T\n"
                           "(R: automatic reshuffles of a dead board, T: seconds of the level clock used),\n"
                           "A level whose board has no joinable pair before its first match (so its\n"
                           "clock never starts) is reported as stuck. Then a summary line, the counts of the\n"
                           "inventory and, with --use-helps, the helps used and bought. SIGINT or SIGTERM\n"
                           "stops it as closing the game would: the level in progress is saved (exit status 130).\n"
                           "Exit status 2 on a bad option, a data directory whose store cannot be used\n"
                           "(another game or play has it open, it is read-only, ...) or a level not reached\n"
                           "yet; 1 when a level is unavailable or does not end.\n",
                           &RunPlay}};
}  // namespace
