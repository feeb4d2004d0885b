/*
 * Checks a single board cell through its public state: taps, picture, selection, hint, block look
 * and moves. Each NodeTest starts from the NORMAL cell with picture 0 that SetUp builds, and its
 * tap callback appends to the tapped list. Changing a picture takes two calls in order: SetType
 * picks the table entry, then UpdateSprite brings the image and the child objects in line with it.
 * The final test covers the picture table's index bounds without a cell.
 */
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/Visuals.h"
#include "game/board/Node.h"
#include "game/board/SpriteManager.h"

namespace {
// A cell with its visual parts and a two-entry picture table.
class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SpriteManager* sprites = scene.CreateObject("sprites")->AddComponent<SpriteManager>();
    sprites->nodeRender.listRenderData = {{"Apple", {"apple", "apple_sel"}}, {"Pear", {"pear"}}};
    sprites->onCreate();
    SceneObject* cell = scene.CreateObject("cell");
    SceneObject* content = scene.CreateObject("content", cell);
    node = cell->AddComponent<Node>();
    node->nodeParent = content;
    node->imgItem = content->AddComponent<Image>();
    node->selectedObj = scene.CreateObject("selected", cell);
    node->suggestObj = scene.CreateObject("suggest", cell);
    node->blockGroup = scene.CreateObject("block", cell);
    LevelData map;
    map.width = 6;
    map.height = 5;
    // The row comes first here, so the cell stands at column 3, row 2; SetNewPos takes the column
    // first.
    node->SetNodedata(2, 3, map, [this](Node* n) { tapped.push_back(n); }, {30, 20});
    node->SetNodeType(NODE_TYPE::NORMAL);
    node->SetType(0);
    node->UpdateSprite();
  }
  Scene scene;
  Node* node = nullptr;
  std::vector<Node*> tapped;
};
}  // namespace

TEST_F(NodeTest, OnlyATileTapSelects) {
  struct Case {
    NODE_TYPE kind;
    int type;
    bool taps;
  };
  for (const Case& c : {Case{NODE_TYPE::NORMAL, 0, true}, Case{NODE_TYPE::NORMAL, -1, false},
                        Case{NODE_TYPE::BLOCK, 999, false}, Case{NODE_TYPE::BORDER, -1, false},
                        Case{NODE_TYPE::EMPTY, -1, false}}) {
    tapped.clear();
    // The fields are written directly because SetNodeType changes type as well: a BLOCK gets 999
    // and an EMPTY cell -1, which would override the pair under test.
    node->nodeType = c.kind;
    node->type = c.type;
    node->OnClick();
    EXPECT_EQ(tapped.size(), c.taps ? 1u : 0u) << NodeTypeName(c.kind) << " " << c.type;
  }
}

TEST_F(NodeTest, SetNodeTypeKeepsOrClearsThePicture) {
  node->SetNodeType(NODE_TYPE::NORMAL);
  EXPECT_EQ(node->type, 0);
  node->SetNodeType(NODE_TYPE::BLOCK);
  EXPECT_EQ(node->type, 999);
  node->SetNodeType(NODE_TYPE::EMPTY);
  EXPECT_EQ(node->type, -1);
}

TEST_F(NodeTest, SelectionSwapsPicturesOnlyWithTwo) {
  node->OnSelected(true);
  EXPECT_TRUE(node->selectedObj->activeSelf());
  EXPECT_EQ(node->imgItem->sprite, "apple_sel");
  node->OnSelected(false);
  EXPECT_EQ(node->imgItem->sprite, "apple");

  // Pear has one picture, so selecting it still shows the marker while the image stays "pear".
  node->SetType(1);
  node->UpdateSprite();
  node->OnSelected(true);
  EXPECT_TRUE(node->selectedObj->activeSelf());
  EXPECT_EQ(node->imgItem->sprite, "pear");
}

TEST_F(NodeTest, SetTypeHidesTheHintAndAnUnknownPictureKeepsTheOldOne) {
  node->OnShowSuggest(true);
  // Picture 0 is already set, yet setting it again must still hide the hint.
  node->SetType(0);
  EXPECT_FALSE(node->suggestObj->activeSelf());
  node->SetType(2);  // no such entry
  EXPECT_EQ(node->spriteData, nullptr);
  node->UpdateSprite();
  EXPECT_EQ(node->imgItem->sprite, "apple");
  node->SetType(-1);
  node->UpdateSprite();
  EXPECT_FALSE(node->nodeParent->activeSelf());
  EXPECT_FALSE(node->blockGroup->activeSelf());
}

TEST_F(NodeTest, BlockShowsItsLookAndNoPicture) {
  // Type 999 lies outside the two-entry table too, but a block's image is cleared, unlike the
  // NORMAL cell with unknown type 2, which keeps its old picture.
  node->SetNodeType(NODE_TYPE::BLOCK);
  node->UpdateSprite();
  EXPECT_TRUE(node->blockGroup->activeSelf());
  EXPECT_FALSE(node->nodeParent->activeSelf());
  EXPECT_EQ(node->imgItem->sprite, "");
}

TEST_F(NodeTest, MovingATileAnimatesAnEmptyCellJumps) {
  node->SetNewPos(3, 2, {99, 99});
  EXPECT_EQ(Tween::CountOn(node->sceneObject()), 0) << "same coordinates: no animation";
  node->SetNewPos(3, 1, {30, 10});
  EXPECT_EQ(Tween::CountOn(node->sceneObject()), 1);
  // Twelve frames at 60 per second cover the 0.2 s glide, after which the position must be exact.
  for (int i = 0; i < 12; ++i) scene.Tick(1.0f / 60);
  EXPECT_EQ(node->sceneObject()->localPosition, Vector3(30, 10, 0));

  node->SetType(-1);
  node->SetNewPos(4, 1, {40, 10});
  EXPECT_EQ(Tween::CountOn(node->sceneObject()), 0);
  EXPECT_EQ(node->mapPos, Vector3(40, 10, 0));
  EXPECT_EQ(node->col, 4);
}

TEST_F(NodeTest, BorderAndOtherItem) {
  EXPECT_FALSE(node->IsBorder());
  // The map is 6 wide, so column 5 is its last one.
  node->SetNewPos(5, 2, {});
  EXPECT_TRUE(node->IsBorder());
  Node other;
  other.col = 5;
  other.row = 2;
  EXPECT_FALSE(node->IsOtherItem(&other));
  other.row = 3;
  EXPECT_TRUE(node->IsOtherItem(&other));
}

TEST(SpriteManagerTest, LookupBounds) {
  SpriteManager m;
  m.nodeRender.listRenderData = {{"A", {"a"}}, {"B", {"b"}}};
  EXPECT_EQ(m.GetSpriteData(-1), nullptr);
  EXPECT_EQ(m.GetSpriteData(2), nullptr);
  EXPECT_EQ(m.GetSpriteData(1)->Name, "B");
  EXPECT_EQ(m.GetSprite(0), "a");
}
