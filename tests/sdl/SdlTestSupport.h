#pragma once
// Offscreen backend fixtures: a temporary art directory with pictures
// written by the test, and pixel reads from the drawn surface.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlImageFile.h"
#include "support/TempDir.h"

// Writes a picture the test made as a PNG file; a failure is the test's.
inline void SaveTestPng(SDL_Surface* s, const std::string& path) {
  std::string error;
  if (!sdl::SavePng(s, path, error)) ADD_FAILURE() << "cannot write " << path << ": " << error;
}

// Writes a w x h PNG of one colour (ARGB) to ART/sprites/NAME.png.
inline void WriteSprite(const TempDir& art, const std::string& name, int w, int h, uint32_t argb) {
  std::filesystem::create_directories(art.path() / "sprites");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, argb);
  SaveTestPng(s, (art.path() / "sprites" / (name + ".png")).string());
  SDL_FreeSurface(s);
}

// The colour drawn at a pixel of the current frame, as 0xAARRGGBB.
inline uint32_t PixelAt(sdl::App& app, int x, int y) {
  SDL_Renderer* r = app.Renderer().Renderer();
  SDL_RenderFlush(r);
  const SDL_Rect at{x, y, 1, 1};
  uint32_t p = 0;
  SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_ARGB8888, &p, 4);
  return p;
}

inline int Red(uint32_t p) { return (p >> 16) & 0xff; }
inline int Green(uint32_t p) { return (p >> 8) & 0xff; }
inline int Blue(uint32_t p) { return p & 0xff; }
