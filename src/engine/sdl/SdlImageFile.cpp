/*
 * Decodes PNG files into 32-bit SDL surfaces and encodes surfaces back to PNG. DecodePng checks
 * the signature, header and chunk lengths itself before libpng sees the bytes; Decode then runs
 * under setjmp, and errors come back as text in a PictureLoad. LoadPngFile, LoadPicture and
 * PictureFault all use that path and differ in how the fault is passed on. SavePng mirrors it with
 * its own error callback and jump. A surface that is handed out is the caller's to free.
 */
#include "engine/sdl/SdlImageFile.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/EmojiId.h"
#include "engine/OutsideFile.h"
#include "engine/sdl/SdlAssets.h"
#include "engine/sdl/SdlFonts.h"

namespace sdl {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Each byte is widened before its shift, since a first byte of 0x80 or more would overflow a
// signed int. The bytes 0, 0, 0, 13 give 13.
uint32_t BigEndian32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// What the decoder sees: the bytes, how far it has read, and what it said.
struct Reader {
  // Borrowed from the caller of DecodePng, so those bytes must outlive the decode.
  const unsigned char* data = nullptr;
  size_t size = 0, at = 0;
  char error[160] = {};
  char firstWarning[160] = {};
  unsigned warnings = 0;
  bool shortOfMemory = false;  // the file is sound, the pixels had no room
};

// The position never passes the size, so the subtraction cannot wrap. png_error does not return,
// which keeps the copy below within the data.
void OnRead(png_structp png, png_bytep out, size_t length) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  if (length > r->size - r->at) {
    // A chunk whose length runs past the end: the load ends here.
    png_error(png, "the file ends inside a chunk");
  }
  std::memcpy(out, r->data + r->at, length);
  r->at += length;
}

// libpng requires that this callback does not return. The text goes into a fixed buffer because
// the jump runs no destructors.
void OnError(png_structp png, png_const_charp message) {
  auto* r = static_cast<Reader*>(png_get_error_ptr(png));
  std::snprintf(r->error, sizeof r->error, "%s", message ? message : "damaged");
  png_longjmp(png, 1);
}

// Returning lets the decode go on; all warnings are counted but only the first one's text is kept.
void OnWarning(png_structp png, png_const_charp message) {
  auto* r = static_cast<Reader*>(png_get_error_ptr(png));
  if (r->warnings++ == 0) std::snprintf(r->firstWarning, sizeof r->firstWarning, "%s", message ? message : "");
}

// Strips what cannot be printed from the decoder's own words (they may quote
// a chunk name from the file).
std::string Plain(const char* message) {
  std::string s;
  for (const char* c = message; *c; ++c) s += (*c >= 0x20 && *c < 0x7f) ? *c : '?';
  return s;
}

// Walks the chunks: each must end inside the file. "" when they do, up to
// the end chunk or the end of the file.
std::string ChunkPastTheEnd(const unsigned char* p, size_t size) {
  // Starts just past the signature, so the caller must have made sure of at least 8 bytes.
  size_t at = 8;
  while (size - at >= 8) {
    const uint32_t length = BigEndian32(p + at);
    // Works from what is left rather than adding to the length, so a huge claim cannot wrap. Four
    // bytes must remain for the checksum: in a file of 100 bytes, a chunk at 33 may claim at most
    // 100 - 33 - 8 - 4 = 55.
    if (length > 0x7fffffffu || length > size - at - 8 || size - at - 8 - length < 4) {
      const std::string type(reinterpret_cast<const char*>(p + at + 4), 4);
      return "the file ends inside a chunk (" + Plain(type.c_str()) + " at byte " + std::to_string(at) +
             " claims " + std::to_string(length) + " bytes)";
    }
    if (std::memcmp(p + at + 4, "IEND", 4) == 0) return "";
    // Length, type and checksum take 4 bytes each: the header chunk with its 13 bytes moves the
    // position from 8 to 33.
    at += 12 + size_t{length};
  }
  return "";
}

