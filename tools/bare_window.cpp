// The floor for the game's start-up: a bare SDL2 program that opens a window
// of the game's size, draws one colour emoji from the game's emoji font with
// the same software renderer, presents it and prints when, in the line
// `pathpair --measure-startup` prints. scripts/measure-startup.sh runs both in
// turn.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>

#include "app/game/ProcessClock.h"

int main(int argc, char** argv) {
  const char* font = argc > 1 ? argv[1] : PATHPAIR_EMOJI_FONT;
  // As the game opens its window where there is no GPU: drawn in software
  // into the window's own pixels, no GL stack loaded.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "bare-window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 518, 921, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  TTF_Font* emoji = TTF_OpenFont(font, 109);  // the font's one bitmap size
  if (!renderer || !emoji) {
    std::fprintf(stderr, "bare-window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface* glyph = TTF_RenderUTF8_Blended(emoji, "\xF0\x9F\x8D\x93", SDL_Color{255, 255, 255, 255});
  SDL_Texture* texture = glyph ? SDL_CreateTextureFromSurface(renderer, glyph) : nullptr;
  SDL_SetRenderDrawColor(renderer, 250, 240, 225, 255);
  SDL_RenderClear(renderer);
  if (texture) {
    const SDL_Rect at{(518 - glyph->w) / 2, (921 - glyph->h) / 2, glyph->w, glyph->h};
    SDL_RenderCopy(renderer, texture, nullptr, &at);
  }
  SDL_RenderPresent(renderer);
  std::printf("startup: first frame presented at %.6f (wall clock), %.1f ms of processor time\n", WallSeconds(),
              CpuMilliseconds());
  std::fflush(stdout);
  if (texture) SDL_DestroyTexture(texture);
  if (glyph) SDL_FreeSurface(glyph);
  TTF_CloseFont(emoji);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  TTF_Quit();
  SDL_Quit();
  return texture ? 0 : 1;
}
