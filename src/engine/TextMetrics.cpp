/*
 * Measures and wraps text through one replaceable callback shared by the whole process.
 * MeasureInBox sends wrapping text through WrapLines, which tries each longer line with Measure,
 * and then combines the sizes of the finished lines. With no callback set, Measure answers nullopt
 * and WrapLines breaks only at newlines.
 */
#include "engine/TextMetrics.h"

#include <algorithm>

namespace {
TextMetrics::Measurer& Current() {
  static TextMetrics::Measurer m;
  return m;
}

std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> lines(1);
  for (char c : s) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}
}  // namespace

TextMetrics::Measurer TextMetrics::SetMeasurer(Measurer m) {
  Measurer old = std::move(Current());
  Current() = std::move(m);
  return old;
}

bool TextMetrics::HasMeasurer() { return static_cast<bool>(Current()); }

std::optional<Vector2> TextMetrics::Measure(Text::Font font, float size, const std::string& utf8) {
  if (!Current()) return std::nullopt;
  return Current()(font, size, utf8);
}

std::vector<std::string> TextMetrics::WrapLines(Text::Font font, float size, const std::string& utf8, float width) {
  std::vector<std::string> out;
  for (const std::string& para : SplitLines(utf8)) {
    std::string line;
    size_t i = 0;
    while (i <= para.size()) {
      size_t end = para.find(' ', i);
      if (end == std::string::npos) end = para.size();
      const std::string word = para.substr(i, end - i);
      const std::string tryLine = line.empty() ? word : line + " " + word;
      const auto m = Measure(font, size, tryLine);
      // An empty line takes its word whatever the width, so no blank line precedes an overlong
      // word. At width 100, if "aa" measures 60 and "aa bb" 130, "aa" is finished and "bb" starts
      // the next line.
      if (!line.empty() && m && m->x > width) {
        out.push_back(line);
        line = word;
      } else {
        line = tryLine;
      }
      i = end + 1;
    }
    out.push_back(line);
  }
  return out;
}

std::optional<Vector2> TextMetrics::MeasureInBox(const Text& text, float boxWidth) {
  if (!HasMeasurer()) return std::nullopt;
  if (!text.wrap) return Measure(text.font, text.fontSize, text.text);
  Vector2 total;
  for (const std::string& line : WrapLines(text.font, text.fontSize, text.text, boxWidth)) {
    // An empty line is measured as a space to keep its height. value() relies on the HasMeasurer
    // check above.
    const Vector2 m = Measure(text.font, text.fontSize, line.empty() ? std::string(" ") : line).value();
    total.x = std::max(total.x, m.x);
    total.y += m.y;
  }
  return total;
}
