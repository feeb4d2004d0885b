#pragma once
// Measures a text as the renderer would draw it. The window backend installs
// the measurer that reads the real fonts; without one nothing can be measured
// and Measure answers nullopt (callers then skip their fit checks).
#include <functional>
#include <optional>
#include <string>

#include "engine/Vec.h"
#include "engine/Visuals.h"

namespace TextMetrics {
// Width of the widest line and height of all lines, in the units of `size`.
using Measurer = std::function<Vector2(Text::Font font, float size, const std::string& utf8)>;
Measurer SetMeasurer(Measurer m);
bool HasMeasurer();
std::optional<Vector2> Measure(Text::Font font, float size, const std::string& utf8);
// The lines a wrapping text breaks into at `width`, as the renderer breaks
// them: at spaces, a word wider than the line on a line of its own.
std::vector<std::string> WrapLines(Text::Font font, float size, const std::string& utf8, float width);
// The size the text of a Text takes in its own rectangle: wrapped at its
// width when it wraps. nullopt without a measurer.
std::optional<Vector2> MeasureInBox(const Text& text, float boxWidth);
}  // namespace TextMetrics
