// pathpair in a web browser: the same game and backend, compiled to
// WebAssembly. The browser owns the loop and hands over one frame at a time;
// the store is SQLite on an IndexedDB-backed directory, written through to
// IndexedDB after every change (a settled move stores the level in progress)
// and when the page is hidden, since a hidden page gets no more frames.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/game/GameApp.h"
#include "engine/AdSdk.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/SqlitePrefs.h"
#include "engine/Visuals.h"
#include "game/board/CooldownTimer.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"
#include "game/flow/GameManager.h"

namespace {
constexpr const char* kDataDir = "/data";  // as main() names it to the page

// The store the game writes to, marking that IndexedDB is behind.
class SyncedPrefs : public PrefsStore {
 public:
  explicit SyncedPrefs(std::unique_ptr<PrefsStore> inner) : inner_(std::move(inner)) {}
  int GetInt(const std::string& key, int defaultValue) override { return inner_->GetInt(key, defaultValue); }
  void SetInt(const std::string& key, int value) override {
    inner_->SetInt(key, value);
    dirty = true;
  }
  std::string GetString(const std::string& key, const std::string& defaultValue) override {
    return inner_->GetString(key, defaultValue);
  }
  void SetString(const std::string& key, const std::string& value) override {
    inner_->SetString(key, value);
    dirty = true;
  }
  bool HasKey(const std::string& key) override { return inner_->HasKey(key); }
  void DeleteKey(const std::string& key) override {
    inner_->DeleteKey(key);
    dirty = true;
  }
  void Flush() override {
    inner_->Flush();
    dirty = true;
  }
  bool dirty = false;

 private:
  std::unique_ptr<PrefsStore> inner_;
};

struct Web {
  std::unique_ptr<GameApp> game;
  SyncedPrefs* store = nullptr;
  bool persistent = false;
  double nextDue = 0;
};
Web& W() {
  static Web web;
  return web;
}

// Copies the data directory to IndexedDB (asynchronous; the page script
// keeps one copy in flight and runs another when asked meanwhile).
void SyncToIndexedDb() {
  if (!W().persistent) return;
  if (W().store) W().store->dirty = false;
  EM_ASM(Module.pathpairSync && Module.pathpairSync(););
}

void OnFrame() {
  Web& w = W();
  if (!w.game) return;
  sdl::App& app = w.game->Backend();
  const int events = app.PumpEvents();
  const double now = sdl::App::Now();
  // An idle scene is looked at less often; input is answered at once.
  if (events > 0 || now >= w.nextDue) {
    const uint64_t before = app.PresentedFrames();
    w.nextDue = app.Step(now, events > 0);
    if (before == 0 && app.PresentedFrames() > 0) EM_ASM(Module.pathpairFirstFrame && Module.pathpairFirstFrame(););
  }
  if (w.store && w.store->dirty) SyncToIndexedDb();
}

void Start() {
  Web& w = W();
  // The game's files sit in the page's file system where the desktop game
  // finds them installed.
  setenv("PATHPAIR_ART", "/art", 1);
  setenv("PATHPAIR_ASSETS", "/assets", 1);
  setenv("SDL_VIDEODRIVER", "emscripten", 1);
  setenv("SDL_AUDIODRIVER", "emscripten", 1);
  setenv("SDL_RENDER_DRIVER", "opengles2", 1);
  // A browser has no threads here: the simulated ad networks report on the
  // frame clock.
  AdSdk::Settings ads;
  ads.thread = AdSdk::ReportThread::Inline;
  AdSdk::Configure(ads);

  auto inner = OpenPrefsStore(kDataDir);
  auto store = std::make_unique<SyncedPrefs>(std::move(inner));
  w.store = store.get();
  GameOptions options;
  w.game = std::make_unique<GameApp>(options, std::move(store));

  sdl::WindowOptions window;
  window.width = EM_ASM_INT(return window.innerWidth;);
  window.height = EM_ASM_INT(return window.innerHeight;);
  // The browser starts the sound only on a tap; opening it (the audio
  // context, the sounds decoded) waits until the first frame is surely on
  // the screen.
  window.audioAfterFirstFrameSeconds = 1.0;
  std::string error;
  const bool opened = w.game->OpenWindow(window, error);
  EM_ASM(Module.pathpairMark && Module.pathpairMark('window'););
  if (!opened) {
    Log::Error("pathpair: " + error);
    return;
  }
  w.store->dirty = false;
  w.nextDue = 0;
  // The page's safe area (a notch, rounded corners, a home bar) as CSS
  // reports it, now and whenever the page changes size or turns.
  EM_ASM({
    var probe = document.createElement('div');
    probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
        'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) ' +
        'env(safe-area-inset-left)';
    document.body.appendChild(probe);
    var send = function() {
      var cs = getComputedStyle(probe);
      Module._pathpair_safe_insets(parseFloat(cs.paddingTop) || 0, parseFloat(cs.paddingRight) || 0,
                                   parseFloat(cs.paddingBottom) || 0, parseFloat(cs.paddingLeft) || 0);
    };
    send();
    window.addEventListener('resize', send);
    window.addEventListener('orientationchange', send);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', send);
  });
  emscripten_set_main_loop(OnFrame, 0, 0);
}
#ifdef PATHPAIR_WEB_TEST_HOOKS
std::string CssPoint(Vector3 world) {
  const sdl::Viewport vp = W().game->Backend().CurrentViewport();
  const double ratio = emscripten_get_device_pixel_ratio();
  const SDL_FPoint px = vp.ToPixels(world);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f,%.1f", px.x / ratio, px.y / ratio);
  return buf;
}
#endif
}  // namespace

