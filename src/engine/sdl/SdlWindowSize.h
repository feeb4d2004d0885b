#pragma once
// The size a window really has on the display. SDL records the size it asked
// the window system for (on entering fullscreen, the display's); a display
// without a window manager never grants that, and the window keeps its size.
#include <SDL.h>

namespace sdl {

// The window's size in screen coordinates as the window system has it: on X
// asked of the X server, elsewhere SDL's own record. False when it cannot be
// asked (the sizes are then SDL's).
bool ActualWindowSize(SDL_Window* window, int& width, int& height);

}  // namespace sdl
