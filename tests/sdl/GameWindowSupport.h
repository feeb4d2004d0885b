#pragma once
// The whole game in a window on the dummy video driver: simulated frames
// with the backend's own event pump, and mouse clicks at an object's centre
// pushed as SDL events at window coordinates.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/game/GameApp.h"
#include "engine/SceneObject.h"

// Simulated frames; events pushed before are handled at the next frame.
inline void RunWindowFrames(GameApp& app, float seconds) {
  for (float t = 0; t < seconds; t += 1.0f / 60.0f) {
    app.Backend().PumpEvents();
    app.Backend().Frame(1.0f / 60.0f);
  }
}

// Window coordinates of an object's centre.
// Window coordinates of a canvas point.
inline SDL_Point WindowPointAt(GameApp& app, Vector3 world) {
  const sdl::Viewport vp = app.Backend().CurrentViewport();
  const SDL_FPoint px = vp.ToPixels(world);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(app.Backend().Window(), &ww, &wh);
  return {static_cast<int>(px.x * ww / vp.width), static_cast<int>(px.y * wh / vp.height)};
}

inline SDL_Point WindowPointOf(GameApp& app, const SceneObject* o) { return WindowPointAt(app, o->position()); }

// A left click (press and release) at a window point, then a few frames.
inline void ClickAtWindowPoint(GameApp& app, SDL_Point at, float settle) {
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(app.Backend().Window());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = at.x;
    e.button.y = at.y;
    SDL_PushEvent(&e);
  }
  RunWindowFrames(app, settle);
}

// A left click (press and release) at the object's centre, then a few frames.
inline void ClickInWindow(GameApp& app, const SceneObject* o, float settle = 0.05f) {
  ASSERT_NE(o, nullptr);
  ClickAtWindowPoint(app, WindowPointOf(app, o), settle);
}
