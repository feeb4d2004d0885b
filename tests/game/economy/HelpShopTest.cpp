// Help buttons during a level and the shop rows that refill them.
#include <gtest/gtest.h>

#include "game/economy/EconomySceneFixture.h"
#include "engine/Log.h"
#include "game/economy/HelpButton.h"

namespace {
// Presses help buttons and shop rows in the whole game scene and checks what each press costs,
// grants and does to the clock. AddHelp() and AddRow() build the widgets by hand and tick once so
// that they start. A press with helps in stock spends one and acts on the board, while a press
// with none opens a video offer, which the tests answer through its callbacks. Counts, bus events
// and the level clock are read back afterwards, mostly without another tick, because the widgets
// follow inventory changes at once.
class HelpShopTest : public EconomySceneTest {
 protected:
  // The type and the child widgets are set before the tick, since the button reads them when it
  // starts: a type the items lack has already hidden it by the time this returns.
  HelpButton* AddHelp(ITEM_TYPE type) {
    SceneObject* o = game_->scene->CreateObject("Help");
    HelpButton* b = o->AddComponent<HelpButton>();
    b->helpType = type;
    b->icon = o->AddComponent<Image>();
    b->valueText = game_->scene->CreateObject("Count", o)->AddComponent<Text>();
    game_->scene->Tick(1.0f / 60);
    return b;
  }
  // withCoins decides which of the two groups the row shows. A video row takes no coins, so its
  // test passes a cost of 0.
  HelpItemShopBanner* AddRow(ITEM_TYPE type, int cost, int amount, bool withCoins) {
    SceneObject* o = game_->scene->CreateObject("Row");
    HelpItemShopBanner* row = o->AddComponent<HelpItemShopBanner>();
    row->itemType = type;
    row->cost = cost;
    row->numberItem = amount;
    row->buyWithCoin = withCoins;
    row->icon = o->AddComponent<Image>();
    row->costText = game_->scene->CreateObject("Cost", o)->AddComponent<Text>();
    row->numberItemText = game_->scene->CreateObject("Amount", o)->AddComponent<Text>();
    row->buyWithCoinGroup = game_->scene->CreateObject("Coins", o);
    row->buyWithVideoGroup = game_->scene->CreateObject("Video", o);
    game_->scene->Tick(1.0f / 60);
    return row;
  }
  // Adds 1 for each active tile whose hint is showing, so one suggested pair counts as 2.
  int Hints() {
    int n = 0;
    for (Node* node : grid().GetListActiveItem()) n += node->suggestObj->activeSelf();
    return n;
  }
};
}  // namespace

TEST_F(HelpShopTest, PressingAHelpSpendsOneAndTheBoardPerformsIt) {
  game().InitLevel(1, false);
  HelpButton* help = AddHelp(ITEM_TYPE::HELP_FIND_MOVE);
  SetCount(ITEM_TYPE::HELP_FIND_MOVE, 2);
  EXPECT_EQ(help->valueText->text, "2");
  EXPECT_EQ(help->icon->sprite, "icon_find_move");
  // Taken after SetCount, so that only the updates caused by the press are counted.
  const int before = counter->Count(Events::UpdateInventory);
  help->OnClick();
  EXPECT_EQ(Count(ITEM_TYPE::HELP_FIND_MOVE), 1);
  EXPECT_EQ(help->valueText->text, "1");
  EXPECT_EQ(Hints(), 2);
  EXPECT_EQ(counter->Count(Events::UpdateInventory) - before, 1);
  // The default of -1 tells a missing key from a stored count.
  EXPECT_EQ(Prefs::GetInt("ITEM_VALUEHELP_FIND_MOVE", -1), 1);

  // The remove-a-pair help takes a pair off the board.
  HelpButton* remove = AddHelp(ITEM_TYPE::HELP_REMOVE_ITEM);
  // No count is set for this help, so the press spends from the number the shipped items start
  // with.
  const size_t tiles = grid().GetListActiveItem().size();
  remove->OnClick();
  EXPECT_EQ(grid().GetListActiveItem().size(), tiles - 2);
}

