#pragma once
// Pictures from outside: PNG only, read whole under the outside-file checks
// and decoded from memory. The size in the header is checked before a pixel
// is decoded, a chunk that runs past the end of the file ends the load, and
// the decoder's warnings about one file come back as one line.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sdl {

// Far above the generated art (the largest picture has 0.6 million pixels).
inline constexpr uint32_t kMaxPictureSide = 8192;
inline constexpr uint64_t kMaxPicturePixels = uint64_t{4096} * 4096;

struct PictureLoad {
  SDL_Surface* surface = nullptr;  // ARGB8888, the caller's; nullptr on a fault
  std::string fault;               // why there is no picture
  std::string warnings;            // the decoder's warnings, one line ("" when none)
};

// The PNG in `bytes`. Refused before decoding: no PNG signature (a file of
// another format is never handed to another reader), a first chunk that is
// not a well-formed header, a side of 0 or above kMaxPictureSide, more than
// kMaxPicturePixels.
PictureLoad DecodePng(std::string_view bytes);
// The PNG file at `path` (at most kMaxSpriteFileBytes, a regular file).
PictureLoad LoadPngFile(const std::string& path);

// LoadPngFile for the game: the fault or the warnings reported once, as one
// line naming the file; nullptr when there is no picture.
SDL_Surface* LoadPicture(const std::string& path);
// The same for a picture already loaded from `path` (elsewhere, or earlier).
SDL_Surface* ReportPicture(const std::string& path, PictureLoad picture);

// Writes `surface` as a PNG file (RGB for a 24-bit surface, else RGBA);
// false with `error` set when it cannot.
bool SavePng(SDL_Surface* surface, const std::string& path, std::string& error);

class FontSet;
struct AssetPaths;
// Why the picture of a sprite id cannot be drawn ("" when it can): an emoji
// id the emoji font lacks (or no emoji font), a sprite whose file does not
// load.
std::string PictureFault(const AssetPaths& paths, FontSet& fonts, const std::string& id);

}  // namespace sdl
