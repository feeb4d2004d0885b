#pragma once
// The two text faces and the colour emoji face, opened once per pixel size.
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

#include "engine/Vec.h"
#include "engine/Visuals.h"
#include "engine/sdl/SdlAssets.h"

namespace sdl {

class FontSet {
 public:
  explicit FontSet(AssetPaths paths);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // The face at a pixel size (clamped to 4..512); nullptr when its file cannot
  // be opened (reported once).
  TTF_Font* Get(Text::Font font, int px);
  // The colour emoji face at its one fixed strike.
  TTF_Font* Emoji();
  // Width of the widest line and height of all lines of `utf8` at `px`.
  Vector2 Measure(Text::Font font, int px, const std::string& utf8);

  static constexpr int kEmojiStrike = 109;

 private:
  AssetPaths paths_;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
  TTF_Font* emoji_ = nullptr;
  bool emojiTried_ = false;
};

}  // namespace sdl
