#pragma once
// Installs the measurer of engine/TextMetrics that reads the real fonts
// through SDL2_ttf (no window needed), so layout checks measure texts as the
// renderer draws them. Idempotent.
#include "engine/sdl/SdlAssets.h"

namespace sdl {
void InstallTextMeasurer(const AssetPaths& paths = AssetPaths());
}  // namespace sdl
