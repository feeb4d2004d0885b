// What a tap reaches on the board: the hit test at the centre of every cell,
// as the board stands after matches and their gravity, hammer strikes,
// shuffles and a restored board, finds the tile in that cell, and no cell
// without a live tile takes the tap.
#include <string>

#include "BoardSceneFixture.h"
#include "engine/HitTest.h"
#include "engine/Visuals.h"

namespace {

class TapTargetTest : public BoardSceneTest {
 protected:
  // Two hammers, two blocks that gravity moves and holes of both kinds.
  static SaveableMap Board(GravityDirection gravity) {
    SaveableMap map = MapFromRows({"########",
                                   "#abcdef#",
                                   "#.X.aeb#",
                                   "#cdbf.a#",
                                   "#efXcd.#",
                                   "#bacfed#",
                                   "########"},
                                  gravity);
    map.time = 600;
    map.maxTime = 600;
    map.levelID = 1;
    for (NodeSaveable& n : *map.listNode)
      if ((n.col == 1 && n.row == 5) || (n.col == 4 && n.row == 1)) n.isHammer = true;
    return map;
  }

  // The cell the player sees the tile in, not where its object happens to be.
  static Vector3 CellCentre(const Node* n) { return n->sceneObject()->parent()->TransformPoint(n->mapPos); }

  void ExpectEveryTapReachesItsTile(const std::string& when) {
    for (Node* n : grid->listNode) {
      const Button* top = TopButtonAt(scene, CellCentre(n));
      const Node* reached = top ? top->sceneObject()->GetComponent<Node>() : nullptr;
      const std::string where = when + ": cell " + std::to_string(n->col) + "," + std::to_string(n->row);
      if (n->nodeType == NODE_TYPE::NORMAL && n->type >= 0)
        EXPECT_EQ(reached, n) << where << " holds a tile that a tap at its centre does not reach";
      else
        EXPECT_EQ(reached, nullptr) << where << " holds no tile but takes the tap";
    }
  }

  void Settle() {
    for (int i = 0; i < 600 && grid->isLockInput; ++i) Frames(1);
    Frames(30);  // the hammers' swings, the last glides
  }
};

TEST_F(TapTargetTest, EveryTapReachesTheTileUnderItAsTheBoardChanges) {
  for (int g = 0; g < kGravityCount; ++g) {
    SCOPED_TRACE("gravity " + std::to_string(g));
    Restore(Board(static_cast<GravityDirection>(g)));
    ExpectEveryTapReachesItsTile("restored");
    for (int move = 1; !grid->IsFinished() && move <= 30; ++move) {
      const std::vector<Node*> pair = grid->GetCoupleCanMatch(false);
      ASSERT_EQ(pair.size(), 2u) << RowsFromBoard(*grid)[1];
      pair[0]->OnClick();
      pair[1]->OnClick();
      ASSERT_TRUE(grid->isLockInput) << "move " << move << " was not taken";
      Settle();
      ExpectEveryTapReachesItsTile("after move " + std::to_string(move));
      if (move == 2) {
        grid->ShuffleItem();
        ExpectEveryTapReachesItsTile("after a shuffle");
      }
      if (move == 3) {
        // The board as it is saved, restored over the board in play.
        Restore(grid->GetLevelDataToSave());
        ExpectEveryTapReachesItsTile("after a restore mid-level");
      }
      if (move == 4) {
        // The help does not lock the board; its gravity runs 0.8 s at most.
        grid->UseHelpDestroy();
        Seconds(1.5f);
        ExpectEveryTapReachesItsTile("after removing a pair");
      }
      if (HasFailure()) return;
    }
    EXPECT_TRUE(grid->IsFinished()) << "the board was played to its end";
  }
}

}  // namespace
