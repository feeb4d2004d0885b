/*
 * Offers the explanation of a gravity rule once and fills the screen that gives it. OfferFor
 * checks that the rule has a guide and no stored mark, then opens the screen with the rule packed
 * as an int in its parameters. Open unpacks that int, sets the sentence and the arrows, and has
 * DrawBoard draw the example twice, before and after one slide.
 */
#include "game/ui/GravityIntro.h"

#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/board/GravityGuide.h"
#include "game/ui/AudioManager.h"
#include "game/ui/HudChips.h"
#include "game/ui/UiManager.h"

bool GravityIntro::WasShown(GravityDirection g) { return Prefs::GetInt(KeyFor(g), 0) == 1; }

bool GravityIntro::OfferFor(GravityDirection g) {
  if (GravityGuide(g).empty() || WasShown(g)) return false;
  UiManager* ui = UiManager::Instance();
  if (!ui) return false;
  // Stored before the screen opens, so a second offer of the same rule returns false however this
  // screen is closed.
  Prefs::SetInt(KeyFor(g), 1);
  ScreenParams p;
  p.Add(keyRule, static_cast<int>(g));
  ui->OpenScreen(this, std::move(p), true);
  return true;
}

void GravityIntro::Open(std::optional<ScreenParams> param) {
  ScreenBase::Open(param);
  // A missing parameter falls back to GravityDirection::None. The parameters are read after the
  // base call, so they are passed to it without a move.
  const int* rule = param ? param->Get<int>(keyRule) : nullptr;
  const GravityDirection g = rule ? static_cast<GravityDirection>(*rule) : GravityDirection::None;
  if (textRule) textRule->text = GravityGuideText(g);
  if (drawing) drawing->Show(g);
  DrawBoard(before, exampleRows);
  DrawBoard(after, slide ? slide(g, exampleRows) : exampleRows);
}

void GravityIntro::DrawBoard(SceneObject* holder, const std::vector<std::string>& rows) {
  // Under three rows nothing is left inside the ring, and the holder keeps what it had.
  if (!holder || rows.size() < 3) return;
  for (size_t i = 0; i < holder->ChildCount(); ++i) {
    SceneObject* c = holder->Child(i);
    if (!c->activeSelf()) continue;
    c->SetActive(false);
    Destroy(c);
  }
  // The ring is not drawn: only the cells inside it.
  const int h = static_cast<int>(rows.size()) - 2;
  const int w = static_cast<int>(rows[0].size()) - 2;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const char ch = rows[static_cast<size_t>(r) + 1][static_cast<size_t>(c) + 1];
      const bool tile = ch >= 'a' && ch <= 'z';
      SceneObject* t = Instantiate(tile ? tileTemplate : gapTemplate, holder);
      if (!t) continue;
      // Centres the grid on the holder with the first row on top: four columns of 64 stand at -96,
      // -32, 32 and 96.
      t->localPosition = Vector3((static_cast<float>(c) - static_cast<float>(w - 1) / 2) * cell,
                                 (static_cast<float>(h - 1) / 2 - static_cast<float>(r)) * cell, 0);
      t->SetActive(true);
      // For a gap the difference is negative and wraps to a huge index, so the tile test has to
      // stay in front of the lookup.
      const size_t pic = static_cast<size_t>(ch - 'a');
      if (tile && pic < pictures.size())
        if (SceneObject* p = t->Find("Picture"))
          if (Image* img = p->GetComponent<Image>()) img->sprite = pictures[pic];
    }
}

void GravityIntro::OnClickClose() {
  Close();
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickSound();
}

void GravityIntro::VisitRefs(RefVisitor& v) {
  v("textRule", textRule);
  v("drawing", drawing, true);
  v("before", before, true);
  v("after", after, true);
  v("tileTemplate", tileTemplate, true);
  v("gapTemplate", gapTemplate, true);
}
