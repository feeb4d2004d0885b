#pragma once
// The size of the surface the game is drawn on, in pixels. The window backend
// sets it before the scene is built; headless it is the design canvas.
namespace Screen {
int Width();
int Height();
void SetSize(int width, int height);
}  // namespace Screen
