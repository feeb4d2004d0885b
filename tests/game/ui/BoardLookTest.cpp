// What the board shows of a move: the selected tile marked and lifted, the
// shake of a pair that does not join, the pulsing hint, the fading trail a
// match leaves along its path, and the well that fits the board.
#include <cmath>

#include "../board/BoardSceneFixture.h"
#include "engine/Visuals.h"
#include "game/ui/TileEffects.h"

namespace {
class BoardLookTest : public BoardSceneTest {
 protected:
  void SetUp() override { Frames(1); }
  std::vector<SceneObject*> Trail() {
    std::vector<SceneObject*> pieces;
    for (size_t i = 0; i < refs.gridParent->ChildCount(); ++i)
      if (refs.gridParent->Child(i)->name == "PathTrail") pieces.push_back(refs.gridParent->Child(i));
    return pieces;
  }
  SceneObject* Content(int c, int r) { return At(c, r)->nodeParent; }
};
}  // namespace

TEST_F(BoardLookTest, ATwoTurnMatchLeavesATrailAlongEachLegThatFades) {
  // The a's join around the b's: out of the row, across and back.
  Restore({"######", "#....#", "#abba#", "######"});
  Tap(1, 1);
  Tap(4, 1);
  const std::vector<Node*> path = grid->listPosConnect;
  ASSERT_EQ(path.size(), 4u) << "two turns";
  const auto pieces = Trail();
  ASSERT_EQ(pieces.size(), 3u);
  std::vector<Vector3> corners;
  for (Node* n : path) corners.push_back(n->mapPos);
  for (size_t i = 0; i < 3; ++i) {
    const Vector3 mid = (corners[i] + corners[i + 1]) * 0.5f;
    EXPECT_NEAR(pieces[i]->localPosition.x, mid.x, 0.01f) << i;
    EXPECT_NEAR(pieces[i]->localPosition.y, mid.y, 0.01f) << i;
    // Each piece spans its leg from centre to centre, a line as thick as a fifth of a cell.
    const float along = std::abs(corners[i + 1].x - corners[i].x) + std::abs(corners[i + 1].y - corners[i].y);
    EXPECT_NEAR(std::max(pieces[i]->size.x, pieces[i]->size.y), along + grid->nodeW * 0.22f, 0.01f) << i;
  }
  // The sliding tile is drawn above the trail.
  EXPECT_GT(At(1, 1)->sceneObject()->GetSiblingIndex(), pieces.back()->GetSiblingIndex());
  Seconds(0.3f);
  ASSERT_EQ(Trail().size(), 3u) << "seen while the tile slides (0.45 s)";
  Seconds(1.0f);
  EXPECT_TRUE(Trail().empty()) << "gone after the slide and its fade";
}

TEST_F(BoardLookTest, SelectionLiftsAndMarksTheTileUntilItIsLeft) {
  Restore({"######", "#ab..#", "#ba..#", "######"});
  Tap(1, 1);
  EXPECT_TRUE(At(1, 1)->selectedObj->activeSelf());
  EXPECT_GT(Content(1, 1)->localPosition.y, 0);
  EXPECT_GT(Content(1, 1)->localScale.x, 1);
  Tap(2, 1);  // another picture: the selection moves
  EXPECT_FALSE(At(1, 1)->selectedObj->activeSelf());
  EXPECT_EQ(Content(1, 1)->localPosition.y, 0);
  EXPECT_EQ(Content(1, 1)->localScale, Vector3::One());
  EXPECT_TRUE(At(2, 1)->selectedObj->activeSelf());
}

TEST_F(BoardLookTest, APairThatDoesNotJoinShakesBothTilesBackToRest) {
  // The a's are boxed in by b's and blocks: no path joins them.
  Restore({"#######", "#XbXbX#", "#bacab#", "#XbXbX#", "#######"});
  Tap(2, 2);
  Tap(4, 2);
  ASSERT_FALSE(grid->isLockInput) << "no match";
  Frames(3);
  EXPECT_NE(Content(2, 2)->localPosition.x, 0);
  EXPECT_NE(Content(4, 2)->localPosition.x, 0);
  Seconds(0.5f);
  EXPECT_EQ(Content(2, 2)->localPosition.x, 0);
  EXPECT_EQ(Content(4, 2)->localPosition.x, 0);
}

TEST_F(BoardLookTest, TheHintPulsesWhileShown) {
  Restore({"######", "#ab..#", "#ba..#", "######"});
  grid->OnFindMove();
  Node* hinted = nullptr;
  for (Node* n : grid->GetListActiveItem())
    if (n->suggestObj->activeSelf()) hinted = n;
  ASSERT_NE(hinted, nullptr);
  CanvasGroup* glow = hinted->suggestObj->GetComponent<CanvasGroup>();
  ASSERT_NE(glow, nullptr);
  float lowest = 1, highest = 0;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    lowest = std::min(lowest, glow->alpha);
    highest = std::max(highest, glow->alpha);
  }
  EXPECT_LT(lowest, 0.7f);
  EXPECT_GT(highest, 0.95f);
}

TEST_F(BoardLookTest, TheWellFitsEachBoard) {
  SceneObject* well = refs.root->Find("Board/Well");
  ASSERT_NE(well, nullptr);
  Restore({"######", "#ab..#", "#ba..#", "######"});
  Frames(1);
  const Vector2 small = well->size;
  EXPECT_NEAR(small.x, 4.7f * grid->nodeW, 0.5f);
  EXPECT_NEAR(small.y, 2.7f * grid->nodeH, 0.5f);
  Restore({"##########", "#ab....ab#", "#ba....ba#", "#ab....ab#", "#ba....ba#", "##########"});
  Frames(1);
  EXPECT_NEAR(well->size.x, 8.7f * grid->nodeW, 0.5f);
  EXPECT_LE(well->size.x, kGridAreaWidth + 0.35f * 2 * grid->nodeW);
}
