// The scene renderer drawing offscreen: transforms, tint, fill, nine-slice,
// group alpha, masks, text, emoji, faulty pictures; and the draw list telling
// an unchanged frame from a changed one.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "sdl/SdlTestSupport.h"

namespace {

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteSprite(art, "red", 8, 8, 0xffff0000);
    WriteSprite(art, "white", 4, 4, 0xffffffff);
    paths.artDir = art.path();
    app = std::make_unique<sdl::App>(paths);
    std::string error;
    // 108 x 192 pixels: one pixel is ten canvas units.
    ASSERT_TRUE(app->OpenOffscreen(108, 192, error)) << error;
    app->SetScene(&scene);
  }
  Image* AddImage(const char* sprite, Vector3 pos, Vector2 size, SceneObject* parent = nullptr) {
    SceneObject* o = scene.CreateObject(sprite, parent);
    o->localPosition = pos;
    o->size = size;
    Image* img = o->AddComponent<Image>();
    img->sprite = sprite;
    return img;
  }
  uint32_t At(float canvasX, float canvasY) {
    const sdl::Viewport vp = app->CurrentViewport();
    const SDL_FPoint p = vp.ToPixels({canvasX, canvasY, 0});
    return PixelAt(*app, static_cast<int>(p.x), static_cast<int>(p.y));
  }

  TempDir art;
  sdl::AssetPaths paths;
  Scene scene;
  std::unique_ptr<sdl::App> app;
};

TEST_F(RendererTest, PlacesTintsFillsAndLayersImagesInCanvasSpace) {
  // y up from the centre: this square sits in the upper left quarter.
  Image* red = AddImage("red", {-270, 480, 0}, {200, 200});
  Image* tinted = AddImage("white", {270, -480, 0}, {200, 200});
  tinted->color = {0, 0, 1, 1};
  Image* bar = AddImage("white", {0, 0, 0}, {400, 100});
  bar->filled = true;
  bar->SetFillAmount(0.5f);
  // Later siblings draw on top.
  AddImage("red", {270, -480, 0}, {60, 60});
  ASSERT_TRUE(app->Frame(0));

  EXPECT_EQ(Red(At(-270, 480)), 255);
  EXPECT_EQ(At(270, 480) & 0xffffff, 0u);  // nothing there
  EXPECT_EQ(Blue(At(230, -440)), 255);
  EXPECT_EQ(Red(At(230, -440)), 0);
  EXPECT_EQ(Red(At(270, -480)), 255);
  // The fill keeps the left half of the bar.
  EXPECT_EQ(At(-150, 0) & 0xffffff, 0xffffffu);
  EXPECT_EQ(At(150, 0) & 0xffffff, 0u);
  (void)red;
}

TEST_F(RendererTest, GroupAlphaMultipliesDownAndMasksClipChildren) {
  SceneObject* group = scene.CreateObject("Group");
  group->size = {1080, 1920};
  CanvasGroup* g = group->AddComponent<CanvasGroup>();
  g->alpha = 0.5f;
  SceneObject* inner = scene.CreateObject("Inner", group);
  inner->size = {1080, 1920};
  inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
  AddImage("white", {-270, 0, 0}, {200, 200}, inner);

  SceneObject* mask = scene.CreateObject("Mask");
  mask->localPosition = {270, 0, 0};
  mask->size = {200, 200};
  mask->AddComponent<RectMask>();
  AddImage("red", {0, 0, 0}, {600, 600}, mask);
  ASSERT_TRUE(app->Frame(0));

  // A quarter of white over black.
  EXPECT_NEAR(Red(At(-270, 0)), 64, 3);
  EXPECT_EQ(Red(At(270, 0)), 255);
  EXPECT_EQ(At(270, 200) & 0xffffff, 0u);  // clipped above the mask
  EXPECT_EQ(At(270, -200) & 0xffffff, 0u);
}

TEST_F(RendererTest, RotationTurnsThePictureAboutItsCentre) {
  Image* bar = AddImage("red", {0, 0, 0}, {600, 60});
  ASSERT_TRUE(app->Frame(0));
  EXPECT_EQ(Red(At(250, 0)), 255);
  EXPECT_EQ(Red(At(0, 250)), 0);
  bar->sceneObject()->localRotation = 90;
  ASSERT_TRUE(app->Frame(0));
  EXPECT_EQ(Red(At(250, 0)), 0);
  EXPECT_EQ(Red(At(0, 250)), 255);
}

