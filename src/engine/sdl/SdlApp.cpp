#include "engine/sdl/SdlApp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "engine/HitTest.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/MainThreadQueue.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "engine/Visuals.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlImageFile.h"
#include "engine/sdl/SdlTextMetrics.h"
#include "engine/sdl/SdlWindowSize.h"
#include "engine/sdl/SdlError.h"

namespace sdl {

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kLongestSleep = 60;  // with nothing due, the loop still looks once a minute
constexpr float kMaxDelta = 0.1f;     // a stall does not jump the clocks
constexpr float kDragCanvasUnits = 24;  // a press that moves further is a scroll, not a tap
constexpr float kWheelCanvasUnits = 120;
// How long a fullscreen switch may take before the window's own size counts.
constexpr double kToggleGraceSeconds = 0.75;

bool HasGpu() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

// When the event happened (not when it is handled: a frame handles a batch),
// for the speed of a drag.
double EventSeconds(const SDL_Event& e) { return e.common.timestamp / 1000.0; }

double Seconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency(); }

// Work posted from another thread (an ad SDK's report) wakes the sleeping loop.
Uint32 g_wakeEvent = 0;
void PushWake() {
  if (g_wakeEvent == 0 || g_wakeEvent == static_cast<Uint32>(-1)) return;
  SDL_Event e{};
  e.type = g_wakeEvent;
  SDL_PushEvent(&e);
}
}  // namespace

void ChooseRenderDriver() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // The software renderer must present through the window's own pixels, not
  // through a GL texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (const char* env = std::getenv("SDL_RENDER_DRIVER"); env && *env) return;
  const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (!HasGpu() || (soft && *soft && std::string(soft) != "0")) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
}

App::App(AssetPaths paths) : paths_(std::move(paths)) {}

App::~App() {
  MainThreadQueue::SetWakeHook(nullptr);
  audio_.reset();
  renderer_.reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
  SDL_Quit();
}

bool App::CreateRenderer(std::string& error) {
  if (!sdlRenderer_) {
    error = std::string("cannot create a renderer: ") + SdlError();
    return false;
  }
  SDL_SetRenderDrawBlendMode(sdlRenderer_, SDL_BLENDMODE_BLEND);
  renderer_ = std::make_unique<SceneRenderer>(sdlRenderer_, paths_, surface_);
  InstallTextMeasurer(paths_);
  return true;
}

bool App::OpenWindow(const WindowOptions& options, std::string& error) {
  ChooseRenderDriver();
  // The game takes no typed text, so the X input method need not parse the
  // locale's compose table (a tenth of the start-up's processor time); a
  // table the player names still wins.
  setenv("XCOMPOSEFILE", "/dev/null", 0);
  // Without a display SDL would fall back to its invisible drivers; those
  // only count when asked for by name (tests, renders).
  const char* forced = std::getenv("SDL_VIDEODRIVER");
  const bool named = forced && *forced;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!named && !(x11 && *x11) && !(wayland && *wayland)) {
    error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  // Only X: trying Wayland where there is none prints a stray line.
  if (!named && !(wayland && *wayland)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SdlError();
    if (x11 && *x11) error = std::string("the display ") + x11 + " cannot be opened";
    return false;
  }
  sdlVideo_ = true;
  g_wakeEvent = SDL_RegisterEvents(1);
  MainThreadQueue::SetWakeHook(&PushWake);
  const std::string video = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!named && (video == "offscreen" || video == "dummy" || video == "evdev")) {
    error = std::string("the display ") + (x11 && *x11 ? x11 : wayland) + " cannot be opened";
    return false;
  }
  int w = options.width, h = options.height;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
    // Smaller to fit the display, keeping the portrait shape.
    const float k = std::min({1.0f, usable.w * 0.95f / w, usable.h * 0.9f / h});
    w = std::max(1, static_cast<int>(w * k));
    h = std::max(1, static_cast<int>(h * k));
  }
  // The drawing is flat: a GL window needs no depth buffer (in a browser it
  // is a second full-size buffer to make and to clear each frame).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = SdlError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 180, 320);
  if (!options.icon.empty()) {
    if (SDL_Surface* icon = LoadPicture(options.icon.string())) {
      SDL_SetWindowIcon(window_, icon);
      SDL_FreeSurface(icon);
    }
  }
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool software = driver && std::string(driver) == "software";
  sdlRenderer_ = SDL_CreateRenderer(window_, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_PRESENTVSYNC);
  if (!sdlRenderer_ && !software) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!sdlRenderer_) {
    // Software drawing needs a frame as large as the window; when not even
    // twice that can be had, memory is the cause, whatever the library says.
    void* room = SDL_malloc(static_cast<size_t>(w) * static_cast<size_t>(h) * 8 + (1u << 20));
    if (!room) {
      error = std::string("out of memory (cannot create a renderer: ") + SdlError() + ")";
      return false;
    }
    SDL_free(room);
  }
  return CreateRenderer(error);
}