TEST_F(HelpShopTest, NoneLeftBeforeTheFirstMatchOffersAVideoWithoutTouchingTheClock) {
  // No match is played, so the level clock has not started. The offer then has nothing to pause
  // and its end nothing to resume, which is why both timer counts stay at 0.
  game().InitLevel(1, false);
  HelpButton* help = AddHelp(ITEM_TYPE::HELP_SHUFFLING);
  SetCount(ITEM_TYPE::HELP_SHUFFLING, 0);
  help->OnClick();
  EXPECT_EQ(VideoText(), "Watch video to get more help");
  EXPECT_EQ(counter->Count(Events::PauseTimer), 0);
  // The first provider reports a watched video twice: true, then false.
  FinishVideo(true);
  FinishVideo(false);
  // The first answer grants three helps; the false that follows neither takes them back nor adds
  // more.
  EXPECT_EQ(Count(ITEM_TYPE::HELP_SHUFFLING), 3);
  EXPECT_EQ(help->valueText->text, "3");
  EXPECT_EQ(counter->Count(Events::ContinueTimer), 0);
}

TEST_F(HelpShopTest, NoneLeftInARunningLevelHoldsTheClockUntilTheOfferEnds) {
  game().InitLevel(1, false);
  PlayOneMatch();
  // Without a started level and a running clock, the pause checked below would prove nothing.
  ASSERT_TRUE(game().GameStated);
  ASSERT_TRUE(clock().cooldown);
  HelpButton* help = AddHelp(ITEM_TYPE::HELP_REMOVE_ITEM);
  SetCount(ITEM_TYPE::HELP_REMOVE_ITEM, 0);
  const size_t tiles = grid().GetListActiveItem().size();

  help->OnClick();
  EXPECT_EQ(counter->Count(Events::PauseTimer), 2) << "one for the match, one for the offer";
  EXPECT_FALSE(clock().cooldown);
  // The clock counts down, so a held clock keeps this value for the 3 s and a resumed one falls
  // below it.
  const float left = clock().currentTime;
  Tick(3);
  EXPECT_FLOAT_EQ(clock().currentTime, left) << "no time runs while the offer is open";
  EXPECT_EQ(grid().GetListActiveItem().size(), tiles) << "nothing was removed";
  EXPECT_EQ(Count(ITEM_TYPE::HELP_REMOVE_ITEM), 0);

  // Cancelling resumes the clock and grants nothing, so the count is still 0 and the next press
  // opens a new offer.
  CancelVideo();
  EXPECT_TRUE(clock().cooldown);
  Tick(1);
  EXPECT_LT(clock().currentTime, left);

  // Watched this time: the clock runs again and three helps arrive, unused.
  help->OnClick();
  EXPECT_FALSE(clock().cooldown);
  FinishVideo(true);
  EXPECT_TRUE(clock().cooldown);
  EXPECT_EQ(Count(ITEM_TYPE::HELP_REMOVE_ITEM), 3);
  // The press that opened the offer is not carried out afterwards: the helps go into stock, and
  // the player has to press again to use one.
  EXPECT_EQ(grid().GetListActiveItem().size(), tiles);
}

TEST_F(HelpShopTest, NoneLeftAndNoVideoKeepsTheClockHeldUntilTheNextMatchSettles) {
  game().InitLevel(1, false);
  PlayOneMatch();
  HelpButton* help = AddHelp(ITEM_TYPE::HELP_FIND_MOVE);
  SetCount(ITEM_TYPE::HELP_FIND_MOVE, 0);
  // Rebuild() made videos ready, so this switches them off for this scene only. The press then
  // opens the confirm popup instead of an offer.
  videos->ready = false;
  help->OnClick();
  EXPECT_EQ(LastConfirm(), "No Video / No video in this time");
  EXPECT_FALSE(clock().cooldown);
  // Closing the message does not resume the clock, so two seconds later the time is unchanged.
  game_->ui->confirmPopup->Close();
  const float left = clock().currentTime;
  Tick(2);
  EXPECT_FLOAT_EQ(clock().currentTime, left);
  PlayOneMatch();  // the board resumes the clocks once it has settled
  EXPECT_TRUE(clock().cooldown);
  EXPECT_EQ(Count(ITEM_TYPE::HELP_FIND_MOVE), 0);
}

TEST_F(HelpShopTest, AHelpTheItemsDoNotHoldIsNotOffered) {
  // Capturing starts before the button is built, because the errors are logged while it starts.
  LogCapture log;
  HelpButton* help = AddHelp(ITEM_TYPE::NONE);
  EXPECT_FALSE(help->sceneObject()->activeSelf());
  EXPECT_TRUE(log.Has(LogLevel::Error, "Null item NONE"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "null inventory item NONE"));
}