TEST_F(RendererTest, NineSliceKeepsTheCornersAtTheirCanvasSize) {
  // A 30 px sprite: a 10 px red frame around white; slice 10.
  std::filesystem::create_directories(art.path() / "sprites");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 30, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0xffff0000);
  const SDL_Rect middle{10, 10, 10, 10};
  SDL_FillRect(s, &middle, 0xffffffff);
  SaveTestPng(s, (art.path() / "sprites" / "framed.png").string());
  SDL_FreeSurface(s);
  std::ofstream(art.path() / "sprites" / "framed.json") << R"({"slice": 10})";

  Image* panel = AddImage("framed", {0, 0, 0}, {800, 800});
  panel->sliceBorder = 100;  // ten pixels on this surface
  ASSERT_TRUE(app->Frame(0));
  EXPECT_EQ(Red(At(-350, 0)), 255);   // inside the left border
  EXPECT_EQ(Green(At(-250, 0)), 255);  // already the white middle
  EXPECT_EQ(Green(At(0, 0)), 255);

  // At a size and place between pixels the pieces still meet: no gap shows
  // the black beneath along a row through the panel.
  panel->sprite = "solid";
  WriteSprite(art, "solid", 30, 30, 0xffff0000);
  std::ofstream(art.path() / "sprites" / "solid.json") << R"({"slice": 10})";
  panel->sceneObject()->localPosition = {3.7f, 1.3f, 0};
  panel->sceneObject()->size = {777.7f, 555.5f};
  panel->sliceBorder = 133.3f;
  ASSERT_TRUE(app->Frame(0));
  const sdl::Viewport vp = app->CurrentViewport();
  const int left = static_cast<int>(std::ceil(vp.ToPixels({3.7f - 388.85f, 0, 0}).x)) + 1;
  const int right = static_cast<int>(vp.ToPixels({3.7f + 388.85f, 0, 0}).x) - 1;
  for (int y : {vp.height / 2 - 20, vp.height / 2 - 24, vp.height / 2})
    for (int x = left; x <= right; ++x) EXPECT_EQ(Red(PixelAt(*app, x, y)), 255) << "seam at " << x << "," << y;
}

TEST_F(RendererTest, AnUnchangedSceneIsNotDrawnAgain) {
  Image* img = AddImage("red", {0, 0, 0}, {200, 200});
  EXPECT_TRUE(app->Frame(0));
  EXPECT_FALSE(app->Frame(0.016f));
  img->sceneObject()->localPosition.x += 50;
  EXPECT_TRUE(app->Frame(0.016f));
  img->color.a = 0.5f;
  EXPECT_TRUE(app->Frame(0.016f));
  img->sceneObject()->SetActive(false);
  EXPECT_TRUE(app->Frame(0.016f));
  EXPECT_FALSE(app->Frame(0.016f));
}

TEST_F(RendererTest, OnlyDrawnSizesAreKeptAndAVanishedFileKeepsTheLargerSize) {
  WriteSprite(art, "big", 64, 64, 0xffff0000);
  Image* img = AddImage("big", {0, 0, 0}, {640, 640});  // 64 pixels: the full size
  ASSERT_TRUE(app->Frame(0));
  const sdl::SpriteTexture* s = app->Renderer().Textures().Get("big");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->source, nullptr) << "the decoded picture is let go once drawn";
  // A quarter of the size: decoded again, halved twice; the half size in
  // between is never made.
  img->sceneObject()->size = {160, 160};
  ASSERT_TRUE(app->Frame(0));
  EXPECT_EQ(Red(At(0, 0)), 255);
  ASSERT_GE(s->levels.size(), 3u);
  EXPECT_NE(s->levels[0], nullptr);
  EXPECT_EQ(s->levels[1], nullptr);
  EXPECT_NE(s->levels[2], nullptr);
  EXPECT_EQ(s->source, nullptr);
  // The file is gone when a still smaller size is wanted: one error line, and
  // the nearest larger size made is drawn instead of nothing.
  std::filesystem::remove(art.path() / "sprites" / "big.png");
  LogCapture log;
  img->sceneObject()->size = {40, 40};
  ASSERT_TRUE(app->Frame(0));
  img->sceneObject()->size = {30, 30};
  app->Frame(0);
  EXPECT_EQ(Red(At(0, 0)), 255);
  size_t errors = 0;
  for (const auto& l : log.Lines()) errors += l.level == LogLevel::Error && l.text.find("big.png") != std::string::npos;
  EXPECT_EQ(errors, 1u);
}