bool App::OpenOffscreen(int width, int height, std::string& error) {
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    error = SdlError();
    return false;
  }
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    error = SdlError();
    return false;
  }
  sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
  return CreateRenderer(error);
}

void App::OpenAudio() {
  openAudioAfterFirstFrame_ = false;
  if (audio_) return;
  audio_ = std::make_unique<SdlAudio>(paths_);
  // Opened late, it starts as the window stands: silent while in the background.
  if (appPaused_) audio_->SetAppPaused(true);
}

void App::OpenAudioAfterFirstFrame(double delaySeconds) {
  openAudioAfterFirstFrame_ = !audio_;
  audioDelay_ = std::max(0.0, delaySeconds);
}

Viewport App::CurrentViewport() const {
  int w = 1080, h = 1920;
  if (sdlRenderer_) SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
  return FitCanvas(w, h, Screen::SafeInsets());
}

SDL_FPoint App::ToDrawable(float x, float y) const {
  if (!window_) return {x, y};
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(sdlRenderer_, &dw, &dh);
  if (ww <= 0 || wh <= 0) return {x, y};
  return {x * dw / ww, y * dh / wh};
}

Button* App::ButtonAt(float windowX, float windowY) const {
  if (!scene_) return nullptr;
  const SDL_FPoint px = ToDrawable(windowX, windowY);
  const Viewport vp = CurrentViewport();
  const SDL_Point at{static_cast<int>(px.x), static_cast<int>(px.y)};
  if (!SDL_PointInRect(&at, &vp.canvas)) return nullptr;  // the letterbox
  // The topmost button takes the tap even when it cannot act on it.
  Button* found = TopButtonAtCanvas(vp.ToCanvas(px.x, px.y));
  return found && found->interactable ? found : nullptr;
}

Button* App::TopButtonAtCanvas(Vector3 world) const { return scene_ ? TopButtonAt(*scene_, world) : nullptr; }

ScrollView* App::ScrollViewAt(const SDL_FPoint& px) const {
  return scene_ ? TopScrollViewAt(*scene_, CurrentViewport().ToCanvas(px.x, px.y)) : nullptr;
}

void App::OnPointerDown(float x, float y, double seconds) {
  pointerDown_ = true;
  dragging_ = false;
  downAt_ = lastAt_ = {x, y};
  pressed_ = ButtonAt(x, y);
  dragView_ = ScrollViewAt(ToDrawable(x, y));
  dragViewAlive_ = dragView_ ? dragView_->LifeToken() : std::weak_ptr<void>();
  // A touch on a gliding list only stops it: it presses nothing.
  if (dragView_ && dragView_->BeginDrag(seconds)) pressed_ = nullptr;
  pressedAlive_ = pressed_ ? pressed_->LifeToken() : std::weak_ptr<void>();
}

