#include "engine/sdl/SdlPictureCache.h"


#include <algorithm>
#include <atomic>
#include <utility>

#include "engine/EmojiId.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/sdl/SdlImageFile.h"
#include "engine/sdl/SdlTextureUtil.h"
#include "engine/sdl/SdlError.h"

namespace sdl {

namespace {

SDL_Surface* ToArgb(SDL_Surface* s) {
  if (!s) return nullptr;
  if (s->format->format == kFormat) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, kFormat, 0);
  SDL_FreeSurface(s);
  return c;
}

// Half the size, each pixel the alpha-weighted mean of four, so transparent
// pixels do not darken the edges.
SDL_Surface* Halve(const SDL_Surface* src) {
  const int w = std::max(src->w / 2, 1), h = std::max(src->h / 2, 1);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFormat);
  if (!dst) return nullptr;
  for (int y = 0; y < h; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch);
    for (int x = 0; x < w; ++x) {
      uint32_t sa = 0, sr = 0, sg = 0, sb = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const int sx = std::min(x * 2 + dx, src->w - 1), sy = std::min(y * 2 + dy, src->h - 1);
          const uint32_t p =
              reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + sy * src->pitch)[sx];
          const uint32_t a = p >> 24;
          sa += a;
          sr += ((p >> 16) & 0xff) * a;
          sg += ((p >> 8) & 0xff) * a;
          sb += (p & 0xff) * a;
        }
      if (sa == 0) {
        out[x] = 0;
        continue;
      }
      out[x] = ((sa / 4) << 24) | ((sr / sa) << 16) | ((sg / sa) << 8) | (sb / sa);
    }
  }
  return dst;
}

bool IsOpaque(const SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] >> 24) != 0xff) return false;
  }
  return true;
}

// The nine-slice border of a sprite from its NAME.json ({"slice": N});
// 0 when there is none. A bad file is reported once and ignored.
int ReadSlice(const std::filesystem::path& file) {
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return 0;
  std::string text, fault;
  if (!ReadOutsideFile(file.string(), text, fault, kMaxSliceFileBytes)) {
    ReportAssetOnce(file.string(), "nine-slice description " + fault + "; drawn stretched");
    return 0;
  }
  if (const std::optional<Json> j = ParseBoundedJson(text, fault, 2); j && j->is_object()) {
    const auto it = j->find("slice");
    if (it != j->end())
      if (const std::optional<int> n = JsonWholeNumber<int>(*it); n && *n >= 0 && *n <= 4096) return *n;
  }
  ReportAssetOnce(file.string(), "not a nine-slice description ({\"slice\": N}); drawn stretched");
  return 0;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, const AssetPaths& paths, FontSet& fonts, bool readable)
    : renderer_(renderer), paths_(paths), fonts_(fonts), readable_(readable) {}

TextureCache::~TextureCache() {
  DropPrefetched();
  ReleaseSources();
  for (auto& [id, s] : sprites_) {
    if (!s) continue;
    for (SDL_Texture* t : s->levels)
      if (t) SDL_DestroyTexture(t);
  }
}

void TextureCache::ReleaseSources() {
  for (SpriteTexture* s : withSource_) {
    SDL_FreeSurface(s->source);
    s->source = nullptr;
  }
  withSource_.clear();
}

SDL_Surface* TextureCache::RenderEmoji(const std::string& id) {
  const auto points = EmojiCodePoints(id);
  if (!points) {
    ReportAssetOnce(id, "not an emoji id (emoji:HEX[-HEX...]); the picture is blank");
    return nullptr;
  }
  TTF_Font* font = fonts_.Emoji();
  if (!font) return nullptr;
  for (uint32_t cp : *points) {
    if (IsEmojiShaping(cp)) continue;
    if (!TTF_GlyphIsProvided32(font, cp)) {
      ReportAssetOnce(id, "the emoji font has no glyph for this picture; the picture is blank");
      return nullptr;
    }
  }
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, Utf8(*points).c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) ReportAssetOnce(id, std::string("cannot render the emoji: ") + SdlError());
  return ToArgb(s);
}

SDL_Surface* TextureCache::LoadSurface(const std::string& id, int* slice) {
  *slice = 0;
  if (id.rfind("emoji:", 0) == 0) return RenderEmoji(id);
  const std::filesystem::path file = paths_.Sprite(id);
  if (file.empty()) {
    ReportAssetOnce(id, "not a sprite name (letters, digits, '_' and '-'); the picture is blank");
    return nullptr;
  }
  SDL_Surface* s = nullptr;
  if (auto it = prefetched_.find(id); it != prefetched_.end()) {
    s = ReportPicture(file.string(), std::move(it->second));
    prefetched_.erase(it);
  } else {
    s = LoadPicture(file.string());
  }
  if (!s) return nullptr;
  *slice = ReadSlice(paths_.SpriteSlice(id));
  return ToArgb(s);
}

