// Input through the backend's own event path: SDL events at window
// coordinates (dummy video driver) become taps on the topmost button, drags
// and wheel turns scroll the list under the pointer, and window events run
// the application hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/Visuals.h"
#include "sdl/SdlTestSupport.h"

namespace {

class HookRecorder : public Component {
 public:
  PP_COMPONENT(HookRecorder)
  std::vector<std::string> calls;
  void onAppPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
  void onAppQuit() override { calls.push_back("quit"); }
};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    WriteSprite(art, "red", 8, 8, 0xffff0000);
    paths.artDir = art.path();
    app = std::make_unique<sdl::App>(paths);
    std::string error;
    ASSERT_TRUE(app->OpenWindow({}, error)) << error;
    app->SetScene(&scene);
    app->Frame(0);
  }
  // A button with a counter, at a canvas position.
  SceneObject* AddButton(const char* name, Vector3 pos, Vector2 size, int* taps, SceneObject* parent = nullptr) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->localPosition = pos;
    o->size = size;
    o->AddComponent<Image>()->sprite = "red";
    o->AddComponent<Button>()->Bind([taps] { ++*taps; });
    return o;
  }
  // Window coordinates of a canvas point.
  // The red of a point just inside the edge of a 1000-wide button at the centre.
  int EdgeRed() {
    const sdl::Viewport vp = app->CurrentViewport();
    return Red(PixelAt(*app, static_cast<int>(vp.ToPixels({485, 0, 0}).x), vp.height / 2));
  }
  SDL_FPoint Window(float x, float y) {
    const sdl::Viewport vp = app->CurrentViewport();
    const SDL_FPoint px = vp.ToPixels({x, y, 0});
    int ww = 0, wh = 0;
    SDL_GetWindowSize(app->Window(), &ww, &wh);
    return {px.x * ww / vp.width, px.y * wh / vp.height};
  }
  void Mouse(Uint32 type, float x, float y) {
    const SDL_FPoint w = Window(x, y);
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(app->Window());
      e.motion.x = static_cast<int>(w.x);
      e.motion.y = static_cast<int>(w.y);
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.windowID = SDL_GetWindowID(app->Window());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<int>(w.x);
      e.button.y = static_cast<int>(w.y);
      e.button.clicks = 1;
    }
    SDL_PushEvent(&e);
    app->PumpEvents();
  }
  void Tap(float x, float y) {
    Mouse(SDL_MOUSEBUTTONDOWN, x, y);
    Mouse(SDL_MOUSEBUTTONUP, x, y);
  }
  void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(app->Window());
    e.window.event = event;
    SDL_PushEvent(&e);
    app->PumpEvents();
  }

  TempDir art;
  sdl::AssetPaths paths;
  Scene scene;
  std::unique_ptr<sdl::App> app;
};

TEST_F(InputTest, TheTopmostButtonTakesTheTapAndAPopupBlocksWhatLiesBeneath) {
  int below = 0, above = 0, backdrop = 0, hidden = 0;
  AddButton("Below", {0, 0, 0}, {600, 600}, &below);
  AddButton("Above", {200, 0, 0}, {300, 300}, &above);
  AddButton("Hidden", {0, 0, 0}, {1080, 1920}, &hidden)->SetActive(false);
  Tap(-200, 0);
  Tap(200, 0);
  EXPECT_EQ(below, 1);
  EXPECT_EQ(above, 1);
  EXPECT_EQ(hidden, 0);

  // A popup: a full-screen backdrop button and its panel.
  SceneObject* popup = scene.CreateObject("Popup");
  popup->size = {1080, 1920};
  AddButton("Backdrop", {0, 0, 0}, {1080, 1920}, &backdrop, popup);
  Tap(-200, 0);
  Tap(200, 0);
  EXPECT_EQ(below, 1);
  EXPECT_EQ(above, 1);
  EXPECT_EQ(backdrop, 2);

  // A button that cannot act still keeps the tap from what lies beneath.
  popup->Child(0)->GetComponent<Button>()->interactable = false;
  Tap(200, 0);
  EXPECT_EQ(above, 1);
  EXPECT_EQ(backdrop, 2);
}

