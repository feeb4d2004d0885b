// Drawing only the damaged region: a sequence of changes drawn that way and
// drawn whole by a second renderer must give the same pixels, every pixel,
// every frame (no stale pixel, no seam where the region was cut); and the
// caches kept for a window size go when the size changes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "app/game/GameApp.h"
#include "app/screens/ScreenStates.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/flow/LevelManager.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/UiManager.h"
#include "sdl/SdlTestSupport.h"

namespace {

// A second software renderer on its own surface that always draws whole.
class Reference {
 public:
  // The surface is made first because the software renderer draws straight into it. Its ARGB8888
  // format is the one Pixels asks for, so the values read back compare as they are.
  Reference(int w, int h, const sdl::AssetPaths& paths) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    scene_ = std::make_unique<sdl::SceneRenderer>(renderer_, paths);
  }
  // Goes from user to used: the scene renderer holds the SDL renderer, which draws into the
  // surface. Left to the member's own destructor, scene_ would go only after this body, when its
  // renderer was already destroyed.
  ~Reference() {
    scene_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  // Prepare's result is ignored here, unlike in DamageTest::Check: the frame is drawn whole even
  // when nothing changed. The pressed object and the cursor are set before Prepare, as they are
  // part of the frame.
  std::vector<uint32_t> Draw(const Scene& scene, const sdl::Viewport& vp, const SceneObject* pressed,
                             const SceneObject* cursor) {
    scene_->SetPressed(pressed);
    scene_->SetCursor(cursor);
    scene_->Prepare(scene, vp);
    scene_->Draw();
    return Pixels(renderer_, surface_->w, surface_->h);
  }
  // Row by row from the top left, so pixel x,y is at y * w + x. It is static and takes any
  // renderer, so that the backend's frame is read in exactly the same way as the reference's.
  static std::vector<uint32_t> Pixels(SDL_Renderer* r, int w, int h) {
    std::vector<uint32_t> all(static_cast<size_t>(w) * h);
    // SDL may still hold queued draw calls; they have to reach the target before it is read.
    SDL_RenderFlush(r);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, all.data(), w * 4);
    return all;
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<sdl::SceneRenderer> scene_;
};

// The first differing pixel, as "x,y: got vs want", or empty.
std::string FirstDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want, int w) {
  // The index is turned back into a position by w: with w = 216, index 217 is reported as 1,1. The
  // loop stops at the shorter of the two, so a difference in size is told only when the shared
  // part agrees.
  for (size_t i = 0; i < got.size() && i < want.size(); ++i)
    if (got[i] != want[i]) {
      // The longest text fits: two 20-digit numbers, two 8-digit hex values and 7 characters
      // between them make 63, plus the closing zero.
      char text[96];
      std::snprintf(text, sizeof text, "%zu,%zu: %08x vs %08x", i % static_cast<size_t>(w),
                    i / static_cast<size_t>(w), got[i], want[i]);
      return text;
    }
  return got.size() == want.size() ? "" : "sizes differ";
}

// A picture with detail (a gradient, see-through stripes), so a copy cut or
// scaled differently shows.
void WriteGradient(const TempDir& art, const std::string& name, int w, int h) {
  std::filesystem::create_directories(art.path() / "sprites");
  SDL_Surface* g = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  // Each column with x % 7 == 3 has alpha 0x60, the others are opaque; red follows x, green y and
  // blue both, so a shift either way changes the value. At x = 3, y = 2 the pixel is 0x600f1205.
  // The row start comes from the pitch, which is in bytes, hence the division by 4.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      static_cast<uint32_t*>(g->pixels)[y * g->pitch / 4 + x] =
          (x % 7 == 3 ? 0x60000000u : 0xff000000u) | static_cast<uint32_t>(x * 5 % 256) << 16 |
          static_cast<uint32_t>(y * 9 % 256) << 8 | static_cast<uint32_t>((x + y) % 256);
  SaveTestPng(g, (art.path() / "sprites" / (name + ".png")).string());
  SDL_FreeSurface(g);
}

constexpr int kW = 216, kH = 384;  // five canvas units a pixel