TEST_F(RendererTest, AKeptSizeDrawsTheSamePixelsAsTheRenderersOwnScaling) {
  // A picture with detail in it (a gradient with a transparent stripe), so
  // any difference in the scaling shows.
  std::filesystem::create_directories(art.path() / "sprites");
  SDL_Surface* g = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < g->h; ++y)
    for (int x = 0; x < g->w; ++x)
      static_cast<uint32_t*>(g->pixels)[y * g->pitch / 4 + x] =
          (x % 9 == 4 ? 0x40000000u : 0xff000000u) | static_cast<uint32_t>(x * 7) << 16 | static_cast<uint32_t>(y * 11) << 8;
  SaveTestPng(g, (art.path() / "sprites" / "grad.png").string());
  SDL_FreeSurface(g);
  // And one whose every row is one colour (a panel's shaded middle), opaque,
  // see-through and clear by turns: kept from a narrow stretch, blended by rows.
  SDL_Surface* shade = SDL_CreateRGBSurfaceWithFormat(0, 9, 31, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < shade->h; ++y)
    for (int x = 0; x < shade->w; ++x)
      static_cast<uint32_t*>(shade->pixels)[y * shade->pitch / 4 + x] =
          static_cast<uint32_t>(y % 5 == 0 ? 255 : y % 7 == 0 ? 0 : 40 + y * 6) << 24 |
          static_cast<uint32_t>(200 - y * 5) << 16 | static_cast<uint32_t>(y * 8) << 8 | 90;
  SaveTestPng(shade, (art.path() / "sprites" / "shade.png").string());
  SDL_FreeSurface(shade);
  AddImage("grad", {-200, 500, 0}, {613, 397});  // larger than the picture
  AddImage("shade", {0, 100, 0}, {1000, 770});
  Image* tinted = AddImage("grad", {250, 0, 0}, {271, 333});
  tinted->color = {0.5f, 1, 0.8f, 0.7f};
  Image* fill = AddImage("grad", {0, -600, 0}, {777, 151});
  fill->filled = true;
  fill->SetFillAmount(0.6f);

  auto pixels = [&] {
    std::vector<uint32_t> all(108 * 192);
    SDL_RenderFlush(app->Renderer().Renderer());
    SDL_RenderReadPixels(app->Renderer().Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, all.data(), 108 * 4);
    return all;
  };
  ASSERT_TRUE(app->Frame(0));  // first draw: the renderer scales each copy
  const std::vector<uint32_t> scaledByRenderer = pixels();
  EXPECT_EQ(app->Renderer().Scaled().Kept(), 0u);
  const uint64_t rowBlends = app->Renderer().RowBlends();
  app->Renderer().Draw();  // the same sizes again: they are kept and copied
  EXPECT_EQ(app->Renderer().Scaled().Kept(), 4u);
  EXPECT_GT(app->Renderer().RowBlends(), rowBlends) << "the shade is blended by rows";
  // Untinted copies are the same pixels; the tinted one has its tint and
  // alpha multiplied in once, and blending that differs by rounding only (at most 2 in 255).
  const std::vector<uint32_t> kept = pixels();
  const sdl::Viewport vp = app->CurrentViewport();
  const SDL_FPoint lo = vp.ToPixels({250 - 136, 167, 0}), hi = vp.ToPixels({250 + 136, -167, 0});
  int tintedDiffer = 0;
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 108; ++x) {
      const uint32_t a = kept[static_cast<size_t>(y * 108 + x)], b = scaledByRenderer[static_cast<size_t>(y * 108 + x)];
      const bool inTinted = x >= lo.x - 1 && x <= hi.x + 1 && y >= lo.y - 1 && y <= hi.y + 1;
      if (!inTinted) {
        ASSERT_EQ(a, b) << "at " << x << "," << y;
        continue;
      }
      tintedDiffer += a != b;
      for (int shift : {0, 8, 16, 24})
        ASSERT_LE(std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)), 2)
            << "at " << x << "," << y;
    }
  EXPECT_GT(tintedDiffer, 0) << "the tinted copy is the kept one, not the renderer's modulated copy";
  // A size that changes every draw (a zoom) is never kept.
  for (int i = 0; i < 4; ++i) {
    tinted->sceneObject()->size.x += 30;
    ASSERT_TRUE(app->Frame(0));
  }
  EXPECT_EQ(app->Renderer().Scaled().Kept(), 4u);
}

