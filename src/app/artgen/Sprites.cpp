/*
 * Draws the game's artwork in code, from buttons and tiles to backgrounds, logo and app icon.
 * Small builders return signed distance functions, combinators join, cut, move or turn them, and
 * the sprite routines paint the results onto a canvas from back to front, so the order of the
 * calls decides what covers what. AllSprites gathers names, sizes, slice widths and drawing
 * functions in a list; building it paints nothing, as the drawing happens when a caller runs an
 * entry on a canvas. The palette constants are the shared state, and they are read-only. The
 * logo's text also needs SDL_ttf to be initialised before its entry runs.
 */
#include "app/artgen/Sprites.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace art {
namespace {

constexpr float kPi = static_cast<float>(M_PI);

// The palette: warm primary, teal secondary, a cool neutral, gold and greys.
const Col kPrimary = Hex(0xFF8A3D);
const Col kSecondary = Hex(0x2BB5A5);
const Col kNeutral = Hex(0x8E88A8);
const Col kGold = Hex(0xFFC83D);
const Col kWarmGrey = Hex(0xC9C3B8);
const Col kInk = Hex(0x2D2A32);
const Col kWhite = Hex(0xFFFFFF);
const Col kRed = Hex(0xF2545B);
const Col kCream = Hex(0xFFFBF3);

// Turns a point about (cx, cy) by `ang` radians. As y points down, a positive angle turns
// clockwise on screen: a point to the right of the centre, turned by kPi / 2, lands below it.
V2 Rotate(float x, float y, float cx, float cy, float ang) {
  const float c = std::cos(ang), s = std::sin(ang);
  const float dx = x - cx, dy = y - cy;
  return {cx + dx * c - dy * s, cy + dx * s + dy * c};
}

// The smaller distance wins, so a point inside either shape is inside the result. Both operands
// are captured by value, here and in the combinators below, so a returned shape owns its parts and
// can outlive the locals it was built from.
Sdf Union(Sdf a, Sdf b) {
  return [a, b](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
// Negating b turns it inside out. A point 3 px deep in a and 1 px deep in b gives max(-3, 1) = 1,
// which is outside: the hole.
Sdf Minus(Sdf a, Sdf b) {
  return [a, b](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
// A point must be inside both shapes. Either operand may be a plain half-plane such as y - limit,
// which is how the gloss areas below are cut off at a height.
Sdf Intersect(Sdf a, Sdf b) {
  return [a, b](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
// Positive d grows the shape and negative d shrinks it: a point 2 px outside reads 2, and with d =
// 3 it becomes -1, inside.
Sdf Offset(Sdf a, float d) {
  return [a, d](float x, float y) { return a(x, y) - d; };
}
// A stroke centred on the border of a, 2 * half wide. To keep the whole stroke within a shape,
// shrink the shape first: Ring(Offset(body, -3), 1.5f) covers the band from 1.5 to 4.5 px inside
// the border.
Sdf Ring(Sdf a, float half) {
  return [a, half](float x, float y) { return std::fabs(a(x, y)) - half; };
}
// The shape moves by (dx, dy) because the query point is moved back by the same amount; positive
// dy goes down.
Sdf Moved(Sdf a, float dx, float dy) {
  return [a, dx, dy](float x, float y) { return a(x - dx, y - dy); };
}
// Turns the query point back by `ang`, which makes the shape appear turned forward, clockwise for
// positive angles. A rotation keeps distances, so the soft edge stays one pixel wide.
Sdf Rotated(Sdf a, float cx, float cy, float ang) {
  return [a, cx, cy, ang](float x, float y) {
    const V2 p = Rotate(x, y, cx, cy, -ang);
    return a(p.x, p.y);
  };
}
Sdf Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return SdCircle(x, y, cx, cy, r); };
}
Sdf Ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) { return SdEllipse(x, y, cx, cy, rx, ry); };
}
Sdf Box(float cx, float cy, float hw, float hh, float r) {
  return [=](float x, float y) { return SdRoundRect(x, y, cx, cy, hw, hh, r); };
}
// The distance to the segment less r gives round ends, so the stroke reaches r beyond both a and
// b. Strokes that share an end point therefore join without a notch.
Sdf Capsule(V2 a, V2 b, float r) {
  return [=](float x, float y) { return SdSegment(x, y, a, b) - r; };
}
// `round` is added outside the given points: the outline grows by that much on all sides while its
// corners become round. The closure takes over the point list, so temporaries can be passed in.
Sdf Poly(std::vector<V2> pts, float round = 0) {
  return [pts = std::move(pts), round](float x, float y) { return SdPolygon(x, y, pts) - round; };
}
// The part of a ring between two angles (radians, 0 = right, clockwise as y points down).
Sdf Arc(float cx, float cy, float r, float half, float a0, float a1) {
  // Expects a0 <= a1; otherwise the half span is negative and no angle falls within it. The range
  // -kPi..0 is the upper half of the circle, which the lock's shackle and the bag's handle use.
  return [=](float x, float y) {
    float ang = std::atan2(y - cy, x - cx);
    const float mid = (a0 + a1) / 2, span = (a1 - a0) / 2;
    // The wrap into -pi..pi matters where atan2 jumps, at the left of the circle: an angle of 3.1
    // against a middle of -3.1 differs by 6.2, which wraps to about -0.08, so the two count as
    // neighbours.
    float d = std::remainder(ang - mid, 2 * kPi);
    if (std::fabs(d) <= span) return std::fabs(std::hypot(x - cx, y - cy) - r) - half;
    // Past the span, the sign of d picks the nearer end, and the distance to a disc of radius
    // `half` there gives the arc a round cap.
    const float e = d > 0 ? mid + span : mid - span;
    const V2 end{cx + r * std::cos(e), cy + r * std::sin(e)};
    return std::hypot(x - end.x, y - end.y) - half;
  };
}

// A raised shape: a soft shadow, a darker lower edge, a face with a vertical
// gradient and a gloss over its upper part.
void Raised(Canvas& c, const Sdf& shape, float top, float bottom, Col base, float edge, float shadow = 1.0f) {
  // `top` and `bottom` are the vertical limits used for shading; they do not clip the shape.
  // `shadow` scales the shadow's alpha, so 0.6 gives 0.28 * 0.6 = 0.168, and zero or less skips
  // the blur altogether.
  if (shadow > 0) c.Shadow(shape, 0, edge * 0.6f, edge * 0.9f, 0.28f * shadow);
  // The dark base covers the full shape; the face painted next leaves a strip of it showing along
  // the lower border.
  c.Fill(shape, Shade(base, 0.72f));
  // Reading the shape `edge` pixels further down moves the whole face up by `edge`, top included.
  // Callers that need the face to stay within a margin must allow for this in the shape they pass.
  const Sdf face = [shape, edge](float x, float y) { return shape(x, y + edge); };
  c.Fill(face, VGrad(Shade(base, 1.14f), base, top, bottom - edge));
  const float h = bottom - top;
  // The face is shrunk a little and then cut by a half-plane at 42 % of the height. With top 10
  // and bottom 146 the cut is at 10 + 136 * 0.42, about y = 67.
  const Sdf gloss = Intersect(Offset(face, -edge * 0.45f), [=](float, float y) { return y - (top + h * 0.42f); });
  // The white has faded from 0.30 to 0.04 by the time it reaches the cut, so the gloss ends
  // without a visible line.
  c.Fill(gloss, VGrad(WithAlpha(kWhite, 0.30f), WithAlpha(kWhite, 0.04f), top, top + h * 0.42f));
}

// A white glyph with a soft darker shadow under it, for icons on coloured buttons.
void Glyph(Canvas& c, const Sdf& shape, float s, Col col = kWhite) {
  // Both the drop and the blur follow the glyph size, so an icon keeps its look at other sprite
  // sizes. The tint is a dark brown instead of the default black.
  c.Shadow(shape, 0, s * 0.05f, s * 0.05f, 0.30f, Hex(0x3A2A20));
  c.Fill(shape, col);
}

// ---- glyphs, centred at (x, y), half size s ----
Sdf GPause(float x, float y, float s) {
  return Union(Box(x - s * 0.32f, y, s * 0.16f, s * 0.62f, s * 0.1f), Box(x + s * 0.32f, y, s * 0.16f, s * 0.62f, s * 0.1f));
}
// The triangle is pushed right of x on purpose: its corners average -0.06 s, so its weight sits
// near the centre although its bounding box is centred at +0.10 s.
Sdf GPlay(float x, float y, float s) {
  return Poly({{x - s * 0.38f, y - s * 0.55f}, {x + s * 0.58f, y}, {x - s * 0.38f, y + s * 0.55f}}, s * 0.1f);
}
Sdf GClose(float x, float y, float s) {
  const float d = s * 0.5f, t = s * 0.15f;
  return Union(Capsule({x - d, y - d}, {x + d, y + d}, t), Capsule({x - d, y + d}, {x + d, y - d}, t));
}
// Three strokes meet in the point (x - 0.5 s, y); moving the tip means changing it in all three.
Sdf GBack(float x, float y, float s) {
  const float t = s * 0.15f;
  return Union(Union(Capsule({x - s * 0.5f, y}, {x - s * 0.05f, y - s * 0.48f}, t),
                     Capsule({x - s * 0.5f, y}, {x - s * 0.05f, y + s * 0.48f}, t)),
               Capsule({x - s * 0.5f, y}, {x + s * 0.55f, y}, t));
}
Sdf GSettings(float x, float y, float s) {
  // The teeth reach from 0.40 s to 0.72 s from the centre, so they start inside this hub of 0.46 s
  // and no gap opens between them. They are turned about the hub's centre, not their own.
  Sdf gear = Circle(x, y, s * 0.46f);
  for (int i = 0; i < 8; ++i)
    gear = Union(gear, Rotated(Box(x, y - s * 0.56f, s * 0.13f, s * 0.16f, s * 0.05f), x, y, i * kPi / 4));
  return Minus(gear, Circle(x, y, s * 0.2f));
}
// The box ends at -0.34 s and the cone starts at -0.4 s; the overlap keeps the two parts one
// outline.
Sdf GSpeaker(float x, float y, float s) {
  return Union(Box(x - s * 0.5f, y, s * 0.16f, s * 0.2f, s * 0.05f),
               Poly({{x - s * 0.4f, y - s * 0.2f}, {x - s * 0.02f, y - s * 0.52f}, {x - s * 0.02f, y + s * 0.52f},
                     {x - s * 0.4f, y + s * 0.2f}},
                    s * 0.05f));
}
// The two waves are arcs about the cone's wide side, opening to the right by roughly 46 and 49
// degrees each way from the axis.
Sdf GSoundOn(float x, float y, float s) {
  const float t = s * 0.075f;
  return Union(GSpeaker(x, y, s), Union(Arc(x - s * 0.02f, y, s * 0.3f, t, -0.8f, 0.8f),
                                        Arc(x - s * 0.02f, y, s * 0.55f, t, -0.85f, 0.85f)));
}
// Just the cross, placed in the free space right of the speaker; the sound-off button joins it
// with GSpeaker.
Sdf GMute(float x, float y, float s) {
  const float t = s * 0.09f;
  return Union(Capsule({x + s * 0.2f, y - s * 0.22f}, {x + s * 0.62f, y + s * 0.22f}, t),
               Capsule({x + s * 0.2f, y + s * 0.22f}, {x + s * 0.62f, y - s * 0.22f}, t));
}
Sdf GNote(float x, float y, float s) {
  const float t = s * 0.07f;
  Sdf heads = Union(Rotated(Ellipse(x - s * 0.32f, y + s * 0.42f, s * 0.2f, s * 0.15f), x - s * 0.32f, y + s * 0.42f, -0.4f),
                    Rotated(Ellipse(x + s * 0.38f, y + s * 0.3f, s * 0.2f, s * 0.15f), x + s * 0.38f, y + s * 0.3f, -0.4f));
  Sdf stems = Union(Capsule({x - s * 0.15f, y + s * 0.4f}, {x - s * 0.15f, y - s * 0.42f}, t),
                    Capsule({x + s * 0.55f, y + s * 0.28f}, {x + s * 0.55f, y - s * 0.54f}, t));
  // The beam's ends are widened by t, the stems' half width, so it reaches their outer sides
  // instead of stopping at their centre lines.
  Sdf beam = Poly({{x - s * 0.15f - t, y - s * 0.36f}, {x + s * 0.55f + t, y - s * 0.6f},
                   {x + s * 0.55f + t, y - s * 0.38f}, {x - s * 0.15f - t, y - s * 0.14f}});
  return Union(Union(heads, stems), beam);
}
// For the music-off button a copy of this stroke, 0.1 s wider on both sides, is cut out of the
// note before the stroke itself is added. That leaves a clear gap, without which white on white
// would merge.
Sdf GSlash(float x, float y, float s) {
  return Capsule({x - s * 0.62f, y - s * 0.62f}, {x + s * 0.62f, y + s * 0.62f}, s * 0.09f);
}
Sdf GCart(float x, float y, float s) {
  // A shopping bag: body and handle.
  Sdf body = Poly({{x - s * 0.52f, y - s * 0.2f}, {x + s * 0.52f, y - s * 0.2f}, {x + s * 0.44f, y + s * 0.6f},
                   {x - s * 0.44f, y + s * 0.6f}},
                  s * 0.06f);
  // The arc is centred on the body's upper edge, so the handle's ends meet the bag there. The
  // holes below use the same 0.27 s to the side and must move with it.
  Sdf handle = Arc(x, y - s * 0.2f, s * 0.27f, s * 0.075f, -kPi, 0);
  Sdf holes = Union(Circle(x - s * 0.27f, y - s * 0.02f, s * 0.065f), Circle(x + s * 0.27f, y - s * 0.02f, s * 0.065f));
  return Union(Minus(body, holes), handle);
}
Sdf GMagnifier(float x, float y, float s) {
  // The handle starts about 0.40 s from the lens centre, within the rim's band of 0.26 s to 0.46
  // s, so it is attached without showing inside the lens.
  return Union(Ring(Circle(x - s * 0.12f, y - s * 0.12f, s * 0.36f), s * 0.1f),
               Capsule({x + s * 0.16f, y + s * 0.16f}, {x + s * 0.55f, y + s * 0.55f}, s * 0.14f));
}
Sdf GShuffle(float x, float y, float s) {
  const float t = s * 0.09f;
  // An arrow head with its base at hx, pointing right for dir = 1 and left for -1. It captures by
  // reference but runs at once, and Poly receives computed points, so the returned shape keeps no
  // reference to these locals.
  auto head = [&](float hx, float hy, float dir) {
    return Poly({{hx, hy - s * 0.2f}, {hx + dir * s * 0.26f, hy}, {hx, hy + s * 0.2f}}, s * 0.03f);
  };
  // One path rises from lower left to upper right; b is the same path mirrored in y. The heads
  // start at 0.34 s, a little before the shafts end at 0.36 s, so they overlap.
  Sdf a = Union(Union(Capsule({x - s * 0.6f, y + s * 0.32f}, {x - s * 0.25f, y + s * 0.32f}, t),
                      Capsule({x - s * 0.25f, y + s * 0.32f}, {x + s * 0.2f, y - s * 0.32f}, t)),
                Union(Capsule({x + s * 0.2f, y - s * 0.32f}, {x + s * 0.36f, y - s * 0.32f}, t),
                      head(x + s * 0.34f, y - s * 0.32f, 1)));
  Sdf b = Union(Union(Capsule({x - s * 0.6f, y - s * 0.32f}, {x - s * 0.25f, y - s * 0.32f}, t),
                      Capsule({x - s * 0.25f, y - s * 0.32f}, {x + s * 0.2f, y + s * 0.32f}, t)),
                Union(Capsule({x + s * 0.2f, y + s * 0.32f}, {x + s * 0.36f, y + s * 0.32f}, t),
                      head(x + s * 0.34f, y + s * 0.32f, 1)));
  return Union(a, b);
}
// Four long tips at r alternate with four notches at 0.22 r on both axes. The rounding adds 0.04 r
// beyond the tips, which counts when placing one near a border.
Sdf GSparkle(float x, float y, float r) {
  return Poly({{x, y - r}, {x + r * 0.22f, y - r * 0.22f}, {x + r, y}, {x + r * 0.22f, y + r * 0.22f}, {x, y + r},
               {x - r * 0.22f, y + r * 0.22f}, {x - r, y}, {x - r * 0.22f, y - r * 0.22f}},
              r * 0.04f);
}
Sdf GLandscape(float x, float y, float s) {
  // The stroke's inner side falls at 0.54 s by 0.40 s, exactly the size of `inner`, so the hills
  // clipped by that box touch the frame.
  Sdf frame = Ring(Box(x, y, s * 0.6f, s * 0.46f, s * 0.1f), s * 0.06f);
  Sdf inner = Box(x, y, s * 0.54f, s * 0.4f, s * 0.06f);
  Sdf hills = Intersect(inner, Union(Poly({{x - s * 0.55f, y + s * 0.42f}, {x - s * 0.15f, y - s * 0.1f}, {x + s * 0.2f, y + s * 0.42f}}),
                                     Poly({{x - s * 0.05f, y + s * 0.42f}, {x + s * 0.25f, y + s * 0.05f}, {x + s * 0.6f, y + s * 0.42f}})));
  return Union(Union(frame, hills), Circle(x + s * 0.25f, y - s * 0.17f, s * 0.1f));
}
Sdf GVideo(float x, float y, float s) {
  return Union(Box(x - s * 0.12f, y, s * 0.44f, s * 0.32f, s * 0.1f),
               Poly({{x + s * 0.26f, y - s * 0.04f}, {x + s * 0.62f, y - s * 0.28f}, {x + s * 0.62f, y + s * 0.28f},
                     {x + s * 0.26f, y + s * 0.04f}},
                    s * 0.04f));
}
Sdf GPair(float x, float y, float s) {
  // Two matching tiles flying apart with sparkles: a pair taken away.
  auto card = [&](float cx, float cy, float ang) {
    // Body and star hole are built upright and then turned together, so the mark stays aligned
    // with its card. The opposite angles used below lean the tops of the two cards outwards.
    const Sdf body = Box(cx, cy, s * 0.3f, s * 0.36f, s * 0.09f);
    const Sdf mark = Poly(StarPoints(cx, cy, s * 0.17f, s * 0.075f), s * 0.015f);
    return Rotated(Minus(body, mark), cx, cy, ang);
  };
  return Union(Union(card(x - s * 0.34f, y + s * 0.2f, -0.3f), card(x + s * 0.34f, y + s * 0.2f, 0.3f)),
               Union(GSparkle(x, y - s * 0.45f, s * 0.24f), Union(GSparkle(x - s * 0.55f, y - s * 0.52f, s * 0.12f),
                                                                  GSparkle(x + s * 0.56f, y - s * 0.56f, s * 0.14f))));
}

// ---- the sprites ----
void RoundButton(Canvas& c, Col base, const Sdf* glyph) {
  // Assumes a square canvas, since the width alone sets the layout. All sizes are parts of it.
  const float w = static_cast<float>(c.w());
  const float m = w * 0.06f, edge = w * 0.05f;
  const float r = (w - 2 * m) / 2;
  // The circle is lowered and made smaller to allow for Raised moving the face up. At w = 160 the
  // base spans y 15.7 to 148.5 and the face 7.7 to 140.5.
  Raised(c, Circle(w / 2, w / 2 - m * 0.2f + edge * 0.5f, r - edge * 0.5f), m, w - m, base, edge);
  // A null glyph leaves the button plain, as for btn_round. The pointer is used during this call
  // and not kept, so a caller's local shape is enough.
  if (glyph) Glyph(c, *glyph, w * 0.3f);
}

void WideButton(Canvas& c, Col base) {
  const float w = static_cast<float>(c.w()), h = static_cast<float>(c.h());
  // Fixed pixels, tied to the 256 x 128 sprites with a slice of 56: the side starts at x = 6 and
  // its corner of 46 ends at x = 52, within the slice, so stretching the middle does not distort
  // the corner's width.
  const float m = 6, edge = 10;
  Raised(c, Box(w / 2, h / 2 - 2, w / 2 - m, h / 2 - m - 2, 46), m, h - m - 4, base, edge);
}

void Panel(Canvas& c, Col top, Col bottom, Col rim, float shadow) {
  const float w = static_cast<float>(c.w()), h = static_cast<float>(c.h());
  // The body keeps 12 px free at the top and sides but 20 at the bottom, as the shadow falls 6 px
  // down. The corners end at 12 + 40 = 52, inside the panels' slice of 64.
  const Sdf body = Box(w / 2, h / 2 - 4, w / 2 - 12, h / 2 - 16, 40);
  if (shadow > 0) c.Shadow(body, 0, 6, 10, shadow);
  c.Fill(body, VGrad(top, bottom, 12, h - 20));
  c.Fill(Ring(Offset(body, -3), 1.5f), rim, 0.8f);
}

void TileCard(Canvas& c) {
  const float w = static_cast<float>(c.w());
  const float m = w * 0.04f, edge = w * 0.045f, r = w * 0.12f;
  const Sdf card = Box(w / 2, w / 2, w / 2 - m, w / 2 - m, r);
  c.Shadow(card, 0, edge * 0.7f, edge * 0.8f, 0.22f);
  c.Fill(card, Hex(0xD9CBB4));
  // Lowering the half height by edge / 2 and moving up by the same amount keeps the top in place
  // and lifts the bottom by `edge`. At w = 160 the card spans 6.4 to 153.6 and the face 6.4 to
  // 146.4.
  const Sdf face = Moved(Box(w / 2, w / 2, w / 2 - m, w / 2 - m - edge / 2, r), 0, -edge / 2);
  c.Fill(face, VGrad(kWhite, Hex(0xF6EEDF), m, w - m - edge));
  c.Fill(Ring(Offset(face, -2), 1.2f), WithAlpha(kWhite, 1), 0.9f);
}

void StarSprite(Canvas& c, Col base, bool lit) {
  const float w = static_cast<float>(c.w());
  // A star with one point up reaches its full radius above the centre but about 0.81 of it below,
  // so the centre sits under the middle. With the rounding, this leaves about 0.08 w free above
  // and 0.10 w below.
  const float cx = w / 2, cy = w * 0.53f;
  const Sdf star = Poly(StarPoints(cx, cy, w * 0.40f, w * 0.19f), w * 0.05f);
  c.Shadow(star, 0, w * 0.03f, w * 0.03f, lit ? 0.3f : 0.15f);
  c.Fill(star, Shade(base, 0.78f));
  // The inset leaves a rim of the darker fill around the star.
  const Sdf inner = Offset(star, -w * 0.045f);
  c.Fill(inner, VGrad(Shade(base, lit ? 1.28f : 1.1f), base, cy - w * 0.4f, cy + w * 0.3f));
  // Facets: the upper left half a little lighter.
  const Sdf facet = Intersect(inner, [=](float x, float y) { return (x - cx) * 0.5f + (y - cy); });
  // The facet is the side of a sloping line through the centre where (x - cx) / 2 + (y - cy) is
  // negative, clipped to the inner star so the rim keeps its colour.
  c.Fill(facet, WithAlpha(kWhite, lit ? 0.22f : 0.12f));
  if (lit) c.Fill(Circle(cx - w * 0.12f, cy - w * 0.12f, w * 0.04f), WithAlpha(kWhite, 0.8f));
}

void Coin(Canvas& c) {
  const float w = static_cast<float>(c.w());
  const float cx = w / 2, cy = w / 2;
  const float r = w * 0.44f;
  c.Shadow(Circle(cx, cy, r), 0, w * 0.03f, w * 0.03f, 0.28f);
  c.Fill(Circle(cx, cy, r), Hex(0xC98A12));
  // The face is smaller and also moved up, which makes the rim heavier below. At w = 128 about 0.3
  // px of rim shows at the top and 4.2 px at the bottom.
  c.Fill(Circle(cx, cy - w * 0.015f, r * 0.96f), VGrad(Hex(0xFFE07A), Hex(0xE9A92A), cy - r, cy + r));
  c.Fill(Ring(Circle(cx, cy - w * 0.01f, r * 0.74f), w * 0.018f), Hex(0xD2931A), 0.9f);
  const Sdf star = Poly(StarPoints(cx, cy - w * 0.01f, r * 0.46f, r * 0.21f), w * 0.02f);
  // The dark copy, slightly lower, has to come before the star: what remains visible under it
  // makes the star look embossed.
  c.Fill(Moved(star, 0, w * 0.012f), Hex(0xC98A12), 0.8f);
  c.Fill(star, Hex(0xFFF0B0));
  c.Fill(Intersect(Circle(cx, cy, r * 0.9f), Circle(cx - r * 0.35f, cy - r * 0.45f, r * 0.55f)),
         WithAlpha(kWhite, 0.25f));
}

void Lock(Canvas& c) {
  const float w = static_cast<float>(c.w());
  const float cx = w / 2;
  const Sdf shackle = Arc(cx, w * 0.42f, w * 0.2f, w * 0.07f, -kPi, 0);
  // The legs start where the half ring ends and use the same stroke, so the shackle is one
  // continuous shape. Their lower ends are covered by the body, which must be painted later.
  const Sdf legs = Union(Capsule({cx - w * 0.2f, w * 0.42f}, {cx - w * 0.2f, w * 0.55f}, w * 0.07f),
                         Capsule({cx + w * 0.2f, w * 0.42f}, {cx + w * 0.2f, w * 0.55f}, w * 0.07f));
  const Sdf sh = Union(shackle, legs);
  c.Shadow(sh, 0, w * 0.02f, w * 0.02f, 0.3f);
  c.Fill(sh, Hex(0x5F6578));
  c.Fill(Offset(sh, -w * 0.018f), VGrad(Hex(0xD5D9E4), Hex(0x8A90A4), w * 0.15f, w * 0.55f));
  const Sdf body = Box(cx, w * 0.66f, w * 0.32f, w * 0.24f, w * 0.08f);
  Raised(c, body, w * 0.42f, w * 0.9f, Hex(0xF4B63A), w * 0.04f);
  const Sdf hole = Union(Circle(cx, w * 0.62f, w * 0.065f), Poly({{cx - w * 0.035f, w * 0.63f}, {cx + w * 0.035f, w * 0.63f},
                                                                   {cx + w * 0.05f, w * 0.76f}, {cx - w * 0.05f, w * 0.76f}},
                                                                  w * 0.01f));
  c.Fill(hole, Hex(0x6B4512));
}

void ClockSprite(Canvas& c) {
  const float w = static_cast<float>(c.w());
  const float cx = w / 2, cy = w * 0.55f, r = w * 0.36f;
  const Sdf crown = Union(Box(cx, w * 0.12f, w * 0.09f, w * 0.05f, w * 0.03f), Box(cx, w * 0.17f, w * 0.04f, w * 0.04f, 0));
  const Sdf ears = Union(Rotated(Box(cx - r * 0.82f, cy - r * 0.82f, w * 0.06f, w * 0.035f, w * 0.02f), cx - r * 0.82f,
                                 cy - r * 0.82f, -kPi / 4),
                         Rotated(Box(cx + r * 0.82f, cy - r * 0.82f, w * 0.06f, w * 0.035f, w * 0.02f), cx + r * 0.82f,
                                 cy - r * 0.82f, kPi / 4));
  const Sdf all = Union(Union(crown, ears), Circle(cx, cy, r));
  // One shadow for the joined outline; separate shadows would add up to darker patches where the
  // parts overlap.
  c.Shadow(all, 0, w * 0.03f, w * 0.03f, 0.28f);
  // Painted before the clock body, so the disc hides the inner ends of the crown and ears.
  c.Fill(Union(crown, ears), Hex(0x1E8C80));
  c.Fill(Circle(cx, cy, r), VGrad(Shade(kSecondary, 1.15f), Shade(kSecondary, 0.85f), cy - r, cy + r));
  c.Fill(Circle(cx, cy, r * 0.78f), VGrad(kWhite, Hex(0xEFF6F4), cy - r, cy + r));
  for (int i = 0; i < 12; ++i) {
    // Starts at twelve o'clock and goes clockwise in steps of 30 degrees; every third mark is the
    // larger one for the quarter hours.
    const V2 a = Rotate(cx, cy - r * 0.66f, cx, cy, i * kPi / 6);
    c.Fill(Circle(a.x, a.y, w * (i % 3 == 0 ? 0.022f : 0.012f)), Hex(0x8A8494));
  }
  c.Fill(Union(Capsule({cx, cy}, {cx, cy - r * 0.55f}, w * 0.03f), Capsule({cx, cy}, {cx + r * 0.38f, cy + r * 0.1f}, w * 0.03f)),
         kInk);
  c.Fill(Circle(cx, cy, w * 0.04f), kRed);
}

void Bomb(Canvas& c) {
  const float w = static_cast<float>(c.w());
  const float cx = w * 0.46f, cy = w * 0.58f, r = w * 0.32f;
  const Sdf ball = Circle(cx, cy, r);
  const Sdf cap = Rotated(Box(cx + r * 0.55f, cy - r * 0.78f, w * 0.08f, w * 0.06f, w * 0.02f), cx + r * 0.55f, cy - r * 0.78f, 0.6f);
  c.Shadow(Union(ball, cap), 0, w * 0.03f, w * 0.03f, 0.3f);
  c.Fill(cap, VGrad(Hex(0x8A8FA3), Hex(0x4D5266), cy - r, cy - r * 0.5f));
  // The gradient is centred up and left of the ball, in the same direction as the highlight below,
  // so both suggest one light.
  c.Fill(ball, RadialGrad(Hex(0x5A5F78), Hex(0x1F2233), cx - r * 0.35f, cy - r * 0.35f, r * 1.5f));
  c.Fill(Rotated(Ellipse(cx - r * 0.38f, cy - r * 0.42f, r * 0.26f, r * 0.14f), cx - r * 0.38f, cy - r * 0.42f, -0.7f),
         WithAlpha(kWhite, 0.45f));
  const Sdf fuse = Arc(cx + r * 0.95f, cy - r * 0.95f, w * 0.12f, w * 0.022f, -kPi * 0.95f, -kPi * 0.35f);
  c.Fill(fuse, Hex(0xB07A45));
  // Recomputes the end of the fuse from the arc's centre, radius and end angle. These values must
  // match the ones in `fuse`, or the spark comes off the string.
  const V2 tip{cx + r * 0.95f + w * 0.12f * std::cos(-kPi * 0.35f), cy - r * 0.95f + w * 0.12f * std::sin(-kPi * 0.35f)};
  c.Glow(Circle(tip.x, tip.y, w * 0.04f), w * 0.05f, Hex(0xFFB020), 0.8f);
  c.Fill(Poly(StarPoints(tip.x, tip.y, w * 0.1f, w * 0.04f, 6), 0), Hex(0xFFB020));
  c.Fill(Circle(tip.x, tip.y, w * 0.035f), Hex(0xFFF4C0));
}

void Hammer(Canvas& c, float scale, float cx, float cy) {
  // `scale` shrinks the hammer but not cx and cy, which stay in canvas pixels. In the 64 px mark a
  // scale of 0.62 gives a hammer laid out as for a 39.7 px sprite.
  const float w = static_cast<float>(c.w()) * scale;
  const float ang = -kPi / 4;
  // All parts are laid out upright around (cx, cy) and turned about that same point, so they stay
  // assembled; the negative angle puts the head at the upper left.
  const Sdf handle = Rotated(Box(cx, cy + w * 0.12f, w * 0.06f, w * 0.34f, w * 0.05f), cx, cy, ang);
  const Sdf head = Rotated(Box(cx, cy - w * 0.24f, w * 0.3f, w * 0.12f, w * 0.04f), cx, cy, ang);
  const Sdf band = Rotated(Box(cx, cy - w * 0.08f, w * 0.08f, w * 0.04f, w * 0.02f), cx, cy, ang);
  c.Shadow(Union(handle, head), 0, w * 0.03f, w * 0.03f, 0.3f);
  c.Fill(handle, VGrad(Hex(0xD39A5A), Hex(0x9A6230), cy - w * 0.3f, cy + w * 0.4f));
  c.Fill(Ring(handle, 0.8f), Hex(0x7A4A22), 0.6f);
  c.Fill(head, VGrad(Hex(0xE6E9F2), Hex(0x8D93A8), cy - w * 0.45f, cy));
  c.Fill(Intersect(head, Offset(Rotated(Box(cx, cy - w * 0.3f, w * 0.3f, w * 0.04f, 0), cx, cy, ang), 0)),
         WithAlpha(kWhite, 0.45f));
  c.Fill(band, Hex(0x5B6075));
}

void Wheel(Canvas& c) {
  // All lengths derive from the width, which lets the same function draw the 768 px wheel and the
  // 192 px icon.
  const float w = static_cast<float>(c.w());
  const float cx = w / 2, cy = w / 2, r = w * 0.47f;
  // Colours in clockwise order starting with the slot at the top. The loops and angles below
  // assume eight slots of 45 degrees.
  static const uint32_t slots[8] = {0xFF8A3D, 0x2BB5A5, 0xFFC83D, 0xF26B8A, 0x8E7CE0, 0x6CCB5F, 0x4AA8F0, 0xF2545B};
  c.Shadow(Circle(cx, cy, r), 0, w * 0.015f, w * 0.02f, 0.3f);
  c.Fill(Circle(cx, cy, r), VGrad(Hex(0xFFD867), Hex(0xD99A1E), cy - r, cy + r));
  const float ri = r * 0.88f;
  for (int i = 0; i < 8; ++i) {
    // Slot i is centred i * 45 degrees clockwise from the top.
    const float a0 = -kPi / 2 + (i - 0.5f) * kPi / 4, a1 = a0 + kPi / 4;
    // Inside means within the inner circle and at most 22.5 degrees from the slot's middle.
    // Multiplying the angle's excess by the radius turns it into pixels: 0.01 rad at radius 300 is
    // 3 px. Without that the soft edge would change width along the slot.
    const Sdf wedge = [=](float x, float y) {
      const float d = SdCircle(x, y, cx, cy, ri);
      const float ang = std::atan2(y - cy, x - cx);
      const float mid = (a0 + a1) / 2;
      // Needed for the slot on the left, number 6, whose angles run past pi while atan2 starts
      // again at -pi.
      const float off = std::remainder(ang - mid, 2 * kPi);
      const float rr = std::hypot(x - cx, y - cy);
      const float side = (std::fabs(off) - kPi / 8) * rr;  // distance to the edge lines, roughly
      return std::max(d, side);
    };
    const Col col = Hex(slots[i]);
    c.Fill(wedge, RadialGrad(Shade(col, 1.2f), col, cx, cy, ri));
  }
  // A second loop, so that all slots are down before the dividers go on. In a single loop slot 7,
  // painted last, would cover half of the divider it shares with slot 0.
  for (int i = 0; i < 8; ++i) {
    const float a = -kPi / 2 + (i - 0.5f) * kPi / 4;
    c.Fill(Capsule({cx, cy}, {cx + ri * std::cos(a), cy + ri * std::sin(a)}, w * 0.006f), WithAlpha(kWhite, 0.9f));
    // The studs sit halfway across the gold band: a larger white one at the end of a divider, at
    // angle a, and a smaller one at the middle of the slot, at angle b.
    const float b = a + kPi / 8;
    const float br = (r + ri) / 2;
    c.Fill(Circle(cx + br * std::cos(a), cy + br * std::sin(a), w * 0.014f), kWhite);
    c.Fill(Circle(cx + br * std::cos(b), cy + br * std::sin(b), w * 0.01f), Hex(0xFFF4C0));
  }
  c.Fill(Ring(Circle(cx, cy, ri), w * 0.004f), Hex(0xB47A12));
  // Painted last to cover the centre, where all the dividers meet.
  Raised(c, Circle(cx, cy, w * 0.09f), cy - w * 0.09f, cy + w * 0.09f, kGold, w * 0.015f);
}

void WheelPointer(Canvas& c) {
  const float w = static_cast<float>(c.w()), h = static_cast<float>(c.h());
  const float cx = w / 2;
  // A disc with a triangle pointing down. At 128 x 160 the tip with its rounding reaches y = 149,
  // which leaves about 11 px for the shadow.
  const Sdf pin = Union(Circle(cx, h * 0.32f, w * 0.36f), Poly({{cx - w * 0.3f, h * 0.45f}, {cx + w * 0.3f, h * 0.45f}, {cx, h * 0.9f}}, w * 0.04f));
  c.Shadow(pin, 0, w * 0.04f, w * 0.04f, 0.3f);
  c.Fill(pin, Hex(0xB8322F));
  c.Fill(Offset(pin, -w * 0.05f), VGrad(Hex(0xFF7A6B), Hex(0xE0403A), 0, h));
  c.Fill(Circle(cx, h * 0.32f, w * 0.13f), VGrad(Hex(0xFFF4C0), kGold, h * 0.2f, h * 0.45f));
}

void Crate(Canvas& c) {
  const float w = static_cast<float>(c.w());
  const float m = w * 0.04f, edge = w * 0.05f;
  const Sdf box = Box(w / 2, w / 2, w / 2 - m, w / 2 - m, w * 0.06f);
  c.Shadow(box, 0, edge * 0.6f, edge, 0.3f);
  c.Fill(box, Hex(0x6E4424));
  const Sdf face = Moved(Box(w / 2, w / 2, w / 2 - m, w / 2 - m - edge / 2, w * 0.06f), 0, -edge / 2);
  c.Fill(face, VGrad(Hex(0xC98D52), Hex(0xA86C38), m, w - m));
  // Planks inside a frame, and one diagonal brace.
  const float in = w * 0.16f;
  // Centred on the raised face and not on the sprite, so the frame looks even. At w = 160 the
  // panel runs from y 25.6 to 126.4, and the two plank lines fall at 59.2 and 92.8.
  const Sdf inner = Box(w / 2, w / 2 - edge / 2, w / 2 - in, w / 2 - in - edge / 2, w * 0.02f);
  c.Fill(inner, VGrad(Hex(0xB57A43), Hex(0x94592A), in, w - in));
  for (int i = 1; i < 3; ++i) {
    const float y = in + (w - 2 * in - edge) * i / 3;
    // The line is made far wider than the panel, and the intersection trims it to fit.
    c.Fill(Intersect(inner, Box(w / 2, y, w, w * 0.008f, 0)), Hex(0x6E4424), 0.7f);
  }
  // The brace runs from lower left to upper right, cut to the panel grown by 2 px, so its ends lap
  // slightly over the frame.
  const Sdf brace = Intersect(Offset(inner, 2), Capsule({in, w - in - edge}, {w - in, in}, w * 0.07f));
  c.Fill(brace, VGrad(Hex(0xD79C60), Hex(0xB07A45), in, w - in));
  c.Fill(Ring(brace, 0.8f), Hex(0x6E4424), 0.7f);
  c.Fill(Ring(Offset(face, -w * 0.05f), w * 0.012f), Hex(0x6E4424), 0.5f);
  // The lower row of nails is raised by `edge` as well, to stay on the face and off the dark strip
  // below it.
  for (float nx : {m + w * 0.07f, w - m - w * 0.07f})
    for (float ny : {m + w * 0.07f, w - m - edge - w * 0.07f}) c.Fill(Circle(nx, ny, w * 0.022f), Hex(0x4A4A55));
}

void Burst(Canvas& c, Col outer, Col inner, int points, float spin) {
  const float w = static_cast<float>(c.w());
  const float cx = w / 2, cy = w / 2;
  c.Glow(Circle(cx, cy, w * 0.2f), w * 0.12f, outer, 0.6f);
  c.Fill(Poly(StarPoints(cx, cy, w * 0.42f, w * 0.2f, points, spin), w * 0.01f), outer, 0.9f);
  // Half a step of turn puts the inner points between the outer ones: with nine points the step is
  // 40 degrees and the shift 20.
  c.Fill(Poly(StarPoints(cx, cy, w * 0.28f, w * 0.14f, points, spin + kPi / points), w * 0.01f), inner);
  c.Fill(Circle(cx, cy, w * 0.1f), kWhite);
}

void Sparkles(Canvas& c) {
  const float w = static_cast<float>(c.w());
  const float cx = w / 2, cy = w / 2;
  c.Glow(Circle(cx, cy, w * 0.12f), w * 0.1f, kGold, 0.7f);
  c.Fill(Ring(Circle(cx, cy, w * 0.34f), w * 0.02f), WithAlpha(Hex(0xFFF0B0), 1), 0.8f);
  c.Fill(GSparkle(cx, cy, w * 0.28f), Hex(0xFFE27A));
  c.Fill(GSparkle(cx, cy, w * 0.16f), kWhite);
  for (int i = 0; i < 6; ++i) {
    // Six small sparkles 60 degrees apart, started 0.3 rad past the top so the ring does not look
    // aligned with the sprite's axes.
    const V2 p = Rotate(cx, cy - w * 0.4f, cx, cy, i * kPi / 3 + 0.3f);
    c.Fill(GSparkle(p.x, p.y, w * (i % 2 ? 0.06f : 0.09f)), i % 2 ? kWhite : Hex(0xFFD45A));
  }
}

// The rounded face's text centred at (cx, cy): a soft drop shadow, a thick
// outline of `outline` and the letters in `fill`.
void TextArt(Canvas& c, const std::string& font, const char* text, float px, float cx, float cy, Col outline,
             const Paint& fill) {
  // Without a font the text is left out and the canvas stays as it was. A font that cannot be
  // opened has the same effect plus a message on stderr; the caller gets no other sign of it.
  if (font.empty()) return;
  TTF_Font* f = TTF_OpenFont(font.c_str(), static_cast<int>(px));
  if (!f) {
    std::fprintf(stderr, "pathpair-artgen: cannot open font %s: %s\n", font.c_str(), TTF_GetError());
    return;
  }
  // Sets the outline on the shared font before rendering, so the two calls below do not affect
  // each other. Returns null if either step fails; the caller must free the result. RGBA32 is R,
  // G, B, A in memory on any byte order, as BlitMask reads it, and white text leaves the colour to
  // the paint.
  auto render = [&](int outlinePx) -> SDL_Surface* {
    TTF_SetFontOutline(f, outlinePx);
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text, SDL_Color{255, 255, 255, 255});
    SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(s);
    return rgba;
  };
  const int thick = std::max(2, static_cast<int>(px * 0.07f));
  SDL_Surface* rim = render(thick);
  SDL_Surface* body = render(0);
  // Draws both layers or neither, so a failed render cannot leave an outline without letters.
  if (rim && body) {
    // Centres each surface by its own size. The outlined one is larger, and this keeps the letters
    // in the middle of their rim.
    auto at = [&](SDL_Surface* s, float dy, const Paint& p, float opacity) {
      c.BlitMask(static_cast<const uint8_t*>(s->pixels), s->w, s->h, s->pitch, static_cast<int>(cx - s->w / 2.0f),
                 static_cast<int>(cy - s->h / 2.0f + dy), p, opacity);
    };
    // The shadow gets its own canvas because Blur works on everything a canvas holds; on `c` it
    // would smear the picture already there.
    Canvas shadow(c.w(), c.h());
    shadow.BlitMask(static_cast<const uint8_t*>(rim->pixels), rim->w, rim->h, rim->pitch,
                    static_cast<int>(cx - rim->w / 2.0f), static_cast<int>(cy - rim->h / 2.0f + px * 0.06f),
                    Solid(Hex(0x5A2A10)));
    shadow.Blur(std::max(1, static_cast<int>(px * 0.03f)));
    c.Over(shadow, 0.35f);
    at(rim, 0, VGrad(Shade(outline, 1.1f), Shade(outline, 0.8f), cy - px * 0.5f, cy + px * 0.5f), 1.0f);
    at(body, 0, fill, 1.0f);
  }
  // Reached on success and failure alike, since either surface may exist alone; SDL_FreeSurface
  // accepts null.
  SDL_FreeSurface(rim);
  SDL_FreeSurface(body);
  TTF_CloseFont(f);
}

// `line` is the path's half width as a part of s: the app icon wants a bolder one to read at 32 px.
void PairMotif(Canvas& c, float cx, float cy, float s, float line = 0.045f, Col pathColour = Hex(0xFFE27A)) {
  // Two tiles joined by a golden path with two turns: the game in one picture.
  const Sdf path = Union(Union(Capsule({cx - s * 0.55f, cy + s * 0.1f}, {cx - s * 0.55f, cy - s * 0.62f}, s * line),
                               Capsule({cx - s * 0.55f, cy - s * 0.62f}, {cx + s * 0.55f, cy - s * 0.62f}, s * line)),
                         Capsule({cx + s * 0.55f, cy - s * 0.62f}, {cx + s * 0.55f, cy + s * 0.1f}, s * line));
  c.Glow(path, s * 0.06f, Hex(0xFFF4C0), 0.7f);
  c.Fill(path, pathColour);
  // The cards come after the path and hide its lower ends: a card's top is at cy - 0.06 s, while
  // the path runs on to cy + 0.1 s.
  for (float dx : {-0.55f, 0.55f}) {
    const float x = cx + dx * s, y = cy + s * 0.3f;
    const Sdf card = Box(x, y, s * 0.34f, s * 0.36f, s * 0.09f);
    c.Shadow(card, 0, s * 0.04f, s * 0.04f, 0.3f);
    c.Fill(card, Hex(0xD9CBB4));
    // Shares the card's top edge but ends 0.06 s higher, leaving the card's darker colour as its
    // thickness.
    c.Fill(Box(x, y - s * 0.03f, s * 0.34f, s * 0.33f, s * 0.09f), VGrad(kWhite, Hex(0xF6EEDF), y - s * 0.36f, y + s * 0.3f));
    const Sdf heart = Union(Union(Circle(x - s * 0.1f, y - s * 0.08f, s * 0.12f), Circle(x + s * 0.1f, y - s * 0.08f, s * 0.12f)),
                            Poly({{x - s * 0.215f, y - s * 0.07f}, {x + s * 0.215f, y - s * 0.07f}, {x, y + s * 0.2f}}, s * 0.02f));
    c.Fill(heart, VGrad(Hex(0xFF7A8A), Hex(0xE0405A), y - s * 0.2f, y + s * 0.2f));
  }
}

void Background(Canvas& c, int which) {
  // `which` must be 0 to 3; it indexes the scene table below without a check.
  const float w = static_cast<float>(c.w()), h = static_cast<float>(c.h());
  struct Scene {
    uint32_t top, mid, bottom;
  };
  static const Scene scenes[4] = {{0xB9B7EE, 0xFFCFC4, 0xFFE6BE},   // dawn sky
                                  {0xBDE6F6, 0xDDF3D8, 0xA7DA8E},   // meadow
                                  {0xA9E4F0, 0x6CC6DB, 0x3D95BD},   // sea
                                  {0x272A5A, 0x44407A, 0x6E5B9C}};  // night
  const Scene& s = scenes[which];
  // A constant -1 counts as inside everywhere, so the paint covers the whole canvas without a soft
  // edge.
  c.Fill([](float, float) { return -1.0f; }, [&](float, float y) {
    // A quadratic curve through the three colours: no kink, so no visible band at the middle.
    const float t = y / h;
    // Mixing the two mixes with the same t gives the curve. Halfway down the weights are 1/4, 1/2
    // and 1/4, so the middle colour tints the centre without being reached in full.
    const Col a = Mix(Hex(s.top), Hex(s.mid), t), b = Mix(Hex(s.mid), Hex(s.bottom), t);
    return Mix(a, b, t);
  });
  // The shapes are drawn apart from the gradient so that the heavy blur touches nothing else.
  Canvas soft(c.w(), c.h());
  // The big shapes keep to the top and the bottom: the board sits in the
  // middle and wants a calm field behind it.
  switch (which) {
    case 0:
      soft.Fill(Circle(w * 0.72f, h * 0.9f, w * 0.3f), Hex(0xFFF3DA), 0.9f);
      soft.Fill(Ellipse(w * 0.25f, h * 0.07f, w * 0.34f, h * 0.035f), kWhite, 0.45f);
      soft.Fill(Ellipse(w * 0.82f, h * 0.15f, w * 0.3f, h * 0.03f), kWhite, 0.35f);
      soft.Fill(Ellipse(w * 0.3f, h * 0.97f, w * 0.7f, h * 0.08f), Hex(0xFFD6A8), 0.6f);
      break;
    case 1:
      soft.Fill(Circle(w * 0.2f, h * 0.08f, w * 0.16f), Hex(0xFFFBE0), 0.7f);
      soft.Fill(Ellipse(w * 0.75f, h * 0.13f, w * 0.3f, h * 0.035f), kWhite, 0.5f);
      soft.Fill(Ellipse(w * 0.1f, h * 0.92f, w * 0.8f, h * 0.1f), Hex(0xC4E8A6), 0.9f);
      soft.Fill(Ellipse(w * 1.0f, h * 0.98f, w * 0.8f, h * 0.1f), Hex(0x93CF7C), 0.9f);
      break;
    case 2:
      // Light rays that fan out: they start 0.25 w apart and end 0.3 w apart. They begin 10 px
      // above the canvas to hide their upper edge, and their paint reaches zero alpha at 0.5 h,
      // before the polygons stop at 0.55 h.
      for (int i = 0; i < 4; ++i)
        soft.Fill(Poly({{w * (0.1f + i * 0.25f), -10}, {w * (0.22f + i * 0.25f), -10}, {w * (0.05f + i * 0.3f), h * 0.55f},
                        {w * (-0.05f + i * 0.3f), h * 0.55f}}),
                  VGrad(WithAlpha(kWhite, 0.3f), WithAlpha(kWhite, 0), 0, h * 0.5f));
      soft.Fill(Circle(w * 0.08f, h * 0.86f, w * 0.08f), kWhite, 0.25f);
      soft.Fill(Circle(w * 0.92f, h * 0.8f, w * 0.05f), kWhite, 0.25f);
      soft.Fill(Ellipse(w * 0.5f, h * 1.02f, w * 0.9f, h * 0.07f), Hex(0xF2DFAE), 0.7f);
      break;
    default:
      soft.Fill(Circle(w * 0.76f, h * 0.1f, w * 0.26f), Hex(0x8C86D0), 0.35f);
      soft.Fill(Circle(w * 0.76f, h * 0.1f, w * 0.1f), Hex(0xFFF6D8), 0.9f);
      soft.Fill(Ellipse(w * 0.3f, h * 0.98f, w * 0.8f, h * 0.08f), Hex(0x4A3F78), 0.8f);
      break;
  }
  // A radius of 18 at 540 px width. The default edge mode continues the border pixels outwards, so
  // shapes that run off the canvas do not fade along its border.
  soft.Blur(static_cast<int>(w * 0.035f));
  c.Over(soft);
  if (which == 3) {
    // A few small stars, slightly soft.
    Canvas stars(c.w(), c.h());
    // A fixed seed puts the stars in the same places on each run. The unsigned arithmetic wraps by
    // definition, and the shift drops the low bits, which repeat quickly in this kind of
    // generator.
    uint32_t seed = 12345;
    for (int i = 0; i < 28; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const float x = (seed >> 8) % 10000 / 10000.0f * w;
      seed = seed * 1664525u + 1013904223u;
      // The extra factor keeps the stars in the upper 30 % of the picture.
      const float y = (seed >> 8) % 10000 / 10000.0f * h * 0.3f;
      stars.Fill(Circle(x, y, 1.2f + (i % 3) * 0.6f), Hex(0xFFF6D8), 0.5f + (i % 4) * 0.1f);
    }
    // Drawn after the big blur and on their own canvas, since a radius of 18 would wipe out dots
    // this small.
    stars.Blur(1);
    c.Over(stars);
  }
  // Comes last, on the finished mix; a layer composited afterwards would cover part of the noise.
  c.Dither();
}

void AppIcon(Canvas& c) {
  const float w = static_cast<float>(c.w());
  // Leaves 0.04 w free on all sides for the shadow, and the gradient below starts and ends at
  // those same borders.
  const Sdf plate = Box(w / 2, w / 2, w * 0.46f, w * 0.46f, w * 0.2f);
  c.Shadow(plate, 0, w * 0.01f, w * 0.015f, 0.3f);
  c.Fill(plate, VGrad(Hex(0xFFB35C), Hex(0xF2646B), w * 0.04f, w * 0.96f));
  c.Fill(Intersect(plate, Circle(w * 0.3f, w * 0.2f, w * 0.45f)), WithAlpha(kWhite, 0.14f));
  PairMotif(c, w / 2, w * 0.5f, w * 0.42f, 0.085f, Hex(0xFFF6D0));
}

}  // namespace

// Gives other code the card that is also listed as "tile_frame", so tiles built elsewhere can
// match it.
void DrawTileCard(Canvas& c) { TileCard(c); }

std::vector<SpriteDef> AllSprites(const ArtFonts& fonts) {
  std::vector<SpriteDef> v;
  // The functions are stored and run after AllSprites has returned, so they must capture locals by
  // value; a captured reference would dangle.
  auto add = [&](std::string name, int w, int h, int slice, std::function<void(Canvas&)> f) {
    v.push_back({std::move(name), w, h, slice, std::move(f)});
  };
  // Panels and flat pieces.
  add("panel", 192, 192, 64, [](Canvas& c) { Panel(c, kCream, Hex(0xFCEFDC), Hex(0xE8D9C2), 0.25f); });
  add("panel_dark", 192, 192, 64, [](Canvas& c) {
    Panel(c, Hex(0x4B4168, 0.88f), Hex(0x3A3154, 0.88f), Hex(0x6E6490, 0.9f), 0.2f);
  });
  add("white", 8, 8, 0, [](Canvas& c) { c.Fill([](float, float) { return -1.0f; }, kWhite); });
  add("dim", 8, 8, 0, [](Canvas& c) { c.Fill([](float, float) { return -1.0f; }, kWhite); });

  // Buttons.
  add("btn_primary", 256, 128, 56, [](Canvas& c) { WideButton(c, kPrimary); });
  add("btn_secondary", 256, 128, 56, [](Canvas& c) { WideButton(c, kSecondary); });
  add("btn_neutral", 256, 128, 56, [](Canvas& c) { WideButton(c, kNeutral); });
  add("btn_round", 160, 160, 0, [](Canvas& c) { RoundButton(c, kSecondary, nullptr); });
  // A std::function member lets the table mix plain glyph functions with the lambdas that combine
  // several glyphs.
  struct RoundIcon {
    const char* name;
    Col base;
    std::function<Sdf(float, float, float)> glyph;
  };
  const RoundIcon roundIcons[] = {
      {"btn_pause", kPrimary, GPause},
      {"btn_shop", kSecondary, GCart},
      {"btn_close", kNeutral, GClose},
      {"btn_back", kNeutral, GBack},
      {"btn_play", kPrimary, GPlay},
      {"btn_settings", kNeutral, GSettings},
      {"btn_sound_on", kSecondary, GSoundOn},
      {"btn_sound_off", kNeutral, [](float x, float y, float s) { return Union(GSpeaker(x, y, s), GMute(x, y, s)); }},
      {"btn_music_on", kSecondary, GNote},
      {"btn_music_off", kNeutral, [](float x, float y, float s) { return Union(Minus(GNote(x, y, s), Offset(GSlash(x, y, s), s * 0.1f)), GSlash(x, y, s)); }},
  };
  for (const RoundIcon& ri : roundIcons) {
    // Captures a copy of the table entry, as the table itself is a local array.
    add(ri.name, 160, 160, 0, [ri](Canvas& c) {
      const float w = static_cast<float>(c.w());
      // The glyph is centred a little above the middle, at y = 75.2 of 160, because the raised
      // face has its own centre near y = 74.
      const Sdf g = ri.glyph(w / 2, w / 2 - w * 0.03f, w * 0.3f);
      RoundButton(c, ri.base, &g);
    });
  }
  // Help icons: white glyphs that sit on a round button.
  const std::pair<const char*, std::function<Sdf(float, float, float)>> icons[] = {
      {"icon_find_move", GMagnifier}, {"icon_shuffle", GShuffle}, {"icon_remove_pair", GPair},
      {"icon_change_bg", GLandscape}, {"icon_video", GVideo}};
  for (const auto& [name, glyph] : icons) {
    // Copied into a named variable because a structured binding cannot be captured by a lambda
    // before C++20.
    auto g = glyph;
    add(name, 128, 128, 0, [g](Canvas& c) {
      const float w = static_cast<float>(c.w());
      Glyph(c, g(w / 2, w / 2, w * 0.46f), w * 0.46f);
    });
  }

  // Stars, coin, marks.
  add("star_on", 128, 128, 0, [](Canvas& c) { StarSprite(c, kGold, true); });
  add("star_off", 128, 128, 0, [](Canvas& c) { StarSprite(c, kWarmGrey, false); });
  auto bar = [](Canvas& c, Paint p, Col rim) {
    const float w = static_cast<float>(c.w()), h = static_cast<float>(c.h());
    // A corner radius equal to the half height makes the ends full half circles. At h = 48 an end
    // spans x = 2 to 22, inside the slice of 24, so stretching keeps it round. Tracks and fills
    // share this shape and line up when laid over each other.
    const Sdf pill = Box(w / 2, h / 2, w / 2 - 2, h / 2 - 4, h / 2 - 4);
    c.Fill(pill, p);
    c.Fill(Ring(Offset(pill, -1), 1.0f), rim, 0.7f);
    c.Fill(Intersect(Offset(pill, -4), [h](float, float y) { return y - h * 0.42f; }), WithAlpha(kWhite, 0.3f));
  };
  add("star_bar", 256, 48, 24, [bar](Canvas& c) { bar(c, Solid(Hex(0x3A3154, 0.35f)), Hex(0x3A3154, 0.5f)); });
  // The gradient's 4 and 44 are the pill's top and bottom at a height of 48; the 32 px bomb_fill
  // uses 4 and 28 for the same reason.
  add("star_bar_fill", 256, 48, 24, [bar](Canvas& c) { bar(c, VGrad(Hex(0xFFE27A), Hex(0xF2A81D), 4, 44), Hex(0xC98A12)); });
  add("clock_bar", 256, 48, 24, [bar](Canvas& c) { bar(c, Solid(Hex(0x3A3154, 0.35f)), Hex(0x3A3154, 0.5f)); });
  add("clock_bar_fill", 256, 48, 24, [bar](Canvas& c) { bar(c, VGrad(Hex(0x7FE3C6), Hex(0x22A392), 4, 44), Hex(0x17806F)); });
  add("clock_bar_fill_low", 256, 48, 24, [bar](Canvas& c) { bar(c, VGrad(Hex(0xFF9A7A), Hex(0xE0403A), 4, 44), Hex(0xA82A25)); });
  add("bomb_fill", 128, 32, 16, [bar](Canvas& c) { bar(c, VGrad(Hex(0xFF9A7A), Hex(0xE0403A), 4, 28), Hex(0xA82A25)); });
  add("lock", 128, 128, 0, Lock);
  add("coin", 128, 128, 0, Coin);
  add("clock", 128, 128, 0, ClockSprite);
  add("bomb", 128, 128, 0, Bomb);
  // The bomb's seconds: a pill wide enough for three digits, nine-sliced.
  auto pill = [](Canvas& c, Col top, Col bottom) {
    const float w = static_cast<float>(c.w()), h = static_cast<float>(c.h());
    const Sdf outer = Box(w / 2, h / 2, w / 2 - 3, h / 2 - 4, h / 2 - 4);
    c.Shadow(outer, 0, 2, 2, 0.3f);
    c.Fill(outer, kWhite);
    // The inset of 4 px leaves the white below as a border, and the gradient runs from 8 to h - 8,
    // the limits of the smaller pill.
    c.Fill(Offset(outer, -4), VGrad(top, bottom, 8, h - 8));
  };
  add("bomb_badge", 96, 64, 30, [pill](Canvas& c) { pill(c, Hex(0xFF6B5E), Hex(0xD93A36)); });
  // The last seconds: a hotter, brighter alarm.
  add("bomb_badge_low", 96, 64, 30, [pill](Canvas& c) { pill(c, Hex(0xFFB23D), Hex(0xF2461D)); });
  // The gravity drawing's arrow, pointing right; turned for the other ways.
  add("arrow", 96, 96, 0, [](Canvas& c) {
    // Points in pixels of the 96 x 96 sprite, mirrored about the middle row y = 48, so the arrow
    // stays in line when turned about the centre.
    const Sdf shape = Poly({{10, 38}, {50, 38}, {50, 14}, {88, 48}, {50, 82}, {50, 58}, {10, 58}}, 3);
    c.Shadow(shape, 0, 3, 3, 0.35f);
    c.Fill(shape, kWhite);
  });
  // Two tiles joined: the pairs-left count's picture.
  add("pairs_icon", 128, 128, 0, [](Canvas& c) {
    const Sdf left = Box(36, 70, 26, 30, 8), right = Box(92, 58, 26, 30, 8);
    c.Shadow(Union(left, right), 0, 4, 4, 0.3f);
    for (const Sdf& card : {left, right}) {
      // The gradient covers both cards at once, from the right one's top at y = 28 to the left
      // one's bottom at y = 100, so the lower card is shaded darker.
      c.Fill(card, VGrad(kWhite, Hex(0xE9E2D6), 28, 100));
    }
    c.Fill(Circle(36, 70, 12), kGold);
    c.Fill(Circle(92, 58, 12), kGold);
  });
  add("hammer", 128, 128, 0, [](Canvas& c) { Hammer(c, 1.0f, 64, 64); });
  add("hammer_mark", 64, 64, 0, [](Canvas& c) {
    c.Shadow(Circle(32, 32, 27), 0, 2, 2, 0.3f);
    c.Fill(Circle(32, 32, 28), kWhite);
    c.Fill(Circle(32, 32, 24), VGrad(Hex(0x5BC0F8), Hex(0x2E86D1), 8, 56));
    Hammer(c, 0.62f, 32, 33);
  });
  add("badge", 64, 64, 0, [](Canvas& c) {
    c.Shadow(Circle(32, 32, 27), 0, 2, 2, 0.3f);
    c.Fill(Circle(32, 32, 28), kWhite);
    c.Fill(Circle(32, 32, 24), VGrad(Hex(0xFF6B7A), kRed, 8, 56));
  });

  // Tiles and the board.
  add("tile_frame", 160, 160, 0, TileCard);
  add("tile_selected", 160, 160, 0, [](Canvas& c) {
    const float w = static_cast<float>(c.w());
    // Margin and corner radius repeat those of TileCard, so the highlight follows the frame's
    // outline; change them together. The same holds for tile_hint.
    const Sdf card = Box(w / 2, w / 2, w / 2 - w * 0.04f, w / 2 - w * 0.04f, w * 0.12f);
    c.Glow(card, w * 0.05f, kGold, 0.7f);
    // The band runs from the card's border to 0.07 w inside it, 11.2 px at this size. The inside
    // is not filled, so the tile's picture can show through.
    c.Fill(Ring(Offset(card, -w * 0.035f), w * 0.035f), VGrad(Hex(0xFFE27A), Hex(0xF2A81D), 0, w));
  });
  add("tile_hint", 160, 160, 0, [](Canvas& c) {
    const float w = static_cast<float>(c.w());
    // Clearly lit on a cream card, and blue-green so it is never taken for the gold selection.
    const Sdf card = Box(w / 2, w / 2, w / 2 - w * 0.04f, w / 2 - w * 0.04f, w * 0.12f);
    c.Glow(card, w * 0.05f, Hex(0x12B5F0), 1.0f);
    // Begins where the coloured band ends, and stays faint enough to leave the tile's picture
    // readable.
    c.Fill(Offset(card, -w * 0.07f), Hex(0x8FE6FF), 0.22f);
    c.Fill(Ring(Offset(card, -w * 0.035f), w * 0.035f), VGrad(Hex(0x4FDCFF), Hex(0x1090D8), 0, w));
    c.Fill(Ring(Offset(card, -w * 0.035f), w * 0.009f), kWhite, 0.85f);
  });
  add("block", 160, 160, 0, Crate);
  add("fx_hit", 192, 192, 0, Sparkles);
  add("fx_hammer_strike", 192, 192, 0, [](Canvas& c) { Burst(c, Hex(0xFFA23D), Hex(0xFFE27A), 9, 0.2f); });
  add("path_dot", 48, 48, 0, [](Canvas& c) {
    // A radial halo: perfectly round, unlike a blurred glow in so small a sprite.
    c.Fill(Circle(24, 24, 23), [](float x, float y) {
      // t goes from 0 at 8 px from the centre to 1 at 23 px, the radius of the circle, where the
      // alpha reaches zero and no edge remains. Halfway, at 15.5 px, the alpha is 0.75 * 0.25,
      // about 0.19.
      const float t = std::clamp((std::hypot(x - 24, y - 24) - 8) / 15, 0.0f, 1.0f);
      return WithAlpha(kGold, 0.75f * (1 - t) * (1 - t));
    });
    c.Fill(Circle(24, 24, 9), Hex(0xFFE27A));
    c.Fill(Circle(24, 24, 5), kWhite);
  });

  // Level selection and tabs.
  add("level_cell", 160, 160, 0, [](Canvas& c) {
    // The box spans y 10 to 146, the same limits as passed for the shading; keep both in step when
    // resizing.
    Raised(c, Box(80, 78, 70, 68, 30), 10, 146, Hex(0x4FB3F0), 10);
  });
  add("level_cell_locked", 160, 160, 0, [](Canvas& c) {
    Raised(c, Box(80, 78, 70, 68, 30), 10, 146, Hex(0xB4AEC2), 10, 0.6f);
  });
  add("tab_on", 256, 112, 44, [](Canvas& c) { Raised(c, Box(128, 54, 122, 48, 40), 6, 102, kPrimary, 8); });
  // Starts at y = 14 where tab_on starts at 6, but both end at 102, so the tabs share a base line
  // and the active one stands taller.
  add("tab_off", 256, 112, 44, [](Canvas& c) { Raised(c, Box(128, 58, 122, 44, 40), 14, 102, Shade(kNeutral, 0.9f), 6, 0.4f); });

  // Lucky wheel.
  add("wheel", 768, 768, 0, Wheel);
  // The same wheel small, for icons: decoding the large one for a button cost
  // a tenth of the start-up.
  add("wheel_icon", 192, 192, 0, Wheel);
  add("wheel_pointer", 128, 160, 0, WheelPointer);

  // Backgrounds: drawn at half the canvas; they are smooth, so scaling up loses nothing.
  for (int i = 0; i < 4; ++i)
    add("bg_" + std::to_string(i), 540, 960, 0, [i](Canvas& c) { Background(c, i); });

  // Logo and the app icon.
  const std::string rounded = fonts.rounded;
  // Only as large as its drawing, at the size the home screen draws it on the
  // canvas (820 wide): every pixel costs start-up time to decode. Laid out on
  // an 880 x 392 design, drawn at that scale.
  add("logo", 820, 365, 0, [rounded](Canvas& c) {
    // Converts the design's coordinates to sprite pixels: 440 becomes 410, the middle of 820, and
    // the font size of 170 becomes 158.4, which TextArt cuts to 158.
    const float k = 820.0f / 880;
    // The motif goes first so that the lettering lies on top wherever the two meet.
    PairMotif(c, 440 * k, 92 * k, 100 * k);
    TextArt(c, rounded, "Pathpair", 170 * k, 440 * k, 254 * k, Hex(0xF07A2E),
            VGrad(kWhite, Hex(0xFFEBC8), 182 * k, 332 * k));
  });
  for (int size : {128, 256, 512}) {
    // The smallest size has the bare name and the others carry theirs, as in app_icon_256. AppIcon
    // scales with the canvas, so one function serves all three.
    add(size == 128 ? std::string("app_icon") : "app_icon_" + std::to_string(size), size, size, 0, AppIcon);
  }
  return v;
}

}  // namespace art
