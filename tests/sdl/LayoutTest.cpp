// The authored screens in every rendered state, checked as a player would
// meet them: on the canvas, inside their panels, texts that fit, buttons
// large enough and never under one another; and the checker itself catches
// each of those faults.
#include <gtest/gtest.h>

#include <string>

#include "app/game/GameApp.h"
#include "app/screens/ScreenStates.h"
#include "content/LayoutCheck.h"
#include "content/UiKit.h"
#include "engine/Prefs.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/TextMetrics.h"
#include "engine/Visuals.h"
#include "engine/sdl/SdlTextMetrics.h"
#include "sdl/SdlTestSupport.h"

namespace {
std::string Lines(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& l : v) s += "  " + l + "\n";
  return s;
}

// The device's insets for one test's game, put back after.
struct SafeInsetsFor {
  explicit SafeInsetsFor(Screen::Insets insets) { Screen::SetSafeInsets(insets); }
  ~SafeInsetsFor() { Screen::SetSafeInsets({}); }
};

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { sdl::InstallTextMeasurer(); }
};
// The renders' game: seed 1, as `pathpair-screens` draws them.
GameOptions SeedOne() {
  GameOptions options;
  options.seed = 1;
  options.seedGiven = true;
  return options;
}
}  // namespace

TEST_F(LayoutTest, EveryRenderedStateKeepsTheLayoutRules) {
  ASSERT_TRUE(TextMetrics::HasMeasurer());
  ASSERT_GE(ScreenStates().size(), 11u);
  // Small surfaces (the checks are in canvas units) of a 9:16 phone, taller
  // ones (20:9, 21:9), a 4:3 tablet and a landscape window; and a 20:9 phone
  // with a notch and a home bar (insets of 10 and 5 px: 100 and 50 units).
  const struct {
    int w, h;
    Screen::Insets insets;
  } sizes[] = {{108, 192, {}}, {108, 240, {}}, {108, 252, {}}, {144, 192, {}}, {240, 135, {}}, {108, 240, {10, 5, 0, 0}}};
  for (const auto& size : sizes)
  for (const ScreenState& state : ScreenStates()) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + (size.insets.top > 0 ? " with insets" : ""));
    SafeInsetsFor scoped(size.insets);
    GameApp app(SeedOne(), std::make_unique<MemoryPrefs>());
    std::string error;
    ASSERT_TRUE(app.OpenOffscreen(size.w, size.h, error)) << error;
    state.reach(app);
    SceneObject* canvas = app.Game().scene->Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    const sdl::Viewport vp = app.Backend().CurrentViewport();
    // At the canvas's own size and as a 360 x 640 phone draws it, where the
    // small letters wrap sooner.
    for (float pixels : {0.0f, 1.0f / 3.0f}) {
      LayoutRules rules = LayoutRules::ForCanvas(vp.canvasHeight, vp.safeTop, vp.safeBottom);
      rules.textPixelsPerUnit = pixels;
      const auto faults = CheckLayout(canvas, rules);
      EXPECT_TRUE(faults.empty()) << state.name << " at " << pixels << " px a unit:\n" << Lines(faults);
    }
    // The ads' placeholders lie over the canvas, as a root of their own; a
    // banner sits at the edge of the safe area, where the networks put it.
    LayoutRules adRules = LayoutRules::ForCanvas(vp.canvasHeight, vp.safeTop, vp.safeBottom);
    adRules.safeArea = {-540, -vp.canvasHeight / 2 + vp.safeBottom, 540, vp.canvasHeight / 2 - vp.safeTop};
    const auto ads = CheckLayout(app.Game().scene->Find("AdOverlay"), adRules);
    EXPECT_TRUE(ads.empty()) << state.name << ":\n" << Lines(ads);
  }
}