// A row for an item the inventory lacks would take the price and grant
// nothing: it hides, and a press that reaches it anyway keeps the coins.
TEST_F(HelpShopTest, ARowForAnItemTheItemsDoNotHoldTakesNoCoins) {
  HelpItemShopBanner* row = AddRow(ITEM_TYPE::NONE, 100, 3, true);
  EXPECT_FALSE(row->sceneObject()->activeSelf());
  // 500 coins easily cover the price of 100, so only the missing item can stop the sale.
  SetCount(ITEM_TYPE::COIN, 500);
  const int before = counter->Count(Events::UpdateInventory);
  // Calls the handler directly, since a hidden row cannot be pressed on screen.
  row->OnClickBuy();
  EXPECT_EQ(Count(ITEM_TYPE::COIN), 500);
  EXPECT_EQ(counter->Count(Events::UpdateInventory), before);
}

TEST_F(HelpShopTest, CoinRowSellsWithExactlyThePriceAndRefusesBelowIt) {
  HelpItemShopBanner* row = AddRow(ITEM_TYPE::HELP_SHUFFLING, 150, 5, true);
  EXPECT_EQ(row->numberItemText->text, "x5");
  EXPECT_EQ(row->costText->text, "150");
  EXPECT_EQ(row->icon->sprite, "icon_shuffle");
  EXPECT_TRUE(row->buyWithCoinGroup->activeSelf());
  EXPECT_FALSE(row->buyWithVideoGroup->activeSelf());

  // One coin below the price, with one help in stock, so that a wrongly granted pack of five would
  // show as 6.
  SetCount(ITEM_TYPE::COIN, 149);
  SetCount(ITEM_TYPE::HELP_SHUFFLING, 1);
  row->OnClickBuy();
  EXPECT_EQ(LastConfirm(), "ERROR / NOT ENOUGH COIN");
  // The message only has to be acknowledged, so there is no cancel button.
  EXPECT_FALSE(game_->ui->confirmPopup->cancelButton->activeSelf());
  EXPECT_EQ(Count(ITEM_TYPE::COIN), 149);
  EXPECT_EQ(Count(ITEM_TYPE::HELP_SHUFFLING), 1);

  SetCount(ITEM_TYPE::COIN, 150);
  const int before = counter->Count(Events::UpdateInventory);
  row->OnClickBuy();
  EXPECT_EQ(Count(ITEM_TYPE::COIN), 0);
  EXPECT_EQ(Count(ITEM_TYPE::HELP_SHUFFLING), 6);
  // A sale is two changes, the coins taken and the helps added, and each one sends its own update.
  EXPECT_EQ(counter->Count(Events::UpdateInventory) - before, 2);
}

TEST_F(HelpShopTest, VideoRowsGrantOnAWatchedVideoOnly) {
  HelpItemShopBanner* row = AddRow(ITEM_TYPE::HELP_FIND_MOVE, 0, 2, false);
  EXPECT_FALSE(row->buyWithCoinGroup->activeSelf());
  EXPECT_TRUE(row->buyWithVideoGroup->activeSelf());
  SetCount(ITEM_TYPE::HELP_FIND_MOVE, 0);
  row->OnClickBuyWithVideo();
  EXPECT_EQ(VideoText(), "Watch video to get Find a pair x2");
  // The answers run false, true, false and the count goes 0, 2, 2: only a watched video grants,
  // and the trailing false changes nothing.
  FinishVideo(false);
  EXPECT_EQ(Count(ITEM_TYPE::HELP_FIND_MOVE), 0);
  FinishVideo(true);
  FinishVideo(false);
  EXPECT_EQ(Count(ITEM_TYPE::HELP_FIND_MOVE), 2);

  VideoAdsShopItem* free = game_->scene->CreateObject("Free")->AddComponent<VideoAdsShopItem>();
  free->itemType = ITEM_TYPE::COIN;
  free->valueGet = 40;
  free->stringPopup = "Watch video to get 40 coins";
  SetCount(ITEM_TYPE::COIN, 10);
  free->OnClickBuyWithVideo();
  EXPECT_EQ(VideoText(), "Watch video to get 40 coins");
  // The offer carries a cancel callback, but an empty one. Calling an empty std::function throws,
  // so code that ends an offer has to test it first.
  EXPECT_EQ(LastVideoOffer()->Get<std::function<void()>>("cancelCallback")->operator bool(), false);
  FinishVideo(true);
  FinishVideo(false);
  // 10 + 40 = 50, granted once although two answers came.
  EXPECT_EQ(Count(ITEM_TYPE::COIN), 50);
}