TEST_F(RendererTest, WhatAnOpaquePictureOverTheWholeCanvasHidesIsNeitherDrawnNorLoaded) {
  LogCapture log;
  AddImage("hidden_missing", {-200, 300, 0}, {200, 200});
  AddImage("red", {-200, 0, 0}, {200, 200});
  SceneObject* group = scene.CreateObject("Screen");
  group->size = {1080, 1920};
  Image* cover = AddImage("white", {0, 0, 0}, {1080, 1920}, group);
  AddImage("red", {270, -480, 0}, {200, 200}, group);
  ASSERT_TRUE(app->Frame(0));
  EXPECT_EQ(app->Renderer().CommandCount(), 2u);
  EXPECT_EQ(Red(At(270, -480)), 255);
  EXPECT_EQ(At(-200, 0) & 0xffffff, 0xffffffu);
  for (const auto& l : log.Lines()) EXPECT_EQ(l.text.find("hidden_missing"), std::string::npos) << l.text;

  // A cover that lets anything through hides nothing: see-through, or not
  // the whole canvas.
  for (auto change : {+[](Image* c) { c->color.a = 0.5f; },
                      +[](Image* c) { c->sceneObject()->size = {1080, 1900}; },
                      +[](Image* c) { c->sceneObject()->localRotation = 1; }}) {
    cover->color.a = 1;
    cover->sceneObject()->size = {1080, 1920};
    cover->sceneObject()->localRotation = 0;
    change(cover);
    app->Frame(0);
    EXPECT_EQ(app->Renderer().CommandCount(), 3u) << "both red squares and the cover (the missing one draws nothing)";
  }
  bool reported = false;
  for (const auto& l : log.Lines()) reported |= l.text.find("hidden_missing") != std::string::npos;
  EXPECT_TRUE(reported) << "an uncovered picture is loaded (and its fault reported)";
}

TEST_F(RendererTest, ACanvasFittedBetweenWholePixelsIsStillCoveredByItsBackground) {
  // 518 x 921: the canvas is fitted at 0.4796 px per unit, so the background's
  // edges fall a fraction of a pixel inside the canvas's whole-pixel rectangle.
  sdl::App wide(paths);
  std::string error;
  ASSERT_TRUE(wide.OpenOffscreen(518, 921, error)) << error;
  wide.SetScene(&scene);
  AddImage("red", {-200, 0, 0}, {200, 200});
  AddImage("white", {0, 0, 0}, {1080, 1920});
  ASSERT_TRUE(wide.Frame(0));
  EXPECT_EQ(wide.Renderer().CommandCount(), 1u) << "the picture under the background is not collected";
}

TEST_F(RendererTest, TextIsDrawnOnceAtItsShownSizeAndCached) {
  SceneObject* o = scene.CreateObject("Label");
  o->size = {1000, 200};
  Text* t = o->AddComponent<Text>();
  t->text = "Pathpair";
  t->fontSize = 120;
  ASSERT_TRUE(app->Frame(0));
  EXPECT_EQ(app->Renderer().Texts().Size(), 1u);
  // Something white around the middle of the line.
  int lit = 0;
  for (int x = 10; x < 98; ++x) lit += Red(PixelAt(*app, x, 96)) > 128;
  EXPECT_GT(lit, 5);
  // Drawn again unchanged: no new texture; a colour change reuses it too.
  app->Frame(0);
  t->color = {1, 0, 0, 1};
  app->Frame(0);
  EXPECT_EQ(app->Renderer().Texts().Size(), 1u);
  t->text = "Pathpair!";
  app->Frame(0);
  EXPECT_EQ(app->Renderer().Texts().Size(), 2u);
}

