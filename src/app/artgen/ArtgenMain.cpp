// pathpair-artgen: draws the game's sprites and synthesises its sounds into
// an art directory (sprites/NAME.png, sprites/NAME.json for nine-slice
// borders, sounds/NAME.wav), and checks that every emoji picture of the
// picture table is in the emoji font, so none comes out as an invisible tile.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/artgen/Raster.h"
#include "app/artgen/Sounds.h"
#include "app/artgen/Sprites.h"
#include "content/PictureTable.h"
#include "engine/OutsideFile.h"

namespace fs = std::filesystem;

namespace {
const char* const kUsage =
    "usage: pathpair-artgen [--out DIR] [--rounded-font FILE] [--pictures FILE --emoji-font FILE]\n"
    "                       [--emoji-in JSON...] [--picture-sheet PNG [--cell PX]]\n\n"
    "--out DIR writes DIR/sprites/*.png (with NAME.json {\"slice\": N} beside nine-slice\n"
    "sprites) and DIR/sounds/*.wav. --pictures checks that each emoji picture of the\n"
    "picture table is provided by the emoji font: one line per fault; --emoji-in does\n"
    "the same for every \"emoji:...\" string of any JSON file. --picture-sheet\n"
    "draws every picture of the table on a tile card of PX pixels (default 36, the\n"
    "smallest board cell in a 540 x 960 window) into PNG, to judge them side by side.\n"
    "Exit status 0 when all went well, 1 on any fault, 2 on a bad option.\n";

// Writes all sprites, then all sounds. A file that cannot be written is reported and counted, and
// the rest are still produced, so one run shows every failure before the status turns 1.
int Generate(const fs::path& out, const std::string& roundedFont) {
  std::error_code ec;
  fs::create_directories(out / "sprites", ec);
  fs::create_directories(out / "sounds", ec);
  if (ec) {
    std::fprintf(stderr, "pathpair-artgen: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  int faults = 0;
  for (const art::SpriteDef& s : art::AllSprites({roundedFont})) {
    art::Canvas c(s.w, s.h);
    s.draw(c);
    std::string error;
    const fs::path png = out / "sprites" / (s.name + ".png");
    if (!art::SavePng(c, png.string(), error)) {
      std::fprintf(stderr, "pathpair-artgen: %s: %s\n", png.c_str(), error.c_str());
      ++faults;
    }
    // The border file follows the sprite's current definition: a slice of 12 writes {"slice": 12},
    // while a slice of 0 or less deletes any file from an earlier run, which would otherwise keep
    // describing a border.
    const fs::path meta = out / "sprites" / (s.name + ".json");
    if (s.slice > 0) {
      std::ofstream(meta) << "{\"slice\": " << s.slice << "}\n";
    } else {
      // The error code overload is used so that a missing file, the usual case here, neither
      // throws nor counts as a fault.
      fs::remove(meta, ec);
    }
  }
  for (const art::SoundDef& s : art::AllSounds()) {
    std::string error;
    const fs::path wav = out / "sounds" / (s.name + ".wav");
    if (!art::SaveWav(s.samples, art::kSampleRate, wav.string(), error)) {
      std::fprintf(stderr, "pathpair-artgen: %s\n", error.c_str());
      ++faults;
    }
  }
  return faults == 0 ? 0 : 1;
}

// Looks up each code point singly, except those IsEmojiShaping accepts, which may lack a glyph of
// their own. Then it measures the whole sequence, since a text that fails to measure or has no
// width would draw nothing; an empty list fails there too.
bool Provided(TTF_Font* font, const std::vector<uint32_t>& cps) {
  for (uint32_t cp : cps)
    if (!IsEmojiShaping(cp) && !TTF_GlyphIsProvided32(font, cp)) return false;
  int w = 0, h = 0;
  return TTF_SizeUTF8(font, Utf8(cps).c_str(), &w, &h) == 0 && w > 0;
}

// Every "emoji:..." string anywhere in a JSON file (the fairies, the shop):
// one fault per id the font lacks, with its place in the file.
void CheckEmojiStrings(const Json& j, const std::string& at, TTF_Font* font, std::vector<std::string>& faults) {
  // Numbers, booleans and nulls match no branch and end the recursion, as do strings that do not
  // begin with the prefix.
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s.rfind("emoji:", 0) != 0) return;
    const auto cps = EmojiCodePoints(s);
    if (!cps)
      faults.push_back(at + ": '" + Printable(s) + "' is no emoji picture: " + EmojiIdFault(s));
    else if (!Provided(font, *cps))
      faults.push_back(at + ": " + s + " is not in the emoji font");
  } else if (j.is_array()) {
    // The place grows on the way down: the icon of the third entry under items is reported as
    // items[2].icon, and a key at the root gets no leading dot.
    for (size_t i = 0; i < j.size(); ++i) CheckEmojiStrings(j[i], at + "[" + std::to_string(i) + "]", font, faults);
  } else if (j.is_object()) {
    for (const auto& [k, v] : j.items()) CheckEmojiStrings(v, at.empty() ? k : at + "." + k, font, faults);
  }
}

// Opens the font once for all the files but keeps a fault list for each, so every line printed
// carries the name of its own file. One bad file does not stop the others.
int CheckEmojiIn(const std::vector<std::string>& files, const std::string& fontPath) {
  TTF_Font* font = TTF_OpenFont(fontPath.c_str(), 109);
  if (!font) {
    std::printf("cannot open the emoji font %s: %s\n", fontPath.c_str(), TTF_GetError());
    return 1;
  }
  int rc = 0;
  for (const auto& file : files) {
    std::vector<std::string> faults;
    std::ifstream in(file, std::ios::binary);
    // One byte more than the limit is asked for, so size and end of file are settled by a single
    // read: a file exactly at the limit still reaches its end, while a longer one fills the
    // buffer.
    std::string text(kMaxPictureFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    // Parsing without exceptions gives a discarded value for bad JSON, and an oversized text is
    // given the same value without being parsed.
    const Json j = text.size() > kMaxPictureFileBytes ? Json(Json::value_t::discarded) : Json::parse(text, nullptr, false);
    // A file that could not be opened never sets the end-of-file flag, so it is reported here as
    // well.
    if (!in.eof() || j.is_discarded())
      faults.push_back("cannot be read as JSON of at most " + std::to_string(kMaxPictureFileBytes) + " bytes");
    else
      CheckEmojiStrings(j, "", font, faults);
    for (const auto& f : faults) std::printf("%s: %s\n", file.c_str(), f.c_str());
    if (!faults.empty()) rc = 1;
  }
  TTF_CloseFont(font);
  return rc;
}

// Faults of the table itself and pictures the font lacks share one list. A font that will not open
// is just one more entry in it, so the table's faults are still printed.
int CheckPictures(const std::string& picturesPath, const std::string& fontPath) {
  std::vector<std::string> faults;
  const NodeRender table = ReadPictureTable(picturesPath, faults);
  TTF_Font* font = TTF_OpenFont(fontPath.c_str(), 109);  // the font's one colour strike
  if (!font) {
    faults.push_back(std::string("cannot open the emoji font ") + fontPath + ": " + TTF_GetError());
  } else {
    for (size_t i = 0; i < table.listRenderData.size(); ++i) {
      const auto& sprites = table.listRenderData[i].listSprite;
      for (size_t k = 0; k < sprites.size(); ++k) {
        const auto cps = EmojiCodePoints(sprites[k]);
        if (!cps) continue;  // a generated sprite, or a fault already reported
        const std::string at = "listRenderData[" + std::to_string(i) + "].listSprite[" + std::to_string(k) + "]: ";
        if (!Provided(font, *cps)) faults.push_back(at + sprites[k] + " is not in the emoji font " + fontPath);
      }
    }
    TTF_CloseFont(font);
  }
  for (const auto& f : faults) std::printf("%s: %s\n", picturesPath.c_str(), f.c_str());
  return faults.empty() ? 0 : 1;
}
// Every picture on a tile card of `cell` pixels, at 80 % of the card, in rows of nine.
int PictureSheet(const std::string& picturesPath, const std::string& fontPath, const std::string& outPath, int cell) {
  // Table faults are not printed here: main has already run CheckPictures on the same file, which
  // prints them and sets the exit status.
  std::vector<std::string> faults;
  const NodeRender table = ReadPictureTable(picturesPath, faults);
  TTF_Font* font = TTF_OpenFont(fontPath.c_str(), 109);
  if (!font) {
    std::fprintf(stderr, "pathpair-artgen: cannot open the emoji font %s: %s\n", fontPath.c_str(), TTF_GetError());
    return 1;
  }
  // The gap is a tenth of the card but at least 2 pixels: 3 for a card of 36, 2 for a card of 8.
  const int cols = 9, gap = std::max(2, cell / 10);
  // Rounds up so that a part-filled last row gets its space: 20 pictures give (20 + 8) / 9 = 3
  // rows.
  const int rows = static_cast<int>((table.listRenderData.size() + cols - 1) / cols);
  art::Canvas sheet(cols * (cell + gap) + gap, rows * (cell + gap) + gap);
  // A constant distance of -1 counts every pixel as fully inside, so this paints the whole sheet.
  sheet.Fill([](float, float) { return -1.0f; }, art::Hex(0x8FB8C9));
  art::Canvas card(cell, cell);
  art::DrawTileCard(card);
  for (size_t i = 0; i < table.listRenderData.size(); ++i) {
    // With cards of 36 and a gap of 3, picture 10 falls in column 1 of row 1, at 3 + 39 = 42 both
    // ways.
    const int x = gap + static_cast<int>(i % cols) * (cell + gap), y = gap + static_cast<int>(i / cols) * (cell + gap);
    sheet.OverAt(card, x, y);
    const auto cps = EmojiCodePoints(table.listRenderData[i].NormalSprite());
    // A picture that is no emoji leaves its card bare but keeps its place, so positions on the
    // sheet still match the table's order.
    if (!cps) continue;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, Utf8(*cps).c_str(), SDL_Color{255, 255, 255, 255});
    // Resampled reads bytes in the order red, green, blue, alpha, which this format guarantees on
    // any byte order.
    SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rgba) {
      const int side = cell * 4 / 5;
      // The longer side becomes `side` and the other keeps the proportion: on a card of 36, a
      // glyph of 136 x 128 becomes 28 x 26.
      const int h = side * rgba->h / std::max(rgba->w, rgba->h), w = side * rgba->w / std::max(rgba->w, rgba->h);
      const art::Canvas pic = art::Resampled(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch, w, h);
      // Centred, then raised by a fortieth of the card, which whole-number division makes 0 below
      // 40 pixels.
      sheet.OverAt(pic, x + (cell - w) / 2, y + (cell - h) / 2 - cell / 40);
    }
    // Either surface may be null when rendering or converting failed; SDL_FreeSurface accepts
    // that.
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
  }
  TTF_CloseFont(font);
  std::string error;
  if (!art::SavePng(sheet, outPath, error)) {
    std::fprintf(stderr, "pathpair-artgen: %s: %s\n", outPath.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
}  // namespace

// Options are all parsed and checked before any work starts, so a bad one exits with 2 and nothing
// written. The jobs then run in a fixed order, whatever the order of the options.
int main(int argc, char** argv) {
  std::string out, rounded, pictures, emojiFont, sheet, cell = "36";
  std::vector<std::string> emojiIn;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument as the option's value and moves the loop past it; false means the
    // command line ended first.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    bool ok = true;
    if (a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--out") {
      ok = value(out);
    } else if (a == "--rounded-font") {
      ok = value(rounded);
    } else if (a == "--pictures") {
      ok = value(pictures);
    } else if (a == "--emoji-font") {
      ok = value(emojiFont);
    } else if (a == "--emoji-in") {
      // Each use of the option takes one file, so several files need it repeated.
      std::string file;
      ok = value(file);
      emojiIn.push_back(file);
    } else if (a == "--picture-sheet") {
      ok = value(sheet);
    } else if (a == "--cell") {
      // Text that is no number converts to 0 and so fails the lower bound.
      ok = value(cell) && std::atoi(cell.c_str()) >= 8 && std::atoi(cell.c_str()) <= 512;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "pathpair-artgen: bad option '%s'\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  // A picture sheet alone does not count as a job, as it needs the table given by --pictures.
  if (out.empty() && pictures.empty() && emojiIn.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if ((!pictures.empty() || !emojiIn.empty()) && emojiFont.empty()) {
    std::fprintf(stderr, "pathpair-artgen: --pictures and --emoji-in need --emoji-font\n");
    return 2;
  }
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "pathpair-artgen: cannot start the font renderer: %s\n", TTF_GetError());
    return 1;
  }
  // Statuses are combined rather than returned at once, so a fault in one job does not keep the
  // next from running.
  int rc = 0;
  if (!out.empty()) rc |= Generate(out, rounded);
  if (!pictures.empty()) rc |= CheckPictures(pictures, emojiFont);
  if (!emojiIn.empty()) rc |= CheckEmojiIn(emojiIn, emojiFont);
  if (!sheet.empty()) {
    if (pictures.empty())
      std::fprintf(stderr, "pathpair-artgen: --picture-sheet needs --pictures\n");
    rc |= pictures.empty() ? 2 : PictureSheet(pictures, emojiFont, sheet, std::atoi(cell.c_str()));
  }
  TTF_Quit();
  return rc;
}
