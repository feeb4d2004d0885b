// Short of memory: the software drawing and the real game under an address
// space limit end with a picture or with one line and status 1, never with a
// signal. The address sanitizer reserves far more address space than any of
// these limits, so its build skips them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "engine/sdl/SdlImageFile.h"
#include "sdl/SdlTestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#define PATHPAIR_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PATHPAIR_UNDER_ASAN 1
#endif
#endif

namespace {

using namespace std::chrono_literals;

#ifdef PATHPAIR_UNDER_ASAN
constexpr bool kUnderAsan = true;
#else
constexpr bool kUnderAsan = false;
#endif

// The address space this process holds now, in bytes.
rlim_t AddressSpaceNow() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmSize:", 0) == 0) return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
  return 0;
}

// The child's end: its exit status, 128 + the signal that ended it, or -1
// when it did not end in time (it is then killed).
int WaitChild(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::chrono::steady_clock::now() >= end) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return -1;
    }
    std::this_thread::sleep_for(10ms);
  }
}

// A tinted picture stretched over a whole 1080 x 1920 target in its first
// frame, with a few megabytes of address space left: a smoothed stretch needs
// a scratch copy as large as the target, which cannot be had. The picture is
// still drawn, in its tint.
TEST(LowMemoryDrawTest, AStretchedTintedPictureIsDrawnWhenItsScratchCannotBeHad) {
  if (kUnderAsan) GTEST_SKIP() << "the address sanitizer cannot run under an address space limit";
  TempDir art;
  WriteSprite(art, "white", 4, 4, 0xffffffff);
  const pid_t pid = fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    sdl::AssetPaths paths;
    paths.artDir = art.path();
    sdl::App app(paths);
    std::string error;
    if (!app.OpenOffscreen(1080, 1920, error)) _exit(4);
    Scene scene;
    SceneObject* o = scene.CreateObject("white", nullptr);
    o->size = {1080, 1920};
    Image* img = o->AddComponent<Image>();
    img->sprite = "white";
    img->color = {0, 0, 1, 1};
    app.SetScene(&scene);
    // 4 MB over what is held: the scratch copy alone is 8 MB.
    const rlim_t now = AddressSpaceNow();
    if (now == 0) _exit(4);
    const rlimit limit{now + (4u << 20), now + (4u << 20)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(4);
    if (!app.Frame(0)) _exit(5);
    const uint32_t centre = PixelAt(app, 540, 960);
    _exit(Blue(centre) == 255 && Red(centre) == 0 && Green(centre) == 0 ? 0 : 3);
  }
  const int status = WaitChild(pid, 20000ms);
  ASSERT_NE(status, 4) << "the child could not set up its target or limit";
  EXPECT_EQ(status, 0) << "3: not drawn in its tint, 5: the frame failed, 128+N: signal N";
}

// A sound picture whose pixels find no room is said to be so, not damaged.
TEST(LowMemoryDrawTest, APictureWithoutRoomForItsPixelsIsNotCalledDamaged) {
  if (kUnderAsan) GTEST_SKIP() << "the address sanitizer cannot run under an address space limit";
  TempDir art;
  WriteSprite(art, "wide", 2000, 2000, 0xff336699);
  std::ifstream in(art.path() / "sprites" / "wide.png", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  const pid_t pid = fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    // 4 MB over what is held: the pixels are 16 MB.
    const rlim_t now = AddressSpaceNow();
    const rlimit limit{now + (4u << 20), now + (4u << 20)};
    if (now == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(4);
    const sdl::PictureLoad load = sdl::DecodePng(bytes);
    if (load.surface) _exit(3);
    _exit(load.fault == "not enough memory for its 2000 x 2000 pixels" ? 0 : 2);
  }
  const int status = WaitChild(pid, 20000ms);
  ASSERT_NE(status, 4) << "the child could not set its limit";
  EXPECT_EQ(status, 0) << "3: decoded after all, 2: another fault";
  // Without the limit the same bytes decode.
  const sdl::PictureLoad load = sdl::DecodePng(bytes);
  ASSERT_NE(load.surface, nullptr) << load.fault;
  EXPECT_EQ(load.surface->w, 2000);
  SDL_FreeSurface(load.surface);
}

// The real game (SDL's dummy video and audio) from 40 to 60 MB of address
// space, a megabyte apart: each run shows its first frame (status 0) or says
// in one line of its own that memory ran out (status 1). Lines before it are
// the log's ("[level] ..."). Below about 40 MB the program loader itself
// gives up.
TEST(LowMemoryGameTest, UnderEachAddressSpaceLimitTheGameStartsOrSaysWhyInOneLine) {
  if (kUnderAsan) GTEST_SKIP() << "the address sanitizer cannot run under an address space limit";
  TempDir dir;
  const std::string log = dir.File("game.log");
  for (int mb = 40; mb <= 60; ++mb) {
    const std::string store = dir.File("store" + std::to_string(mb));
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
      // Both streams to the log: the start-up figure is written to stdout.
      FILE* err = std::freopen(log.c_str(), "w", stderr);
      (void)err;
      dup2(STDERR_FILENO, STDOUT_FILENO);
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      const rlimit limit{static_cast<rlim_t>(mb) << 20, static_cast<rlim_t>(mb) << 20};
      setrlimit(RLIMIT_AS, &limit);
      execl(PATHPAIR_GAME_PATH, PATHPAIR_GAME_PATH, "--data-dir", store.c_str(), "--measure-startup",
            static_cast<char*>(nullptr));
      _exit(126);
    }
    const int status = WaitChild(pid, 20000ms);
    std::ifstream in(log);
    std::vector<std::string> own;  // the lines that are not the log's
    std::string last;
    for (std::string line; std::getline(in, line);) {
      if (line.empty()) continue;
      last = line;
      if (line[0] != '[') own.push_back(line);
    }
    const std::string at = std::to_string(mb) + " MB: ";
    if (status == 127 && last.find("error while loading shared libraries") != std::string::npos) continue;
    ASSERT_TRUE(status == 0 || status == 1) << at << "status " << status << ", last line: " << last;
    ASSERT_EQ(own.size(), 1u) << at << "status " << status << ", last line: " << last;
    EXPECT_EQ(own[0], last) << at << "the program's line ends the output";
    if (status == 0)
      EXPECT_EQ(own[0].rfind("startup: first frame presented", 0), 0u) << at << own[0];
    else
      EXPECT_EQ(own[0].rfind("pathpair: out of memory", 0), 0u) << at << own[0];
  }
}

}  // namespace