// The decode itself, between setjmp and the decoder's longjmp: nothing here
// owns anything that a jump would skip (the rows and the surface belong to
// the caller).
bool Decode(png_structp png, png_infop info, Reader& reader, SDL_Surface** out, std::vector<png_bytep>& rows) {
  // A png_error further down returns here a second time with a nonzero value.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &reader, OnRead);
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  // Text and other side chunks are not used: bound what the decoder keeps.
  png_set_chunk_cache_max(png, 64);
  png_set_chunk_malloc_max(png, 8u << 20);
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
  // These conversions bring every colour type to four 8-bit channels; the filler gives alpha 255
  // to pictures that carry none.
  if (depth == 16) png_set_strip_16(png);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_set_bgr(png);  // B, G, R, A in memory
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // A picture 100 wide must give rows of 400 bytes; longer ones would run over the surface's rows.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unexpected row layout");
  *out = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), 32, SDL_PIXELFORMAT_BGRA32);
  if (!*out) {
    static_cast<Reader*>(png_get_io_ptr(png))->shortOfMemory = true;
    png_error(png, "no memory for the pixels");
  }
  rows.resize(h);
  // Rows are spaced by the surface's pitch, which may be larger than four bytes a pixel.
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = static_cast<png_bytep>((*out)->pixels) + y * (*out)->pitch;
  png_read_image(png, rows.data());
  // Reads on to the end chunk, so an error raised after the pixels still fails the load.
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

PictureLoad DecodePng(std::string_view bytes) {
  PictureLoad result;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  // Signature, then the header chunk: length 13, "IHDR", width, height, ...
  if (bytes.size() < 8 || std::memcmp(p, kSignature, 8) != 0) {
    result.fault = "not a PNG file";
    return result;
  }
  // 33 bytes are the least that hold the signature, the chunk's length and type, its 13 bytes and
  // the checksum. Width then starts at byte 16 and height at 20.
  if (bytes.size() < 8 + 8 + 13 + 4 || BigEndian32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) {
    result.fault = "a damaged PNG file (no header)";
    return result;
  }
  const uint32_t w = BigEndian32(p + 16), h = BigEndian32(p + 20);
  // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32.
  if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide ||
      uint64_t{w} * h > kMaxPicturePixels) {
    result.fault = "a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels (the limit is " +
                   std::to_string(kMaxPictureSide) + " a side and " + std::to_string(kMaxPicturePixels) +
                   " pixels)";
    return result;
  }
  if (const std::string past = ChunkPastTheEnd(p, bytes.size()); !past.empty()) {
    result.fault = "a damaged PNG file (" + past + ")";
    return result;
  }
  Reader reader;
  reader.data = p;
  reader.size = bytes.size();
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Covers both creations failing; the destroy call accepts a png that is null.
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    result.fault = "cannot start the PNG decoder";
    return result;
  }
  SDL_Surface* surface = nullptr;
  std::vector<png_bytep> rows;
  // Room for all rows is taken here, so the resize inside Decode does not allocate between setjmp
  // and a jump.
  rows.reserve(h);
  const bool ok = Decode(png, info, reader, &surface, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    // The surface exists already when the damage turns up in the pixel data.
    if (surface) SDL_FreeSurface(surface);
    result.fault = reader.shortOfMemory ? "not enough memory for its " + std::to_string(w) + " x " +
                                              std::to_string(h) + " pixels"
                                        : "a damaged PNG file (" + Plain(reader.error) + ")";
  } else {
    result.surface = surface;
  }
  if (reader.warnings > 0)
    result.warnings = std::to_string(reader.warnings) + " decoder warning" + (reader.warnings == 1 ? "" : "s") +
                      ", the first: " + Plain(reader.firstWarning);
  return result;
}

PictureLoad LoadPngFile(const std::string& path) {
  std::string bytes;
  PictureLoad result;
  if (!ReadOutsideFile(path, bytes, result.fault, kMaxSpriteFileBytes)) return result;
  return DecodePng(bytes);
}

