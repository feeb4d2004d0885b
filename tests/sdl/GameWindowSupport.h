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
inline SDL_Point WindowPointOf(GameApp& app, const SceneObject* o) {
  const sdl::Viewport vp = app.Backend().CurrentViewport();
  const SDL_FPoint px = vp.ToPixels(o->position());
  int ww = 0, wh = 0;
  SDL_GetWindowSize(app.Backend().Window(), &ww, &wh);
  return {static_cast<int>(px.x * ww / vp.width), static_cast<int>(px.y * wh / vp.height)};
}

// A left click (press and release) at the object's centre, then a few frames.
inline void ClickInWindow(GameApp& app, const SceneObject* o, float settle = 0.05f) {
  ASSERT_NE(o, nullptr);
  const SDL_Point at = WindowPointOf(app, o);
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
