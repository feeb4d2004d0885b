// The generated art as the game loads it: every sprite the scene names, the
// sounds' format, lengths and loop seam, and the emoji check of the picture table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/RunCommand.h"
#include "support/TempDir.h"
#include "content/PictureTable.h"

namespace fs = std::filesystem;

namespace {
const fs::path kArt = PATHPAIR_ART_DIR;

// A file that cannot be opened gives an empty string, so callers must check the size before they
// index into it.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Big-endian, as PNG stores its numbers: the bytes 00 00 00 C0 give 192. The cast to uint8_t comes
// first because a signed char would spread its sign bit over the upper bytes. The caller makes
// sure that four bytes are there.
uint32_t Be32(const std::string& b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) | (uint32_t(uint8_t(b[at + 2])) << 8) |
         uint8_t(b[at + 3]);
}
// Little-endian, as WAV stores its numbers, for n up to 4. It starts at the last byte and shifts:
// 22 56 in hex becomes 0x5622, which is 22050.
uint32_t Le(const std::string& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | uint8_t(b[at + i]);
  return v;
}

struct Wav {
  int rate = 0, channels = 0, bits = 0;
  std::vector<int16_t> samples;
};

// A canonical PCM WAV as the generator writes it; fields zero when not one.
Wav ReadWav(const fs::path& p) {
  Wav w;
  const std::string b = ReadAll(p);
  // The size check comes first so that the reads below stay inside the 44-byte header. The fixed
  // offsets hold only if "data" follows the format chunk directly, so a file with another chunk
  // between them counts as unreadable.
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 || b.compare(36, 4, "data"))
    return w;
  w.channels = static_cast<int>(Le(b, 22, 2));
  w.rate = static_cast<int>(Le(b, 24, 4));
  w.bits = static_cast<int>(Le(b, 34, 2));
  // Takes the smaller of the declared length and the bytes present, so a cut-off file is not read
  // past its end. Declared 100 with 61 bytes there gives 30 samples, and the odd byte is dropped.
  const uint32_t n = std::min<uint32_t>(Le(b, 40, 4), static_cast<uint32_t>(b.size() - 44)) / 2;
  for (uint32_t i = 0; i < n; ++i) w.samples.push_back(static_cast<int16_t>(Le(b, 44 + 2 * i, 2)));
  return w;
}

// Widened to int before abs, because 32768, the size of the lowest sample, does not fit in 16
// bits. No samples give 0.
int Peak(const Wav& w) {
  int m = 0;
  for (int16_t s : w.samples) m = std::max(m, std::abs(int(s)));
  return m;
}

// Gives the exit code and the output. Only the program's path is quoted here, so callers quote the
// paths inside args themselves.
std::pair<int, std::string> RunArtgen(const std::string& args) {
  return RunCommand("'" PATHPAIR_ARTGEN_PATH "' " + args);
}
}  // namespace