// Returns "" when the picture can be drawn. A sprite is decoded in full and then freed, so damage
// deep in the file is found too, not just a bad header.
std::string PictureFault(const AssetPaths& paths, FontSet& fonts, const std::string& id) {
  if (id.rfind("emoji:", 0) == 0) {
    const std::string fault = EmojiIdFault(id);
    if (!fault.empty()) return fault;
    TTF_Font* font = fonts.Emoji();
    if (!font) return "the emoji font " + fonts.EmojiFault();
    // Relies on EmojiIdFault having accepted the id above.
    const std::vector<uint32_t> points = *EmojiCodePoints(id);
    for (uint32_t cp : points)
      if (!IsEmojiShaping(cp) && !TTF_GlyphIsProvided32(font, cp))
        return Printable(id) + " is not in the emoji font";
    return "";
  }
  const std::filesystem::path file = paths.Sprite(id);
  if (file.empty()) return "'" + Printable(id) + "' is not a sprite name";
  PictureLoad picture = LoadPngFile(file.string());
  if (!picture.surface) return Printable(file.string()) + ": " + picture.fault;
  SDL_FreeSurface(picture.surface);
  return "";
}

SDL_Surface* LoadPicture(const std::string& path) { return ReportPicture(path, LoadPngFile(path)); }

// Warnings join the fault when there is no picture and are reported alone when there is one. The
// surface, or null, passes on to the caller.
SDL_Surface* ReportPicture(const std::string& path, PictureLoad picture) {
  if (!picture.surface)
    ReportAssetOnce(path, "cannot load the picture (" + picture.fault +
                              (picture.warnings.empty() ? "" : "; " + picture.warnings) + "); drawn blank");
  else if (!picture.warnings.empty())
    ReportAssetOnce(path, picture.warnings, LogLevel::Warning);
  return picture.surface;
}

}  // namespace sdl

namespace sdl {

namespace {
// The text stays empty unless the encoder fails, which is how SavePng knows to use its general
// message.
struct Writer {
  char error[160] = {};
};

void OnWriteError(png_structp png, png_const_charp message) {
  auto* w = static_cast<Writer*>(png_get_error_ptr(png));
  std::snprintf(w->error, sizeof w->error, "%s", message ? message : "cannot write");
  png_longjmp(png, 1);
}

// A warning does not stop the encode and is dropped.
void OnWriteWarning(png_structp, png_const_charp) {}

// Between setjmp and the encoder's longjmp: owns nothing a jump would skip.
bool EncodeRows(png_structp png, png_infop info, FILE* file, const SDL_Surface* s, bool rgb) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s->w), static_cast<png_uint_32>(s->h), 8,
               rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Stepping by the pitch skips any padding: an RGB row 5 pixels wide has 15 bytes of picture but
  // may take up 16.
  for (int y = 0; y < s->h; ++y) png_write_row(png, static_cast<png_bytep>(s->pixels) + static_cast<size_t>(y) * s->pitch);
  png_write_end(png, nullptr);
  return true;
}
}  // namespace

bool SavePng(SDL_Surface* surface, const std::string& path, std::string& error) {
  if (!surface) {
    error = "no picture";
    return false;
  }
  // 24-bit pictures stay RGB; every other format is written as RGBA.
  const bool rgb = surface->format->format == SDL_PIXELFORMAT_RGB24;
  // RGBA32 means R, G, B, A in memory order on any machine, as PNG stores them.
  SDL_Surface* s = rgb ? surface : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!s) {
    error = SDL_GetError();
    return false;
  }
  bool ok = false;
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    Writer writer;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, OnWriteError, OnWriteWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool locked = SDL_MUSTLOCK(s) ? SDL_LockSurface(s) == 0 : true;
    ok = png && info && locked && EncodeRows(png, info, file, s, rgb);
    if (locked && SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Buffered bytes may reach the disk only at the close, so success is settled after it. An
    // earlier encoder error keeps its own message.
    if (std::fclose(file) != 0 && ok) {
      ok = false;
      std::snprintf(writer.error, sizeof writer.error, "%s", std::strerror(errno));
    }
    if (!ok) error = writer.error[0] ? writer.error : "cannot write the picture";
  } else {
    error = std::strerror(errno);
  }
  // Only the converted copy is freed; the caller's surface stays theirs.
  if (s != surface) SDL_FreeSurface(s);
  return ok;
}

}  // namespace sdl
