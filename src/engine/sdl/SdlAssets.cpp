/*
 * Turns bare sprite and sound names into paths below the art directory, locates that directory,
 * and logs a troubled file. A name that fails the check gives an empty path, which callers must
 * test before opening it. Sprite paths are built without looking at the disk; only a sound's Ogg
 * variant is looked for.
 */
#include "engine/sdl/SdlAssets.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

#include "engine/Log.h"
#include "engine/OutsideFile.h"

namespace fs = std::filesystem;

namespace sdl {

namespace {
// Sprite and sound names come from authored data: keep them inside their
// directory.
bool SafeName(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  // Dots and slashes are refused, so "../x" fails at its first character. The cast matters:
  // isalnum is undefined for a negative char.
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

fs::path Under(const fs::path& dir, const char* sub, std::string_view name, const char* ext) {
  if (!SafeName(name)) return {};
  return dir / sub / (std::string(name) + ext);
}
}  // namespace

fs::path AssetPaths::Sprite(std::string_view name) const { return Under(artDir, "sprites", name, ".png"); }
fs::path AssetPaths::SpriteSlice(std::string_view name) const { return Under(artDir, "sprites", name, ".json"); }
fs::path AssetPaths::Sound(std::string_view name) const {
  // A sound compressed as Ogg Vorbis (the web build's music) is taken over
  // its WAV.
  std::error_code ec;
  if (fs::path ogg = Under(artDir, "sounds", name, ".ogg"); !ogg.empty() && fs::is_regular_file(ogg, ec)) return ogg;
  // Returned even when no such file exists, so the caller's failed read can name it.
  return Under(artDir, "sounds", name, ".wav");
}

fs::path ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

fs::path DefaultArtDir() {
  if (const char* env = std::getenv("PATHPAIR_ART"); env && *env) return env;
  std::error_code ec;
  const fs::path exeDir = ExecutableDir();
  if (!exeDir.empty()) {
    if (fs::is_directory(exeDir / "art", ec)) return exeDir / "art";
    // From /usr/bin this gives /usr/share/pathpair/art.
    const fs::path installed = exeDir.parent_path() / "share" / "pathpair" / "art";
    if (fs::is_directory(installed, ec)) return installed;
  }
#ifdef PATHPAIR_BUILD_ART_DIR
  return PATHPAIR_BUILD_ART_DIR;
#else
  return exeDir / "art";
#endif
}

void ReportAssetOnce(const std::string& file, std::string_view what, LogLevel level) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Keyed by file alone: a second, different fault of the same file is not logged.
    if (!reported.insert(file).second) return;
  }
  Log::Write(level, Printable(file) + ": " + std::string(what));
}

}  // namespace sdl