// Holds one scene drawn by two renderers. The backend keeps its last frame between checks and the
// reference draws anew, so anything the backend fails to redraw shows as a difference.
class DamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pictures are on disk before either renderer gets the paths to them.
    WriteGradient(art, "grad", 53, 41);
    WriteGradient(art, "back", 100, 180);
    WriteSprite(art, "white", 4, 4, 0xffffffff);
    paths.artDir = art.path();
    app = std::make_unique<sdl::App>(paths);
    std::string error;
    ASSERT_TRUE(app->OpenOffscreen(kW, kH, error)) << error;
    app->SetScene(&scene);
    reference = std::make_unique<Reference>(kW, kH, paths);
  }
  // The one string names both the object and its picture. Without a parent the object becomes a
  // root of the scene, and the roots' order of creation matters to the test that swaps two of
  // them.
  Image* Add(const char* sprite, Vector3 pos, Vector2 size, SceneObject* parent = nullptr) {
    SceneObject* o = scene.CreateObject(sprite, parent);
    o->localPosition = pos;
    o->size = size;
    Image* img = o->AddComponent<Image>();
    img->sprite = sprite;
    return img;
  }
  // One frame drawn by the backend (partly where it can) against the same
  // frame drawn whole.
  void Check(const std::string& step) {
    app->Renderer().SetCursor(cursor);
    app->Renderer().SetPressed(pressed);
    // When Prepare returns false the step ends here: neither renderer draws, nothing is compared
    // and partial stays as it is.
    if (!app->Renderer().Prepare(scene, app->CurrentViewport())) return;
    app->Renderer().DrawChanges();
    partial += !app->Renderer().DrewWhole();
    const auto got = Reference::Pixels(app->Renderer().Renderer(), kW, kH);
    const auto want = reference->Draw(scene, app->CurrentViewport(), pressed, cursor);
    // An EXPECT, so the later steps still run and each one that differs is named.
    EXPECT_EQ(FirstDifference(got, want, kW), "") << "after " << step;
  }

  // Members are destroyed from the last to the first, so the app and the reference go before the
  // scene the app points to and the folder their pictures come from.
  TempDir art;
  sdl::AssetPaths paths;
  Scene scene;
  std::unique_ptr<sdl::App> app;
  std::unique_ptr<Reference> reference;
  const SceneObject* cursor = nullptr;
  const SceneObject* pressed = nullptr;
  int partial = 0;
};

