// Art files from outside: pictures read as PNG only with their size checked
// before decoding, and every picture, sound, font and nine-slice file under
// the same regular-file and size checks as the JSON files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/OutsideFile.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlImageFile.h"
#include "engine/sdl/SdlMixer.h"
#include "sdl/SdlTestSupport.h"
#include "support/PngBytes.h"

namespace {
namespace fs = std::filesystem;
using namespace png_bytes;

// Rows of one pixel each, filter byte 0.
std::string Rows(std::initializer_list<std::string> rows) {
  std::string s;
  for (const auto& r : rows) s += '\0' + r;
  return s;
}

// A file whose later chunks claim far more bytes than it holds: 324 bytes.
std::string PastTheEnd() {
  std::string f = kSignature + Header(16, 16) + Chunk("tEXt", std::string("Comment\0hello", 13)) +
                  Chunk("tEXt", std::string(40, 'x'), 0x7ffffff0);
  f += Be32(0x40000000) + "zTXt";
  f += std::string(324 - f.size(), '\0');
  return f;
}

std::string ManyBadChecksums(int n) {
  std::string extra;
  for (int i = 0; i < n; ++i) extra += Chunk("tEXt", std::string("Comment\0x", 9), -1, false);
  return File(1, 1, 8, 6, Rows({std::string("\x10\x20\x30\xff", 4)}), extra);
}

const char* kSvg =
    "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
    "<rect width=\"64\" height=\"64\" fill=\"red\"/></svg>\n";

uint32_t Pixel(const SDL_Surface* s, int x) { return static_cast<const uint32_t*>(s->pixels)[x]; }

TEST(PictureFile, EveryKindOfPngDecodesToTheSameArgbPixels) {
  const struct {
    const char* name;
    std::string bytes;
    uint32_t first, second;  // ARGB of the first two pixels
  } cases[] = {
      {"RGBA", File(2, 1, 8, 6, Rows({std::string("\xff\x00\x00\xff\x00\x00\xff\x80", 8)})), 0xffff0000, 0x800000ff},
      {"RGB", File(2, 1, 8, 2, Rows({std::string("\x10\x20\x30\x40\x50\x60", 6)})), 0xff102030, 0xff405060},
      {"RGB 16 bits", File(1, 1, 16, 2, Rows({std::string("\x10\x99\x20\x99\x30\x99", 6)})), 0xff102030, 0xff102030},
      {"grey", File(2, 1, 8, 0, Rows({std::string("\x00\xff", 2)})), 0xff000000, 0xffffffff},
      {"grey 1 bit", File(2, 1, 1, 0, Rows({std::string("\x40", 1)})), 0xff000000, 0xffffffff},
      {"grey + alpha", File(1, 1, 8, 4, Rows({std::string("\x80\x40", 2)})), 0x40808080, 0x40808080},
      {"palette with transparency",
       File(2, 1, 8, 3, Rows({std::string("\x00\x01", 2)}),
            Chunk("PLTE", std::string("\xff\x00\x00\x00\xff\x00", 6)) + Chunk("tRNS", std::string("\x00", 1))),
       0x00ff0000, 0xff00ff00},
  };
  for (const auto& c : cases) {
    sdl::PictureLoad p = sdl::DecodePng(c.bytes);
    ASSERT_TRUE(p.surface) << c.name << ": " << p.fault;
    EXPECT_EQ(p.surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888)) << c.name;
    EXPECT_EQ(Pixel(p.surface, 0), c.first) << c.name;
    if (p.surface->w > 1) {
      EXPECT_EQ(Pixel(p.surface, 1), c.second) << c.name;
    }
    EXPECT_EQ(p.warnings, "") << c.name;
    SDL_FreeSurface(p.surface);
  }
}

