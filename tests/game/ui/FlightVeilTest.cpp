// The fairies and coins a match releases fly over the board: whenever one
// overlaps a tile still in play it is drawn faint, except for the short
// moment of its fade; off the board it shows at full strength.
#include <algorithm>
#include <map>

#include "../board/BoardSceneFixture.h"
#include "engine/Visuals.h"
#include "game/ui/FlightVeil.h"
#include "game/ui/PoolObjectManager.h"

namespace {
struct Rect {
  float x0, y0, x1, y1;
};
Rect WorldRect(const SceneObject* o) {
  const Vector3 p = o->position(), s = o->lossyScale();
  const float hw = std::fabs(o->size.x * s.x) / 2, hh = std::fabs(o->size.y * s.y) / 2;
  return {p.x - hw, p.y - hh, p.x + hw, p.y + hh};
}
bool Overlaps(const Rect& a, const Rect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }
// The alpha a picture is drawn at: every group above it multiplies.
float AlphaAt(const SceneObject* o) {
  float a = 1;
  for (; o; o = o->parent())
    if (const CanvasGroup* g = o->GetComponent<CanvasGroup>()) a *= std::clamp(g->alpha, 0.0f, 1.0f);
  return a;
}
// The strongest of the pictures an object and its children draw.
float DrawnAlpha(const SceneObject* o) {
  float a = o->GetComponent<Image>() ? AlphaAt(o) : 0.0f;
  for (size_t i = 0; i < o->ChildCount(); ++i) a = std::max(a, DrawnAlpha(o->Child(i)));
  return a;
}

class FlightVeilTest : public BoardSceneTest {
 protected:
  // Fairies and coins now in the air.
  std::vector<SceneObject*> Flying() {
    std::vector<SceneObject*> out;
    for (size_t i = 0; i < refs.fairyParent->ChildCount(); ++i) out.push_back(refs.fairyParent->Child(i));
    for (SceneObject* c : refs.coinPool->coin)
      if (c->activeSelf()) out.push_back(c);
    return out;
  }
};

TEST_F(FlightVeilTest, FlightsOverLiveTilesAreFaintExceptForAMoment) {
  // A large full board: every pair of neighbours matches.
  std::vector<std::string> rows{std::string(12, '#')};
  const std::string line = "aabbccddee";
  for (int r = 0; r < 12; ++r) rows.push_back("#" + line.substr(r % 2) + line.substr(0, r % 2) + "#");
  rows.push_back(std::string(12, '#'));
  Restore(rows, GravityDirection::None, 300);
  FlightVeil* veil = refs.fairyParent->GetComponent<FlightVeil>();
  ASSERT_NE(veil, nullptr);
  const float limit = veil->overBoardAlpha + 0.01f;
  // The moment a flight may show over a tile at more than the limit.
  const int momentFrames = static_cast<int>(veil->fadeTime * 60) + 2;

  std::map<const SceneObject*, int> strongRun;  // frames in a row over a tile above the limit
  int overSamples = 0, clearFullSamples = 0, longestRun = 0;
  for (int match = 0; match < 6; ++match) {
    std::vector<Node*> pair = grid->GetCoupleCanMatch(false);
    ASSERT_EQ(pair.size(), 2u);
    pair[0]->OnClick();
    pair[1]->OnClick();
    // Every frame of a second between matches, and six more after the last.
    const int frames = match == 5 ? 420 : 60;
    for (int f = 0; f < frames; ++f) {
      Frames(1);
      std::vector<Rect> tiles;
      for (Node* n : grid->GetListActiveItem()) tiles.push_back(WorldRect(n->nodeParent));
      for (SceneObject* o : Flying()) {
        const Rect r = WorldRect(o);
        const bool over = std::any_of(tiles.begin(), tiles.end(), [&](const Rect& t) { return Overlaps(r, t); });
        const float alpha = DrawnAlpha(o);
        int& run = strongRun[o];
        run = over && alpha > limit ? run + 1 : 0;
        longestRun = std::max(longestRun, run);

        overSamples += over;
        clearFullSamples += !Overlaps(r, WorldRect(refs.gridParent->parent())) && alpha > 0.99f;
      }
    }
  }
  EXPECT_GT(overSamples, 0) << "the flights crossed the board";
  EXPECT_GT(clearFullSamples, 0) << "off the board a flight shows at full strength";
  EXPECT_LE(longestRun, momentFrames) << "a flight hid a tile at full strength for " << longestRun << " frames";
}
}  // namespace