// The steps share one scene and build on each other: each is drawn over what the step before left
// on the backend's target, so their order is part of the test.
TEST_F(DamageTest, EveryChangeDrawnInItsRegionMatchesTheWholeFrame) {
  Add("back", {0, 0, 0}, {1080, 1920});
  Image* panel = Add("grad", {0, 200, 0}, {900, 700});
  // The panel is see-through and lies under all the tiles, so a region under a tile needs the
  // background, the panel and the tile blended once each; a layer missed or blended twice changes
  // the colour.
  panel->color = {1, 1, 1, 0.38f};
  std::vector<Image*> tiles;
  // Four across and three down, 220 units apart: tile 6 is in column 2 of row 1, at 110, 180. The
  // 190-unit tiles leave gaps of 30 units, or 6 pixels.
  for (int i = 0; i < 12; ++i)
    tiles.push_back(Add("grad", {-330.0f + (i % 4) * 220, 400.0f - (i / 4) * 220, 0}, {190, 190}));
  Image* bar = Add("white", {0, 850, 0}, {800, 40});
  bar->filled = true;
  bar->color = {0.3f, 0.9f, 0.4f, 1};
  SceneObject* label = scene.CreateObject("Clock");
  label->localPosition = {0, 760, 0};
  label->size = {300, 100};
  Text* clock = label->AddComponent<Text>();
  clock->fontSize = 60;
  clock->text = "60";
  SceneObject* mask = scene.CreateObject("List");
  mask->localPosition = {0, -600, 0};
  mask->size = {800, 300};
  mask->AddComponent<RectMask>();
  // The row is 200 units taller than its mask, so 100 are cut off at each end. The later scroll of
  // 37 units is 7.4 pixels, which puts its edges between pixels.
  Image* row = Add("grad", {0, 0, 0}, {760, 500}, mask);
  Image* badge = Add("grad", {400, 900, 0}, {60, 60});
  // Hidden from the start, so that its first showing is a change over pixels already drawn without
  // it.
  badge->sceneObject()->SetActive(false);

  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const std::vector<Step> steps = {
      {"first frame", [] {}},
      {"the same again (kept sizes)", [] {}},
      {"clock fill", [&] { bar->SetFillAmount(0.83f); }},
      {"clock number", [&] { clock->text = "59"; }},
      {"clock fill and number", [&] { bar->SetFillAmount(0.66f), clock->text = "58"; }},
      {"badge shows", [&] { badge->sceneObject()->SetActive(true); }},
      {"badge moves between pixels", [&] { badge->sceneObject()->localPosition = {393.3f, 903.7f, 0}; }},
      {"tile selected (tinted)", [&] { tiles[5]->color = {1, 0.8f, 0.2f, 1}; }},
      {"tile held", [&] { pressed = tiles[6]->sceneObject(); }},
      {"tile let go", [&] { pressed = nullptr; }},
      {"cursor on a tile", [&] { cursor = tiles[1]->sceneObject(); }},
      {"cursor moves", [&] { cursor = tiles[2]->sceneObject(); }},
      {"tile gone", [&] { tiles[9]->sceneObject()->SetActive(false); }},
      {"tile turned (copied by the renderer)", [&] { tiles[3]->sceneObject()->localRotation = 17; }},
      {"tile back straight", [&] { tiles[3]->sceneObject()->localRotation = 0; }},
      {"tile zooms (a new size)", [&] { tiles[0]->sceneObject()->localScale = {1.13f, 1.13f, 1}; }},
      {"tile zooms on", [&] { tiles[0]->sceneObject()->localScale = {1.21f, 1.21f, 1}; }},
      {"tile flipped", [&] { tiles[4]->sceneObject()->localScale = {-1, 1, 1}; }},
      {"panel fades", [&] { panel->color.a = 0.3f; }},
      {"list scrolls under its mask", [&] { row->sceneObject()->localPosition.y += 37; }},
      {"two tiles change places (order)",
       [&] {
         // Roots 0 and 1 are the background and the panel, so 2 and 3 are tiles 0 and 1. The next
         // line puts one on top of the other, since a change of order shows only where they
         // overlap.
         auto& roots = scene.RootList();
         std::swap(roots[2], roots[3]);
         tiles[0]->sceneObject()->localPosition = tiles[1]->sceneObject()->localPosition;
       }},
      {"clock runs out", [&] { bar->SetFillAmount(0), clock->text = "0"; }},
      {"background tinted", [&] { scene.Root(0)->GetComponent<Image>()->color = {0.8f, 0.8f, 1, 1}; }},
      {"nothing", [] {}},
  };
  for (const Step& s : steps) {
    s.change();
    Check(s.name);
  }
  // Without this bound a backend that drew each frame whole would pass every comparison. Half of
  // the 24 steps must be drawn in part.
  EXPECT_GE(partial, 12) << "the small changes are drawn in their region";
}

