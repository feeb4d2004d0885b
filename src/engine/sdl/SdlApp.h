#pragma once
// The platform part of the window backend: the window (or an offscreen
// surface), its events turned into taps, scrolls, keys and the application
// hooks, and the frame loop driven by real time. The game is reached only
// through the scene and the few callbacks below.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/sdl/SdlAssets.h"
#include "engine/sdl/SdlRenderer.h"

class Scene;
class SceneObject;
class Button;
class ScrollView;

namespace sdl {

class SdlAudio;

struct WindowOptions {
  std::string title = "Pathpair";
  int width = 540, height = 960;  // shrunk to fit the display
  std::filesystem::path icon;     // a PNG; none when empty
  // The sound opens this long after the first frame is presented (0: in the
  // frame after it). A browser holds sound back until a tap anyway, and
  // opening it while the first frame is still on its way to the screen
  // delays that frame.
  double audioAfterFirstFrameSeconds = 0;
};

// Picks the renderer: the software one when the machine has no GPU (or
// software GL is asked for), so no GL stack is loaded; a driver named in
// SDL_RENDER_DRIVER wins.
void ChooseRenderDriver();

class App {
 public:
  explicit App(AssetPaths paths);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Opens the window. False, with the reason, when there is no display.
  bool OpenWindow(const WindowOptions& options, std::string& error);
  // Draws into a surface of width x height pixels instead of a window.
  bool OpenOffscreen(int width, int height, std::string& error);
  // Starts the sound (silent without a device).
  void OpenAudio();
  // OpenAudio in the frame after the first one presented, or `delaySeconds`
  // after that frame: nothing the first frame does not need runs before it.
  // Music already playing then starts.
  void OpenAudioAfterFirstFrame(double delaySeconds = 0);
  bool AudioOpened() const { return audio_ != nullptr; }

  void SetScene(Scene* scene) { scene_ = scene; }

  // Game hooks: a key the backend does not handle itself, with its modifier
  // keys (true when used),
  // the object the keyboard cursor outlines, the canvas fitting (0 width,
  // 1 height) and the drawable size whenever it changes.
  std::function<bool(SDL_Keycode key, Uint16 mod)> onKey;
  std::function<const SceneObject*()> cursorObject;
  // How far outside its object the cursor's outline stands (canvas units),
  // asked after cursorObject in each frame.
  std::function<float()> cursorMargin;
  std::function<void(int width, int height)> onResize;

  // Handles one event (input, window, quit).
  void HandleEvent(const SDL_Event& e);
  // Handles every pending event; returns how many there were.
  int PumpEvents();
  // Advances the scene by dt and draws it when it changed; true when drawn.
  bool Frame(float dt);
  // One turn of the frame loop at `now` (Now()'s clock): the scene advances
  // by the time since the last turn and is drawn when it changed. Returns
  // when the next turn is due: a frame away while something moves, later
  // when idle. Run() waits for that moment or an event; the browser calls
  // it from its own frame callback.
  double Step(double now, bool eventful = true);
  // Seconds on a monotonic clock.
  static double Now();
  // Runs until a quit request, then the quit hooks; returns the exit status.
  int Run();
  // The application goes to the background (true) or comes back: the sound
  // pauses and every component's onAppPause runs.
  void SetAppPaused(bool paused);

  bool QuitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }
  // Runs every component's onAppQuit once (the level in progress is stored).
  void RunQuitHooks();

  // The current drawing as a PNG.
  bool SavePng(const std::filesystem::path& file);
  // The next frame is drawn whole, changed or not (the layout moved).
  void Invalidate() { forceDraw_ = true; }
  // The drawable in pixels and how the canvas sits on it.
  Viewport CurrentViewport() const;
  SceneRenderer& Renderer() { return *renderer_; }
  SDL_Window* Window() const { return window_; }
  // Frames drawn and presented so far.
  uint64_t PresentedFrames() const { return presented_; }
  // The topmost active, interactable button under a window point.
  Button* ButtonAt(float windowX, float windowY) const;
  // The topmost active button at a canvas point, interactable or not (what a
  // tap there would reach first).
  Button* TopButtonAtCanvas(Vector3 world) const;

 private:
  SDL_FPoint ToDrawable(float windowX, float windowY) const;
  ScrollView* ScrollViewAt(const SDL_FPoint& px) const;
  void OnPointerDown(float x, float y, double seconds);
  void OnPointerMove(float x, float y, double seconds);
  void OnPointerUp(float x, float y, double seconds);
  // After F11: once the window system has had its moment, the window's real
  // size wins over the one SDL asked for.
  void FollowFullscreenToggle();
  bool CreateRenderer(std::string& error);
  // How long the loop may sleep after a frame (input wakes it sooner): a
  // frame's time while something moves, else until the scene's next due
  // moment (a routine's wait, the clock's next visible change).
  double SecondsToNextFrame(bool drawn, bool eventful) const;

  AssetPaths paths_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen target
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<SceneRenderer> renderer_;
  std::unique_ptr<SdlAudio> audio_;
  bool openAudioAfterFirstFrame_ = false;
  double audioDelay_ = 0;           // after the first presented frame
  double firstPresentedAt_ = 0;     // Seconds() of the first presented frame
  Scene* scene_ = nullptr;
  bool quit_ = false;
  bool quitHooksRan_ = false;
  bool appPaused_ = false;
  bool forceDraw_ = true;
  bool sdlVideo_ = false;
  uint64_t presented_ = 0;
  double toggledAt_ = 0;  // when F11 last switched, until the size is settled
  double lastTick_ = 0;  // when the last Step ran
  float plannedSleep_ = 0;  // the sleep before the coming frame, counted in its time

  // The pointer: what it pressed, where, and whether it became a drag.
  Button* pressed_ = nullptr;
  std::weak_ptr<void> pressedAlive_;
  ScrollView* dragView_ = nullptr;
  std::weak_ptr<void> dragViewAlive_;
  bool pointerDown_ = false;
  bool dragging_ = false;
  SDL_FPoint downAt_{}, lastAt_{};
};

}  // namespace sdl
