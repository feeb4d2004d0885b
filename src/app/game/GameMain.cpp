// pathpair: the game in a window.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/game/GameApp.h"
#include "engine/Log.h"

namespace {
constexpr const char* kHelp =
    "usage: pathpair [--data-dir DIR] [--seed N]\n\n"
    "Pathpair: tap two tiles with the same picture that a path of at most three\n"
    "straight lines joins, and clear the board before the clock runs out.\n\n"
    "  --data-dir DIR  where progress is kept (default: $XDG_DATA_HOME/pathpair,\n"
    "                  else ~/.local/share/pathpair)\n"
    "  --seed N        seed of the random generator (default: from the clock)\n"
    "  --help          this text\n\n"
    "Keys: arrows move the cursor over the board, Enter or Space selects the tile\n"
    "under it, Esc closes a popup or pauses, F11 switches fullscreen.\n"
    "Without a display, `pathpair-tool play` plays the levels headless.\n";

bool ParseSeed(const std::string& s, uint64_t& out) {
  if (s.empty() || s.size() > 19 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stoull(s);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  GameOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--help" || a == "-h") {
      std::cout << kHelp;
      return 0;
    } else if (a == "--data-dir") {
      if (!hasValue || args[i + 1].empty()) {
        std::cerr << "pathpair: --data-dir needs a directory\n";
        return 2;
      }
      options.dataDir = args[++i];
    } else if (a == "--seed") {
      if (!hasValue || !ParseSeed(args[i + 1], options.seed)) {
        std::cerr << "pathpair: --seed needs a whole number of 0 or more\n";
        return 2;
      }
      options.seedGiven = true;
      ++i;
    } else {
      std::cerr << "pathpair: unknown option '" << a << "' (see pathpair --help)\n";
      return 2;
    }
  }

  UseInstalledAssetsWhenPresent();
  GameApp game(options);
  sdl::WindowOptions window;
  window.icon = GameAssetPaths().Sprite("app_icon");
  std::string error;
  if (!game.OpenWindow(window, error)) {
    if (!game.Backend().Window())
      std::cerr << "pathpair: no display to open a window on (" << error
                << "); to play without one, run `pathpair-tool play`\n";
    else
      std::cerr << "pathpair: " << error << "\n";
    return 1;
  }
  return game.Run();
}