TEST(PictureFile, HostileFilesAreRefusedBeforeDecodingAndEndTheirLoad) {
  const std::string limit = " (the limit is 8192 a side and 16777216 pixels)";
  const struct {
    const char* name;
    std::string bytes;
    std::string fault;
  } cases[] = {
      {"30000 a side", kSignature + Header(30000, 30000) + Chunk("IEND", ""), "a picture of 30000 x 30000 pixels" + limit},
      {"12000 a side", kSignature + Header(12000, 12000) + Chunk("IEND", ""), "a picture of 12000 x 12000 pixels" + limit},
      {"too many pixels", kSignature + Header(8192, 4096) + Chunk("IEND", ""), "a picture of 8192 x 4096 pixels" + limit},
      {"no width", kSignature + Header(0, 5) + Chunk("IEND", ""), "a picture of 0 x 5 pixels" + limit},
      {"SVG named .png", kSvg, "not a PNG file"},
      {"empty", "", "not a PNG file"},
      {"signature only", kSignature, "a damaged PNG file (no header)"},
      {"no header first", kSignature + Chunk("IEND", "") + Header(4, 4), "a damaged PNG file (no header)"},
      {"chunks past the end", PastTheEnd(),
       "a damaged PNG file (the file ends inside a chunk (tEXt at byte 58 claims 2147483632 bytes))"},
      {"end chunk cut short", kSignature + Header(1, 1) + std::string("\0\0\0\0IEND", 8),
       "a damaged PNG file (the file ends inside a chunk (IEND at byte 33 claims 0 bytes))"},
      {"image data cut short", File(4, 4, 8, 6, Rows({std::string(16, 'x')})),
       "a damaged PNG file (Not enough image data)"},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    sdl::PictureLoad p = sdl::DecodePng(c.bytes);
    EXPECT_FALSE(p.surface) << c.name;
    EXPECT_EQ(p.fault, c.fault) << c.name;
    EXPECT_EQ(p.fault.find('\n'), std::string::npos) << c.name;
    EXPECT_EQ(p.warnings.find('\n'), std::string::npos) << c.name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.name;
    if (p.surface) SDL_FreeSurface(p.surface);
  }
  // The decoder's complaints about one file are one line, however many.
  sdl::PictureLoad p = sdl::DecodePng(ManyBadChecksums(40));
  ASSERT_TRUE(p.surface) << p.fault;
  EXPECT_EQ(p.warnings, "40 decoder warnings, the first: tEXt: CRC error");
  SDL_FreeSurface(p.surface);
}

// The game's own way in: a picture named by the scene, through the texture
// cache, with each fault one error line naming the file.
TEST(PictureFile, TheGameDrawsAHostilePictureBlankWithOneLine) {
  TempDir art;
  fs::create_directories(art.path() / "sprites");
  const struct {
    const char* sprite;
    std::string bytes;  // empty: a link to /dev/zero
    const char* fault;
  } cases[] = {
      {"giant", kSignature + Header(30000, 30000) + Chunk("IEND", ""), "a picture of 30000 x 30000 pixels"},
      {"large", kSignature + Header(12000, 12000) + Chunk("IEND", ""), "a picture of 12000 x 12000 pixels"},
      {"endless", PastTheEnd(), "the file ends inside a chunk"},
      {"vector", kSvg, "not a PNG file"},
      {"zero", "", "not a regular file (a character device)"},
  };
  for (const auto& c : cases) {
    const fs::path file = art.path() / "sprites" / (std::string(c.sprite) + ".png");
    if (c.bytes.empty())
      fs::create_symlink("/dev/zero", file);
    else
      std::ofstream(file, std::ios::binary) << c.bytes;
  }
  sdl::AssetPaths paths;
  paths.artDir = art.path();
  sdl::App app(paths);
  std::string error;
  ASSERT_TRUE(app.OpenOffscreen(108, 192, error)) << error;
  Scene scene;
  for (const auto& c : cases) {
    SceneObject* o = scene.CreateObject(c.sprite);
    o->size = {400, 400};
    o->AddComponent<Image>()->sprite = c.sprite;
  }
  app.SetScene(&scene);
  LogCapture log;
  app.Frame(0);
  for (const auto& c : cases) {
    EXPECT_EQ(app.Renderer().Textures().Get(c.sprite), nullptr) << c.sprite;
    const std::string file = (art.path() / "sprites" / (std::string(c.sprite) + ".png")).string();
    size_t lines = 0;
    for (const auto& l : log.Lines())
      if (l.text.rfind(file + ":", 0) == 0) {
        ++lines;
        EXPECT_NE(l.text.find(c.fault), std::string::npos) << l.text;
        EXPECT_EQ(l.level, LogLevel::Error) << l.text;
      }
    EXPECT_EQ(lines, 1u) << c.sprite;
  }
}

