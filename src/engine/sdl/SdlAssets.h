#pragma once
// Where the window backend finds what it draws and plays: the generated art
// (sprites, sounds) and the fonts. A file that is missing or unreadable is
// reported once, by name, and the game goes on without it.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Log.h"

namespace sdl {

struct AssetPaths {
  std::filesystem::path artDir;  // holds sprites/ and sounds/
  std::string roundedFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
  std::string sansFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string emojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

  std::filesystem::path Sprite(std::string_view name) const;
  std::filesystem::path SpriteSlice(std::string_view name) const;
  // NAME.ogg when there is one, else NAME.wav.
  std::filesystem::path Sound(std::string_view name) const;
};

// The art directory: $PATHPAIR_ART when set, else `art` beside the executable
// (the build tree), else ../share/pathpair/art from it (an installed game),
// else the directory the build was configured with.
std::filesystem::path DefaultArtDir();
// The directory of the running executable (empty when unknown).
std::filesystem::path ExecutableDir();

// Logs "NAME: WHAT" (an error unless told) the first time this file is
// reported; the name is printed escaped (Printable).
void ReportAssetOnce(const std::string& file, std::string_view what, LogLevel level = LogLevel::Error);

}  // namespace sdl
