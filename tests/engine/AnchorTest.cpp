// The anchors on canvases of other heights, with and without a notch: each
// edge rule places its object where it says, a layout run again (a resize
// back) gives the authored scene, and a list keeps its content at its top.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/Anchor.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"

namespace {
struct Fixture {
  Scene scene;
  SceneObject* canvas = nullptr;
  SceneObject *top = nullptr, *bottom = nullptr, *stretch = nullptr, *band = nullptr, *popup = nullptr,
              *backdrop = nullptr, *panel = nullptr, *list = nullptr, *content = nullptr;
  ScrollView* scroll = nullptr;

  SceneObject* Add(const char* name, SceneObject* parent, Vector3 pos, Vector2 size) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->localPosition = pos;
    o->size = size;
    return o;
  }
  Anchor* Pin(SceneObject* o, Anchor::Edge edge, bool safe = true) {
    Anchor* a = o->AddComponent<Anchor>();
    a->edge = edge;
    a->safe = safe;
    return a;
  }
  Fixture() {
    canvas = Add("Canvas", nullptr, {}, {1080, 1920});
    Pin(canvas, Anchor::Edge::Stretch, false);
    top = Add("Top", canvas, {100, 800, 0}, {200, 100});
    Pin(top, Anchor::Edge::Top);
    bottom = Add("Bottom", canvas, {0, -850, 0}, {1080, 170});
    Pin(bottom, Anchor::Edge::Bottom);
    stretch = Add("Stretch", canvas, {0, -40, 0}, {1000, 1040});  // edges 400 above the bottom, 480 below the top
    Pin(stretch, Anchor::Edge::Stretch);
    band = Add("Band", canvas, {300, 200, 0}, {200, 200});
    Anchor* b = Pin(band, Anchor::Edge::Band);
    b->bandBottom = -500;
    b->bandTop = 500;
    popup = Add("Popup", canvas, {}, {1080, 1920});
    Pin(popup, Anchor::Edge::Stretch, false)->fitHeight = 1600;
    backdrop = Add("Backdrop", popup, {}, {1080, 1920});
    Pin(backdrop, Anchor::Edge::Stretch, false);
    panel = Add("Panel", popup, {0, 0, 0}, {900, 1480});
    list = Add("List", canvas, {0, 0, 0}, {900, 1200});
    Pin(list, Anchor::Edge::Stretch);
    content = Add("Content", list, {0, 590, 0}, {900, 0});
    scroll = list->AddComponent<ScrollView>();
    scroll->content = content;
    scroll->contentHeight = 3000;
  }
};

struct Box {
  float x0, y0, x1, y1;
  float Width() const { return x1 - x0; }
  float Height() const { return y1 - y0; }
};

Box Rect(const SceneObject* o) {
  const Vector3 a = o->TransformPoint(Vector3(-o->pivot.x * o->size.x, -o->pivot.y * o->size.y, 0));
  const Vector3 b = o->TransformPoint(Vector3((1 - o->pivot.x) * o->size.x, (1 - o->pivot.y) * o->size.y, 0));
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}
}  // namespace

