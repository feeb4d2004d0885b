/*
 * Keeps the platform code and the package identifier as process-wide settings, and decides whether
 * a URL can be opened and how it is handed to xdg-open. CanOpenURL only answers the question, from
 * the scheme and the platform. OpenURL does not consult it, but makes its own check for a desktop
 * and an opener before it starts a process.
 */
#include "engine/Platform.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/Log.h"

namespace {
std::string& PackageId() {
  static std::string id = "games.pathpair.app";
  return id;
}

bool HasDesktop() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

bool OpenerOnPath() {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string_view rest(path);
  while (true) {
    const size_t colon = rest.find(':');
    // An empty PATH entry means the current directory: in "/usr/bin::/bin" the second pass finds
    // its colon at 0 and looks in ".". An empty last entry leaves the bare file name, which
    // resolves there too.
    const std::filesystem::path dir(colon == 0 ? std::string_view(".") : rest.substr(0, colon));
    if (access((dir / "xdg-open").c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}
}  // namespace

namespace {
int gPlatform = Platform::kDesktopPlatform;
}

int Platform::RunningPlatform() { return gPlatform; }
void Platform::SetRunningPlatform(int code) { gPlatform = code; }

const std::string& Platform::PackageIdentifier() { return PackageId(); }

void Platform::SetPackageIdentifier(std::string id) { PackageId() = std::move(id); }

bool Platform::CanOpenURL(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string scheme = url.substr(0, colon);
  // Schemes ignore case, so "HTTPS:" must match "https" below. The cast to unsigned char is needed
  // because tolower is undefined for negative values.
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const int platform = RunningPlatform();
  if (platform == kAndroidPlatform || platform == kIOSPlatform) return true;
  if (scheme != "http" && scheme != "https" && scheme != "file") return false;
  return HasDesktop() && OpenerOnPath();
}

bool Platform::OpenURL(const std::string& url) {
  if (!HasDesktop() || !OpenerOnPath()) {
    Log::Info("Open URL: " + url);
    return false;
  }
  // Two forks: the opener is adopted by init, so nothing is left to reap and
  // the game never waits on the desktop.
  const pid_t child = fork();
  if (child < 0) {
    Log::Warning("Open URL failed (fork): " + url);
    return false;
  }
  if (child == 0) {
    if (fork() == 0) {
      char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
      execvp("xdg-open", argv);
      // Reached only when execvp fails. _exit skips the exit handlers and the flushing of stdio
      // buffers that this copy inherited from the game.
      _exit(127);
    }
    _exit(0);
  }
  int status = 0;
  // Waits only for the first child, which exits right after its own fork, and tries again when a
  // signal interrupts the wait, so no zombie is left.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}
