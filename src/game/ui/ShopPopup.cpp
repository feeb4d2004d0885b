/*
 * A click sends the tab's own index through selectCallback to TabManager, which passes it to each
 * tab; the one whose tabIndex matches shows its page and the others hide theirs. InitTab, run from
 * the shop's onStart, sets the indexes and callbacks this relies on. The shop itself adds a
 * callback that runs once it is hidden.
 */
#include "game/ui/ShopPopup.h"

#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/ui/AudioManager.h"

void TabManager::InitTab() {
  for (size_t i = 0; i < listTab.size(); ++i) {
    if (!listTab[i]) continue;
    // The number is the place in listTab, gaps included: with an empty second entry the third tab
    // is still 2, so defaultTabIndex counts gaps too.
    listTab[i]->tabIndex = static_cast<int>(i);
    listTab[i]->selectCallback = [this](int index) { OnSelectTab(index); };
    listTab[i]->UpdateUI(defaultTabIndex);
  }
  OnSelectTab(defaultTabIndex);
}

void TabManager::OnSelectTab(int _index) {
  for (TabButton* tab : listTab)
    if (tab) tab->UpdateUI(_index);
}

void TabManager::VisitRefs(RefVisitor& v) { v("listTab", listTab); }

void TabButton::InitTabButton(int _tabIndex, std::function<void(int)> _callback, int _defaultSelectTab) {
  tabIndex = _tabIndex;
  selectCallback = std::move(_callback);
  UpdateUI(_defaultSelectTab);
}

void TabButton::UpdateUI(int _selectTab) {
  const bool selected = _selectTab == tabIndex;
  if (tabImage) tabImage->sprite = selected ? selectedSprite : unSelectedSprite;
  if (tabPanel) tabPanel->OnSelectTab(selected);
}

void TabButton::OnClick() {
  if (selectCallback) selectCallback(tabIndex);
}

void TabButton::onStart() {
  if (tabNameText) tabNameText->text = TabName;
}

void TabButton::VisitRefs(RefVisitor& v) {
  v("tabNameText", tabNameText);
  v("tabImage", tabImage);
  v("tabPanel", tabPanel);
}

void TabPanel::OnSelectTab(bool _selected) { sceneObject()->SetActive(_selected); }

void ShopPopup::Open(std::optional<ScreenParams> param) {
  ScreenBase::Open(param);
  // Cleared first, or a shop opened without a callback would run the one left from an earlier
  // opening.
  closeCallback = nullptr;
  if (param)
    if (const auto* cb = param->Get<std::function<void()>>("close_callback")) closeCallback = *cb;
}

void ShopPopup::Close() {
  // Closing a closed shop changes nothing (its callback resumes the clock).
  if (!sceneObject()->activeSelf()) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickSound();
  ScreenBase::Close();
  // Runs from a copy, since a callback that reopens the shop makes Open replace closeCallback
  // during the call.
  if (auto cb = closeCallback) cb();
}

void ShopPopup::onStart() {
  if (tabManager) tabManager->InitTab();
}

void ShopPopup::VisitRefs(RefVisitor& v) { v("tabManager", tabManager); }
