#include "content/EconomyScene.h"

#include <algorithm>
#include <limits>
#include <string>

#include "content/Screens.h"
#include "content/UiKit.h"
#include "game/ui/FlightVeil.h"
#include "engine/Visuals.h"
#include "game/economy/FairyManager.h"
#include "game/economy/FairyShop.h"
#include "game/economy/HelpButton.h"
#include "game/economy/InventoryManager.h"
#include "game/economy/Spin.h"
#include "game/ui/UiManager.h"

using namespace ui;

namespace {
constexpr Color kTeal{0.17f, 0.71f, 0.65f, 1};
constexpr LabelStyle kRowName{40, kInk, Text::Font::Rounded, Text::Align::Left, false};
constexpr LabelStyle kRowNote{38, kInkSoft, Text::Font::Rounded, Text::Align::Left, false};

Image* Picture(Scene& s, const char* name, SceneObject* parent, const std::string& sprite, Vector3 pos, Vector2 size) {
  Image* img = Img(s, name, parent, sprite, pos, size);
  img->preserveAspect = true;
  return img;
}

// A row of the shop: a rounded light panel the width of the list.
SceneObject* RowPanel(Scene& s, const std::string& name, SceneObject* parent, int index) {
  return Img(s, name.c_str(), parent, "panel", {0, -(static_cast<float>(index) + 0.5f) * kShopRowHeight, 0},
             {kShopRowWidth, kShopRowHeight - 24}, 40)
      ->sceneObject();
}

constexpr float kIconX = -kShopRowWidth / 2 + 95;
constexpr float kTextX = -kShopRowWidth / 2 + 358;  // centre of the name and note boxes
constexpr Vector2 kTextBox{370, 64};
constexpr float kBuyX = kShopRowWidth / 2 - 150;
constexpr Vector2 kBuyBox{270, 118};

// The picture, name and note at the left of a row; returns the note. Help
// icons are white, so they sit on a round face as on the board.
Text* RowCaption(Scene& s, SceneObject* row, const std::string& picture, const std::string& name, Image** icon,
                 bool onRoundFace) {
  SceneObject* at = row;
  Vector3 pos{kIconX, 0, 0};
  if (onRoundFace) {
    at = Img(s, "IconFace", row, "btn_round", pos, {124, 124})->sceneObject();
    pos = {0, 4, 0};
  }
  Image* img = Picture(s, "Icon", at, picture, pos, onRoundFace ? Vector2{76, 76} : Vector2{116, 116});
  if (icon) *icon = img;
  Label(s, "Name", row, name, {kTextX, 28, 0}, kTextBox, kRowName);
  return Label(s, "Note", row, "", {kTextX, -34, 0}, kTextBox, kRowNote);
}

// The buy button at the right of a row: a coloured face with an icon and a
// label; returns the label.
Text* BuyButton(Scene& s, SceneObject* row, const char* name, const std::string& face, const std::string& icon,
                SceneObject*& group, Button*& button) {
  button = IconTextButton(s, name, row, face, icon, "", {kBuyX, 0, 0}, kBuyBox, 48);
  group = button->sceneObject();
  return group->Find("Label")->GetComponent<Text>();
}

// The two ways to pay at the right of a row, in one place: for coins (the
// label shows the price; returned) or for a video ("Free").
template <class T>
Text* PayButtons(Scene& s, SceneObject* row, T* target, void (T::*onCoins)(), void (T::*onVideo)(),
                 SceneObject*& coinGroup, SceneObject*& videoGroup) {
  Button* coin = nullptr;
  Text* price = BuyButton(s, row, "BuyWithCoin", "btn_primary", "coin", coinGroup, coin);
  coin->Bind(target, onCoins);
  Button* video = nullptr;
  BuyButton(s, row, "BuyWithVideo", "btn_secondary", "icon_video", videoGroup, video)->text = "Free";
  video->Bind(target, onVideo);
  return price;
}

struct HelpPack {
  ITEM_TYPE type;
  const char* name;
  int amount;
  int cost;
};

HelpItemShopBanner* HelpRow(Scene& s, SceneObject* parent, int index, const HelpPack& pack, bool withCoins) {
  SceneObject* row = RowPanel(s, std::string(withCoins ? "Buy_" : "Video_") + ItemTypeName(pack.type), parent, index);
  HelpItemShopBanner* banner = row->AddComponent<HelpItemShopBanner>();
  banner->itemType = pack.type;
  banner->cost = pack.cost;
  banner->numberItem = pack.amount;
  banner->buyWithCoin = withCoins;
  banner->numberItemText = RowCaption(s, row, "", pack.name, &banner->icon, true);
  banner->costText = PayButtons(s, row, banner, &HelpItemShopBanner::OnClickBuy, &HelpItemShopBanner::OnClickBuyWithVideo,
                                banner->buyWithCoinGroup, banner->buyWithVideoGroup);
  return banner;
}

FairyShopItem* FairyRowTemplate(Scene& s, SceneObject* templates) {
  SceneObject* row = RowPanel(s, "FairyRow", templates, 0);
  row->localPosition = {};
  FairyShopItem* item = row->AddComponent<FairyShopItem>();
  // The fairy's own template is board-sized: shown twice as large here.
  item->fairyParent = Obj(s, "Fairy", row, {kIconX, 0, 0}, {65, 65});
  item->fairyParent->localScale = {2, 2, 1};
  item->textName = Label(s, "Name", row, "", {kTextX, 28, 0}, kTextBox, kRowName);
  item->unlockLevelText = Label(s, "LevelUnlock", row, "", {kTextX, -34, 0}, kTextBox, kRowNote);
  item->lockIcon = Picture(s, "Lock", row, "lock", {kIconX + 48, -42, 0}, {56, 56})->sceneObject();
  item->textCostCoinValue = PayButtons(s, row, item, &FairyShopItem::OnClickBuyWithCoin,
                                       &FairyShopItem::OnClickBuyWithVideo, item->buyWithCoinButton,
                                       item->buyWithVideoButton);
  item->unlockedGroup = Obj(s, "Unlocked", row, {kBuyX, 0, 0}, kBuyBox);
  Label(s, "Owned", item->unlockedGroup, "Owned", {}, {kBuyBox.x, 80}, {48, kTeal, Text::Font::Rounded, Text::Align::Center, false});
  return item;
}

// Hides the last spin's result each time the wheel's screen opens, so a new
// visit starts from the wheel alone.
class HideOnShown : public Component {
 public:
  PP_COMPONENT(HideOnShown)
  SceneObject* target = nullptr;
  void onShown() override {
    if (target) target->SetActive(false);
  }
  void VisitRefs(RefVisitor& v) override { v("target", target); }
};

// The free spins still to come, on a badge of the free spin button; it
// follows the count as it changes (written only when it does, so a waiting
// screen draws nothing new).
class FreeSpinBadge : public Component {
 public:
  PP_COMPONENT(FreeSpinBadge)
  SpinUI* spinUi = nullptr;
  Text* label = nullptr;
  // The count changes with spins, in frames that run anyway.
  double SecondsToNextFrame(float) const override { return std::numeric_limits<double>::infinity(); }
  void onFrame(float) override {
    if (!spinUi || !label) return;
    const std::string left = std::to_string(std::max(0, spinUi->freeTime - spinUi->spinCount));
    if (label->text != left) label->text = left;
  }
  void VisitRefs(RefVisitor& v) override {
    v("spinUi", spinUi);
    v("label", label);
  }
};

// Stacks the fairy rows once the shop has made them (it makes them at its
// start, so this component sits after it on the same object).
class ShopRowsLayout : public Component {
 public:
  PP_COMPONENT(ShopRowsLayout)
  float rowHeight = kShopRowHeight;
  void onStart() override { LayoutShopRows(sceneObject(), rowHeight); }
};
}  // namespace

