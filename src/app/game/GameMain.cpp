// pathpair: the game in a window.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/game/GameApp.h"
#include "app/game/OneLineOnFault.h"
#include "app/game/ProcessClock.h"
#include "app/screens/ScreenStates.h"
#include "engine/AdSdk.h"
#include "game/board/GameGridManager.h"
#include "engine/Log.h"

namespace {
constexpr const char* kHelp =
    "usage: pathpair [--data-dir DIR] [--seed N] [--window WxH] [--measure-startup] [--measure-idle STATE]\n"
    "                [--measure-frame STATE] [--ads SETTINGS]\n\n"
    "Pathpair: tap two tiles with the same picture that a path of at most three\n"
    "straight lines joins, and clear the board before the clock runs out.\n\n"
    "  --data-dir DIR  where progress is kept (default: $XDG_DATA_HOME/pathpair,\n"
    "                  else ~/.local/share/pathpair)\n"
    "  --seed N        seed of the random generator (default: from the clock)\n"
    "  --window WxH    the window's size in pixels, 90x160 to 4096x4096 (default\n"
    "                  540x960), shrunk to fit the display\n"
    "  --measure-startup  show the first frame, print when it was presented and\n"
    "                  the peak memory so far, then quit\n"
    "  --measure-idle STATE  play on from a state to measure the idle game in:\n"
    "                  home, running (level 30, its clock running) or paused\n"
    "                  (level 30 under the pause screen); prints one line when\n"
    "                  the state is reached\n"
    "  --measure-frame STATE  present frames in the window for 10 s and print the\n"
    "                  time each took (the tick, the drawing and the present):\n"
    "                  clock (level 30, its clock running, nothing else moving)\n"
    "                  or slide (the largest board, a pair matched each time it\n"
    "                  settles, so its tiles slide); then quit\n"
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

// "WxH" within 90x160 to 4096x4096.
bool ParseWindowSize(const std::string& s, int& width, int& height) {
  const size_t x = s.find('x');
  if (x == std::string::npos || x == 0 || x > 4 || s.size() - x - 1 == 0 || s.size() - x - 1 > 4 ||
      s.find_first_not_of("0123456789x") != std::string::npos || s.find('x', x + 1) != std::string::npos)
    return false;
  const int w = std::stoi(s.substr(0, x)), h = std::stoi(s.substr(x + 1));
  if (w < 90 || h < 160 || w > 4096 || h > 4096) return false;
  width = w;
  height = h;
  return true;
}

// Frames presented in the window for ten seconds from a state, each timed
// from the start of its tick to the return of its present; one line with
// the count, the median and the 95th percentile.
int MeasureFrames(GameApp& game, const std::string& state) {
  sdl::App& app = game.Backend();
  int level = 30;
  if (state == "clock") {
    StartLevel(game, level);
    TapFirstPair(game, true);  // the clock starts with the first match
    Advance(game, 3.0f);       // its slide and the coins' flight are over
  } else {
    level = LargestBoardMidSlide(game);
    if (level == 0) {
      std::cerr << "pathpair: --measure-frame: no pair joins on the largest board\n";
      return 1;
    }
  }
  std::vector<double> ms;
  const double start = WallSeconds();
  double last = start;
  while (WallSeconds() - start < 10 && !app.QuitRequested()) {
    if (state == "slide" && !game.Game().grid->isLockInput && !TapFirstPair(game, true)) {
      level = LargestBoardMidSlide(game);  // the board is cleared or stuck: again
      if (level == 0) break;
    }
    app.PumpEvents();
    const double t0 = WallSeconds();
    const uint64_t presented = app.PresentedFrames();
    app.Frame(static_cast<float>(t0 - last));
    const double t1 = WallSeconds();
    last = t0;
    if (app.PresentedFrames() > presented) ms.push_back((t1 - t0) * 1000.0);
    // At the display's pace: the next frame a 60th of a second after this one began.
    const double wait = 1.0 / 60 - (WallSeconds() - t0);
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
  if (ms.empty()) {
    std::cerr << "pathpair: --measure-frame: no frame was presented\n";
    return 1;
  }
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * (ms.size() - 1) + 0.5))]; };
  const sdl::Viewport size = app.CurrentViewport();
  std::printf("frame: %s, level %d, %dx%d: %zu frames presented, median %.2f ms, 95th percentile %.2f ms, "
              "longest %.2f ms\n",
              state.c_str(), level, size.width, size.height, ms.size(), at(0.5), at(0.95), ms.back());
  std::fflush(stdout);
  app.RunQuitHooks();
  return 0;
}

int RunGame(int argc, char** argv);
}  // namespace

// A fault that escapes the game is one line and exit status 1.
int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Threads share one malloc arena. A thread's own arena reserves 64 MB of
  // address space, and where that cannot be had (a low memory limit) glibc
  // can crash inside malloc instead of failing it; the few threads the game
  // runs (picture decoding, the ad networks) gain nothing from arenas.
  mallopt(M_ARENA_MAX, 1);
#endif
  InstallOneLineTerminate();
  return RunWithOneLineOnFault("pathpair", [&] { return RunGame(argc, argv); });
}

namespace {
int RunGame(int argc, char** argv) {
  const double mainAt = WallSeconds();
  bool measureStartup = false;
  std::string measureIdle, measureFrame;
  std::vector<std::string> args(argv + 1, argv + argc);
  sdl::WindowOptions window;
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
    } else if (a == "--window") {
      if (!hasValue || !ParseWindowSize(args[i + 1], window.width, window.height)) {
        std::cerr << "pathpair: --window needs WxH (90x160 to 4096x4096)\n";
        return 2;
      }
      ++i;
    } else if (a == "--measure-frame") {
      if (!hasValue || (args[i + 1] != "clock" && args[i + 1] != "slide")) {
        std::cerr << "pathpair: --measure-frame needs clock or slide\n";
        return 2;
      }
      measureFrame = args[++i];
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
  if (!measureFrame.empty()) return MeasureFrames(game, measureFrame);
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
