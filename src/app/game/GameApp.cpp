#include "app/game/GameApp.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include <sys/resource.h>

#include "content/LevelCatalog.h"
#include "content/PictureTable.h"
#include "engine/AdSdk.h"
#include "engine/Anchor.h"
#include "engine/Log.h"
#include "engine/OutsideFile.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "game/ui/ScreenBase.h"
#include "engine/SqlitePrefs.h"
#include "engine/Visuals.h"
#include "engine/sdl/SdlImageFile.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"
#include "game/board/SpriteManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/GameManager.h"
#include "game/ui/BoardFit.h"
#include "game/ui/UiManager.h"

namespace fs = std::filesystem;

namespace {
// The focus ring stands this far outside its button (canvas units).
constexpr float kFocusRingMargin = 14;
}  // namespace

void UseInstalledAssetsWhenPresent() {
  const char* env = std::getenv("PATHPAIR_ASSETS");
  if (env && *env) return;
  const fs::path exeDir = sdl::ExecutableDir();
  if (exeDir.empty()) return;
  std::error_code ec;
  const fs::path installed = exeDir.parent_path() / "share" / "pathpair" / "assets";
  if (!fs::is_directory(exeDir / "art", ec) && fs::is_directory(installed, ec))
    setenv("PATHPAIR_ASSETS", installed.c_str(), 1);
}

sdl::AssetPaths GameAssetPaths() {
  sdl::AssetPaths p;
  p.artDir = sdl::DefaultArtDir();
  return p;
}

// ------------------------------------------------------------ board cursor

bool BoardCursor::Usable() const {
  // Not while a full-screen ad covers the board.
  if (AdSdk::FullscreenShown() || !game_ || !game_->game || !game_->game->IsInGamePlay || !game_->grid ||
      !game_->grid->gridParent || !game_->grid->gridParent->activeInHierarchy() || game_->grid->listNode.empty())
    return false;
  // A popup's backdrop (pause, shop, a result) takes every tap over the board,
  // so it takes the keys too.
  if (!topButtonAt) return true;
  const SceneObject* board = game_->grid->gridParent;
  const Button* top = topButtonAt(board->position());
  for (const SceneObject* o = top ? top->sceneObject() : nullptr; o; o = o->parent())
    if (o == board) return true;
  return top == nullptr;
}

void BoardCursor::Clamp() {
  const GameGridManager& g = *game_->grid;
  // The playable cells lie inside the ring.
  const int w = g.listNode.front()->mapW, h = g.listNode.front()->mapH;
  const int minC = w > 2 ? 1 : 0, maxC = w > 2 ? w - 2 : w - 1;
  const int minR = h > 2 ? 1 : 0, maxR = h > 2 ? h - 2 : h - 1;
  if (col_ < minC || row_ < minR) {
    col_ = col_ < 0 ? (minC + maxC) / 2 : col_;
    row_ = row_ < 0 ? (minR + maxR) / 2 : row_;
  }
  col_ = std::clamp(col_, minC, std::max(minC, maxC));
  row_ = std::clamp(row_, minR, std::max(minR, maxR));
}

void BoardCursor::FollowBoard() {
  const int built = game_->grid->boardsBuilt;
  if (built == board_) return;
  board_ = built;
  col_ = row_ = -1;
  shown_ = false;
}

Node* BoardCursor::Current() const {
  if (!Usable() || col_ < 0 || board_ != game_->grid->boardsBuilt) return nullptr;
  for (Node* n : game_->grid->listNode)
    if (n && n->IsAlive() && n->col == col_ && n->row == row_) return n;
  return nullptr;
}

const SceneObject* BoardCursor::Object() const {
  if (!shown_) return nullptr;
  Node* n = Current();
  return n ? n->sceneObject() : nullptr;
}

bool BoardCursor::OnKey(SDL_Keycode key) {
  if (!Usable()) {
    shown_ = false;
    return false;
  }
  FollowBoard();
  int dc = 0, dr = 0;
  switch (key) {
    case SDLK_LEFT: dc = -1; break;
    case SDLK_RIGHT: dc = 1; break;
    case SDLK_UP: dr = 1; break;  // row 0 is the bottom row
    case SDLK_DOWN: dr = -1; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE: {
      Clamp();
      if (!shown_) {  // the first key only shows where the cursor is
        shown_ = true;
        return true;
      }
      Node* n = Current();
      if (n && !game_->grid->isLockInput) n->OnClick();
      return true;
    }
    default:
      return false;
  }
  if (shown_) {
    col_ += dc;
    row_ += dr;
  }
  shown_ = true;
  Clamp();
  return true;
}

