#include "engine/sdl/SdlTextMetrics.h"

#include <cmath>
#include <memory>

#include "engine/TextMetrics.h"
#include "engine/sdl/SdlFonts.h"

namespace sdl {

void InstallTextMeasurer(const AssetPaths& paths) {
  if (TextMetrics::HasMeasurer()) return;
  // Lives as long as the program: the measurer may be asked at any time.
  static FontSet* fonts = new FontSet(paths);
  TextMetrics::SetMeasurer([](Text::Font font, float size, const std::string& utf8) {
    // Measured at the nearest whole pixel size, scaled to the asked size.
    const int px = std::max(1, static_cast<int>(std::lround(size)));
    const Vector2 m = fonts->Measure(font, px, utf8);
    const float k = size / static_cast<float>(px);
    return Vector2{m.x * k, m.y * k};
  });
}

}  // namespace sdl