InventoryItemUI* BuildCoinBalance(Scene& s, SceneObject* parent, Vector3 pos) {
  SceneObject* balance = Img(s, "Balance", parent, "panel", pos, {300, 96}, 40)->sceneObject();
  InventoryItemUI* coins = balance->AddComponent<InventoryItemUI>();
  coins->itemType = ITEM_TYPE::COIN;
  coins->icon = Picture(s, "Icon", balance, "coin", {-100, 0, 0}, {68, 68});
  coins->textValue = Label(s, "Value", balance, "0", {32, 2, 0}, {190, 70}, {48, kInk});
  return coins;
}

void AuthorFairies(Scene& scene, FairyManager* fairies, SceneObject* templates, const std::vector<FairyRecord>& list) {
  for (const FairyRecord& r : list) {
    auto data = std::make_shared<FairyItemData>(*r.data);
    if (r.templateSprite) {
      SceneObject* tmpl = Obj(scene, ("Fairy_" + data->id).c_str(), templates, {}, {60, 60});
      SceneObject* picture = Picture(scene, "Picture", tmpl, *r.templateSprite, {}, {60, 60})->sceneObject();
      tmpl->AddComponent<CanvasGroup>();
      tmpl->AddComponent<FairyItem>();
      // Over the board the fairy is drawn faint; the root's group is its fade-out.
      tmpl->AddComponent<VeilTarget>()->group = picture->AddComponent<CanvasGroup>();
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
    SceneObject* o = Img(scene, (std::string("Help_") + ItemTypeName(helps[i])).c_str(), row, "btn_round", {x, 0, 0},
                         {kSide, kSide})
                         ->sceneObject();
    HelpButton* help = o->AddComponent<HelpButton>();
    help->helpType = helps[i];
    help->icon = Picture(scene, "Icon", o, "", {0, 6, 0}, {92, 92});
    SceneObject* badge = Img(scene, "Badge", o, "badge", {kSide * 0.36f, kSide * 0.36f, 0}, {66, 66})->sceneObject();
    help->valueText = Label(scene, "Count", badge, "0", {0, 2, 0}, {66, 50}, {36, kWhite});
    o->AddComponent<Button>()->Bind(help, &HelpButton::OnClick);
    out.push_back(help);
  }
  return out;
}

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
  LayoutShopRows(coinsRows, kShopRowHeight);
  coinsRows->AddComponent<ShopRowsLayout>();  // again once rows of unheld items have hidden

  i = 0;
  SceneObject* coins = RowPanel(scene, "Video_COIN", videoRows, i++);
  VideoAdsShopItem* free = coins->AddComponent<VideoAdsShopItem>();
  free->itemType = ITEM_TYPE::COIN;
  free->valueGet = 50;
  free->stringPopup = "Watch video to get 50 coins";
  RowCaption(scene, coins, "coin", "Coins", nullptr, false)->text = "x50";
  SceneObject* group = nullptr;
  Button* watch = nullptr;
  BuyButton(scene, coins, "BuyWithVideo", "btn_secondary", "icon_video", group, watch)->text = "Free";
  watch->Bind(free, &VideoAdsShopItem::OnClickBuyWithVideo);
  refs.freeRows.push_back(free);
  static const HelpPack videoPacks[] = {{ITEM_TYPE::HELP_FIND_MOVE, "Find a pair", 1, 0},
                                        {ITEM_TYPE::HELP_SHUFFLING, "Shuffle", 1, 0},
                                        {ITEM_TYPE::HELP_REMOVE_ITEM, "Remove a pair", 1, 0}};
  for (const HelpPack& pack : videoPacks) refs.videoRows.push_back(HelpRow(scene, videoRows, i++, pack, false));
  LayoutShopRows(videoRows, kShopRowHeight);
  videoRows->AddComponent<ShopRowsLayout>();

  FairyShop* shop = fairyRows->AddComponent<FairyShop>();
  shop->parent = fairyRows;
  shop->shopItemTemplate = FairyRowTemplate(scene, templates);
  fairyRows->AddComponent<ShopRowsLayout>();
  refs.fairyShop = shop;
  return refs;
}

