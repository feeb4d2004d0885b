#pragma once
// The authored economy parts of the scene: the item configuration, the fairy
// list with one template per fairy, and (drawn) the help buttons, the shop
// rows, the fairy shop and the lucky wheel screen.
#include <vector>

#include "content/EconomyAssets.h"
#include "engine/Scene.h"

class FairyManager;
class HelpButton;
class HelpItemShopBanner;
class VideoAdsShopItem;
class FairyShop;

// Fills the fairy collection from the authored list: each fairy with a
// picture gets a template under `templates` (its picture, a canvas group for
// the fade, the flight).
void AuthorFairies(Scene& scene, FairyManager* fairies, SceneObject* templates, const std::vector<FairyRecord>& list);

// The four help buttons in a row under `row` (centred on it): a round face,
// the help's icon, its count on a badge.
std::vector<HelpButton*> BuildHelpButtons(Scene& scene, SceneObject* row);

// The shop's rows: help packs for coins (coins tab), help packs and coins for
// a video (video tab), and the fairy shop (fairy tab, its row template under
// `templates`). Each container gets its rows top down from y = 0.
struct ShopRowRefs {
  std::vector<HelpItemShopBanner*> coinRows;
  std::vector<HelpItemShopBanner*> videoRows;
  std::vector<VideoAdsShopItem*> freeRows;
  FairyShop* fairyShop = nullptr;
};
constexpr float kShopRowWidth = 840;
constexpr float kShopRowHeight = 190;
ShopRowRefs BuildShopRows(Scene& scene, SceneObject* coinsRows, SceneObject* videoRows, SceneObject* fairyRows,
                          SceneObject* templates);
