#pragma once
// The size of the surface the game is drawn on, in pixels, and the part of it
// a notch or rounded corners leave free. The window backend sets them before
// the scene is built and on every resize; headless it is the design canvas.
namespace Screen {
int Width();
int Height();
void SetSize(int width, int height);

// Pixels at each edge that the device covers (a notch, rounded corners, a
// home indicator); 0 on the desktop.
struct Insets {
  float top = 0, bottom = 0, left = 0, right = 0;
  bool operator==(const Insets&) const = default;
};
Insets SafeInsets();
// Negative values and anything not a number read as 0; the fitting keeps the
// free part at least half of the surface.
void SetSafeInsets(Insets pixels);

// The design canvas is this wide on every screen; its height follows the
// screen's shape between the bounds (a 4:3 tablet, a 21:9 phone). A screen
// of another shape shows the canvas of the nearest bound, centred.
inline constexpr float kCanvasWidth = 1080;
inline constexpr float kReferenceHeight = 1920;
inline constexpr float kMinCanvasHeight = 1440;
inline constexpr float kMaxCanvasHeight = 2520;
// The canvas height for a free area of width x height pixels (whole units).
float CanvasHeightFor(float width, float height);
}  // namespace Screen