// ---------------------------------------------------------------- the game

GameApp::GameApp(const GameOptions& options, std::unique_ptr<PrefsStore> store) : app_(GameAssetPaths()) {
  if (!store) {
    const fs::path dataDir = ResolveDataDir(options.dataDir);
    if (dataDir.empty()) {
      Log::Error("No data directory (no home directory; give --data-dir): progress is not kept");
      auto memory = std::make_unique<MemoryPrefs>();
      memory->problem = StoreProblem::NoStore;  // the player is told so
      store = std::move(memory);
    } else {
      store = OpenPrefsStore(dataDir);
    }
  }
  previousStore_ = Prefs::Use(std::move(store));
  Random::InitState(options.seedGiven ? options.seed : static_cast<uint64_t>(SDL_GetPerformanceCounter()));
}

GameApp::~GameApp() {
  cursor_.Attach(nullptr);
  app_.SetScene(nullptr);
  game_.reset();
  ForgetCanvasLayout();
  Prefs::Use(std::move(previousStore_));
}

bool GameApp::OpenWindow(const sdl::WindowOptions& options, std::string& error) {
  if (!app_.OpenWindow(options, error)) return false;
  app_.OpenAudioAfterFirstFrame(options.audioAfterFirstFrameSeconds);
  return BuildScene(error);
}

bool GameApp::OpenOffscreen(int width, int height, std::string& error) {
  if (!app_.OpenOffscreen(width, height, error)) return false;
  return BuildScene(error);
}

bool GameApp::BuildScene(std::string& error) {
  // Only the index now: the first frame needs the number of levels, and the
  // level files are read when a level or the level list is first needed.
  const std::string index = DefaultLevelIndexPath();
  std::vector<std::string> names;
  if (!ReadLevelIndexLogged(index, names) || names.empty()) {
    error = "the level catalogue " + index + " is empty or unreadable";
    return false;
  }
  // The screen fitting reads the drawable's shape while the scene is built.
  const sdl::Viewport vp = app_.CurrentViewport();
  Screen::SetSize(vp.width, vp.height);
  game_ = BuildGameSceneWith([&index, &names](LevelManager& levels) {
    levels.LoadCatalogueLater(static_cast<int>(names.size()),
                              [index, names] { return LoadLevelFiles(index, names); });
  });
  Relayout();
  app_.onResize = [this](int, int) { Relayout(); };
  cursor_.Attach(game_.get());
  cursor_.topButtonAt = [this](Vector3 world) { return app_.TopButtonAtCanvas(world); };
  app_.SetScene(game_->scene.get());
  focus_.topButtonAt = cursor_.topButtonAt;
  app_.onKey = [this](SDL_Keycode key, Uint16 mod) { return OnKey(key, (mod & KMOD_SHIFT) != 0); };
  // The focus ring of the screen in front, else the board's cursor.
  app_.cursorObject = [this]() -> const SceneObject* {
    ringShown_ = false;
    if (AdSdk::FullscreenShown()) return nullptr;
    if (const SceneObject* ring = focus_.Ring()) {
      ringShown_ = true;
      return ring;
    }
    return cursor_.Object();
  };
  // Asked right after the object, for the same frame.
  app_.cursorMargin = [this] { return ringShown_ ? kFocusRingMargin : 0.0f; };
  error = UnplayableBecause();
  return error.empty();
}

void GameApp::Relayout() {
  if (!game_) return;
  const sdl::Viewport vp = app_.CurrentViewport();
  Screen::SetSize(vp.width, vp.height);
  // Every screen, shown or not, and the board in play take the new height;
  // the board keeps its tiles (BoardFit follows the new room).
  LayoutCanvas(*game_->scene, vp.canvasHeight, vp.safeTop, vp.safeBottom);
  for (size_t i = 0; i < game_->scene->RootCount(); ++i)
    if (BoardFit* fit = game_->scene->Root(i)->GetComponentInChildren<BoardFit>(true)) fit->Refit();
  app_.Invalidate();
}

void GameApp::SetSafeInsets(Screen::Insets pixels) {
  if (pixels == Screen::SafeInsets()) return;
  Screen::SetSafeInsets(pixels);
  Relayout();
}

