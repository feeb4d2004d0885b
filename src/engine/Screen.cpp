#include "engine/Screen.h"

namespace {
int gWidth = 1080;
int gHeight = 1920;
}  // namespace

int Screen::Width() { return gWidth; }
int Screen::Height() { return gHeight; }

void Screen::SetSize(int width, int height) {
  // A minimised window reports 0: keep the last real size.
  if (width <= 0 || height <= 0) return;
  gWidth = width;
  gHeight = height;
}