extern "C" {
// Called by the page once the data directory is loaded from IndexedDB;
// `persistent` is 0 when the browser refused the storage.
EMSCRIPTEN_KEEPALIVE void pathpair_start(int persistent) {
  W().persistent = persistent != 0;
  if (!W().persistent) Log::Warning("The browser refuses storage: progress will not be kept");
  Start();
}

// The page is hidden (another tab, the phone's home screen) or is being left:
// the same as the desktop going to the background, then the store goes to
// IndexedDB at once, as no more frames may come.
EMSCRIPTEN_KEEPALIVE void pathpair_page_hidden(int hidden) {
  Web& w = W();
  if (!w.game) return;
  w.game->Backend().SetAppPaused(hidden != 0);
  if (hidden) SyncToIndexedDb();
}

// The page's safe-area insets in CSS pixels; the game keeps its header and
// its bottom row inside them (the drawable has devicePixelRatio pixels to a
// CSS pixel). Anything not a sensible number counts as 0.
EMSCRIPTEN_KEEPALIVE void pathpair_safe_insets(double top, double right, double bottom, double left) {
  Web& w = W();
  if (!w.game || !w.game->Ready()) return;
  const double ratio = emscripten_get_device_pixel_ratio();
  auto px = [ratio](double css) {
    return static_cast<float>(css > 0 && css < 4096 && ratio > 0 && ratio < 16 ? css * ratio : 0);
  };
  w.game->SetSafeInsets({px(top), px(bottom), px(left), px(right)});
}

#ifdef PATHPAIR_WEB_TEST_HOOKS
// Test builds only: what the browser test reads and where it touches.

// The centre, in CSS pixels "x,y", of the object at `path` (a path from a
// root, such as "Canvas/HomeScreen") or of the active, interactable button
// named `button` under it; "" when it is not there or hidden.
EMSCRIPTEN_KEEPALIVE const char* pathpair_test_where(const char* path, const char* button) {
  static std::string out;
  out.clear();
  Web& w = W();
  if (!w.game || !w.game->Ready()) return out.c_str();
  SceneObject* o = w.game->Game().scene->Find(path);
  if (o && button && *button) {
    Button* b = FindButton(o, button);
    o = b ? b->sceneObject() : nullptr;
  }
  if (o && o->activeInHierarchy()) out = CssPoint(o->position());
  return out.c_str();
}

// The scroll offset of the list at `path`, -1 when there is none.
EMSCRIPTEN_KEEPALIVE double pathpair_test_scroll(const char* path) {
  Web& w = W();
  SceneObject* o = w.game && w.game->Ready() ? w.game->Game().scene->Find(path) : nullptr;
  ScrollView* v = o ? o->GetComponent<ScrollView>() : nullptr;
  return v ? v->offset() : -1;
}

// A joinable pair's two tiles as CSS pixels "x1,y1,x2,y2", or "" when none.
EMSCRIPTEN_KEEPALIVE const char* pathpair_test_pair() {
  static std::string out;
  out.clear();
  Web& w = W();
  if (!w.game || !w.game->Ready() || !w.game->Game().grid) return out.c_str();
  const std::vector<Node*> pair = w.game->Game().grid->GetCoupleCanMatch(false);
  if (pair.size() != 2) return out.c_str();
  for (Node* n : pair) out += (out.empty() ? "" : ",") + CssPoint(n->sceneObject()->position());
  return out.c_str();
}

// The game's state as JSON: in a level or not, the level, score, clock,
// the board's tile pictures in board order and the frames presented.
EMSCRIPTEN_KEEPALIVE const char* pathpair_test_state() {
  static std::string out;
  Web& w = W();
  if (!w.game || !w.game->Ready()) return "{}";
  GameScene& g = w.game->Game();
  std::string board;
  int tiles = 0;
  if (g.grid)
    for (Node* n : g.grid->listNode)
      if (n && n->IsAlive()) {
        board += std::to_string(n->type) + " ";
        if (n->type >= 0 && n->type != 999) ++tiles;
      }
  out = "{\"inGame\":" + std::string(g.game && g.game->IsInGamePlay ? "true" : "false") +
        ",\"level\":" + std::to_string(g.game ? g.game->PlayingLevel : 0) +
        ",\"score\":" + std::to_string(g.grid ? g.grid->score : 0) +
        ",\"clock\":" + std::to_string(g.grid && g.grid->cooldownTimer ? g.grid->cooldownTimer->currentTime : 0.0f) +
        ",\"locked\":" + std::string(g.grid && g.grid->isLockInput ? "true" : "false") +
        ",\"tiles\":" + std::to_string(tiles) + ",\"board\":\"" + board + "\"" +
        ",\"frames\":" + std::to_string(w.game->Backend().PresentedFrames()) +
        ",\"persistent\":" + (w.persistent ? "true" : "false") + "}";
  return out.c_str();
}
#endif
}

int main() {
  // The page mounts the data directory and loads it from IndexedDB, then
  // calls pathpair_start.
  EM_ASM(FS.mkdir('/data'); Module.pathpairMount && Module.pathpairMount('/data'););
  return 0;
}
