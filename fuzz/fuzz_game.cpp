// The whole game offscreen under input driven by the bytes: taps, drags,
// keys, the wheel, resizes, pauses and frames of time, on a store of its own.
// Every byte sequence is a session a player could have had.
#include <SDL.h>

#include "FuzzSupport.h"
#include "app/game/GameApp.h"
#include "engine/AdSdk.h"
#include "engine/Prefs.h"
#include "engine/Screen.h"

namespace {
constexpr int kWidth = 216, kHeight = 384;

SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  if (size > 2048) return 0;  // a bounded session per input
  AdSdk::Settings ads;
  ads.latency = 0.5;
  ads.seed = static_cast<uint32_t>(size);
  AdSdk::Configure(ads);
  GameOptions options;
  options.seed = size;
  options.seedGiven = true;
  {
    GameApp game(options, std::make_unique<MemoryPrefs>());
    std::string error;
    if (!game.OpenOffscreen(kWidth, kHeight, error)) return 0;
    sdl::App& app = game.Backend();
    size_t i = 0;
    const auto next = [&]() -> int { return i < size ? data[i++] : 0; };
    const auto x = [&] { return next() * kWidth / 256; };
    const auto y = [&] { return next() * kHeight / 256; };
    static const SDL_Keycode kKeys[] = {SDLK_LEFT,   SDLK_RIGHT,   SDLK_UP,  SDLK_DOWN,    SDLK_RETURN,
                                        SDLK_SPACE,  SDLK_ESCAPE,  SDLK_AC_BACK, SDLK_F11, SDLK_a};
    while (i < size) {
      switch (next() % 8) {
        case 0: {  // a tap
          const int tx = x(), ty = y();
          app.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, tx, ty));
          app.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, tx, ty));
          break;
        }
        case 1: {  // a drag in four steps, a frame between
          const int x0 = x(), y0 = y(), x1 = x(), y1 = y();
          app.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, x0, y0));
          for (int k = 1; k <= 4; ++k) {
            app.HandleEvent(Mouse(SDL_MOUSEMOTION, x0 + (x1 - x0) * k / 4, y0 + (y1 - y0) * k / 4));
            app.Frame(1 / 60.0f);
          }
          app.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, x1, y1));
          break;
        }
        case 2: {
          SDL_Event e{};
          e.type = SDL_KEYDOWN;
          e.key.keysym.sym = kKeys[next() % (sizeof kKeys / sizeof kKeys[0])];
          app.HandleEvent(e);
          break;
        }
        case 3: {
          SDL_Event e{};
          e.type = SDL_MOUSEWHEEL;
          e.wheel.y = next() % 7 - 3;
          e.wheel.mouseX = x();
          e.wheel.mouseY = y();
          app.HandleEvent(e);
          break;
        }
        case 4: {  // the window takes another shape: the layout refits
          Screen::SetSize(1 + next() * 8, 1 + next() * 8);
          app.HandleEvent(Window(SDL_WINDOWEVENT_SIZE_CHANGED));
          break;
        }
        case 5:
          app.HandleEvent(Window(next() % 2 ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED));
          break;
        case 6:
          for (int n = next() % 16 + 1; n > 0; --n) app.Frame(1 / 60.0f);
          break;
        default:  // a long frame: clocks and ads run on
          app.Frame(static_cast<float>(next()) / 8);
          break;
      }
    }
    app.Frame(1 / 60.0f);
    app.RunQuitHooks();
  }
  AdSdk::Configure(AdSdk::Settings{});
  return 0;
}
