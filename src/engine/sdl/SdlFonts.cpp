#include "engine/sdl/SdlFonts.h"

#include <algorithm>

#include "engine/Log.h"

namespace sdl {

FontSet::FontSet(AssetPaths paths) : paths_(std::move(paths)) {
  if (TTF_Init() != 0) Log::Error(std::string("cannot start the font renderer: ") + TTF_GetError());
}

FontSet::~FontSet() {
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
  if (emoji_) TTF_CloseFont(emoji_);
  TTF_Quit();
}

TTF_Font* FontSet::Get(Text::Font font, int px) {
  px = std::clamp(px, 4, 512);
  const auto key = std::make_pair(static_cast<int>(font), px);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const std::string& file = font == Text::Font::Sans ? paths_.sansFont : paths_.roundedFont;
  TTF_Font* f = TTF_OpenFont(file.c_str(), px);
  if (!f) ReportAssetOnce(file, std::string("cannot open the font: ") + TTF_GetError() + "; text in it is not drawn");
  fonts_[key] = f;
  return f;
}

TTF_Font* FontSet::Emoji() {
  if (!emojiTried_) {
    emojiTried_ = true;
    emoji_ = TTF_OpenFont(paths_.emojiFont.c_str(), kEmojiStrike);
    if (!emoji_)
      ReportAssetOnce(paths_.emojiFont, std::string("cannot open the emoji font: ") + TTF_GetError() +
                                            "; tile pictures are blank");
  }
  return emoji_;
}

Vector2 FontSet::Measure(Text::Font font, int px, const std::string& utf8) {
  TTF_Font* f = Get(font, px);
  if (!f) return {};
  float widest = 0;
  int lines = 0;
  size_t start = 0;
  std::string line;
  while (start <= utf8.size()) {
    size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    line.assign(utf8, start, end - start);
    int w = 0, h = 0;
    if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) widest = std::max(widest, static_cast<float>(w));
    ++lines;
    start = end + 1;
  }
  return {widest, static_cast<float>(lines * TTF_FontLineSkip(f))};
}

}  // namespace sdl
