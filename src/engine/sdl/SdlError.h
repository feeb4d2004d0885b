#pragma once
// SDL's last error as text. Short of memory SDL cannot keep the message and
// hands out none: that is what went wrong then.
#include <SDL.h>

namespace sdl {
inline const char* SdlError() {
  const char* e = SDL_GetError();
  return e ? e : "out of memory";
}
}  // namespace sdl