TEST(AnchorTest, EachEdgeRuleHoldsOnEveryCanvas) {
  struct Case {
    float height, safeTop, safeBottom;
  };
  const Case cases[] = {{1920, 0, 0}, {2400, 0, 0}, {2520, 0, 0}, {1440, 0, 0}, {2400, 130, 60}, {1440, 80, 40}};
  Fixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + " with " + std::to_string(c.safeTop) + "/" + std::to_string(c.safeBottom));
    LayoutCanvas(f.scene, c.height, c.safeTop, c.safeBottom);
    const float safeTop = c.height / 2 - c.safeTop, safeBottom = -c.height / 2 + c.safeBottom;
    EXPECT_FLOAT_EQ(LastCanvasLayout().SafeTopY(), safeTop);
    // The canvas itself and the backdrop cover everything, under a notch too.
    EXPECT_FLOAT_EQ(Rect(f.canvas).y1, c.height / 2);
    EXPECT_FLOAT_EQ(Rect(f.canvas).y0, -c.height / 2);
    EXPECT_NEAR(Rect(f.backdrop).y1, c.height / 2, 0.01f);
    EXPECT_NEAR(Rect(f.backdrop).y0, -c.height / 2, 0.01f);
    EXPECT_NEAR(Rect(f.backdrop).Width(), 1080, 0.01f);
    // Top and bottom keep their authored distances from the safe edges.
    EXPECT_FLOAT_EQ(Rect(f.top).y1, safeTop - 110);
    EXPECT_FLOAT_EQ(f.top->localPosition.x, 100);
    EXPECT_FLOAT_EQ(Rect(f.bottom).y0, safeBottom + 25);
    // A stretched object keeps both distances and so takes the height.
    EXPECT_FLOAT_EQ(Rect(f.stretch).y1, safeTop - 480);
    EXPECT_FLOAT_EQ(Rect(f.stretch).y0, safeBottom + 400);
    // The band: shrunk about its middle when narrower, only moved when wider.
    const float lo = safeBottom + 460, hi = safeTop - 460;
    const float k = std::min(1.0f, (hi - lo) / 1000);
    EXPECT_FLOAT_EQ(f.band->localScale.x, k);
    EXPECT_NEAR(f.band->localPosition.y, (lo + hi) / 2 + 200 * k, 0.01f);
    EXPECT_NEAR(f.band->localPosition.x, 300 * k, 0.01f);
    // The popup shrinks until 1600 units fit the safe height; its panel stays centred.
    const float fit = std::min(1.0f, (safeTop - safeBottom) / 1600);
    EXPECT_FLOAT_EQ(f.popup->localScale.y, fit);
    EXPECT_NEAR(Rect(f.panel).Height(), 1480 * fit, 0.01f);
    EXPECT_LE(Rect(f.panel).y1, safeTop);
    EXPECT_GE(Rect(f.panel).y0, safeBottom);
  }
  // Laid out for the authored canvas again: the scene as authored.
  LayoutCanvas(f.scene, 1920, 0, 0);
  EXPECT_FLOAT_EQ(f.top->localPosition.y, 800);
  EXPECT_FLOAT_EQ(f.bottom->localPosition.y, -850);
  EXPECT_FLOAT_EQ(f.stretch->size.y, 1040);
  EXPECT_FLOAT_EQ(f.stretch->localPosition.y, -40);
  EXPECT_FLOAT_EQ(f.band->localScale.x, 1);
  EXPECT_FLOAT_EQ(f.band->localPosition.y, 200);
  EXPECT_FLOAT_EQ(f.popup->localScale.x, 1);
  EXPECT_FLOAT_EQ(f.backdrop->size.x, 1080);
  EXPECT_FLOAT_EQ(f.list->size.y, 1200);
  ForgetCanvasLayout();
  EXPECT_FLOAT_EQ(LastCanvasLayout().height, 1920);
}

// A list that grows or shrinks keeps its content's top at its own top, and
// the scroll offset while the content still reaches.
TEST(AnchorTest, AResizedListKeepsItsContentAtItsTop) {
  Fixture f;
  LayoutCanvas(f.scene, 1920, 0, 0);
  const float gap = Rect(f.list).y1 - f.content->position().y;  // the content's top under the view's
  f.scroll->ScrollTo(500);
  for (float h : {2400.0f, 1440.0f, 2520.0f}) {
    SCOPED_TRACE(h);
    LayoutCanvas(f.scene, h, 0, 0);
    EXPECT_FLOAT_EQ(f.scroll->offset(), 500);
    EXPECT_NEAR(Rect(f.list).y1 - f.content->position().y, gap - 500, 0.01f);
  }
  // Scrolled to the end on a short canvas: a taller view shows more, the
  // offset comes down to what the content allows.
  LayoutCanvas(f.scene, 1440, 0, 0);
  f.scroll->ScrollTo(1e6f);
  const float shortMax = f.scroll->offset();
  LayoutCanvas(f.scene, 2520, 0, 0);
  EXPECT_LT(f.scroll->offset(), shortMax);
  EXPECT_FLOAT_EQ(f.scroll->offset(), f.scroll->MaxOffset());
}

