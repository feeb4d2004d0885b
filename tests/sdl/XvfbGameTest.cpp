// The real `pathpair` binary under a virtual X server the test starts
// itself: the window maps, a click on Play changes what it shows, a close
// request from the window manager's side (or SIGTERM, or SIGINT) ends it with
// status 0, and the store holds the level in progress.
#include <gtest/gtest.h>
#include <signal.h>
#include <poll.h>
#include <sys/wait.h>
#include <linux/close_range.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "content/GameScene.h"
#include "content/LevelCatalog.h"
#include "engine/Prefs.h"
#include "engine/SceneObject.h"
#include "engine/SqlitePrefs.h"
#include "game/flow/LevelManager.h"
#include "support/TempDir.h"

// Xlib last: its macros (None, Status, Bool...) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    const fs::path candidate = fs::path(all.substr(start, end - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return {};
}

// `files` > 0: the child keeps standard input and error only (its output
// goes to /dev/null) and may open at most that many files.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log,
            int files = 0) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (files > 0) {
      close_range(3, ~0u, 0);
      FILE* out = std::freopen("/dev/null", "w", stdout);
      (void)out;
      const rlimit limit{static_cast<rlim_t>(files), static_cast<rlim_t>(files)};
      setrlimit(RLIMIT_NOFILE, &limit);
    }
    // Other tests of this program choose SDL's dummy video driver.
    unsetenv("SDL_VIDEODRIVER");
    // "NAME=value" sets a variable, "-NAME" removes it.
    for (const auto& e : env) {
      if (!e.empty() && e[0] == '-')
        unsetenv(e.c_str() + 1);
      else
        putenv(const_cast<char*>(e.c_str()));
    }
    if (!log.empty()) {
      FILE* f = std::freopen(log.c_str(), "w", stderr);
      (void)f;
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// The environment entry for the game under the leak checker: the session-bus
// library SDL's video start-up uses keeps a buffer to the end. Not the game's
// leak, and it would turn the game's exit status into the checker's.
std::string LeakSuppressions(const TempDir& dir) {
  const std::string file = dir.File("leaks.supp");
  std::ofstream(file) << "leak:libdbus-1.so\n";
  return "LSAN_OPTIONS=print_suppressions=0:suppressions=" + file;
}

// Waits for the child; -1 when it did not end in time.
int WaitExit(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::chrono::steady_clock::now() >= end) return -1;
    std::this_thread::sleep_for(20ms);
  }
}