void App::OnPointerMove(float x, float y, double seconds) {
  if (!pointerDown_) return;
  const float scale = CurrentViewport().scale;
  const SDL_FPoint a = ToDrawable(downAt_.x, downAt_.y), b = ToDrawable(x, y);
  if (!dragging_ && std::hypot(b.x - a.x, b.y - a.y) > kDragCanvasUnits * scale) {
    dragging_ = true;
    pressed_ = nullptr;  // a drag is a scroll, not a tap
  }
  if (dragging_ && dragView_ && !dragViewAlive_.expired()) {
    const SDL_FPoint last = ToDrawable(lastAt_.x, lastAt_.y);
    // Moving the pointer up shows what lies below.
    dragView_->DragBy((last.y - b.y) / scale, seconds);
  }
  lastAt_ = {x, y};
}

void App::OnPointerUp(float x, float y, double seconds) {
  if (!pointerDown_) return;
  pointerDown_ = false;
  Button* pressed = pressedAlive_.expired() ? nullptr : pressed_;
  pressed_ = nullptr;
  // Let go while moving, the list glides on.
  if (dragging_ && dragView_ && !dragViewAlive_.expired()) dragView_->EndDrag(seconds);
  dragView_ = nullptr;
  if (dragging_ || !pressed) return;
  // A tap counts when it is released over the button it pressed.
  if (ButtonAt(x, y) == pressed) pressed->Click();
}

void App::SetAppPaused(bool paused) {
  if (paused == appPaused_) return;
  appPaused_ = paused;
  if (audio_) audio_->SetAppPaused(paused);
  if (scene_) scene_->AppPause(paused);
}

void App::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          quit_ = true;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          SetAppPaused(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          SetAppPaused(false);
          forceDraw_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          forceDraw_ = true;
          const Viewport vp = CurrentViewport();
          if (onResize) onResize(vp.width, vp.height);
          break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
          forceDraw_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) OnPointerDown(static_cast<float>(e.button.x), static_cast<float>(e.button.y), EventSeconds(e));
      break;
    case SDL_MOUSEMOTION:
      OnPointerMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), EventSeconds(e));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) OnPointerUp(static_cast<float>(e.button.x), static_cast<float>(e.button.y), EventSeconds(e));
      break;
    case SDL_MOUSEWHEEL: {
      // The wheel scrolls the list under the pointer.
      if (ScrollView* v = ScrollViewAt(ToDrawable(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)))) {
        const float dy = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
        v->ScrollBy((e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? dy : -dy) * kWheelCanvasUnits);
      }
      break;
    }
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F11 && window_) {
        const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        forceDraw_ = true;
        toggledAt_ = Seconds();
      } else if (onKey) {
        onKey(e.key.keysym.sym, e.key.keysym.mod);
      }
      break;
    default:
      break;
  }
}

int App::PumpEvents() {
  SDL_Event e;
  int n = 0;
  for (; !quit_ && SDL_PollEvent(&e); ++n) HandleEvent(e);
  return n;
}

void App::FollowFullscreenToggle() {
  int asked = 0, askedH = 0, real = 0, realH = 0;
  SDL_GetWindowSize(window_, &asked, &askedH);
  if (!ActualWindowSize(window_, real, realH) || (asked == real && askedH == realH)) {
    toggledAt_ = 0;
    return;
  }
  if (Seconds() - toggledAt_ < kToggleGraceSeconds) return;  // a window manager may still be at it
  // Nothing resized the window (a display without a window manager): back to
  // the windowed state, whose size is the one the window still has, so the
  // canvas is laid out and drawn for the window as it is.
  toggledAt_ = 0;
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) SDL_SetWindowFullscreen(window_, 0);
  SDL_GetWindowSize(window_, &asked, &askedH);
  if (asked != real || askedH != realH) SDL_SetWindowSize(window_, real, realH);
  forceDraw_ = true;
  if (onResize) {
    const Viewport vp = CurrentViewport();
    onResize(vp.width, vp.height);
  }
}

