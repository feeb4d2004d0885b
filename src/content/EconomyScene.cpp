#include "content/EconomyScene.h"

#include "engine/Visuals.h"
#include "game/economy/FairyManager.h"
#include "game/economy/FairyShop.h"
#include "game/economy/HelpButton.h"

namespace {
constexpr Color kInk{0.176f, 0.165f, 0.196f, 1};
constexpr Color kWhite{1, 1, 1, 1};

SceneObject* Place(Scene& scene, const std::string& name, SceneObject* parent, Vector3 pos, Vector2 size) {
  SceneObject* o = scene.CreateObject(name, parent);
  o->localPosition = pos;
  o->size = size;
  return o;
}
Image* Picture(Scene& scene, const std::string& name, SceneObject* parent, const std::string& sprite, Vector3 pos,
               Vector2 size) {
  Image* img = Place(scene, name, parent, pos, size)->AddComponent<Image>();
  img->sprite = sprite;
  img->preserveAspect = true;
  return img;
}
Text* Label(Scene& scene, const std::string& name, SceneObject* parent, const std::string& text, Vector3 pos,
            Vector2 size, float fontSize, Text::Align align = Text::Align::Center, Color color = kInk) {
  Text* t = Place(scene, name, parent, pos, size)->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->align = align;
  t->color = color;
  return t;
}

// A row of the shop: a rounded light panel the width of the list.
SceneObject* RowPanel(Scene& scene, const std::string& name, SceneObject* parent, int index) {
  SceneObject* row = Place(scene, name, parent, {0, -(static_cast<float>(index) + 0.5f) * kShopRowHeight, 0},
                           {kShopRowWidth, kShopRowHeight - 20});
  Image* face = row->AddComponent<Image>();
  face->sprite = "panel";
  face->sliceBorder = 40;
  return row;
}

// The buy button at the right of a row: a coloured face with a small icon
// and a label; returns the label.
Text* BuyButton(Scene& scene, SceneObject* row, const char* name, const std::string& face, const std::string& icon,
                SceneObject*& group, Button*& button) {
  group = Place(scene, name, row, {kShopRowWidth / 2 - 150, 0, 0}, {240, 110});
  Image* img = group->AddComponent<Image>();
  img->sprite = face;
  img->sliceBorder = 36;
  Picture(scene, "Icon", group, icon, {-70, 4, 0}, {64, 64});
  button = group->AddComponent<Button>();
  return Label(scene, "Label", group, "", {30, 2, 0}, {140, 70}, 48, Text::Align::Center, kWhite);
}

struct HelpPack {
  ITEM_TYPE type;
  const char* name;
  int amount;
  int cost;
};
}  // namespace

void AuthorFairies(Scene& scene, FairyManager* fairies, SceneObject* templates, const std::vector<FairyRecord>& list) {
  for (const FairyRecord& r : list) {
    auto data = std::make_shared<FairyItemData>(*r.data);
    if (r.templateSprite) {
      SceneObject* tmpl = scene.CreateObject("Fairy_" + data->id, templates);
      tmpl->size = {60, 60};
      Image* img = tmpl->AddComponent<Image>();
      img->sprite = *r.templateSprite;
      img->preserveAspect = true;
      tmpl->AddComponent<CanvasGroup>();
      tmpl->AddComponent<FairyItem>();
      data->fairyTemplate = tmpl;
    }
    fairies->fairyItemDatas.push_back(data);
  }
}

std::vector<HelpButton*> BuildHelpButtons(Scene& scene, SceneObject* row) {
  static const ITEM_TYPE helps[] = {ITEM_TYPE::HELP_FIND_MOVE, ITEM_TYPE::HELP_SHUFFLING, ITEM_TYPE::HELP_REMOVE_ITEM,
                                    ITEM_TYPE::CHANGE_BACKGROUND};
  constexpr float kSide = 150, kGap = 40;
  std::vector<HelpButton*> out;
  for (int i = 0; i < 4; ++i) {
    const float x = (static_cast<float>(i) - 1.5f) * (kSide + kGap);
    SceneObject* o = Place(scene, std::string("Help_") + ItemTypeName(helps[i]), row, {x, 0, 0}, {kSide, kSide});
    o->AddComponent<Image>()->sprite = "btn_round";
    HelpButton* help = o->AddComponent<HelpButton>();
    help->helpType = helps[i];
    help->icon = Picture(scene, "Icon", o, "", {0, 4, 0}, {96, 96});
    SceneObject* badge = Place(scene, "Badge", o, {kSide * 0.36f, kSide * 0.36f, 0}, {64, 64});
    badge->AddComponent<Image>()->sprite = "badge";
    Text* count = Place(scene, "Count", badge, {0, 2, 0}, {64, 48})->AddComponent<Text>();
    count->fontSize = 36;
    count->text = "0";
    help->valueText = count;
    o->AddComponent<Button>()->Bind(help, &HelpButton::OnClick);
    out.push_back(help);
  }
  return out;
}