// Whatever the screen's shape, the backgrounds reach every edge: no black
// band beside or above the canvas, under the screens and under a popup.
TEST_F(LayoutTest, TheBackgroundCoversScreensOfEveryShape) {
  // 4:3 and 19.5:9 fill the screen with the canvas itself; wider than 4:3,
  // taller than 21:9 and landscape leave bands beside or above it.
  const struct {
    int w, h;
    bool bands;
  } sizes[] = {{540, 720, false}, {540, 1170, false}, {600, 720, true}, {540, 1400, true}, {960, 540, true}};
  for (const auto& size : sizes)
    for (const ScreenState& state : ScreenStates()) {
      if (state.name != "home" && state.name != "level_1" && state.name != "pause" && state.name != "level_select")
        continue;
      SCOPED_TRACE(state.name + " at " + std::to_string(size.w) + "x" + std::to_string(size.h));
      GameApp app(SeedOne(), std::make_unique<MemoryPrefs>());
      std::string error;
      ASSERT_TRUE(app.OpenOffscreen(size.w, size.h, error)) << error;
      state.reach(app);
      app.Backend().Frame(0);
      const sdl::Viewport vp = app.Backend().CurrentViewport();
      ASSERT_EQ(vp.canvas.x > 0 || vp.canvas.y > 0, size.bands) << "the canvas and the bands at this shape";
      // The corners and the middle of each band.
      const int points[][2] = {{0, 0},
                               {size.w - 1, 0},
                               {0, size.h - 1},
                               {size.w - 1, size.h - 1},
                               {vp.canvas.x / 2, size.h / 2},
                               {size.w / 2, vp.canvas.y / 2}};
      for (const auto& p : points) {
        const uint32_t px = PixelAt(app.Backend(), p[0], p[1]);
        const int sum = ((px >> 16) & 0xff) + ((px >> 8) & 0xff) + (px & 0xff);
        EXPECT_GT(sum, 60) << "black at " << p[0] << "," << p[1];
      }
    }
}

TEST_F(LayoutTest, EveryAuthoredTextFitsAndNoReferenceIsUnset) {
  GameApp app(GameOptions{}, std::make_unique<MemoryPrefs>());
  std::string error;
  ASSERT_TRUE(app.OpenOffscreen(108, 192, error)) << error;
  for (const char* root : {"Canvas", "AdOverlay"}) {
    const auto texts = CheckTextFit(app.Game().scene->Find(root), true);
    EXPECT_TRUE(texts.empty()) << root << ":\n" << Lines(texts);
  }
  const auto refs = CheckUnsetRefs(*app.Game().scene);
  EXPECT_TRUE(refs.empty()) << Lines(refs);
}