TEST_F(InputTest, AMaskedButtonIsOnlyTappedInsideItsMask) {
  int taps = 0;
  SceneObject* mask = scene.CreateObject("Mask");
  mask->size = {400, 400};
  mask->AddComponent<RectMask>();
  AddButton("Wide", {0, 0, 0}, {1000, 200}, &taps, mask);
  Tap(100, 0);
  Tap(400, 0);  // drawn clipped away: not there for the pointer either
  EXPECT_EQ(taps, 1);
}

TEST_F(InputTest, ATapCountsOnlyWhenReleasedOverTheButtonItPressed) {
  int a = 0, b = 0;
  AddButton("A", {-300, 0, 0}, {300, 300}, &a);
  AddButton("B", {300, 0, 0}, {300, 300}, &b);
  Mouse(SDL_MOUSEBUTTONDOWN, -300, 0);
  Mouse(SDL_MOUSEBUTTONUP, 300, 0);
  EXPECT_EQ(a + b, 0);
}

TEST_F(InputTest, AHeldButtonDipsUntilReleased) {
  int taps = 0;
  AddButton("Big", {0, 0, 0}, {1000, 1000}, &taps);
  app->Frame(0);
  EXPECT_EQ(EdgeRed(), 255);
  Mouse(SDL_MOUSEBUTTONDOWN, 0, 0);
  EXPECT_TRUE(app->Frame(0.016f));
  EXPECT_EQ(EdgeRed(), 0);
  Mouse(SDL_MOUSEBUTTONUP, 0, 0);
  EXPECT_TRUE(app->Frame(0.016f));
  EXPECT_EQ(EdgeRed(), 255);
  EXPECT_EQ(taps, 1);
}

// A press that turns into a drag is a scroll: the button it began on is drawn
// unpressed from then on, while the pointer is still held over it.
TEST_F(InputTest, AButtonPressedThenDraggedAsAScrollIsDrawnUnpressed) {
  int taps = 0;
  AddButton("Big", {0, 0, 0}, {1000, 1000}, &taps);
  app->Frame(0);
  Mouse(SDL_MOUSEBUTTONDOWN, 0, 0);
  app->Frame(0.016f);
  ASSERT_EQ(EdgeRed(), 0) << "held: dipped";
  Mouse(SDL_MOUSEMOTION, 0, 60);
  Mouse(SDL_MOUSEMOTION, 0, 120);
  EXPECT_TRUE(app->Frame(0.016f)) << "the change is drawn";
  EXPECT_EQ(EdgeRed(), 255) << "dragged: drawn as it stands";
  Mouse(SDL_MOUSEBUTTONUP, 0, 120);
  app->Frame(0.016f);
  EXPECT_EQ(EdgeRed(), 255);
  EXPECT_EQ(taps, 0);
}

// An unchanged scene is not drawn again, but the window asks for its pixels
// back when it is exposed or restored: exactly one frame is presented for
// that, and the frame after it presents nothing.
TEST_F(InputTest, AnExposeOrRestoreOfAnUnchangedScenePresentsExactlyOneFrame) {
  int taps = 0;
  AddButton("Big", {0, 0, 0}, {600, 600}, &taps);
  const struct {
    const char* what;
    std::vector<Uint8> events;
  } cases[] = {
      {"exposed", {SDL_WINDOWEVENT_EXPOSED}},
      {"restored after being minimised", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}},
      {"the focus back", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 3; ++i) app->Frame(0.016f);
    const uint64_t before = app->PresentedFrames();
    EXPECT_FALSE(app->Frame(0.016f)) << "unchanged: nothing presented";
    for (Uint8 e : c.events) Window(e);
    EXPECT_TRUE(app->Frame(0.016f));
    EXPECT_EQ(app->PresentedFrames(), before + 1);
    EXPECT_FALSE(app->Frame(0.016f));
    EXPECT_EQ(app->PresentedFrames(), before + 1);
  }
}

// A list 800 x 1000 at the centre over content of `contentHeight`.
ScrollView* AddList(Scene& scene, float contentHeight) {
  SceneObject* view = scene.CreateObject("List");
  view->size = {800, 1000};
  ScrollView* list = view->AddComponent<ScrollView>();
  SceneObject* content = scene.CreateObject("Content", view);
  content->size = {800, contentHeight};
  list->content = content;
  list->contentHeight = contentHeight;
  return list;
}

