/*
 * Paints pictures in memory on canvases of floats. A shape is a signed distance function, negative
 * inside, which Fill turns into edge coverage and blends in the colour a Paint gives for each
 * pixel. Pixels are stored with colour already multiplied by alpha, so layers can be blurred,
 * faded and stacked without dark or bright fringes; colours and image bytes coming in are not
 * multiplied, and are converted on entry. Shadow and Glow build a layer on a canvas of their own
 * before laying it over this one. Bytes divides alpha out again, and SavePng writes that result.
 */
#include "app/artgen/Raster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/sdl/SdlImageFile.h"

namespace art {

// Takes 0xRRGGBB: 0x8FB8C9 gives 143, 184 and 201, each divided by 255.
Col Hex(uint32_t rgb, float a) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

// t is not clamped here; the gradients clamp it before they call.
Col Mix(Col a, Col b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Col Shade(Col c, float k) {
  if (k < 1) return {c.r * k, c.g * k, c.b * k, c.a};
  const float t = std::min(1.0f, k - 1);
  return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Col WithAlpha(Col c, float a) { return {c.r, c.g, c.b, a}; }

float SdCircle(float px, float py, float cx, float cy, float r) { return std::hypot(px - cx, py - cy) - r; }

float SdEllipse(float px, float py, float cx, float cy, float rx, float ry) {
  // Scaled circle distance: exact enough for the soft shapes it draws.
  const float dx = (px - cx) / rx, dy = (py - cy) / ry;
  // k is 1 on the outline, so the edge itself is exact. Away from it the smaller radius sets the
  // scale: with radii 20 and 10, a point 40 along the long axis gives (2 - 1) * 10 = 10, not the
  // true 20.
  const float k = std::hypot(dx, dy);
  return (k - 1) * std::min(rx, ry);
}

float SdRoundRect(float px, float py, float cx, float cy, float hw, float hh, float r) {
  // A radius larger than a half side is cut down to it, which gives a pill shape.
  r = std::min({r, hw, hh});
  // Measured from the centre of the nearest corner's arc. Outside it the hypot term rounds the
  // corner; inside, the larger negative value counts. For half sides of 10 and radius 4, the
  // centre gives -6 - 4 = -10.
  const float qx = std::fabs(px - cx) - hw + r, qy = std::fabs(py - cy) - hh + r;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

float SdSegment(float px, float py, V2 a, V2 b) {
  const float pax = px - a.x, pay = py - a.y, bax = b.x - a.x, bay = b.y - a.y;
  const float len2 = bax * bax + bay * bay;
  // The nearest point's place along the segment, held between its ends; a segment of no length
  // acts as a point. The distance is never negative, so a thick stroke needs half its width
  // subtracted by the caller.
  const float h = len2 > 0 ? std::clamp((pax * bax + pay * bay) / len2, 0.0f, 1.0f) : 0.0f;
  return std::hypot(pax - bax * h, pay - bay * h);
}

// Needs a non-empty list in which neighbouring points differ, the last and first included, since
// an edge of no length would divide zero by zero. Either winding works.
float SdPolygon(float px, float py, const std::vector<V2>& v) {
  float d = (px - v[0].x) * (px - v[0].x) + (py - v[0].y) * (py - v[0].y);
  float s = 1;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
    const float wx = px - v[i].x, wy = py - v[i].y;
    const float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    const float bx = wx - ex * h, by = wy - ey * h;
    d = std::min(d, bx * bx + by * by);
    // Flips the sign for each edge that a level ray from the point crosses, so an odd count means
    // inside. Comparing with >= at one end and < at the other keeps a shared corner from being
    // counted twice.
    const bool c1 = py >= v[i].y, c2 = py < v[j].y, c3 = ex * wy > ey * wx;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  // Squared distances were compared all along, so one root is enough.
  return s * std::sqrt(d);
}

std::vector<V2> StarPoints(float cx, float cy, float ro, float ri, int points, float rot) {
  std::vector<V2> pts;
  for (int i = 0; i < points * 2; ++i) {
    // Starts straight up, as y grows downwards, and alternates outer and inner radius: 5 points
    // give 10 corners, 36 degrees apart.
    const float ang = rot + static_cast<float>(M_PI) * i / points - static_cast<float>(M_PI) / 2;
    const float r = (i % 2 == 0) ? ro : ri;
    pts.push_back({cx + r * std::cos(ang), cy + r * std::sin(ang)});
  }
  return pts;
}

Paint Solid(Col c) {
  return [c](float, float) { return c; };
}

// y0 and y1 must differ; above and below them the end colours continue.
Paint VGrad(Col top, Col bottom, float y0, float y1) {
  return [=](float, float y) { return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

Paint RadialGrad(Col inner, Col outer, float cx, float cy, float r) {
  return [=](float x, float y) { return Mix(inner, outer, std::clamp(std::hypot(x - cx, y - cy) / r, 0.0f, 1.0f)); };
}

Canvas::Canvas(int w, int h) : w_(w), h_(h), p_(static_cast<size_t>(w) * h * 4, 0.0f) {}

// Source-over with a colour not yet multiplied by alpha: white at coverage 0.5 on an empty pixel
// stores 0.5 in all four channels.
void Canvas::Blend(size_t i, Col c, float cov) {
  const float a = c.a * cov;
  if (a <= 0) return;
  float* d = &p_[i * 4];
  d[0] = c.r * a + d[0] * (1 - a);
  d[1] = c.g * a + d[1] * (1 - a);
  d[2] = c.b * a + d[2] * (1 - a);
  d[3] = a + d[3] * (1 - a);
}

void Canvas::Fill(const Sdf& sd, const Paint& paint, float opacity) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // Sampled at the pixel's centre, the edge is a ramp one pixel wide: full from half a pixel
      // inside, 0.5 on the outline, nothing from half a pixel outside.
      const float cov = std::clamp(0.5f - sd(px, py), 0.0f, 1.0f) * opacity;
      if (cov > 0) Blend(static_cast<size_t>(y) * w_ + x, paint(px, py), cov);
    }
}

// Lays the shadow over what is already painted, so it must be called before the shape that casts
// it is filled. The tint's own alpha is ignored in favour of `alpha`.
void Canvas::Shadow(const Sdf& sd, float dx, float dy, float radius, float alpha, Col tint) {
  Canvas mask(w_, h_);
  // Sampling at x - dx moves the shape by +dx.
  mask.Fill([&](float x, float y) { return sd(x - dx, y - dy); }, WithAlpha(tint, 1));
  mask.Blur(std::max(1, static_cast<int>(radius)), false);
  // Without this, a blur that reaches the canvas border would end in a visible straight cut.
  mask.FadeBorders(std::clamp(radius, 2.0f, 10.0f));
  Over(mask, alpha);
}

void Canvas::Glow(const Sdf& sd, float radius, Col c, float strength) {
  Canvas glow(w_, h_);
  // Fills a band along the outline, not the shape: a radius of 10 covers 3.5 pixels on either side
  // before the blur.
  glow.Fill(
      [&](float x, float y) { return std::fabs(sd(x, y)) - radius * 0.35f; }, WithAlpha(c, 1));
  glow.Blur(std::max(1, static_cast<int>(radius)), false);
  glow.FadeBorders(std::clamp(radius, 2.0f, 10.0f));
  Over(glow, strength);
}

// Both canvases must have the same size, as pixels are matched by index alone.
void Canvas::Over(const Canvas& top, float opacity) {
  for (size_t i = 0; i < p_.size(); i += 4) {
    const float a = top.p_[i + 3] * opacity;
    if (a <= 0) continue;
    for (int k = 0; k < 3; ++k) p_[i + k] = top.p_[i + k] * opacity + p_[i + k] * (1 - a);
    p_[i + 3] = a + p_[i + 3] * (1 - a);
  }
}

// Parts that fall outside this canvas are skipped, so negative offsets are allowed.
void Canvas::OverAt(const Canvas& top, int x0, int y0) {
  for (int y = 0; y < top.h_; ++y)
    for (int x = 0; x < top.w_; ++x) {
      const int tx = x0 + x, ty = y0 + y;
      if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
      const float* s = &top.p_[(static_cast<size_t>(y) * top.w_ + x) * 4];
      float* d = &p_[(static_cast<size_t>(ty) * w_ + tx) * 4];
      for (int k = 0; k < 3; ++k) d[k] = s[k] + d[k] * (1 - s[3]);
      d[3] = s[3] + d[3] * (1 - s[3]);
    }
}

// Averages the source area under each target pixel, weighted by overlap. From 3 pixels to 2, the
// first target covers 0 to 1.5: all of source pixel 0 and half of pixel 1. The target sides must
// not be 0.
Canvas Resampled(const uint8_t* rgba, int sw, int sh, int pitch, int dw, int dh) {
  Canvas out(dw, dh);
  const float fx = static_cast<float>(sw) / dw, fy = static_cast<float>(sh) / dh;
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      float acc[4] = {0, 0, 0, 0}, weight = 0;
      const float x0 = x * fx, x1 = (x + 1) * fx, y0 = y * fy, y1 = (y + 1) * fy;
      for (int sy = static_cast<int>(y0); sy < std::min(sh, static_cast<int>(std::ceil(y1))); ++sy)
        for (int sx = static_cast<int>(x0); sx < std::min(sw, static_cast<int>(std::ceil(x1))); ++sx) {
          const float w = (std::min(x1, sx + 1.0f) - std::max(x0, static_cast<float>(sx))) *
                          (std::min(y1, sy + 1.0f) - std::max(y0, static_cast<float>(sy)));
          const uint8_t* p = rgba + static_cast<size_t>(sy) * pitch + sx * 4;
          const float a = p[3] / 255.0f;
          // Colour is weighted by alpha, so the hidden colour of transparent pixels does not bleed
          // into the edges.
          for (int k = 0; k < 3; ++k) acc[k] += p[k] / 255.0f * a * w;
          acc[3] += a * w;
          weight += w;
        }
      if (weight <= 0) continue;
      out.SetPremultiplied(x, y, acc[0] / weight, acc[1] / weight, acc[2] / weight, acc[3] / weight);
    }
  return out;
}

// Three rounds of box averaging come close to a Gaussian. Each round goes along the rows into tmp
// and down the columns back into p_, so the result always ends in p_.
void Canvas::Blur(int radius, bool clampEdges) {
  std::vector<float> tmp(p_.size());
  const float inv = 1.0f / (2 * radius + 1);
  // One pass of a running box sum over n values spaced `stride` apart.
  auto pass = [&](const float* src, float* dst, int n, size_t stride) {
    // Beyond the ends, clampEdges repeats the border pixel; otherwise the outside counts as clear
    // and the picture thins out towards its borders.
    auto at = [&](int i) -> float {
      if (i < 0 || i >= n) {
        if (!clampEdges) return 0.0f;
        i = std::clamp(i, 0, n - 1);
      }
      return src[static_cast<size_t>(i) * stride];
    };
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    for (int i = 0; i < n; ++i) {
      dst[static_cast<size_t>(i) * stride] = sum * inv;
      // Slides the window by one, so the cost does not grow with the radius: with radius 2 at i =
      // 5 it adds value 8 and drops value 3. The dropped value must be the unblurred one, hence
      // separate source and target.
      sum += at(i + radius + 1) - at(i - radius);
    }
  };
  for (int round = 0; round < 3; ++round) {
    for (int y = 0; y < h_; ++y)
      for (int k = 0; k < 4; ++k) pass(&p_[static_cast<size_t>(y) * w_ * 4 + k], &tmp[static_cast<size_t>(y) * w_ * 4 + k], w_, 4);
    for (int x = 0; x < w_; ++x)
      for (int k = 0; k < 4; ++k)
        pass(&tmp[static_cast<size_t>(x) * 4 + k], &p_[static_cast<size_t>(x) * 4 + k], h_, static_cast<size_t>(w_) * 4);
  }
}

void Canvas::FadeBorders(float px) {
  auto ramp = [px](float d) {
    const float t = std::clamp(d / px, 0.0f, 1.0f);
    // An eased ramp, level at both ends. All four channels are scaled by it, which keeps colour
    // and alpha in step.
    return t * t * (3 - 2 * t);
  };
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      const float k = ramp(std::min(x + 0.5f, w_ - x - 0.5f)) * ramp(std::min(y + 0.5f, h_ - y - 0.5f));
      float* d = &p_[(static_cast<size_t>(y) * w_ + x) * 4];
      for (int c = 0; c < 4; ++c) d[c] *= k;
    }
}

void Canvas::Blit(const uint8_t* rgba, int iw, int ih, int pitch, int x0, int y0, float opacity) {
  for (int y = 0; y < ih; ++y)
    for (int x = 0; x < iw; ++x) {
      const int tx = x0 + x, ty = y0 + y;
      if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
      const uint8_t* s = rgba + static_cast<size_t>(y) * pitch + x * 4;
      Blend(static_cast<size_t>(ty) * w_ + tx, {s[0] / 255.0f, s[1] / 255.0f, s[2] / 255.0f, s[3] / 255.0f}, opacity);
    }
}

// Uses the image's alpha alone. The paint is sampled in canvas coordinates, so a gradient runs
// across the canvas and not afresh within each mask.
void Canvas::BlitMask(const uint8_t* rgba, int iw, int ih, int pitch, int x0, int y0, const Paint& paint, float opacity) {
  for (int y = 0; y < ih; ++y)
    for (int x = 0; x < iw; ++x) {
      const int tx = x0 + x, ty = y0 + y;
      if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
      const float cov = rgba[static_cast<size_t>(y) * pitch + x * 4 + 3] / 255.0f * opacity;
      if (cov > 0) Blend(static_cast<size_t>(ty) * w_ + tx, paint(tx + 0.5f, ty + 0.5f), cov);
    }
}

void Canvas::Dither() {
  static const float bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      // The offset stays within half of one 8-bit step, enough to break up bands in smooth
      // gradients when Bytes rounds.
      const float n = (bayer[y & 3][x & 3] / 16.0f - 0.5f) / 255.0f;
      float* d = &p_[(static_cast<size_t>(y) * w_ + x) * 4];
      // Scaled by alpha because Bytes divides by it later; the limit keeps colour from exceeding
      // alpha, and clear pixels stay clear.
      for (int k = 0; k < 3; ++k) d[k] = std::clamp(d[k] + n * d[3], 0.0f, d[3]);
    }
}

std::vector<uint8_t> Canvas::Bytes() const {
  std::vector<uint8_t> out(p_.size());
  for (size_t i = 0; i < p_.size(); i += 4) {
    const float a = std::clamp(p_[i + 3], 0.0f, 1.0f);
    for (int k = 0; k < 3; ++k) {
      // Clear pixels have no colour to recover and become black, which also avoids dividing by
      // zero.
      const float v = a > 0 ? p_[i + k] / a : 0;
      out[i + k] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    }
    out[i + 3] = static_cast<uint8_t>(std::lround(a * 255));
  }
  return out;
}

bool SavePng(const Canvas& c, const std::string& path, std::string& error) {
  std::vector<uint8_t> bytes = c.Bytes();
  // An opaque picture (a background) is written without alpha: a quarter less
  // to inflate when the game loads it at start.
  bool opaque = true;
  for (size_t i = 3; i < bytes.size() && opaque; i += 4) opaque = bytes[i] == 255;
  if (opaque) {
    // Packs in place: o never runs ahead of i, so no byte is overwritten before it is read.
    size_t o = 0;
    for (size_t i = 0; i < bytes.size(); i += 4) {
      bytes[o++] = bytes[i];
      bytes[o++] = bytes[i + 1];
      bytes[o++] = bytes[i + 2];
    }
    bytes.resize(o);
  }
  // The surface borrows the bytes without copying them, so the vector must outlive it; freeing the
  // surface leaves them alone.
  SDL_Surface* s = opaque ? SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), c.w(), c.h(), 24, c.w() * 3, SDL_PIXELFORMAT_RGB24)
                          : SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), c.w(), c.h(), 32, c.w() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    error = SDL_GetError();
    return false;
  }
  const bool ok = sdl::SavePng(s, path, error);
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace art
