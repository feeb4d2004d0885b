#pragma once
// Named states of the game for offscreen renders: each is a function that
// drives a freshly started game (fresh store) to the state; the table is the
// one place to add a state.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

class GameApp;

struct ScreenState {
  std::string name;   // the PNG's file name, without .png
  std::string about;  // one line for --help
  std::function<void(GameApp&)> reach;
};
const std::vector<ScreenState>& ScreenStates();

struct ScreenRenderOptions {
  std::string dir;
  int width = 1080, height = 1920;
  std::vector<std::string> only;  // empty: every state
  std::string suffix;              // added to each file's name
};
// Renders each state to DIR/NAME.png; 0 when every one was written.
int RenderScreenStates(const ScreenRenderOptions& options, std::ostream& out, std::ostream& err);

// Helpers for states (and tests): advance the game by simulated frames,
// tap the button of the object at a scene path, tap the tiles of a pair.
void Advance(GameApp& app, float seconds);
bool TapPath(GameApp& app, const std::string& path);
// Taps the active button named `button` on the canvas child `screen` (e.g.
// "HomeScreen", "PlayButton").
bool TapButton(GameApp& app, const std::string& screen, const std::string& button);
bool TapFirstPair(GameApp& app, bool both);
// Starts a level as a player does (it becomes the current level and Play on
// the home screen opens it, closing the home screen), then one second passes.
void StartLevel(GameApp& app, int level);
// The largest catalogue board a moment after a match; its level, 0 when no pair joined.
int LargestBoardMidSlide(GameApp& app);