bool App::Frame(float dt) {
  if (!renderer_ || !scene_) return false;
  // Audio, with its libraries and its device, waits for the frame after the
  // first one shown (and the delay asked for).
  if (openAudioAfterFirstFrame_ && presented_ > 0 && Seconds() >= firstPresentedAt_ + audioDelay_) OpenAudio();
  if (toggledAt_ > 0 && window_) FollowFullscreenToggle();
  // A sleep the loop chose counts in full; a stall does not jump the clocks.
  const float maxDelta = std::max(kMaxDelta, plannedSleep_ + kMaxDelta);
  plannedSleep_ = 0;
  scene_->Tick(std::clamp(dt, 0.0f, maxDelta));
  renderer_->SetPressed(pressed_ && !pressedAlive_.expired() ? pressed_->sceneObject() : nullptr);
  const SceneObject* cursor = cursorObject ? cursorObject() : nullptr;
  renderer_->SetCursor(cursor, cursorMargin ? cursorMargin() : 0.0f);
  const bool changed = renderer_->Prepare(*scene_, CurrentViewport());
  if (!changed && !forceDraw_) return false;
  if (forceDraw_) renderer_->ForgetDrawn();
  const SDL_Rect drawn = renderer_->DrawChanges();
  if (window_ && !renderer_->DrewWhole()) {
    // The software renderer draws into the window's own pixels: only the
    // damaged part goes to the screen.
    SDL_RenderFlush(sdlRenderer_);
    if (drawn.w > 0 && drawn.h > 0) SDL_UpdateWindowSurfaceRects(window_, &drawn, 1);
  } else {
    SDL_RenderPresent(sdlRenderer_);
  }
  forceDraw_ = false;
  if (presented_++ == 0) firstPresentedAt_ = Seconds();
  return true;
}

double App::Now() { return Seconds(); }

double App::SecondsToNextFrame(bool drawn, bool eventful) const {
  if (!scene_) return kLongestSleep;
  // Input or a tween: frames at the display's pace; the frame after input
  // also shows what reacted to it a frame late.
  if (!scene_->Tweens().empty() || (drawn && eventful) || forceDraw_) return kFrameSeconds;
  const double due = scene_->SecondsToNextTick(CurrentViewport().scale);
  double wait = due < kLongestSleep ? std::max(due, kFrameSeconds) : kLongestSleep;
  // The late sound wakes the loop too, unless the scene is due sooner.
  if (openAudioAfterFirstFrame_ && presented_ > 0)
    wait = std::min(wait, std::max(kFrameSeconds, firstPresentedAt_ + audioDelay_ - Seconds()));
  return wait;
}

double App::Step(double now, bool eventful) {
  const float dt = static_cast<float>(now - lastTick_);
  lastTick_ = now;
  const bool drawn = Frame(dt);
  const double wait = SecondsToNextFrame(drawn, eventful);
  plannedSleep_ = static_cast<float>(wait);
  return now + wait;
}

int App::Run() {
  lastTick_ = Seconds();
  double nextFrame = lastTick_;
  bool eventful = true;
  while (!quit_) {
    double now = Seconds();
    if (nextFrame > now) {
      SDL_Event e;
      const int waitMs = static_cast<int>(std::ceil((nextFrame - now) * 1000.0));
      if (SDL_WaitEventTimeout(&e, waitMs)) {
        eventful = true;
        HandleEvent(e);
        PumpEvents();
        // Input shows at the next frame boundary, not after an idle wait.
        nextFrame = std::min(nextFrame, lastTick_ + kFrameSeconds);
      }
      if (quit_) break;
      now = Seconds();
      if (now < nextFrame) continue;
    } else {
      PumpEvents();
      if (quit_) break;
    }
    nextFrame = Step(now, eventful);
    eventful = false;
  }
  RunQuitHooks();
  return 0;
}

void App::RunQuitHooks() {
  if (quitHooksRan_ || !scene_) return;
  quitHooksRan_ = true;
  scene_->AppQuit();
}

bool App::SavePng(const std::filesystem::path& file) {
  if (!sdlRenderer_) return false;
  SDL_RenderFlush(sdlRenderer_);
  std::string error;
  if (surface_) return sdl::SavePng(surface_, file.string(), error);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  bool ok = SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
            sdl::SavePng(s, file.string(), error);
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace sdl