class VirtualX {
 public:
  // Starts Xvfb on a free display number (the server picks one and tells it
  // through a pipe, so two tests starting at once cannot take the same).
  bool Start(const std::string& xvfb) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = Spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0", "720x1280x24"}, {},
                 "/dev/null");
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
      char c = 0;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) {
      Stop();
      return false;
    }
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
    return display_ != nullptr;
  }
  void Stop() {
    if (display_) XCloseDisplay(display_);
    display_ = nullptr;
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      if (WaitExit(pid_, 3000ms) == -1) kill(pid_, SIGKILL), waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  ~VirtualX() { Stop(); }
  Display* display() const { return display_; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  pid_t pid_ = -1;
  Display* display_ = nullptr;
};

// A viewable top-level window with this title.
Window FindWindow(Display* d, const std::string& title) {
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    XWindowAttributes a;
    if (XFetchName(d, children[i], &name) && name) {
      if (title == name && XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

// The window of that title once it is mapped, waiting up to 20 s; 0 if none.
Window WaitForWindow(Display* d, const std::string& title) {
  Window w = 0;
  for (int i = 0; i < 1000 && !w; ++i) {
    std::this_thread::sleep_for(20ms);
    w = FindWindow(d, title);
  }
  return w;
}

std::vector<uint32_t> Grab(Display* d, Window w, int width, int height) {
  std::vector<uint32_t> pixels;
  XImage* img = XGetImage(d, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!img) return pixels;
  for (int y = 0; y < height; y += 4)
    for (int x = 0; x < width; x += 4) pixels.push_back(static_cast<uint32_t>(XGetPixel(img, x, y)));
  XDestroyImage(img);
  return pixels;
}

// The left button goes down (ButtonPress) or up (ButtonRelease) at x, y.
void SendButton(Display* d, Window w, int type, int x, int y) {
  XEvent e{};
  e.xbutton.type = type;
  e.xbutton.display = d;
  e.xbutton.window = w;
  e.xbutton.root = DefaultRootWindow(d);
  e.xbutton.x = x;
  e.xbutton.y = y;
  e.xbutton.button = Button1;
  e.xbutton.same_screen = True;
  e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
  XSendEvent(d, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
}

void SendClick(Display* d, Window w, int x, int y) {
  // The pointer really moves there (the game sees the motion), then the
  // button goes down and up.
  XWarpPointer(d, None, w, 0, 0, 0, 0, x, y);
  XFlush(d);
  std::this_thread::sleep_for(100ms);
  for (int type : {ButtonPress, ButtonRelease}) {
    SendButton(d, w, type, x, y);
    XFlush(d);
    std::this_thread::sleep_for(50ms);
  }
}

void SendCloseRequest(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

// Where home's Play button sits on the canvas, from the authored scene.
Vector3 PlayButtonOnCanvas() {
  auto previous = Prefs::Use(std::make_unique<MemoryPrefs>());
  Vector3 at;
  {
    auto g = BuildGameScene(LoadLevelCatalog(DefaultLevelIndexPath()));
    if (SceneObject* play = g->scene->Find("Canvas/HomeScreen")) {
      std::function<SceneObject*(SceneObject*)> find = [&](SceneObject* o) -> SceneObject* {
        if (o->name == "PlayButton") return o;
        for (size_t i = 0; i < o->ChildCount(); ++i)
          if (SceneObject* f = find(o->Child(i))) return f;
        return nullptr;
      };
      if (SceneObject* p = find(play)) at = p->position();
    }
  }
  Prefs::Use(std::move(previous));
  return at;
}

// How the game is asked to end: the window manager's close, or a signal.
struct CloseWay {
  const char* name;
  void (*close)(Display* d, Window w, pid_t game);
};
void PrintTo(const CloseWay& c, std::ostream* os) { *os << c.name; }

class XvfbGameTest : public ::testing::TestWithParam<CloseWay> {};

TEST_P(XvfbGameTest, TheRealGameMapsTakesAClickOnPlayAndClosesWithTheLevelStored) {
  const std::string xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
  VirtualX x;
  ASSERT_TRUE(x.Start(xvfb)) << "Xvfb did not start";
  Display* d = x.display();

  TempDir data;
  const std::string log = data.File("game.log");
  const pid_t game = Spawn({PATHPAIR_GAME_PATH, "--data-dir", data.File("store"), "--seed", "3"},
                           {"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=dummy", LeakSuppressions(data)}, log);
  // However the test ends, the game does not outlive it.
  struct Reaper {
    pid_t pid;
    bool done = false;
    ~Reaper() {
      if (!done) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    }
  } reaper{game};

  // Waits (a loaded machine is slow) until the window shows a steady picture
  // that, when `from` is given, differs from it in a fifth of its samples.
  auto steadyPicture = [&](Window win, int w, int h, const std::vector<uint32_t>* from) {
    std::vector<uint32_t> last;
    for (int i = 0; i < 100; ++i) {
      std::this_thread::sleep_for(100ms);
      std::vector<uint32_t> now = Grab(d, win, w, h);
      size_t lit = 0, changed = 0;
      for (size_t k = 0; k < now.size(); ++k) {
        lit += (now[k] & 0xffffff) != 0;
        if (from && k < from->size()) changed += now[k] != (*from)[k];
      }
      const bool steady = !now.empty() && now == last && lit > now.size() / 2;
      if (steady && (!from || changed > now.size() / 5)) return now;
      last = std::move(now);
    }
    return std::vector<uint32_t>();
  };

  const Window w = WaitForWindow(d, "Pathpair");
  ASSERT_NE(w, 0u) << "no Pathpair window mapped";
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(d, w, &a));
  EXPECT_LE(a.height, 1280);
  EXPECT_GT(a.height, a.width);  // portrait
  const std::vector<uint32_t> home = steadyPicture(w, a.width, a.height, nullptr);
  ASSERT_FALSE(home.empty()) << "the window never showed a steady picture";

  // Canvas to window: the canvas fitted whole, centred.
  const Vector3 play = PlayButtonOnCanvas();
  const float scale = std::min(a.width / 1080.0f, a.height / 1920.0f);
  SendClick(d, w, static_cast<int>(a.width / 2.0f + play.x * scale), static_cast<int>(a.height / 2.0f - play.y * scale));
  EXPECT_FALSE(steadyPicture(w, a.width, a.height, &home).empty()) << "the screen did not change after the click on Play";

  GetParam().close(d, w, game);
  const int status = WaitExit(game, 20000ms);
  reaper.done = status != -1;
  EXPECT_EQ(status, 0);

  std::string error;
  auto store = SqlitePrefs::Open(data.File("store"), error);
  ASSERT_NE(store, nullptr) << error;
  EXPECT_FALSE(store->GetString(LevelManager::KEY_CURRENT_LEVEL_DATA, "").empty())
      << "no level in progress in the store";
}

INSTANTIATE_TEST_SUITE_P(
    Closes, XvfbGameTest,
    ::testing::Values(CloseWay{"WindowClose", [](Display* d, Window w, pid_t) { SendCloseRequest(d, w); }},
                      CloseWay{"Sigterm", [](Display*, Window, pid_t game) { kill(game, SIGTERM); }},
                      CloseWay{"Sigint", [](Display*, Window, pid_t game) { kill(game, SIGINT); }}),
    [](const ::testing::TestParamInfo<CloseWay>& p) { return std::string(p.param.name); });

void SendKey(Display* d, Window w, KeySym key) {
  for (int type : {KeyPress, KeyRelease}) {
    XEvent e{};
    e.xkey.type = type;
    e.xkey.display = d;
    e.xkey.window = w;
    e.xkey.root = DefaultRootWindow(d);
    e.xkey.keycode = XKeysymToKeycode(d, key);
    e.xkey.same_screen = True;
    XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    XFlush(d);
    std::this_thread::sleep_for(50ms);
  }
}

// F11 on a display without a window manager: nothing grants the fullscreen
// size, and the game draws for the window as it really is, not a display-
// sized canvas cut by the old window.
TEST(XvfbFullscreenTest, F11WithoutAWindowManagerKeepsDrawingForTheRealWindow) {
  const std::string xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
  VirtualX x;
  ASSERT_TRUE(x.Start(xvfb)) << "Xvfb did not start";
  Display* d = x.display();
  TempDir data;
  const pid_t game = Spawn({PATHPAIR_GAME_PATH, "--data-dir", data.File("store"), "--seed", "3", "--ads", "fill=0"},
                           {"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=dummy", LeakSuppressions(data)},
                           data.File("game.log"));
  struct Reaper {
    pid_t pid;
    ~Reaper() { kill(pid, SIGKILL), waitpid(pid, nullptr, 0); }
  } reaper{game};
  const Window w = WaitForWindow(d, "Pathpair");
  ASSERT_NE(w, 0u) << "no Pathpair window mapped";
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(d, w, &a));
  // A picture that stays for a tenth of a second, lit in more than half of
  // its samples (not the black of a window not yet drawn).
  auto steady = [&] {
    std::vector<uint32_t> last;
    for (int i = 0; i < 100; ++i) {
      std::this_thread::sleep_for(100ms);
      std::vector<uint32_t> now = Grab(d, w, a.width, a.height);
      size_t lit = 0;
      for (uint32_t p : now) lit += (p & 0xffffff) != 0;
      if (!now.empty() && now == last && lit > now.size() / 2) return now;
      last = std::move(now);
    }
    return std::vector<uint32_t>();
  };
  const std::vector<uint32_t> before = steady();
  ASSERT_FALSE(before.empty());
  for (int toggle = 0; toggle < 2; ++toggle) {
    SCOPED_TRACE(toggle);
    SendKey(d, w, XK_F11);
    // However slow the machine, the home screen comes back as it was drawn
    // for the window; drawn for the display's size it never does.
    size_t same = 0, samples = 0;
    for (int tries = 0; tries < 20 && (samples == 0 || same <= samples * 95 / 100); ++tries) {
      std::this_thread::sleep_for(500ms);
      const std::vector<uint32_t> after = steady();
      ASSERT_EQ(after.size(), before.size());
      samples = after.size();
      same = 0;
      for (size_t k = 0; k < after.size(); ++k) same += after[k] == before[k];
    }
    EXPECT_GT(same, samples * 95 / 100) << "the home screen is drawn for another size";
    XWindowAttributes now;
    ASSERT_TRUE(XGetWindowAttributes(d, w, &now));
    EXPECT_EQ(now.width, a.width) << "no window manager, no new size";
  }
}

TEST(NoDisplayTest, TheGameWithoutADisplaySaysSoInOneLineAndExits1) {
  TempDir data;
  const std::string log = data.File("game.log");
  for (const std::string display : {"-DISPLAY", "DISPLAY=:4999"}) {
    const pid_t game = Spawn({PATHPAIR_GAME_PATH, "--data-dir", data.File("store")},
                             {display, "-WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy", LeakSuppressions(data)}, log);
    const int status = WaitExit(game, 20000ms);
    if (status == -1) kill(game, SIGKILL), waitpid(game, nullptr, 0);
    EXPECT_EQ(status, 1) << display;
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << display << ": " << (lines.empty() ? "" : lines.back());
    EXPECT_NE(lines[0].find("no display"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("pathpair-tool play"), std::string::npos) << lines[0];
  }
}

// What makes the game unplayable is refused at the start with one line on
// stderr and status 1: too few files may be open, a picture table whose
// tiles cannot be told apart. With just enough descriptors it plays.
TEST(UnplayableTest, TheGameRefusesToStartUnplayableWithOneLine) {
  const std::string xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
  VirtualX x;
  ASSERT_TRUE(x.Start(xvfb)) << "Xvfb did not start";
  TempDir data;
  // The game's assets with the picture table replaced.
  auto assetsWith = [&](const std::string& name, const std::string& pictures) {
    const fs::path dir = data.path() / name;
    fs::copy(AssetDir(), dir, fs::copy_options::recursive);
    std::ofstream(dir / "pictures.json", std::ios::trunc) << pictures;
    return dir.string();
  };
  const std::string one = assetsWith("one", R"({"listRenderData": [{"Name": "Cherries", "listSprite": ["emoji:1F352"]}]})");
  const std::string none = assetsWith("none", R"({"listRenderData": [{"Name": "A", "listSprite": ["emoji:FE0F"]},
    {"Name": "B", "listSprite": ["emoji:200D"]}]})");
  const struct {
    const char* name;
    int files;  // ulimit -n; 0 leaves it
    std::string assets;
    int status;
    const char* line;  // the one line on stderr, from its start; nullptr: none
  } cases[] = {
      {"10 files", 10, "", 1, "pathpair: too few files may be open at once (ulimit -n): the limit is 10, "},
      {"12 files", 12, "", 0, nullptr},
      {"16 files", 16, "", 0, nullptr},
      {"one picture", 0, one, 1, "pathpair: the tiles cannot be told apart: 1 of the 1 pictures of "},
      {"no usable picture", 0, none, 1, "pathpair: the tiles cannot be told apart: 0 of the 2 pictures of "},
  };
  for (const auto& c : cases) {
    const std::string log = data.File(std::string(c.name) + ".log");
    std::vector<std::string> env{"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=dummy", LeakSuppressions(data)};
    if (!c.assets.empty()) env.push_back("PATHPAIR_ASSETS=" + c.assets);
    // Standard input, output and error, and nothing else, are open when it starts.
    const pid_t game = Spawn({PATHPAIR_GAME_PATH, "--data-dir", data.File(std::string(c.name) + "-store"),
                              "--measure-startup"},
                             env, log, c.files > 0 ? c.files : 1024);
    const int status = WaitExit(game, 20000ms);
    if (status == -1) kill(game, SIGKILL), waitpid(game, nullptr, 0);
    EXPECT_EQ(status, c.status) << c.name;
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      if (line.find("pathpair") != std::string::npos || line.find("error") != std::string::npos) lines.push_back(line);
    if (!c.line) {
      EXPECT_EQ(lines, std::vector<std::string>{}) << c.name;
      continue;
    }
    // The table's own faults, one line each, then the one line that says why it cannot be played.
    ASSERT_FALSE(lines.empty()) << c.name;
    EXPECT_EQ(lines.back().rfind(c.line, 0), 0u) << lines.back();
    for (size_t i = 0; i + 1 < lines.size(); ++i)
      EXPECT_NE(lines[i].find("pictures.json: listRenderData["), std::string::npos) << lines[i];
  }
}

// The real window under random input for a bounded time: taps, drags, keys,
// resizes and the window hidden and shown again, from a seeded generator
// (PATHPAIR_MONKEY_SEED, PATHPAIR_MONKEY_SECONDS: 8 by default, 60 in the
// sanitizer run). The game must still run at the end and close with status 0;
// under the sanitizers any report ends it otherwise.
TEST(MonkeyTest, TheRealWindowSurvivesRandomInput) {
  const std::string xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
  const char* secondsEnv = std::getenv("PATHPAIR_MONKEY_SECONDS");
  const char* seedEnv = std::getenv("PATHPAIR_MONKEY_SEED");
  const int seconds = secondsEnv ? std::max(1, std::atoi(secondsEnv)) : 8;
  const unsigned seed = seedEnv ? static_cast<unsigned>(std::strtoul(seedEnv, nullptr, 10)) : 1;
  VirtualX x;
  ASSERT_TRUE(x.Start(xvfb)) << "Xvfb did not start";
  Display* d = x.display();
  TempDir data;
  const std::string log = data.File("game.log");
  const pid_t game = Spawn({PATHPAIR_GAME_PATH, "--data-dir", data.File("store"), "--seed", std::to_string(seed),
                            "--ads", "latency=0.5,length=2,close=1"},
                           {"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=dummy", LeakSuppressions(data)}, log);
  struct Reaper {
    pid_t pid;
    bool done = false;
    ~Reaper() {
      if (!done) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    }
  } reaper{game};
  const Window w = WaitForWindow(d, "Pathpair");
  ASSERT_NE(w, 0u) << "no Pathpair window mapped";

  std::mt19937 random(seed);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  const KeySym keys[] = {XK_Left, XK_Right, XK_Up, XK_Down, XK_Return, XK_space, XK_Escape};
  int width = 0, height = 0, actions = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) break;
    width = std::max(a.width, 1);
    height = std::max(a.height, 1);
    const int action = pick(0, 99);
    if (action < 45) {  // a tap
      SendClick(d, w, pick(0, width - 1), pick(0, height - 1));
    } else if (action < 60) {  // a drag
      int px = pick(0, width - 1), py = pick(0, height - 1);
      XWarpPointer(d, None, w, 0, 0, 0, 0, px, py);
      SendButton(d, w, ButtonPress, px, py);
      for (int k = 0; k < 6; ++k) {
        px = std::clamp(px + pick(-60, 60), 0, width - 1);
        py = std::clamp(py + pick(-90, 90), 0, height - 1);
        XWarpPointer(d, None, w, 0, 0, 0, 0, px, py);
        XFlush(d);
        std::this_thread::sleep_for(16ms);
      }
      SendButton(d, w, ButtonRelease, px, py);
    } else if (action < 85) {  // a key
      const KeyCode code = XKeysymToKeycode(d, keys[pick(0, 6)]);
      for (int type : {KeyPress, KeyRelease}) {
        XEvent e{};
        e.xkey.type = type;
        e.xkey.display = d;
        e.xkey.window = w;
        e.xkey.root = DefaultRootWindow(d);
        e.xkey.keycode = code;
        e.xkey.same_screen = True;
        XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
      }
    } else if (action < 95) {  // another window size
      XResizeWindow(d, w, static_cast<unsigned>(pick(180, 700)), static_cast<unsigned>(pick(320, 1260)));
    } else {  // minimised (hidden) and shown again
      XIconifyWindow(d, w, DefaultScreen(d));
      XUnmapWindow(d, w);
      XFlush(d);
      std::this_thread::sleep_for(std::chrono::milliseconds(pick(50, 400)));
      XMapWindow(d, w);
    }
    XFlush(d);
    ++actions;
    std::this_thread::sleep_for(std::chrono::milliseconds(pick(0, 60)));
    int status = 0;
    ASSERT_NE(waitpid(game, &status, WNOHANG), game)
        << "the game ended after " << actions << " actions (seed " << seed << "), see " << log;
  }
  kill(game, SIGTERM);
  const int status = WaitExit(game, 30000ms);
  reaper.done = status != -1;
  EXPECT_EQ(status, 0) << "seed " << seed << ", " << actions << " actions";
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    EXPECT_EQ(line.find("Sanitizer"), std::string::npos) << line;
    EXPECT_EQ(line.find("runtime error"), std::string::npos) << line;
  }
}

}  // namespace