// The real game drawn as the window draws it (in regions where it can), each
// drawn frame compared with the same frame drawn whole by a second renderer,
// which draws every picture through the library's own copies.
struct GameFrames {
  // 432 by 768, so a pixel is 2.5 canvas units here.
  static constexpr int kGameW = kW * 2, kGameH = kH * 2;
  // A failed ASSERT leaves only this method, so the tests call it inside ASSERT_NO_FATAL_FAILURE
  // to stop as well.
  void Open() {
    GameOptions options;
    options.seedGiven = true;
    options.seed = 11;
    game = std::make_unique<GameApp>(options, std::make_unique<MemoryPrefs>());
    std::string error;
    ASSERT_TRUE(game->OpenOffscreen(kGameW, kGameH, error)) << error;
    whole = std::make_unique<Reference>(kGameW, kGameH, GameAssetPaths());
    // Both start from the same pictures kept: this frame drawn twice.
    sdl::App& backend = game->Backend();
    for (int i = 0; i < 2; ++i) {
      backend.Renderer().Prepare(*game->Game().scene, backend.CurrentViewport());
      backend.Renderer().Draw();
      whole->Draw(*game->Game().scene, backend.CurrentViewport(), nullptr, nullptr);
    }
  }
  // `frames` frames of 1/60 s; `each` runs before each of them.
  void Run(int count, const char* step, const std::function<void()>& each = [] {}) {
    sdl::App& backend = game->Backend();
    // The ASSERT below ends only this call. The check for an earlier fatal failure makes the later
    // Run calls of the same test return without playing a frame.
    for (int i = 0; i < count && !::testing::Test::HasFatalFailure(); ++i) {
      each();
      // Every frame is drawn by both: the pictures kept depend on the draws.
      if (!backend.Frame(1.0f / 60.0f)) continue;
      // Counts drawn frames only, so it can be lower than the number asked for.
      ++frames;
      regions += !backend.Renderer().DrewWhole();
      const auto got = Reference::Pixels(backend.Renderer().Renderer(), kGameW, kGameH);
      const auto want = whole->Draw(*game->Game().scene, backend.CurrentViewport(), nullptr, nullptr);
      ASSERT_EQ(FirstDifference(got, want, kGameW), "")
          << step << ", frame " << frames << (backend.Renderer().DrewWhole() ? " drawn whole" : " drawn in a region");
    }
  }
  // The type of the first argument picks the overload: 20 means 20 frames, while 0.5f means half a
  // second, or 30 frames.
  void Run(float seconds, const char* step) { Run(static_cast<int>(std::lround(seconds * 60)), step); }

  std::unique_ptr<GameApp> game;
  std::unique_ptr<Reference> whole;
  int frames = 0, regions = 0;
};

TEST_F(DamageTest, ThePlayedGameDrawnInRegionsMatchesTheWholeFrame) {
  GameFrames g;
  ASSERT_NO_FATAL_FAILURE(g.Open());
  GameApp* game = g.game.get();
  g.Run(1.0f, "home screen");
  game->Game().levels->SaveCurrentLevel(3);
  ASSERT_TRUE(TapButton(*game, "HomeScreen", "PlayButton"));
  g.Run(1.0f, "the level opening");
  g.Run(4.0f, "the clock running");
  ASSERT_TRUE(TapFirstPair(*game, false));
  g.Run(0.5f, "a tile selected");
  ASSERT_TRUE(TapFirstPair(*game, true));
  g.Run(2.0f, "a pair matched");
  EXPECT_GT(g.frames, 20);
  EXPECT_GT(g.regions, 3) << "clock ticks are drawn in their region";
}