namespace {
// Descriptors the game opens after its start: a file read at a time, and
// one to spare.
constexpr long kSpareDescriptors = 2;

// Descriptors below the limit that are in use, and the limit.
void Descriptors(long& inUse, long& limit) {
  rlimit rl{};
  limit = getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY ? static_cast<long>(rl.rlim_cur)
                                                                               : 1L << 20;
  inUse = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc/self/fd", ec)) {
    const std::string name = e.path().filename().string();
    char* end = nullptr;
    const long fd = std::strtol(name.c_str(), &end, 10);
    if (end && *end == '\0' && fd < limit) ++inUse;
  }
  if (inUse > 0) --inUse;  // the listing's own descriptor
}
}  // namespace

void RaiseDescriptorLimit() {
  rlimit rl{};
  if (getrlimit(RLIMIT_NOFILE, &rl) != 0 || rl.rlim_cur >= rl.rlim_max) return;
  rl.rlim_cur = rl.rlim_max == RLIM_INFINITY ? 4096 : std::min<rlim_t>(rl.rlim_max, 4096);
  setrlimit(RLIMIT_NOFILE, &rl);
}

std::string GameApp::UnplayableBecause() {
  sdl::FontSet& fonts = app_.Renderer().Fonts();
  if (const std::string fault = fonts.TextFault(); !fault.empty())
    return "no text can be drawn, neither font opens: " + fault;
  const std::vector<NodeRenderData> none;
  const auto& pictures = SpriteManager::instance ? SpriteManager::instance->nodeRender.listRenderData : none;
  int drawable = 0, blank = 0;
  std::string firstFault;
  for (const auto& d : pictures) {
    if (d.listSprite.empty() || d.NormalSprite().empty()) continue;  // reported when the table was read
    const std::string fault = sdl::PictureFault(app_.Renderer().Paths(), fonts, d.NormalSprite());
    if (fault.empty()) {
      ++drawable;
      continue;
    }
    ++blank;
    if (firstFault.empty()) firstFault = fault;
  }
  const std::string table = Printable(DefaultPictureTablePath());
  if (drawable < 2)
    return "the tiles cannot be told apart: " + std::to_string(drawable) + " of the " +
           std::to_string(pictures.size()) + " pictures of " + table + " can be drawn" +
           (firstFault.empty() ? "" : " (" + firstFault + ")");
  if (blank > 0)
    Log::Warning(std::to_string(blank) + " of the " + std::to_string(pictures.size()) + " pictures of " + table +
                 " cannot be drawn (" + firstFault + "); their tiles are blank");
  return TooFewDescriptors(0);
}

std::string TooFewDescriptors(long opening) {
  long inUse = 0, limit = 0;
  Descriptors(inUse, limit);
  const long needed = inUse + opening + kSpareDescriptors;
  if (limit >= needed) return "";
  return "too few files may be open at once (ulimit -n): the limit is " + std::to_string(limit) + ", " +
         std::to_string(inUse) + " are open" + (opening > 0 ? " before the start" : " at the start") +
         " and the game needs " + std::to_string(needed);
}

bool GameApp::OnKey(SDL_Keycode key, bool shift) {
  if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) return OnBackKey();
  // A full-screen ad takes no key but back.
  if (AdSdk::FullscreenShown()) return false;
  std::optional<FocusKey> f;
  switch (key) {
    case SDLK_TAB: f = shift ? FocusKey::Previous : FocusKey::Next; break;
    case SDLK_LEFT: f = FocusKey::Left; break;
    case SDLK_RIGHT: f = FocusKey::Right; break;
    case SDLK_UP: f = FocusKey::Up; break;
    case SDLK_DOWN: f = FocusKey::Down; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE: f = FocusKey::Press; break;
    default: break;
  }
  if (f && focus_.OnKey(*f)) return true;
  return cursor_.OnKey(key);
}

Button* FindButton(SceneObject* o, std::string_view name) {
  if (!o || !o->activeSelf()) return nullptr;
  if (o->name == name)
    if (Button* b = o->GetComponent<Button>(); b && b->interactable && b->HasHandler()) return b;
  for (size_t i = 0; i < o->ChildCount(); ++i)
    if (Button* b = FindButton(o->Child(i), name)) return b;
  return nullptr;
}

bool GameApp::OnBackKey() {
  if (!game_) return false;
  // A full-screen ad covers everything: back closes the ad, as its close
  // button does, and never a screen hidden beneath it.
  if (AdSdk::FullscreenShown()) {
    AdSdk::PressClose();
    return true;
  }
  // Otherwise the screens' own rule: the front screen is left the way its
  // close, continue, cancel or OK button leaves it; in play, back pauses.
  UiManager* ui = UiManager::Instance();
  return ui && ui->OnBackKey();
}