SpinScreen* BuildSpinScreen(Scene& s, SceneObject* canvas, UiManager* uiManager, const WheelConfig& config) {
  SceneObject* o = ScreenObject(s, "SpinScreen", canvas);
  SpinScreen* screen = o->AddComponent<SpinScreen>();
  // A full page: its picture takes every tap, so nothing under it is pressed.
  SceneObject* background = Img(s, "Background", o, "bg_2", {}, {1080, 1920})->sceneObject();
  background->AddComponent<Button>();
  Pin(background, Anchor::Edge::Stretch, false);
  Label(s, "Title", o, "Lucky Spin", {0, 705, 0}, {800, 120}, {88, kWhite});

  Pin(BuildCoinBalance(s, o, {-300, 836, 0})->sceneObject(), Anchor::Edge::Top);

  SpinUI* spinUi = o->AddComponent<SpinUI>();
  spinUi->spinScreen = screen;
  spinUi->freeTime = config.freeTime;

  // The wheel turns; its slots turn with it, each on its own segment.
  constexpr float kWheel = 860;
  SceneObject* wheelAt = Obj(s, "WheelAt", o, {0, 170, 0}, {kWheel, kWheel});
  Image* face = Img(s, "Wheel", wheelAt, "wheel", {}, {kWheel, kWheel});
  Spin* wheel = face->sceneObject()->AddComponent<Spin>();
  wheel->spinSpeed = config.spinSpeed;
  wheel->animationCurve = config.curve;
  wheel->chunksParent = Obj(s, "Slots", face->sceneObject(), {}, {kWheel, kWheel});
  int n = 0;
  for (const SpinItemReward& reward : config.slots) {
    SceneObject* slotObj = Obj(s, ("Slot" + std::to_string(n++)).c_str(), wheel->chunksParent, {}, {kWheel, kWheel});
    SpinItem* slot = slotObj->AddComponent<SpinItem>();
    slot->itemReward = reward;
    slot->imgItem = Picture(s, "Picture", slotObj, "", {0, 262, 0}, {104, 104});
    slot->textValue = Label(s, "Text", slotObj, "", {0, 172, 0}, {170, 64}, {46, kWhite});
  }
  Picture(s, "Pointer", wheelAt, "wheel_pointer", {0, kWheel / 2 - 10, 0}, {104, 130});
  spinUi->spin = wheel;

  // What was won: a small panel that pops in over the lower part of the wheel.
  SceneObject* result = Img(s, "Result", o, "panel", {0, -400, 0}, {600, 170}, 40)->sceneObject();
  spinUi->itemResult = result->AddComponent<SpinResultItem>();
  Label(s, "YouWon", result, "You won", {-110, 0, 0}, {300, 80}, {52, kInk});
  // The help icons are white: a round face under the picture keeps them
  // visible on the cream panel (as on the shop's rows).
  Img(s, "Disc", result, "btn_round", {90, 0, 0}, {130, 130});
  spinUi->itemResult->imgItem = Picture(s, "Picture", result, "", {90, 0, 0}, {100, 100});
  spinUi->itemResult->textValue = Label(s, "Text", result, "", {205, 2, 0}, {130, 80}, {52, kInk});
  spinUi->animGetReward = result->AddComponent<RewardPopAnimation>();
  result->SetActive(false);
  o->AddComponent<HideOnShown>()->target = result;

  Button* freeSpin = TextButton(s, "FreeSpin", o, "btn_primary", "Spin", {0, -570, 0}, {480, 160}, 68);
  freeSpin->Bind(spinUi, &SpinUI::OnSpin);
  spinUi->buttonFreeSpin = freeSpin->sceneObject();
  SceneObject* badge = Img(s, "Badge", freeSpin->sceneObject(), "badge", {225, 62, 0}, {76, 76})->sceneObject();
  FreeSpinBadge* left = o->AddComponent<FreeSpinBadge>();
  left->spinUi = spinUi;
  left->label = Label(s, "Count", badge, std::to_string(config.freeTime), {0, 2, 0}, {76, 56}, {40, kWhite});
  Button* videoSpin = IconTextButton(s, "VideoSpin", o, "btn_secondary", "icon_video", "Spin again", {0, -570, 0},
                                     {580, 160}, 60);
  videoSpin->Bind(spinUi, &SpinUI::OnVideoSpin);
  spinUi->buttonVideoSpin = videoSpin->sceneObject();
  // Everything stays above the bottom strip, where the banner shows.
  Button* play = TextButton(s, "PlayButton", o, "btn_neutral", "Play", {0, -730, 0}, {360, 120}, 56);
  play->Bind(screen, &SpinScreen::OnPlayClick);
  spinUi->buttonPlay = play->sceneObject();
  IconButton(s, "CloseButton", o, "btn_close", {415, 835, 0}, {110, 110})->Bind(spinUi, &SpinUI::OnClose);
  Pin(o->Find("Title"), Anchor::Edge::Top);
  Pin(o->Find("CloseButton"), Anchor::Edge::Top);
  Pin(play->sceneObject(), Anchor::Edge::Bottom);
  // The wheel and its buttons shrink together on a shorter screen, between
  // the title and the Play button.
  PinBand(o, {"WheelAt", "Result", "FreeSpin", "VideoSpin"}, -665, 640);

  uiManager->spinScreen = screen;
  return screen;
}
