#pragma once
// A small anti-aliased rasteriser for the generated sprites: shapes are
// signed distance functions in pixels (negative inside), painted over a
// premultiplied RGBA float canvas with one pixel of soft edge.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

struct Col {
  float r = 0, g = 0, b = 0, a = 0;  // straight alpha, 0..1
};

Col Hex(uint32_t rgb, float a = 1.0f);
Col Mix(Col a, Col b, float t);
// k < 1 darkens towards black, k > 1 lightens towards white.
Col Shade(Col c, float k);
Col WithAlpha(Col c, float a);

using Sdf = std::function<float(float, float)>;
using Paint = std::function<Col(float, float)>;

struct V2 {
  float x, y;
};

float SdCircle(float px, float py, float cx, float cy, float r);
float SdEllipse(float px, float py, float cx, float cy, float rx, float ry);
// Box centred at (cx, cy) with half sizes hw, hh and corner radius r.
float SdRoundRect(float px, float py, float cx, float cy, float hw, float hh, float r);
float SdSegment(float px, float py, V2 a, V2 b);
float SdPolygon(float px, float py, const std::vector<V2>& pts);
// A five-pointed star (points up) with outer radius ro and inner ri.
std::vector<V2> StarPoints(float cx, float cy, float ro, float ri, int points = 5, float rot = 0);

Paint Solid(Col c);
// Vertical gradient from `top` at y0 to `bottom` at y1.
Paint VGrad(Col top, Col bottom, float y0, float y1);
Paint RadialGrad(Col inner, Col outer, float cx, float cy, float r);

class Canvas {
 public:
  Canvas(int w, int h);
  int w() const { return w_; }
  int h() const { return h_; }

  // Paints `paint` where `sd` is inside, with an anti-aliased edge;
  // `opacity` scales the whole shape.
  void Fill(const Sdf& sd, const Paint& paint, float opacity = 1.0f);
  void Fill(const Sdf& sd, Col c, float opacity = 1.0f) { Fill(sd, Solid(c), opacity); }
  // A blurred shadow of the shape: black at `alpha`, moved by (dx, dy), blurred by `radius`.
  void Shadow(const Sdf& sd, float dx, float dy, float radius, float alpha, Col tint = {0, 0, 0, 1});
  // A soft glow around the shape (outside and inside), of colour c.
  void Glow(const Sdf& sd, float radius, Col c, float strength);
  // Composites another canvas of the same size over this one.
  void Over(const Canvas& top, float opacity = 1.0f);
  // Composites `top` with its top left at (x, y).
  void OverAt(const Canvas& top, int x, int y);
  // Box-blurs every channel three times (close to a gaussian of sigma ~ radius / 1.7).
  // Beyond the edges the picture continues as its edge pixels, or as
  // transparency when `clampEdges` is false.
  void Blur(int radius, bool clampEdges = true);
  // Fades everything to transparent over the last `px` pixels at the borders,
  // so a shadow or glow that reaches the border ends softly, not in a hard box.
  void FadeBorders(float px);
  // Draws an 8-bit RGBA image (straight alpha) with its top left at (x, y).
  void Blit(const uint8_t* rgba, int iw, int ih, int pitch, int x, int y, float opacity = 1.0f);
  // Paints `paint` through the alpha of an 8-bit RGBA image placed at (x, y).
  void BlitMask(const uint8_t* rgba, int iw, int ih, int pitch, int x, int y, const Paint& paint, float opacity = 1.0f);
  // Adds +-0.5/255 of ordered noise so smooth gradients do not band.
  void Dither();

  void SetPremultiplied(int x, int y, float r, float g, float b, float a) {
    float* d = &p_[(static_cast<size_t>(y) * w_ + x) * 4];
    d[0] = r, d[1] = g, d[2] = b, d[3] = a;
  }
  // Straight-alpha 8-bit RGBA rows.
  std::vector<uint8_t> Bytes() const;
  float AlphaAt(int x, int y) const { return p_[(static_cast<size_t>(y) * w_ + x) * 4 + 3]; }

 private:
  void Blend(size_t i, Col c, float cov);
  int w_, h_;
  std::vector<float> p_;  // premultiplied
};

// An 8-bit RGBA image (straight alpha) scaled to dw x dh by area averaging,
// the filtering a picture shrunk to a small tile needs.
Canvas Resampled(const uint8_t* rgba, int sw, int sh, int pitch, int dw, int dh);

// Writes the canvas as PNG; false with `error` set on failure.
bool SavePng(const Canvas& c, const std::string& path, std::string& error);

}  // namespace art