TEST_F(InputTest, DragsAndTheWheelScrollTheListUnderThePointerWithoutTapping) {
  ScrollView* list = AddList(scene, 3000);
  SceneObject* content = list->content;
  int taps = 0;
  AddButton("Row", {0, 0, 0}, {800, 200}, &taps, content);
  scene.Tick(0);

  // A press that moves far is a scroll: upwards shows what lies below.
  Mouse(SDL_MOUSEBUTTONDOWN, 0, 0);
  Mouse(SDL_MOUSEMOTION, 0, 100);
  Mouse(SDL_MOUSEMOTION, 0, 300);
  Mouse(SDL_MOUSEBUTTONUP, 0, 300);
  EXPECT_EQ(taps, 0);
  EXPECT_NEAR(list->offset(), 300, 15);

  // A press that hardly moves is a tap.
  const float before = list->offset();
  int rowTaps = 0;
  AddButton("Fixed", {0, -450, 0}, {800, 100}, &rowTaps);
  Mouse(SDL_MOUSEBUTTONDOWN, 0, -450);
  Mouse(SDL_MOUSEMOTION, 0, -447);
  Mouse(SDL_MOUSEBUTTONUP, 0, -447);
  EXPECT_EQ(rowTaps, 1);

  // The wheel turned down over the list scrolls it further; outside it, not.
  const SDL_FPoint over = Window(0, 0), outside = Window(0, 800);
  for (SDL_FPoint at : {over, outside}) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(app->Window());
    e.wheel.y = -1;
    e.wheel.mouseX = static_cast<int>(at.x);
    e.wheel.mouseY = static_cast<int>(at.y);
    SDL_PushEvent(&e);
    app->PumpEvents();
  }
  EXPECT_GT(list->offset(), before + 50);
  EXPECT_LT(list->offset(), before + 250);
}

// Real pointer events, spaced in time as a hand spaces them: a quick flick
// glides on after the release; the touch that stops the glide presses
// nothing, and the next tap is a tap again.
TEST_F(InputTest, AFlingGlidesOnAndTheTouchThatStopsItPressesNothing) {
  ScrollView* list = AddList(scene, 20000);
  SceneObject* content = list->content;
  int taps = 0;
  AddButton("Rows", {0, 0, 0}, {800, 40000}, &taps, content);  // under the pointer however far it goes
  scene.Tick(0);

  // Upwards (what lies below comes into view).
  Mouse(SDL_MOUSEBUTTONDOWN, 0, -300);
  for (int i = 1; i <= 6; ++i) {
    SDL_Delay(10);
    Mouse(SDL_MOUSEMOTION, 0, -300 + 60.0f * static_cast<float>(i));
  }
  Mouse(SDL_MOUSEBUTTONUP, 0, 60);
  const float released = list->offset();
  EXPECT_NEAR(released, 360, 20) << "the drag itself";
  ASSERT_TRUE(list->Gliding()) << "about 6000 units a second at the release";
  for (int i = 0; i < 20; ++i) app->Frame(1 / 60.0f);
  EXPECT_GT(list->offset(), released + 300) << "it glides on after the release";
  ASSERT_TRUE(list->Gliding());

  Tap(0, 0);
  EXPECT_EQ(taps, 0) << "the touch only stopped the glide";
  EXPECT_FALSE(list->Gliding());
  const float stopped = list->offset();
  for (int i = 0; i < 5; ++i) app->Frame(1 / 60.0f);
  EXPECT_EQ(list->offset(), stopped);
  Tap(0, 0);
  EXPECT_EQ(taps, 1) << "on a list at rest a tap is a tap";
}