// A nine-slice description, a sound and a font replaced by a link to an
// endless device are refused at once, with one line; the game goes on
// without them.
TEST(AssetFile, EndlessDevicesInPlaceOfArtAreRefusedAtOnce) {
  // Sounds are loaded only where there is an audio device.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  TempDir art;
  fs::create_directories(art.path() / "sprites");
  fs::create_directories(art.path() / "sounds");
  WriteSprite(art, "panel", 8, 8, 0xff00ff00);
  fs::create_symlink("/dev/zero", art.path() / "sprites" / "panel.json");
  fs::create_symlink("/dev/zero", art.path() / "sounds" / "click.wav");
  fs::create_symlink("/dev/urandom", art.path() / "sounds" / "music.wav");
  fs::create_symlink("/dev/zero", art.path() / "rounded.ttf");
  sdl::AssetPaths paths;
  paths.artDir = art.path();
  paths.roundedFont = (art.path() / "rounded.ttf").string();
  LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  {
    sdl::App app(paths);
    std::string error;
    ASSERT_TRUE(app.OpenOffscreen(108, 192, error)) << error;
    app.OpenAudio();
    Scene scene;
    SceneObject* o = scene.CreateObject("panel");
    o->size = {400, 400};
    Image* img = o->AddComponent<Image>();
    img->sprite = "panel";
    img->sliceBorder = 2;
    SoundPlayer* music = o->AddComponent<SoundPlayer>();
    music->clip = "music";
    music->loop = true;
    app.SetScene(&scene);
    music->Play();
    music->PlayOneShot("click");
    app.Frame(0);
    // The panel is drawn, stretched; the rounded face's text falls back to the sans face.
    EXPECT_NE(app.Renderer().Textures().Get("panel"), nullptr);
    EXPECT_NE(app.Renderer().Fonts().Get(Text::Font::Rounded, 20), nullptr);
    EXPECT_EQ(app.Renderer().Fonts().Get(Text::Font::Rounded, 20),
              app.Renderer().Fonts().Get(Text::Font::Sans, 20));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  const std::string device = "not a regular file (a character device)";
  for (const std::string name : {"sprites/panel.json", "sounds/click.wav", "sounds/music.wav", "rounded.ttf"}) {
    const std::string file = (art.path() / name).string();
    size_t lines = 0;
    for (const auto& l : log.Lines())
      if (l.text.rfind(file + ":", 0) == 0) {
        ++lines;
        EXPECT_NE(l.text.find(device), std::string::npos) << l.text;
      }
    EXPECT_EQ(lines, 1u) << name;
  }
}

size_t OpenDescriptors() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST(AssetFile, EachFontFileIsOpenOnceWhateverTheSizesDrawn) {
  sdl::AssetPaths paths;
  if (!fs::exists(paths.sansFont) || !fs::exists(paths.roundedFont)) GTEST_SKIP() << "no text fonts";
  sdl::FontSet fonts(paths);
  ASSERT_NE(fonts.Get(Text::Font::Sans, 20), nullptr);
  ASSERT_NE(fonts.Get(Text::Font::Rounded, 20), nullptr);
  const size_t open = OpenDescriptors();
  float wide20 = fonts.Measure(Text::Font::Sans, 20, "Pathpair").x;
  for (int px = 4; px <= 200; px += 2) {
    ASSERT_NE(fonts.Get(Text::Font::Sans, px), nullptr) << px;
    ASSERT_NE(fonts.Get(Text::Font::Rounded, px), nullptr) << px;
  }
  EXPECT_EQ(OpenDescriptors(), open);
  // The size is set for each use: back at 20 the text measures as before, at 40 twice as wide.
  EXPECT_EQ(fonts.Measure(Text::Font::Sans, 20, "Pathpair").x, wide20);
  EXPECT_NEAR(fonts.Measure(Text::Font::Sans, 40, "Pathpair").x, 2 * wide20, wide20 * 0.1f);
  TTF_Font* f = fonts.Get(Text::Font::Sans, 33);
  EXPECT_EQ(TTF_FontHeight(f), TTF_FontHeight(fonts.Get(Text::Font::Sans, 33)));
  EXPECT_GT(TTF_FontHeight(fonts.Get(Text::Font::Sans, 66)), TTF_FontHeight(fonts.Get(Text::Font::Sans, 33)));
}

}  // namespace