// The level list scrolled as a drag and a fling scroll it, between pixels
// and by whole rows, into the ends and back, stopping and pressed between;
// the chapters' shaded backs are blended row by row.
TEST_F(DamageTest, TheScrolledLevelListDrawnInRegionsMatchesTheWholeFrame) {
  GameFrames g;
  ASSERT_NO_FATAL_FAILURE(g.Open());
  GameApp* game = g.game.get();
  // Levels 1 to 59 are finished with one to three stars in turn (level 1 gets 2, level 2 gets 3,
  // level 3 gets 1). With 60 as the current level, 62 is still locked.
  for (int lv = 1; lv < 60; ++lv) {
    FinishLevelData record;
    record.star = 1 + lv % 3;
    game->Game().levels->SaveLevelFinishedData(lv, record);
  }
  game->Game().levels->SaveCurrentLevel(60);
  g.Run(0.5f, "home screen");
  ASSERT_TRUE(TapButton(*game, "HomeScreen", "LevelsButton"));
  g.Run(0.5f, "the list opening");
  auto* select = dynamic_cast<SelectLevelScreen*>(game->Game().ui->selectLevelScreen);
  ASSERT_TRUE(select && select->scroll);
  ScrollView* scroll = select->scroll;
  // Read before the scrolling starts, so that the rise checked at the end comes from these drags
  // and flings.
  const uint64_t blendedBefore = game->Backend().Renderer().RowBlends();
  // 1.3 units are 0.52 of a pixel, so the list keeps stopping at fractions of a pixel.
  g.Run(20, "a slow drag down, between pixels", [&] { scroll->ScrollBy(1.3f); });
  g.Run(6, "the drag held still");
  // Asks for 5400 units against the 26 scrolled down, so the offset is held at exactly 0 and the
  // remaining frames push against the end.
  g.Run(60, "a fling up into the top", [&] { scroll->ScrollBy(-90.0f); });
  EXPECT_EQ(scroll->offset(), 0.0f);
  g.Run(10, "a fling down, slowing", [&] { scroll->ScrollBy(160.0f - 15.0f * static_cast<float>(g.frames % 10)); });
  g.Run(4, "stopped");
  // A locked level pressed: it shakes and the list says which level opens it.
  const int locked = 62;
  scroll->ScrollTo(select->RowTop(locked) - 300);
  g.Run(3, "scrolled to a locked level");
  // Levels count from 1 and the list from 0, so level 62 is item 61.
  select->listLevelItem[static_cast<size_t>(locked - 1)]->OnClick();
  g.Run(0.6f, "the locked level shaking");
  g.Run(60, "a fling into the bottom", [&] { scroll->ScrollBy(700.0f); });
  EXPECT_EQ(scroll->offset(), scroll->MaxOffset());
  g.Run(12, "dragged back from the bottom by a row a frame", [&] { scroll->ScrollBy(-select->cellSize.y); });
  EXPECT_GT(g.frames, 100);
  EXPECT_GT(game->Backend().Renderer().RowBlends(), blendedBefore) << "the chapters' backs took the row blend";
  EXPECT_GT(g.regions, 3) << "the shake and the message are drawn in their region";
}

TEST_F(DamageTest, SizesKeptForOneWindowSizeGoWhenTheSizeChanges) {
  Add("back", {0, 0, 0}, {1080, 1920});
  for (int i = 0; i < 6; ++i) Add("grad", {-300.0f + i * 120, 0, 0}, {110, 90});
  SceneObject* label = scene.CreateObject("Label");
  label->size = {600, 120};
  Text* t = label->AddComponent<Text>();
  t->text = "Pathpair";
  t->fontSize = 80;
  sdl::SceneRenderer& r = app->Renderer();
  struct Held {
    size_t kept, texts, levels;
    int64_t pixels;
  };
  auto drawAt = [&](int w, int h) {
    const sdl::Viewport vp = sdl::FitCanvas(w, h);
    // Each size gets the same three whole draws before its counts are read, so the counts can be
    // compared between sizes.
    for (int i = 0; i < 3; ++i) {
      r.Prepare(scene, vp);
      r.Draw();
    }
    return Held{r.Scaled().Kept(), r.Texts().Size(), r.Textures().Levels(), r.Scaled().KeptPixels()};
  };
  const Held first = drawAt(kW, kH);
  EXPECT_GT(first.kept, 0u);
  // The sizes run from 223 by 397 to 300 by 540. Were the pictures of past sizes kept, the counts
  // would grow with k; instead each must stay within what a single size needs.
  for (int k = 1; k <= 12; ++k) {
    const Held at = drawAt(kW + 7 * k, kH + 13 * k);
    EXPECT_LE(at.kept, first.kept) << "size " << k;
    EXPECT_EQ(at.texts, 1u) << "size " << k;
    EXPECT_LE(at.levels, 3u) << "size " << k;
    EXPECT_LE(at.pixels, r.Scaled().Budget());
  }
  // Back at the first size the counts must be equal, not just within bounds: nothing of the twelve
  // other sizes is left and nothing needed is missing.
  const Held back = drawAt(kW, kH);
  EXPECT_EQ(back.kept, first.kept);
  EXPECT_EQ(back.texts, first.texts);
  EXPECT_EQ(back.levels, first.levels);
  EXPECT_EQ(back.pixels, first.pixels);
}

}  // namespace
