#pragma once
// The explanation a new gravity rule opens with, laid out on the canvas.
#include "engine/Scene.h"

class UiManager;
class GravityIntro;

GravityIntro* BuildGravityIntro(Scene& s, SceneObject* canvas, UiManager* ui, SceneObject* templates);