// A small screen with one of each fault, and the same screen mended.
TEST_F(LayoutTest, TheCheckerFindsEachKindOfFault) {
  Scene scene;
  SceneObject* canvas = ui::Obj(scene, "Canvas", nullptr, {}, {1080, 1920});
  SceneObject* screen = ui::Obj(scene, "Screen", canvas, {}, {1080, 1920});
  ui::PopupFrame frame = ui::MakePopupFrame(scene, screen, {800, 600}, "Title");
  auto noop = [] {};
  ui::TextButton(scene, "Small", frame.panel, "btn_primary", "", {-200, 0, 0}, {120, 80})->Bind(noop);
  ui::TextButton(scene, "Under", frame.panel, "btn_primary", "", {100, 0, 0}, {200, 120})->Bind(noop);
  ui::TextButton(scene, "Over", frame.panel, "btn_primary", "", {250, 0, 0}, {200, 120})->Bind(noop);
  ui::Label(scene, "Long", frame.panel, "A label far too long for its little box", {0, -200, 0}, {300, 60}, {48});
  ui::Img(scene, "Outside", frame.panel, "coin", {380, 250, 0}, {100, 100});
  ui::Img(scene, "OffCanvas", screen, "coin", {520, 0, 0}, {100, 100});
  ui::Label(scene, "Caption", frame.panel, "Tap", {-200, 30, 0}, {200, 60}, {40});
  ui::IconButton(scene, "Edge", screen, "btn_close", {0, 880, 0}, {100, 100})->Bind(noop);
  ui::Label(scene, "Note", frame.panel, "Note", {200, 200, 0}, {200, 60}, {40});
  ui::Label(scene, "Other", frame.panel, "Other", {220, 210, 0}, {200, 60}, {40});
  // On a page of its own: a paragraph whose last line a drawing placed after
  // it cuts; and a number a lock covers whole, hidden on purpose.
  SceneObject* page = ui::Obj(scene, "Page", canvas, {}, {1080, 1920});
  ui::Label(scene, "Para", page, "Words that wrap onto a second line", {-150, 0, 0}, {420, 130},
            {40, ui::kInk, Text::Font::Sans, Text::Align::Center, true});
  ui::Img(scene, "Drawing", page, "panel_dark", {-150, -100, 0}, {420, 120});
  ui::Label(scene, "Number", page, "7", {250, 0, 0}, {60, 60}, {40});
  ui::Img(scene, "Lock", page, "lock", {250, 0, 0}, {100, 100});

  const auto faults = CheckLayout(canvas);
  auto has = [&](const std::string& path, const std::string& what) {
    for (const auto& f : faults)
      if (f.rfind(path + ":", 0) == 0 && f.find(what) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("Canvas/Screen/Panel/Small", "below 88 x 88")) << Lines(faults);
  EXPECT_TRUE(has("Canvas/Screen/Panel/Under", "covered by Canvas/Screen/Panel/Over")) << Lines(faults);
  EXPECT_TRUE(has("Canvas/Screen/Panel/Long", "needs")) << Lines(faults);
  EXPECT_TRUE(has("Canvas/Screen/Panel/Outside", "outside its panel")) << Lines(faults);
  EXPECT_TRUE(has("Canvas/Screen/OffCanvas", "outside the canvas")) << Lines(faults);
  EXPECT_TRUE(has("Canvas/Screen/Panel/Caption", "overlaps the button Canvas/Screen/Panel/Small")) << Lines(faults);
  EXPECT_TRUE(has("Canvas/Screen/Edge", "outside the safe area")) << Lines(faults);
  EXPECT_TRUE(has("Canvas/Screen/Panel/Note", "overlaps the text Canvas/Screen/Panel/Other")) << Lines(faults);
  EXPECT_TRUE(has("Canvas/Page/Para", "overlapped by the picture Canvas/Page/Drawing")) << Lines(faults);
  EXPECT_FALSE(has("Canvas/Page/Number", "overlapped")) << Lines(faults);
  EXPECT_EQ(faults.size(), 9u) << Lines(faults);

  // Mended: nothing is reported; what a mask clips away is not looked at.
  canvas->Find("Screen/Panel/Small")->size = {120, 100};
  canvas->Find("Screen/Panel/Caption")->localPosition.y = 90;
  canvas->Find("Screen/Edge")->localPosition.y = 840;
  canvas->Find("Screen/Panel/Other")->localPosition.y = 130;
  canvas->Find("Screen/Panel/Over")->localPosition.x = 320;
  canvas->Find("Screen/Panel/Over")->size.x = 100;
  canvas->Find("Screen/Panel/Long")->size.x = 760;
  canvas->Find("Screen/Panel/Long")->GetComponent<Text>()->fontSize = 36;
  canvas->Find("Screen/Panel/Outside")->localPosition = Vector3(300, 180, 0);
  canvas->Find("Page/Drawing")->localPosition.y = -135;
  SceneObject* clip = ui::Obj(scene, "Clip", screen, {400, 0, 0}, {200, 200});
  clip->AddComponent<RectMask>();
  canvas->Find("Screen/OffCanvas")->SetParent(clip, true);
  const auto mended = CheckLayout(canvas);
  EXPECT_TRUE(mended.empty()) << Lines(mended);

  SceneObject* holder = ui::Obj(scene, "Holder", canvas);
  holder->AddComponent<ScrollView>();
  EXPECT_EQ(CheckUnsetRefs(scene), std::vector<std::string>{"Canvas/Holder: ScrollView.content is not set"});
}
