#pragma once
// The authored economy parts of the scene: the item configuration, the fairy
// list with one template per fairy, and (drawn) the help buttons, the shop
// rows, the fairy shop and the lucky wheel screen.
#include <vector>

#include "content/EconomyAssets.h"
#include "engine/Scene.h"

class FairyManager;

// Fills the fairy collection from the authored list: each fairy with a
// picture gets a template under `templates` (its picture, a canvas group for
// the fade, the flight).
void AuthorFairies(Scene& scene, FairyManager* fairies, SceneObject* templates, const std::vector<FairyRecord>& list);