TEST(ArtgenTest, EverySpriteTheSceneNamesIsAPngOfItsSize) {
  struct S {
    const char* name;
    uint32_t w, h;
    int slice;  // 0: no nine-slice file
  };
  // Name, width, height and slice of each sprite. A new sprite or a changed size in the generator
  // needs its row here changed too.
  const S sprites[] = {
      {"panel", 192, 192, 64},        {"panel_dark", 192, 192, 64},    {"btn_primary", 256, 128, 56},
      {"btn_secondary", 256, 128, 56}, {"btn_neutral", 256, 128, 56},  {"btn_round", 160, 160, 0},
      {"btn_pause", 160, 160, 0},     {"btn_shop", 160, 160, 0},       {"btn_close", 160, 160, 0},
      {"btn_back", 160, 160, 0},      {"btn_play", 160, 160, 0},       {"btn_settings", 160, 160, 0},
      {"btn_sound_on", 160, 160, 0},  {"btn_sound_off", 160, 160, 0},  {"btn_music_on", 160, 160, 0},
      {"btn_music_off", 160, 160, 0}, {"star_on", 128, 128, 0},        {"star_off", 128, 128, 0},
      {"star_bar", 256, 48, 24},      {"star_bar_fill", 256, 48, 24},  {"clock_bar", 256, 48, 24},
      {"clock_bar_fill", 256, 48, 24}, {"bomb_fill", 128, 32, 16},     {"lock", 128, 128, 0},
      {"coin", 128, 128, 0},          {"clock", 128, 128, 0},          {"bomb", 128, 128, 0},
      {"bomb_badge", 96, 64, 30},    {"bomb_badge_low", 96, 64, 30}, {"clock_bar_fill_low", 256, 48, 24},
      {"arrow", 96, 96, 0},          {"pairs_icon", 128, 128, 0},      {"hammer", 128, 128, 0},         {"hammer_mark", 64, 64, 0},
      {"tile_frame", 160, 160, 0},    {"tile_selected", 160, 160, 0},  {"tile_hint", 160, 160, 0},
      {"block", 160, 160, 0},         {"fx_hit", 192, 192, 0},         {"fx_hammer_strike", 192, 192, 0},
      {"path_dot", 48, 48, 0},        {"badge", 64, 64, 0},            {"level_cell", 160, 160, 0},
      {"level_cell_locked", 160, 160, 0}, {"tab_on", 256, 112, 44},    {"tab_off", 256, 112, 44},
      {"dim", 8, 8, 0},               {"white", 8, 8, 0},              {"icon_find_move", 128, 128, 0},
      {"icon_shuffle", 128, 128, 0},  {"icon_remove_pair", 128, 128, 0}, {"icon_change_bg", 128, 128, 0},
      {"icon_video", 128, 128, 0},    {"wheel", 768, 768, 0},          {"wheel_pointer", 128, 160, 0},
      {"wheel_icon", 192, 192, 0},
      {"bg_0", 540, 960, 0},          {"bg_1", 540, 960, 0},           {"bg_2", 540, 960, 0},
      {"bg_3", 540, 960, 0},          {"logo", 820, 365, 0},          {"app_icon", 128, 128, 0},
      {"app_icon_256", 256, 256, 0},  {"app_icon_512", 512, 512, 0}};
  for (const S& s : sprites) {
    const std::string png = ReadAll(kArt / "sprites" / (std::string(s.name) + ".png"));
    // 33 bytes are the PNG signature (8) and the whole IHDR chunk (25), which holds the width at
    // 16 and the height at 20. It is an ASSERT because the reads below need those bytes.
    ASSERT_GE(png.size(), 33u) << s.name << " is missing";
    EXPECT_EQ(png.substr(1, 3), "PNG") << s.name;
    EXPECT_EQ(Be32(png, 16), s.w) << s.name;
    EXPECT_EQ(Be32(png, 20), s.h) << s.name;
    const fs::path meta = kArt / "sprites" / (std::string(s.name) + ".json");
    // The side file is compared to the byte, final newline included: panel must hold {"slice":
    // 64}. A sprite with slice 0 must have no such file at all.
    if (s.slice)
      EXPECT_EQ(ReadAll(meta), "{\"slice\": " + std::to_string(s.slice) + "}\n") << s.name;
    else
      EXPECT_FALSE(fs::exists(meta)) << s.name;
  }
}

TEST(ArtgenTest, SoundsAreShortMonoClipsAndTheMusicLoopsWithoutASeam) {
  struct S {
    const char* name;
    double minSeconds, maxSeconds;
  };
  const S sounds[] = {{"click", 0.005, 0.02}, {"connect", 0.12, 0.5}, {"connect_fail", 0.1, 0.2},
                      {"fairy", 0.2, 1.2},    {"win", 0.5, 2.0},      {"fail", 0.4, 1.5},
                      {"music", 20, 40}};
  uintmax_t bytes = 0;
  // Starts above any 16-bit peak, so the first effect always replaces it.
  int quietestEffect = 1 << 16;
  Wav music;
  for (const S& s : sounds) {
    const fs::path p = kArt / "sounds" / (std::string(s.name) + ".wav");
    const Wav w = ReadWav(p);
    // ReadWav leaves channels at 0 for a missing or unreadable file, so the test stops here,
    // before the length is divided by a rate of 0.
    ASSERT_EQ(w.channels, 1) << s.name;
    EXPECT_EQ(w.bits, 16) << s.name;
    EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << s.name;
    // With one channel each sample is one moment in time, so 11025 samples at 22050 last half a
    // second.
    const double seconds = static_cast<double>(w.samples.size()) / w.rate;
    EXPECT_GE(seconds, s.minSeconds) << s.name;
    EXPECT_LE(seconds, s.maxSeconds) << s.name;
    EXPECT_GT(Peak(w), 3000) << s.name << " is (almost) silent";
    EXPECT_LT(Peak(w), 32000) << s.name << " clips";
    bytes += fs::file_size(p);
    // The music is kept for the loudness and loop checks below and stays out of the quietest
    // effect, which it is measured against.
    if (std::string(s.name) == "music")
      music = w;
    else
      quietestEffect = std::min(quietestEffect, Peak(w));
  }
  // All the sounds together, music included, stay under 2 MiB.
  EXPECT_LT(bytes, 2u * 1024 * 1024);
  EXPECT_LT(Peak(music), quietestEffect) << "the music sits under the effects";
  // The loop's last sample runs on into its first as smoothly as any two
  // neighbours inside it do: no click at the loop point.
  ASSERT_GT(music.samples.size(), 2u);
  // The largest jump between neighbours is the measure for the loop point, and the seam may be
  // half of it at most: a largest step of 800 allows 400. The differences are taken as int, so
  // even a full swing does not overflow.
  int largestStep = 0;
  for (size_t i = 1; i < music.samples.size(); ++i)
    largestStep = std::max(largestStep, std::abs(music.samples[i] - music.samples[i - 1]));
  const int seam = std::abs(music.samples.front() - music.samples.back());
  EXPECT_LE(seam, largestStep / 2) << "seam " << seam << ", largest step inside " << largestStep;
}

