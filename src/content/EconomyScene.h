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
class SpinScreen;
class UiManager;
class InventoryItemUI;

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

// The lucky wheel's screen under `canvas`, hidden; the screen manager's
// spinScreen is set to it.
SpinScreen* BuildSpinScreen(Scene& scene, SceneObject* canvas, UiManager* ui, const WheelConfig& config = LoadWheelConfig());

// The coin balance: a small panel with the coin and the count, kept current.
InventoryItemUI* BuildCoinBalance(Scene& scene, SceneObject* parent, Vector3 pos);
