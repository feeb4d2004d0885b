#pragma once
// The two text faces and the colour emoji face. Each font file is opened
// once, under the outside-file checks, and set to the pixel size of each use.
// The text faces are small and kept in memory; only the large emoji face
// keeps its file open, so a set holds at most one descriptor however many
// sizes are drawn.
#include <SDL_ttf.h>

#include <cstddef>
#include <string>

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

  // The face at a pixel size (clamped to 4..512), valid until the next call:
  // the two faces share their file's one open font. When a face's file cannot
  // be opened the other text face stands in (reported once); nullptr when
  // neither can.
  TTF_Font* Get(Text::Font font, int px);
  // The colour emoji face at its one fixed strike.
  TTF_Font* Emoji();
  // Width of the widest line and height of all lines of `utf8` at `px`.
  Vector2 Measure(Text::Font font, int px, const std::string& utf8);

  // Why no text can be drawn ("" when a text face opens): each face's file
  // and fault.
  std::string TextFault();
  // Why no emoji picture can be drawn ("" when the emoji font opens).
  std::string EmojiFault();

  static constexpr int kEmojiStrike = 109;
  // Font files up to this size are read into memory.
  static constexpr size_t kMaxFontBytesInMemory = 4u << 20;

 private:
  struct Face {
    std::string file;
    std::string bytes;  // a face kept in memory: what its font reads
    TTF_Font* font = nullptr;
    int px = 0;
    bool tried = false;
    std::string fault;
  };
  TTF_Font* Open(Face& face, int px);

  AssetPaths paths_;
  Face faces_[2];  // rounded, sans
  Face emoji_;
};

}  // namespace sdl