namespace {
TEST(AssetFile, WithoutAnyTextFontTheFaultNamesBothFiles) {
  TempDir dir;
  fs::create_symlink("/dev/zero", dir.path() / "zero.ttf");
  std::ofstream(dir.path() / "junk.ttf") << "not a font";
  sdl::AssetPaths paths;
  paths.roundedFont = (dir.path() / "zero.ttf").string();
  paths.sansFont = (dir.path() / "junk.ttf").string();
  paths.emojiFont = (dir.path() / "none.ttf").string();
  LogCapture log;
  sdl::FontSet fonts(paths);
  EXPECT_EQ(fonts.Get(Text::Font::Sans, 20), nullptr);
  EXPECT_EQ(fonts.TextFault().rfind(paths.roundedFont + " not a regular file (a character device); " + paths.sansFont +
                                        " not a usable font (",
                                    0),
            0u)
      << fonts.TextFault();
  EXPECT_EQ(fonts.EmojiFault(), paths.emojiFont + " cannot be read (No such file or directory)");
  EXPECT_TRUE(log.Has(LogLevel::Error, paths.sansFont + ": cannot open the font: " + fonts.TextFault().substr(
                                           fonts.TextFault().find("; ") + 2) + "; text in it is not drawn"))
      << (log.Lines().empty() ? "" : log.Lines()[0].text);
}
}  // namespace

// Screenshots, renders and the generated art are written by the game's own
// PNG writer: what it writes reads back pixel for pixel, translucent
// pixels and 24-bit pictures included; a place it cannot write is an error.
TEST(AssetFile, PicturesWrittenAsPngReadBackPixelForPixel) {
  TempDir dir;
  SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_TRUE(argb && rgb);
  for (int i = 0; i < 15; ++i) static_cast<uint32_t*>(argb->pixels)[i] = 0x11223344u * static_cast<uint32_t>(i + 1);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 12; ++x) static_cast<uint8_t*>(rgb->pixels)[y * rgb->pitch + x] = static_cast<uint8_t>(y * 40 + x * 9);
  for (SDL_Surface* s : {argb, rgb}) {
    const std::string path = (dir.path() / "out.png").string();
    std::string error;
    ASSERT_TRUE(sdl::SavePng(s, path, error)) << error;
    sdl::PictureLoad back = sdl::LoadPngFile(path);
    ASSERT_NE(back.surface, nullptr) << back.fault;
    ASSERT_EQ(back.surface->w, s->w);
    ASSERT_EQ(back.surface->h, s->h);
    SDL_Surface* want = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        EXPECT_EQ(static_cast<uint32_t*>(back.surface->pixels)[y * back.surface->pitch / 4 + x],
                  static_cast<uint32_t*>(want->pixels)[y * want->pitch / 4 + x])
            << s->format->BitsPerPixel << " bits, pixel " << x << "," << y;
    SDL_FreeSurface(want);
    SDL_FreeSurface(back.surface);
  }
  std::string error;
  EXPECT_FALSE(sdl::SavePng(argb, (dir.path() / "no" / "such" / "dir.png").string(), error));
  EXPECT_FALSE(error.empty());
  SDL_FreeSurface(argb);
  SDL_FreeSurface(rgb);
}

// A window whose audio opens late (after the first frame), and a scene whose
// looping music is asked to play before that.
class LateAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    fs::create_directories(art.path() / "sounds");
    WriteSprite(art, "panel", 8, 8, 0xff00ff00);
    paths.artDir = art.path();
  }
  void TearDown() override {
    if (app) app->SetScene(nullptr);
  }
  fs::path MusicFile() const { return art.path() / "sounds" / "music.wav"; }
  // The window, the deferred audio and the music playing; call once the music file is in place.
  void Start(double audioDelaySeconds = 0) {
    app = std::make_unique<sdl::App>(paths);
    std::string error;
    ASSERT_TRUE(app->OpenOffscreen(108, 192, error)) << error;
    app->OpenAudioAfterFirstFrame(audioDelaySeconds);
    SceneObject* o = scene.CreateObject("panel");
    o->size = {400, 400};
    o->AddComponent<Image>()->sprite = "panel";
    SoundPlayer* music = o->AddComponent<SoundPlayer>();
    music->clip = "music";
    music->loop = true;
    app->SetScene(&scene);
    music->Play();
  }
  TempDir art;
  sdl::AssetPaths paths;
  std::unique_ptr<sdl::App> app;
  Scene scene;  // goes before the window, as the game's does
};

// Whether the sound library is mapped into this process.
bool MixerLibraryMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libSDL2_mixer") != std::string::npos) return true;
  return false;
}

