// pathpair: the game in a window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "app/game/GameApp.h"
#include "app/game/OneLineOnFault.h"
#include "app/screens/ScreenStates.h"
#include "engine/AdSdk.h"
#include "engine/Log.h"

namespace {
constexpr const char* kHelp =
    "usage: pathpair [--data-dir DIR] [--seed N] [--measure-startup] [--measure-idle STATE] [--ads SETTINGS]\n\n"
    "Pathpair: tap two tiles with the same picture that a path of at most three\n"
    "straight lines joins, and clear the board before the clock runs out.\n\n"
    "  --data-dir DIR  where progress is kept (default: $XDG_DATA_HOME/pathpair,\n"
    "                  else ~/.local/share/pathpair)\n"
    "  --seed N        seed of the random generator (default: from the clock)\n"
    "  --measure-startup  show the first frame, print when it was presented and\n"
    "                  the peak memory so far, then quit\n"
    "  --measure-idle STATE  play on from a state to measure the idle game in:\n"
    "                  home, running (level 30, its clock running) or paused\n"
    "                  (level 30 under the pause screen); prints one line when\n"
    "                  the state is reached\n"
    "  --ads SETTINGS  how the simulated ad networks behave, as key=value pairs\n"
    "                  separated by commas (nothing is ever sent over a network):\n"
    "                    fill=0..1        chance that an ad request is filled (1)\n"
    "                    latency=SECONDS  time a load takes, 0..120 (1)\n"
    "                    video=watch|close|fail  what you do with a rewarded video:\n"
    "                                     watch it to the end, close it early, or\n"
    "                                     it fails while playing (watch)\n"
    "                    length=SECONDS   a rewarded video's length, 0.1..120 (5)\n"
    "                    close=SECONDS    an interstitial closes itself after, 0.1..120 (3)\n"
    "                    thread=worker|inline  the networks report from a thread\n"
    "                                     of their own, or on the frames (worker)\n"
    "                    seed=N           seed of the fill draws (1)\n"
    "                  e.g. --ads fill=0.8,latency=1.5,video=watch\n"
    "  --help          this text\n\n"
    "Keys: arrows move the cursor over the board, Enter or Space selects the tile\n"
    "under it, Esc closes a popup or pauses, F11 switches fullscreen.\n"
    "Without a display, `pathpair-tool play` plays the levels headless.\n";

bool ParseSeed(const std::string& s, uint64_t& out) {
  if (s.empty() || s.size() > 19 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stoull(s);
  return true;
}

double WallSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Processor time used since the process started, user and system.
double CpuMilliseconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// The peak resident memory so far, from /proc/self/status ("VmHWM:  N kB").
long PeakMemoryKb() {
  // C streams: with few descriptors left the open may fail, and that is all.
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  long kb = -1;
  char line[256];
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmHWM:", 6) == 0) {
      kb = std::strtol(line + 6, nullptr, 10);
      break;
    }
  std::fclose(f);
  return kb;
}

int RunGame(int argc, char** argv);
}  // namespace

// A fault that escapes the game is one line and exit status 1.
int main(int argc, char** argv) {
  InstallOneLineTerminate();
  return RunWithOneLineOnFault("pathpair", [&] { return RunGame(argc, argv); });
}

namespace {
int RunGame(int argc, char** argv) {
  const double mainAt = WallSeconds();
  bool measureStartup = false;
  std::string measureIdle;
  std::vector<std::string> args(argv + 1, argv + argc);
  GameOptions options;
  // Like a phone's ad SDKs, the simulated ones report from a thread of their own.
  AdSdk::Settings ads;
  ads.thread = AdSdk::ReportThread::Worker;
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
    } else if (a == "--measure-startup") {
      measureStartup = true;
    } else if (a == "--measure-idle") {
      if (!hasValue || (args[i + 1] != "home" && args[i + 1] != "running" && args[i + 1] != "paused")) {
        std::cerr << "pathpair: --measure-idle needs home, running or paused\n";
        return 2;
      }
      measureIdle = args[++i];
    } else if (a == "--ads") {
      std::string error;
      if (!hasValue) {
        std::cerr << "pathpair: --ads needs settings such as fill=0.8,latency=1.5,video=watch\n";
        return 2;
      }
      if (!AdSdk::ParseSettings(args[++i], ads, error)) {
        std::cerr << "pathpair: --ads: " << error << "\n";
        return 2;
      }
    } else {
      std::cerr << "pathpair: unknown option '" << a << "' (see pathpair --help)\n";
      return 2;
    }
  }

  AdSdk::Configure(ads);
  RaiseDescriptorLimit();
  if (const std::string fault = TooFewDescriptors(kStartDescriptors); !fault.empty()) {
    std::cerr << "pathpair: " << fault << "\n";
    return 1;
  }
  UseInstalledAssetsWhenPresent();
  GameApp game(options);
  sdl::WindowOptions window;
  window.icon = GameAssetPaths().Sprite("app_icon");
  std::string error;
  if (!game.OpenWindow(window, error)) {
    const bool outOfMemory = error.find("out of memory") != std::string::npos ||
                             error.find("Out of memory") != std::string::npos;
    if (outOfMemory && error.rfind("out of memory", 0) == 0)
      std::cerr << "pathpair: " << error << "\n";
    else if (outOfMemory)
      std::cerr << "pathpair: out of memory (" << error << ")\n";
    else if (!game.Backend().Window())
      std::cerr << "pathpair: no display to open a window on (" << error
                << "); to play without one, run `pathpair-tool play`\n";
    else
      std::cerr << "pathpair: " << error << "\n";
    return 1;
  }
  if (measureStartup) {
    // The same first frame Run() would present, then the usual quit.
    sdl::App& app = game.Backend();
    while (app.PresentedFrames() == 0 && !app.QuitRequested()) {
      app.PumpEvents();
      app.Frame(0);
    }
    const double presentedAt = WallSeconds();
    std::printf("startup: first frame presented at %.6f (wall clock), %.1f ms after main, %.1f ms of processor time; "
                "VmHWM %ld kB\n",
                presentedAt, (presentedAt - mainAt) * 1000.0, CpuMilliseconds(), PeakMemoryKb());
    std::fflush(stdout);
    app.RunQuitHooks();
    return 0;
  }
  if (!measureIdle.empty()) {
    // Simulated frames up to the state, then the real loop.
    if (measureIdle != "home") {
      StartLevel(game, 30);
      TapFirstPair(game, true);  // the clock starts with the first match
      Advance(game, 1.0f);
      if (measureIdle == "paused") {
        TapPath(game, "Canvas/BoardScene/GamePlayUI/PauseButton");
        Advance(game, 1.0f);
      }
    } else {
      Advance(game, 1.0f);
    }
    std::printf("idle: %s reached\n", measureIdle.c_str());
    std::fflush(stdout);
  }
  return game.Run();
}
}  // namespace
