#pragma once
// The game in a window (or offscreen): the store, the catalogue, the game
// scene and the window backend, wired together. The `pathpair` binary,
// `pathpair-screens` and the window tests all start the game through here.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/GameScene.h"
#include "engine/Prefs.h"
#include "engine/Screen.h"
#include "engine/sdl/SdlApp.h"
#include "game/ui/KeyFocus.h"

class Node;
class Button;

// Arrow keys move a cursor over the board's cells; Enter or Space does what a
// tap on the tile under it does.
class BoardCursor {
 public:
  void Attach(GameScene* game) { game_ = game; }
  // What a tap at a canvas point reaches first; a board under a popup or an
  // ad is not the cursor's to play.
  std::function<Button*(Vector3)> topButtonAt;
  // True when the key was used.
  bool OnKey(SDL_Keycode key);
  // The cell the cursor outlines, or nullptr while it is hidden (no level in
  // play, or no key pressed yet).
  const SceneObject* Object() const;
  Node* Current() const;
  int Col() const { return col_; }
  int Row() const { return row_; }

 private:
  bool Usable() const;
  void Clamp();
  // Starts the cursor in the middle of a board it has not been on yet.
  void FollowBoard();
  GameScene* game_ = nullptr;
  int col_ = -1, row_ = -1;
  bool shown_ = false;
  int board_ = -1;  // the board the cursor is on (the grid's count of boards built)
};

struct GameOptions {
  std::optional<std::string> dataDir;
  uint64_t seed = 0;
  bool seedGiven = false;
};

class GameApp {
 public:
  // Opens the store (the data directory, or the given store). The scene is
  // built once the window (or surface) is open, so it sees the screen size.
  explicit GameApp(const GameOptions& options, std::unique_ptr<PrefsStore> store = nullptr);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  bool OpenWindow(const sdl::WindowOptions& options, std::string& error);
  bool OpenOffscreen(int width, int height, std::string& error);
  // Runs until the window closes; the quit hooks store the level in progress.
  int Run() { return app_.Run(); }

  // Esc: closes the top popup, or pauses a level in play.
  bool OnBackKey();

  GameScene& Game() { return *game_; }
  sdl::App& Backend() { return app_; }
  BoardCursor& Cursor() { return cursor_; }
  KeyFocus& Focus() { return focus_; }
  // A key as the window hands it over: the focus of the screen in front
  // takes it first, else the board's cursor. True when used.
  bool OnKey(SDL_Keycode key, bool shift);
  bool Ready() const { return game_ != nullptr; }
  // Lays the scene out again for the surface as it is now (its size, the
  // safe insets); a resize does it by itself.
  void Relayout();
  // The device's insets in drawable pixels (the browser's safe area).
  void SetSafeInsets(Screen::Insets pixels);

 private:
  bool BuildScene(std::string& error);
  // What makes the game unplayable here, as one line: no text face opens,
  // fewer than two tile pictures can be drawn, too few files may be open.
  // "" when nothing does.
  std::string UnplayableBecause();

  std::unique_ptr<PrefsStore> previousStore_;
  sdl::App app_;
  std::unique_ptr<GameScene> game_;
  BoardCursor cursor_;
  KeyFocus focus_;
  bool ringShown_ = false;  // this frame's outline is the focus ring
};

// The first active, interactable button with a handler named `name` at or
// under `root` (nullptr when none).
Button* FindButton(SceneObject* root, std::string_view name);

// The asset directories of this executable: the build tree's, or an
// installed game's (../share/pathpair beside the binary).
void UseInstalledAssetsWhenPresent();
// Raises the soft limit of open files to the hard one (at most 4096).
void RaiseDescriptorLimit();
// Why too few files may be open to play ("" when enough may), counting
// those open now, `opening` more the start will open (the store's three,
// the display's two, the emoji font: kStartDescriptors) and a file read at
// a time with one to spare.
inline constexpr long kStartDescriptors = 6;
std::string TooFewDescriptors(long opening);
sdl::AssetPaths GameAssetPaths();
