#pragma once
// The game's generated sprites: every name the scene refers to, drawn by code.
#include <functional>
#include <string>
#include <vector>

#include "app/artgen/Raster.h"

namespace art {

struct SpriteDef {
  std::string name;
  int w, h;
  int slice;  // nine-slice border in sprite pixels; 0 for none
  std::function<void(Canvas&)> draw;
};

// Fonts the logo needs (the rounded face); empty paths draw it without text.
struct ArtFonts {
  std::string rounded;
};

std::vector<SpriteDef> AllSprites(const ArtFonts& fonts);

// The tile card (tile_frame) drawn to fill the canvas.
void DrawTileCard(Canvas& c);

}  // namespace art