// Audio opens in the frame after the first one presented, and the music that
// began before is then loaded and played (here: its file is refused, which
// the log shows). The sound library itself is loaded only then, so neither it
// nor what it pulls in loads before the first frame.
TEST_F(LateAudio, AudioOpensAfterTheFirstFrameAndPlaysTheMusicAlreadyPlaying) {
  fs::create_symlink("/dev/zero", MusicFile());
  LogCapture log;
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::string file = MusicFile().string();
  auto musicLines = [&] {
    size_t n = 0;
    for (const auto& l : log.Lines()) n += l.text.rfind(file + ":", 0) == 0;
    return n;
  };
  ASSERT_TRUE(app->Frame(0));
  EXPECT_EQ(app->PresentedFrames(), 1);
  EXPECT_FALSE(app->AudioOpened()) << "audio opened before the first frame was shown";
  EXPECT_FALSE(MixerLibraryMapped()) << "the sound library loaded before the first frame";
  EXPECT_EQ(sdl::LoadedMixer(), nullptr);
  EXPECT_EQ(musicLines(), 0u);
  app->Frame(1.0f / 60);
  EXPECT_TRUE(app->AudioOpened());
  EXPECT_NE(sdl::LoadedMixer(), nullptr) << "the sound library did not load with the audio";
  EXPECT_TRUE(MixerLibraryMapped());
  EXPECT_EQ(musicLines(), 1u) << "the music playing before audio opened was not played";
}

// Audio asked for a while after the first frame (the browser's start) opens
// only then, the loop waking for it, and still plays the music already playing.
TEST_F(LateAudio, AudioAskedForLaterOpensOnlyAfterItsDelay) {
  fs::create_symlink("/dev/zero", MusicFile());
  LogCapture log;
  constexpr double kDelay = 0.5;
  ASSERT_NO_FATAL_FAILURE(Start(kDelay));
  ASSERT_TRUE(app->Frame(0));
  const double shown = sdl::App::Now();
  const double due = app->Step(shown, false);
  ASSERT_LT(sdl::App::Now() - shown, kDelay) << "the machine stalled: the delay cannot be told apart";
  EXPECT_FALSE(app->AudioOpened()) << "audio opened before its delay";
  EXPECT_GT(due, shown + kDelay / 2) << "the loop spins at the frame rate while waiting for the audio";
  EXPECT_LE(due, shown + kDelay + 0.05) << "the loop sleeps past the audio's time";
  SDL_Delay(static_cast<Uint32>(kDelay * 1000) + 20);
  app->Step(sdl::App::Now(), false);
  EXPECT_TRUE(app->AudioOpened());
  size_t music = 0;
  for (const auto& l : log.Lines()) music += l.text.rfind(MusicFile().string() + ":", 0) == 0;
  EXPECT_EQ(music, 1u) << "the music playing before audio opened was not played";
}

namespace {
class Sleeper : public Component {
 public:
  PP_COMPONENT(Sleeper)
  Routine Wait(float s) { co_await WaitSeconds(s); }
};
}  // namespace

// While the sound waits, the scene's own next moment (a routine's wait) still
// wakes the loop in time.
TEST_F(LateAudio, TheSceneDueBeforeTheLateAudioStillWakesTheLoop) {
  ASSERT_NO_FATAL_FAILURE(Start(30.0));
  Sleeper* s = scene.CreateObject("sleeper")->AddComponent<Sleeper>();
  s->StartRoutine(s->Wait(0.2f));
  ASSERT_TRUE(app->Frame(0));
  const double now = sdl::App::Now();
  const double due = app->Step(now, false);
  EXPECT_FALSE(app->AudioOpened());
  EXPECT_LT(due, now + 1.0) << "the loop sleeps through the routine's wait until the sound is due";
}

// A window in the background before audio opened: the late device starts
// silent, its music paused, and plays once the window is back.
TEST_F(LateAudio, AudioOpenedLateWhileInTheBackgroundStartsPaused) {
  {
    // Half a second of silence, 16-bit mono 22050 Hz.
    const uint32_t samples = 11025, bytes = samples * 2;
    std::ofstream wav(MusicFile(), std::ios::binary);
    auto u32 = [&](uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
    wav << "RIFF";
    u32(36 + bytes);
    wav << "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(22050), u32(44100), u16(2), u16(16);
    wav << "data";
    u32(bytes);
    for (uint32_t i = 0; i < samples; ++i) u16(0);
  }
  ASSERT_NO_FATAL_FAILURE(Start());
  app->SetAppPaused(true);
  ASSERT_TRUE(app->Frame(0));
  app->Frame(1.0f / 60);
  ASSERT_TRUE(app->AudioOpened());
  const sdl::MixerApi* mix = sdl::LoadedMixer();
  if (!mix || !mix->PlayingMusic()) GTEST_SKIP() << "no audio device here, not even the dummy one";
  EXPECT_EQ(mix->PausedMusic(), 1) << "the music plays while the window is in the background";
  app->SetAppPaused(false);
  EXPECT_EQ(mix->PausedMusic(), 0);
}
