#include "engine/sdl/SdlWindowSize.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
// Xlib last: its macros (None, Status, Bool...) would break the headers above.
#include <X11/Xlib.h>
#endif

namespace sdl {

bool ActualWindowSize(SDL_Window* window, int& width, int& height) {
  width = height = 0;
  if (!window) return false;
  SDL_GetWindowSize(window, &width, &height);
#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  // SDL has loaded the X library itself; the game does not link it.
  using GetAttributes = Status (*)(Display*, Window, XWindowAttributes*);
  static GetAttributes get = [] {
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    return lib ? reinterpret_cast<GetAttributes>(dlsym(lib, "XGetWindowAttributes")) : nullptr;
  }();
  XWindowAttributes a{};
  if (!get || !get(info.info.x11.display, info.info.x11.window, &a) || a.width <= 0 || a.height <= 0) return false;
  width = a.width;
  height = a.height;
  return true;
#else
  return false;
#endif
}

}  // namespace sdl
