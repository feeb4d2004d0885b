/*
 * Tries to open each face at most once and hands out its single font, resized on request. Open
 * records the outcome in the Face, so a failed file is not tried again and its fault text stays
 * for the reports in Get and Emoji and for the fault queries. Since sizes share one font, a
 * pointer from Get should be used before Get is asked for another size.
 */
#include "engine/sdl/SdlFonts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "engine/Log.h"
#include "engine/OutsideFile.h"
#include "engine/sdl/SdlError.h"

namespace sdl {

FontSet::FontSet(AssetPaths paths) : paths_(std::move(paths)) {
  if (TTF_Init() != 0) Log::Error(std::string("cannot start the font renderer: ") + SdlError());
  faces_[0].file = paths_.roundedFont;
  faces_[1].file = paths_.sansFont;
  emoji_.file = paths_.emojiFont;
}

FontSet::~FontSet() {
  // Fonts must close while SDL_ttf is still running. The bytes they read from are members, so they
  // outlive this body.
  for (Face* f : {&faces_[0], &faces_[1], &emoji_})
    if (f->font) TTF_CloseFont(f->font);
  TTF_Quit();
}

TTF_Font* FontSet::Open(Face& face, int px) {
  if (face.tried) return face.font;
  face.tried = true;
  std::string fault;
  const int fd = OpenOutsideFile(face.file, fault, kMaxFontFileBytes);
  struct stat st {};
  SDL_RWops* rw = nullptr;
  // The size decides the route: up to 4 MiB the descriptor is dropped and the file is read by its
  // path. SDL_RWFromConstMem does not copy, so face.bytes must stay unchanged while the font is
  // open.
  if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size <= static_cast<off_t>(kMaxFontBytesInMemory)) {
    // A text face is small: kept in memory, it holds no descriptor.
    ::close(fd);
    if (ReadOutsideFile(face.file, face.bytes, fault, kMaxFontBytesInMemory))
      rw = SDL_RWFromConstMem(face.bytes.data(), static_cast<int>(face.bytes.size()));
  } else if (fd >= 0) {
    // The colour emoji face is large: read from its one open file as needed.
    FILE* file = fdopen(fd, "rb");
    if (!file) {
      ::close(fd);
      fault = "cannot be read";
    }
    rw = file ? SDL_RWFromFP(file, SDL_TRUE) : nullptr;
    // On success the stream owns the file and closes it; on failure it is still ours to close.
    if (file && !rw) std::fclose(file);
  }
  if (fd >= 0 && !rw && fault.empty()) fault = std::string("cannot be read (") + SdlError() + ")";
  // The stream is the font's from here: closing the font closes it.
  if (rw) {
    face.font = TTF_OpenFontRW(rw, 1, px);
    if (!face.font) fault = std::string("not a usable font (") + SdlError() + ")";
  }
  face.px = px;
  if (!face.font) {
    face.fault = Printable(face.file) + " " + fault;
    // TTF_OpenFontRW closes the stream even when it fails, so nothing reads these bytes any more.
    face.bytes.clear();
  }
  return face.font;
}

TTF_Font* FontSet::Get(Text::Font font, int px) {
  px = std::clamp(px, 4, 512);
  const int want = font == Text::Font::Sans ? 1 : 0;
  Face* face = &faces_[want];
  if (!Open(*face, px)) {
    Face& other = faces_[1 - want];
    if (!Open(other, px)) {
      ReportAssetOnce(face->file, "cannot open the font: " + face->fault + "; text in it is not drawn");
      return nullptr;
    }
    ReportAssetOnce(face->file, "cannot open the font: " + face->fault + "; its text is drawn in " +
                                    Printable(other.file) + " instead",
                    LogLevel::Warning);
    face = &other;
  }
  // After a use at 20, a request for 32 resizes the same font. The stored size changes only on
  // success, so a failed resize is attempted again next time.
  if (face->px != px) {
    if (TTF_SetFontSize(face->font, px) != 0) {
      ReportAssetOnce(face->file, std::string("cannot set the font's size: ") + SdlError());
      return nullptr;
    }
    face->px = px;
  }
  return face->font;
}

TTF_Font* FontSet::Emoji() {
  if (!emoji_.tried && !Open(emoji_, kEmojiStrike))
    ReportAssetOnce(emoji_.file, "cannot open the emoji font: " + emoji_.fault + "; tile pictures are blank");
  return emoji_.font;
}

std::string FontSet::TextFault() {
  // 16 is just a starting size, which Get changes later. When the first face opens, the second is
  // not tried.
  if (Open(faces_[0], 16) || Open(faces_[1], 16)) return "";
  return faces_[0].fault + "; " + faces_[1].fault;
}

std::string FontSet::EmojiFault() {
  Emoji();
  return emoji_.font ? "" : emoji_.fault;
}

Vector2 FontSet::Measure(Text::Font font, int px, const std::string& utf8) {
  TTF_Font* f = Get(font, px);
  if (!f) return {};
  float widest = 0;
  int lines = 0;
  size_t start = 0;
  std::string line;
  // The <= counts the empty line after a final newline: "a\n" measures as two lines and an empty
  // string as one.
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