// The first frame's pictures are decoded together on several threads: they
// draw exactly as pictures decoded one at a time as they are drawn (here in
// a second window whose first frame had nothing to draw).
TEST_F(RendererTest, TheFirstFramesPicturesDecodedTogetherDrawAsOnesDecodedInTurn) {
  const uint32_t colours[] = {0xffff0000, 0x8000ff00, 0xff0000ff, 0x40ffff00, 0xffff00ff, 0xc000ffff};
  Scene later;
  for (int i = 0; i < 6; ++i) {
    const std::string name = "p" + std::to_string(i);
    WriteSprite(art, name, 16 + i, 24 - i, colours[i]);
    for (Scene* sc : {&scene, &later}) {
      SceneObject* o = sc->CreateObject(name);
      o->localPosition = {-400.0f + 160 * i, 300.0f - 120 * i, 0};
      o->size = {300, 260};
      o->AddComponent<Image>()->sprite = name;
    }
  }
  ASSERT_TRUE(app->Frame(0));
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(app->Renderer().Textures().Has("p" + std::to_string(i)));

  sdl::App inTurn(paths);
  std::string error;
  ASSERT_TRUE(inTurn.OpenOffscreen(108, 192, error)) << error;
  Scene empty;
  inTurn.SetScene(&empty);
  inTurn.Frame(0);
  inTurn.SetScene(&later);
  ASSERT_TRUE(inTurn.Frame(0));
  int differ = 0;
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 108; ++x) differ += PixelAt(*app, x, y) != PixelAt(inTurn, x, y);
  EXPECT_EQ(differ, 0);
  inTurn.SetScene(nullptr);
}

TEST_F(RendererTest, FaultyPicturesAreBlankWithOneErrorLineEach) {
  std::filesystem::create_directories(art.path() / "sprites");
  std::ofstream(art.path() / "sprites" / "broken.png") << "not a picture";
  LogCapture log;
  AddImage("missing", {0, 0, 0}, {100, 100});
  AddImage("missing", {100, 0, 0}, {100, 100});
  AddImage("broken", {0, 100, 0}, {100, 100});
  AddImage("../../etc/passwd", {0, 200, 0}, {100, 100});
  AddImage("emoji:ZZZ", {0, 300, 0}, {100, 100});
  app->Frame(0);
  app->Frame(0.1f);
  size_t missing = 0, broken = 0, name = 0, emoji = 0;
  for (const auto& l : log.Lines()) {
    if (l.level != LogLevel::Error) continue;
    missing += l.text.find("missing.png") != std::string::npos;
    broken += l.text.find("broken.png") != std::string::npos;
    name += l.text.find("passwd") != std::string::npos;
    emoji += l.text.find("emoji:ZZZ") != std::string::npos;
  }
  EXPECT_EQ(missing, 1u);
  EXPECT_EQ(broken, 1u);
  EXPECT_EQ(name, 1u);
  EXPECT_EQ(emoji, 1u);
}

TEST_F(RendererTest, EmojiAreDrawnInColourAndAMissingGlyphIsReported) {
  if (!std::filesystem::exists(paths.emojiFont)) GTEST_SKIP() << "no colour emoji font";
  LogCapture log;
  AddImage("emoji:1F352", {0, 0, 0}, {800, 800});  // cherries: red
  AddImage("emoji:1FAFF", {0, 700, 0}, {100, 100});  // unassigned: no glyph
  ASSERT_TRUE(app->Frame(0));
  int reddish = 0;
  for (int y = 60; y < 130; y += 2)
    for (int x = 20; x < 90; x += 2) {
      const uint32_t p = PixelAt(*app, x, y);
      reddish += Red(p) > 150 && Green(p) < 90;
    }
  EXPECT_GT(reddish, 20);
  EXPECT_TRUE(log.Has(LogLevel::Error, "emoji:1FAFF: the emoji font has no glyph for this picture; the picture is blank"));
}

}  // namespace