TEST_F(InputTest, WindowEventsRunTheApplicationHooks) {
  HookRecorder* hooks = scene.CreateObject("Hooks")->AddComponent<HookRecorder>();
  scene.Tick(0);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Window(SDL_WINDOWEVENT_MINIMIZED);  // already paused: no second call
  Window(SDL_WINDOWEVENT_RESTORED);
  EXPECT_FALSE(app->QuitRequested());
  Window(SDL_WINDOWEVENT_CLOSE);
  EXPECT_TRUE(app->QuitRequested());
  // Run() ends at once on the pending request and runs the quit hooks once.
  EXPECT_EQ(app->Run(), 0);
  app->RunQuitHooks();
  EXPECT_EQ(hooks->calls, (std::vector<std::string>{"pause", "resume", "quit"}));
}

// The canvas keeps its width; its height follows the screen between 4:3 and
// 21:9, beyond which it stands centred. Insets at the sides keep the canvas
// out of them; at the top and bottom they fall inside it as its safe margins.
TEST(CanvasFitTest, TheCanvasHeightFollowsTheScreenAndTheInsetsBecomeSafeMargins) {
  struct Case {
    int w, h;
    Screen::Insets insets;
    float height, scale;
    SDL_Rect canvas;
    float safeTop, safeBottom;
  };
  const Case cases[] = {
      {540, 960, {}, 1920, 0.5f, {0, 0, 540, 960}, 0, 0},               // 9:16
      {540, 1200, {}, 2400, 0.5f, {0, 0, 540, 1200}, 0, 0},             // 20:9: taller, no band
      {540, 1260, {}, 2520, 0.5f, {0, 0, 540, 1260}, 0, 0},             // 21:9
      {540, 1400, {}, 2520, 0.5f, {0, 70, 540, 1260}, 0, 0},            // taller still: centred
      {720, 960, {}, 1440, 2.0f / 3, {0, 0, 720, 960}, 0, 0},           // 4:3: shorter, no band
      {1000, 960, {}, 1440, 2.0f / 3, {140, 0, 720, 960}, 0, 0},        // wider: centred
      {2160, 3840, {}, 1920, 2.0f, {0, 0, 2160, 3840}, 0, 0},           // a HiDPI drawable
      {1080, 2400, {100, 50, 0, 0}, 2400, 1, {0, 0, 1080, 2400}, 100, 50},  // a notch and a home bar
      {540, 1400, {100, 0, 0, 0}, 2520, 0.5f, {0, 70, 540, 1260}, 60, 0},   // the band above takes 70 px of it
      {1000, 960, {0, 0, 300, 0}, 1481, 0.648148f, {300, 0, 700, 960}, 0, 0},  // a side notch: the free part's shape
  };
  for (const Case& c : cases) {
    const sdl::Viewport v = sdl::FitCanvas(c.w, c.h, c.insets);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_FLOAT_EQ(v.canvasHeight, c.height);
    EXPECT_NEAR(v.scale, c.scale, 1e-5);
    EXPECT_TRUE(SDL_RectEquals(&v.canvas, &c.canvas))
        << v.canvas.x << "," << v.canvas.y << " " << v.canvas.w << "x" << v.canvas.h;
    EXPECT_NEAR(v.safeTop, c.safeTop, 1e-3);
    EXPECT_NEAR(v.safeBottom, c.safeBottom, 1e-3);
    // The canvas's centre is where the pixels say it is.
    const Vector3 mid = v.ToCanvas(v.canvas.x + v.canvas.w / 2.0f, v.canvas.y + v.canvas.h / 2.0f);
    EXPECT_NEAR(mid.x, 0, 1.5f / v.scale);
    EXPECT_NEAR(mid.y, 0, 1.5f / v.scale);
  }
  // Insets from the page are outside input: absurd ones still leave half the
  // surface to the game, and a safe area inside the canvas.
  for (const Screen::Insets bad : {Screen::Insets{1e9f, 1e9f, 1e9f, 1e9f}, Screen::Insets{-5, NAN, INFINITY, -1e9f}}) {
    const sdl::Viewport v = sdl::FitCanvas(540, 1200, bad);
    EXPECT_GE(v.canvas.w, 540 / 2 - 1);
    EXPECT_GT(v.scale, 0);
    EXPECT_TRUE(std::isfinite(v.safeTop) && std::isfinite(v.safeBottom));
    EXPECT_LE(v.safeTop + v.safeBottom, v.canvasHeight / 2 + 1);
  }
}

}  // namespace