// Chrome (a header, a help row) shrinks with a canvas shorter than the
// authored one, about a line 60 units inside the edge it keeps to, and what
// stretches between them takes the room; at the authored height and taller
// it is as authored, to the bit, also after a short canvas.
TEST(AnchorTest, ChromeShrinksOnAShortCanvasAndTheMiddleTakesTheRoom) {
  EXPECT_EQ(ChromeScale(1920), 1.0f);
  EXPECT_EQ(ChromeScale(2520), 1.0f);
  EXPECT_FLOAT_EQ(ChromeScale(1680), 0.875f);
  EXPECT_FLOAT_EQ(ChromeScale(1440), 0.75f);
  EXPECT_FLOAT_EQ(ChromeScale(900), kMinChromeScale);
  EXPECT_EQ(ChromeScale(std::numeric_limits<float>::quiet_NaN()), 1.0f);

  Fixture f;
  for (SceneObject* o : {f.top, f.bottom, f.stretch, f.band}) o->GetComponent<Anchor>()->chrome = true;
  struct Case {
    float height, safeTop, safeBottom;
  };
  const Case cases[] = {{1920, 0, 0}, {2520, 0, 0}, {1680, 0, 0}, {1440, 0, 0}, {1440, 80, 40}, {1920, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + " with " + std::to_string(c.safeTop) + "/" + std::to_string(c.safeBottom));
    LayoutCanvas(f.scene, c.height, c.safeTop, c.safeBottom);
    const float k = ChromeScale(c.height);
    const float safeTop = c.height / 2 - c.safeTop, safeBottom = -c.height / 2 + c.safeBottom;
    // Scaled about the middle of a line 60 units inside its edge, its
    // distance from that line included: the top one (110 from its edge) comes
    // nearer, the bottom one (25 from its edge) goes a little further.
    const auto d = [k](float authored) { return 60 + (authored - 60) * k; };
    EXPECT_FLOAT_EQ(f.top->localScale.x, k);
    EXPECT_FLOAT_EQ(f.top->localScale.y, k);
    EXPECT_NEAR(Rect(f.top).y1, safeTop - d(110), 0.01f);
    EXPECT_NEAR(Rect(f.top).y0, safeTop - d(210), 0.01f);
    EXPECT_NEAR(Rect(f.top).Width(), 200 * k, 0.01f);
    EXPECT_NEAR(f.top->localPosition.x, 100 * k, 0.01f);
    EXPECT_NEAR(Rect(f.bottom).y0, safeBottom + d(25), 0.01f);
    EXPECT_NEAR(Rect(f.bottom).Height(), 170 * k, 0.01f);
    if (k < 1) {
      EXPECT_LT(d(110), 110);
      EXPECT_GT(d(25), 25);
    }
    // The middle keeps the shrunk distances and so gets what the chrome left.
    EXPECT_NEAR(Rect(f.stretch).y1, safeTop - d(480), 0.01f);
    EXPECT_NEAR(Rect(f.stretch).y0, safeBottom + d(400), 0.01f);
    EXPECT_NEAR(Rect(f.stretch).Width(), 1000, 0.01f);
    // A band between chrome: its edges' distances shrink alike.
    const float lo = safeBottom + d(460), hi = safeTop - d(460);
    const float bandScale = std::min(1.0f, (hi - lo) / 1000);
    EXPECT_NEAR(f.band->localScale.x, bandScale, 1e-5f);
    EXPECT_NEAR(f.band->localPosition.y, (lo + hi) / 2 + 200 * bandScale, 0.01f);
  }
  // The last case is the authored canvas again: every value as authored.
  EXPECT_EQ(f.top->localPosition.x, 100);
  EXPECT_EQ(f.top->localPosition.y, 800);
  EXPECT_EQ(f.top->localScale.x, 1);
  EXPECT_EQ(f.bottom->localPosition.y, -850);
  EXPECT_EQ(f.bottom->localScale.y, 1);
  EXPECT_EQ(f.stretch->size.y, 1040);
  EXPECT_EQ(f.stretch->localPosition.y, -40);
  EXPECT_EQ(f.band->localScale.x, 1);
  EXPECT_EQ(f.band->localPosition.y, 200);
  ForgetCanvasLayout();
}