void TextureCache::Prefetch(const std::vector<std::string>& ids) {
  std::vector<std::pair<std::string, std::string>> files;  // id, file
  for (const std::string& id : ids) {
    if (id.rfind("emoji:", 0) == 0 || Has(id) || prefetched_.count(id)) continue;
    if (std::any_of(files.begin(), files.end(), [&](const auto& f) { return f.first == id; })) continue;
    const std::filesystem::path file = paths_.Sprite(id);
    if (!file.empty()) files.emplace_back(id, file.string());
  }
  if (files.size() < 2) return;  // nothing to gain
  std::vector<PictureLoad> loads(files.size());
  std::atomic<size_t> next{0};
  // Each thread, this one too, takes the next file; decoding touches nothing
  // shared but the files (reports wait for Get, on this thread). Nothing
  // escapes a thread: a file that fails for want of memory loads again alone.
  auto work = [&]() noexcept {
    for (size_t i; (i = next.fetch_add(1)) < files.size();) {
      try {
        loads[i] = LoadPngFile(files[i].second);
      } catch (...) {
        if (loads[i].surface) SDL_FreeSurface(loads[i].surface);
        loads[i] = {};
      }
    }
  };
  // SDL's threads: a thread that cannot start is a null, not an exception.
  const size_t cores = static_cast<size_t>(std::max(1, SDL_GetCPUCount()));
  const size_t n = std::min({files.size(), cores, size_t{8}});
  using Work = decltype(work);
  std::vector<SDL_Thread*> helpers;
  helpers.reserve(n);
  // A small stack: decoding needs little, and address space may be short.
  constexpr size_t kStack = 256 * 1024;
  while (helpers.size() + 1 < n) {
    SDL_Thread* t = SDL_CreateThreadWithStackSize(
        [](void* w) {
          (*static_cast<Work*>(w))();
          return 0;
        },
        "pictures", kStack, &work);
    if (!t) break;  // short of threads or memory: fewer helpers, the same result
    helpers.push_back(t);
  }
  work();
  for (SDL_Thread* t : helpers) SDL_WaitThread(t, nullptr);
  // A file that did not load is loaded again when drawn, alone: its fault
  // may have been the others' (files open at once, memory), and a real
  // fault is then reported as ever.
  for (size_t i = 0; i < files.size(); ++i)
    if (loads[i].surface) prefetched_.emplace(files[i].first, std::move(loads[i]));
}

void TextureCache::DropPrefetched() {
  for (auto& [id, load] : prefetched_)
    if (load.surface) SDL_FreeSurface(load.surface);
  prefetched_.clear();
}

const SpriteTexture* TextureCache::Get(const std::string& id) {
  if (id.empty()) return nullptr;
  if (auto it = sprites_.find(id); it != sprites_.end()) return it->second.get();
  int slice = 0;
  SDL_Surface* s = LoadSurface(id, &slice);
  std::unique_ptr<SpriteTexture> entry;
  if (s) {
    entry = std::make_unique<SpriteTexture>();
    entry->id = id;
    entry->width = s->w;
    entry->height = s->h;
    entry->slice = std::min(slice, std::min(s->w, s->h) / 2);
    entry->opaque = IsOpaque(s);
    entry->source = s;
    withSource_.push_back(entry.get());
  }
  auto* raw = entry.get();
  sprites_.emplace(id, std::move(entry));
  return raw;
}

SDL_Texture* TextureCache::MakeLevel(SpriteTexture& s, int level) {
  if (!s.source) {
    int slice = 0;
    s.source = LoadSurface(s.id, &slice);
    if (!s.source) return nullptr;
    withSource_.push_back(&s);
  }
  SDL_Surface* at = s.source;
  for (int k = 0; k < level && at; ++k) {
    SDL_Surface* half = Halve(at);
    if (at != s.source) SDL_FreeSurface(at);
    at = half;
  }
  if (!at) return nullptr;
  SDL_Texture* t = MakeTexture(renderer_, at, readable_);
  if (!t) ReportAssetOnce(s.id, std::string("cannot make a texture: ") + SdlError());
  if (at != s.source) SDL_FreeSurface(at);
  return t;
}

SDL_Texture* TextureCache::LevelFor(const SpriteTexture& cs, float dstW, float dstH, int* levelOut) {
  auto& s = const_cast<SpriteTexture&>(cs);
  int level = 0;
  // Halve while the next level still has at least the drawn size.
  while (level < 12) {
    const int nw = std::max(s.width >> (level + 1), 1), nh = std::max(s.height >> (level + 1), 1);
    if (nw < dstW || nh < dstH || (nw == 1 && nh == 1)) break;
    ++level;
  }
  if (s.levels.size() <= static_cast<size_t>(level)) {
    s.levels.resize(static_cast<size_t>(level) + 1, nullptr);
    s.levelUsed.resize(s.levels.size(), 0);
  }
  if (!s.levels[static_cast<size_t>(level)] && !s.broken) {
    s.levels[static_cast<size_t>(level)] = MakeLevel(s, level);
    s.broken = !s.levels[static_cast<size_t>(level)];
    // Most pictures are drawn at one size: the decoded one goes at once, so
    // the first frame does not hold every picture twice.
    SDL_FreeSurface(s.source);
    s.source = nullptr;
  }
  // A level that could not be made: the nearest made one larger, else any.
  int use = level;
  while (use > 0 && !s.levels[static_cast<size_t>(use)]) --use;
  if (!s.levels[static_cast<size_t>(use)])
    for (size_t k = 0; k < s.levels.size(); ++k)
      if (s.levels[k]) {
        use = static_cast<int>(k);
        break;
      }
  s.levelUsed[static_cast<size_t>(use)] = frame_;
  if (levelOut) *levelOut = use;
  return s.levels[static_cast<size_t>(use)];
}

std::vector<SDL_Texture*> TextureCache::DropLevelsUnusedSince(uint64_t frame) {
  std::vector<SDL_Texture*> dropped;
  for (auto& [id, s] : sprites_) {
    if (!s) continue;
    for (size_t k = 0; k < s->levels.size(); ++k)
      if (s->levels[k] && s->levelUsed[k] < frame) {
        dropped.push_back(s->levels[k]);
        SDL_DestroyTexture(s->levels[k]);
        s->levels[k] = nullptr;
      }
  }
  return dropped;
}

size_t TextureCache::Levels() const {
  size_t n = 0;
  for (const auto& [id, s] : sprites_)
    if (s)
      for (SDL_Texture* t : s->levels) n += t != nullptr;
  return n;
}

}  // namespace sdl