namespace {
HelpItemShopBanner* HelpRow(Scene& scene, SceneObject* parent, int index, const HelpPack& pack, bool withCoins) {
  SceneObject* row = RowPanel(scene, std::string(withCoins ? "Buy_" : "Video_") + ItemTypeName(pack.type), parent, index);
  HelpItemShopBanner* banner = row->AddComponent<HelpItemShopBanner>();
  banner->itemType = pack.type;
  banner->cost = pack.cost;
  banner->numberItem = pack.amount;
  banner->buyWithCoin = withCoins;
  banner->icon = Picture(scene, "Icon", row, "", {-kShopRowWidth / 2 + 100, 0, 0}, {120, 120});
  Label(scene, "Name", row, pack.name, {-kShopRowWidth / 2 + 370, 28, 0}, {380, 60}, 44, Text::Align::Left);
  banner->numberItemText =
      Label(scene, "Amount", row, "", {-kShopRowWidth / 2 + 370, -34, 0}, {380, 56}, 40, Text::Align::Left);
  Button* buy = nullptr;
  banner->costText = BuyButton(scene, row, "BuyWithCoin", "btn_primary", "coin", banner->buyWithCoinGroup, buy);
  buy->Bind(banner, &HelpItemShopBanner::OnClickBuy);
  Button* video = nullptr;
  BuyButton(scene, row, "BuyWithVideo", "btn_secondary", "icon_video", banner->buyWithVideoGroup, video)->text = "Free";
  video->Bind(banner, &HelpItemShopBanner::OnClickBuyWithVideo);
  return banner;
}

FairyShopItem* FairyRowTemplate(Scene& scene, SceneObject* templates) {
  SceneObject* row = RowPanel(scene, "FairyRow", templates, 0);
  row->localPosition = {};
  FairyShopItem* item = row->AddComponent<FairyShopItem>();
  item->fairyParent = Place(scene, "Fairy", row, {-kShopRowWidth / 2 + 100, 0, 0}, {130, 130});
  item->textName = Label(scene, "Name", row, "", {-kShopRowWidth / 2 + 370, 28, 0}, {380, 60}, 44, Text::Align::Left);
  item->unlockLevelText =
      Label(scene, "LevelUnlock", row, "", {-kShopRowWidth / 2 + 370, -34, 0}, {380, 56}, 36, Text::Align::Left);
  item->lockIcon = Picture(scene, "Lock", row, "lock", {-kShopRowWidth / 2 + 150, -45, 0}, {56, 56})->sceneObject();
  Button* coin = nullptr;
  item->textCostCoinValue = BuyButton(scene, row, "BuyWithCoin", "btn_primary", "coin", item->buyWithCoinButton, coin);
  coin->Bind(item, &FairyShopItem::OnClickBuyWithCoin);
  Button* video = nullptr;
  BuyButton(scene, row, "BuyWithVideo", "btn_secondary", "icon_video", item->buyWithVideoButton, video)->text = "Free";
  video->Bind(item, &FairyShopItem::OnClickBuyWithVideo);
  item->unlockedGroup = Place(scene, "Unlocked", row, {kShopRowWidth / 2 - 150, 0, 0}, {240, 110});
  Label(scene, "Owned", item->unlockedGroup, "Owned", {}, {240, 80}, 44, Text::Align::Center, {0.17f, 0.71f, 0.65f, 1});
  return item;
}
}  // namespace

ShopRowRefs BuildShopRows(Scene& scene, SceneObject* coinsRows, SceneObject* videoRows, SceneObject* fairyRows,
                          SceneObject* templates) {
  ShopRowRefs refs;
  static const HelpPack coinPacks[] = {{ITEM_TYPE::HELP_FIND_MOVE, "Find a pair", 3, 120},
                                       {ITEM_TYPE::HELP_SHUFFLING, "Shuffle", 3, 150},
                                       {ITEM_TYPE::HELP_REMOVE_ITEM, "Remove a pair", 3, 200},
                                       {ITEM_TYPE::CHANGE_BACKGROUND, "New background", 2, 80},
                                       {ITEM_TYPE::HELP_REMOVE_ITEM, "Remove a pair", 10, 600}};
  int i = 0;
  for (const HelpPack& pack : coinPacks) refs.coinRows.push_back(HelpRow(scene, coinsRows, i++, pack, true));

  i = 0;
  SceneObject* coins = RowPanel(scene, "Video_COIN", videoRows, i++);
  VideoAdsShopItem* free = coins->AddComponent<VideoAdsShopItem>();
  free->itemType = ITEM_TYPE::COIN;
  free->valueGet = 50;
  free->stringPopup = "Watch video to get 50 coins";
  Picture(scene, "Icon", coins, "coin", {-kShopRowWidth / 2 + 100, 0, 0}, {120, 120});
  Label(scene, "Name", coins, "Coins", {-kShopRowWidth / 2 + 370, 28, 0}, {380, 60}, 44, Text::Align::Left);
  Label(scene, "Amount", coins, "x50", {-kShopRowWidth / 2 + 370, -34, 0}, {380, 56}, 40, Text::Align::Left);
  SceneObject* group = nullptr;
  Button* watch = nullptr;
  BuyButton(scene, coins, "BuyWithVideo", "btn_secondary", "icon_video", group, watch)->text = "Free";
  watch->Bind(free, &VideoAdsShopItem::OnClickBuyWithVideo);
  refs.freeRows.push_back(free);
  static const HelpPack videoPacks[] = {{ITEM_TYPE::HELP_FIND_MOVE, "Find a pair", 1, 0},
                                        {ITEM_TYPE::HELP_SHUFFLING, "Shuffle", 1, 0},
                                        {ITEM_TYPE::HELP_REMOVE_ITEM, "Remove a pair", 1, 0}};
  for (const HelpPack& pack : videoPacks) refs.videoRows.push_back(HelpRow(scene, videoRows, i++, pack, false));

  FairyShop* shop = fairyRows->AddComponent<FairyShop>();
  shop->parent = fairyRows;
  shop->shopItemTemplate = FairyRowTemplate(scene, templates);
  refs.fairyShop = shop;
  return refs;
}