// Runs the generator's emoji check over a table with faults, the shipped table, another kind of
// file and a missing font. Exit code and output are compared, so a change of wording in the tool
// has to be made here as well.
TEST(ArtgenTest, EmojiTheFontLacksAreOneFaultEach) {
  TempDir dir;
  const std::string pictures = dir.Write("pictures.json", R"({"listRenderData": [
    {"Name": "Cherries", "listSprite": ["emoji:1F352"]},
    {"Name": "Unassigned", "listSprite": ["emoji:1FAFF"]},
    {"Name": "Fairy", "listSprite": ["emoji:1F9DA-200D-2640-FE0F"]},
    {"Name": "Coin", "listSprite": ["coin", "emoji:1FAFE"]}
  ]})");
  const auto [code, out] = RunArtgen("--pictures '" + pictures + "' --emoji-font '" PATHPAIR_EMOJI_FONT "'");
  EXPECT_EQ(code, 1);
  // Faults come in file order with indexes from 0. The plain name "coin" is no emoji and passes,
  // yet it still counts, so the faulty sprite beside it is listSprite[1]. The joined fairy
  // sequence passes too.
  EXPECT_EQ(out, pictures + ": listRenderData[1].listSprite[0]: emoji:1FAFF is not in the emoji font " PATHPAIR_EMOJI_FONT "\n" +
                     pictures + ": listRenderData[3].listSprite[1]: emoji:1FAFE is not in the emoji font " PATHPAIR_EMOJI_FONT "\n");
  // The table the game ships must pass without printing anything.
  const auto shipped = RunArtgen("--pictures '" + DefaultPictureTablePath() + "' --emoji-font '" PATHPAIR_EMOJI_FONT "'");
  EXPECT_EQ(shipped, (std::pair<int, std::string>{0, ""}));
  // Any other authored file: every emoji id in it, wherever it sits.
  const std::string fairies = dir.Write("fairies.json", R"({"fairyItemDatas": [{"iconSprite": "emoji:1F9DA",
    "fairyTemplate": {"sprite": "emoji:1FAFD"}}, {"Name": "emoji is a word", "iconSprite": "emoji:12G"}]})");
  // This mode finds ids at any depth. "emoji is a word" has no "emoji:" prefix and is left alone,
  // while "emoji:12G" has it but is not hexadecimal, so it is reported as malformed and not as
  // lacking in the font.
  const auto other = RunArtgen("--emoji-in '" + fairies + "' --emoji-font '" PATHPAIR_EMOJI_FONT "'");
  EXPECT_EQ(other.first, 1);
  EXPECT_EQ(other.second, fairies + ": fairyItemDatas[0].fairyTemplate.sprite: emoji:1FAFD is not in the emoji font\n" +
                              fairies + ": fairyItemDatas[1].iconSprite: 'emoji:12G' is no emoji picture: not emoji:HEX[-HEX...] (parts are joined by '-')\n");
  // The font file was never written to the directory. Only part of the message is looked for, so
  // the text around it may vary.
  const auto noFont = RunArtgen("--pictures '" + pictures + "' --emoji-font '" + dir.File("none.ttf") + "'");
  EXPECT_EQ(noFont.first, 1);
  EXPECT_NE(noFont.second.find("cannot open the emoji font"), std::string::npos);
}
