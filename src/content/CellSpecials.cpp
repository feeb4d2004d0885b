/*
 * Builds a hammer template and attaches the bomb and hammer parts to existing cells.
 * AddBoardSpecials makes one template, hands it to AddCellSpecials for each node in listNode and
 * then refreshes that node's sprite, so the refresh runs once the new pointers on the Node are
 * set.
 */
#include "content/CellSpecials.h"

#include "content/HeadlessBoard.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "game/board/BombHammer.h"
#include "game/board/CooldownTimer.h"
#include "game/board/Node.h"

SceneObject* BuildHammerTemplate(Scene& scene, SceneObject* parent) {
  SceneObject* root = scene.CreateObject("Hammer", parent);
  root->SetActive(false);
  SceneObject* effect = scene.CreateObject("HitEffect", root);
  effect->SetActive(false);
  auto* anim = root->AddComponent<HammerAnimation>();
  anim->hitEffect = effect;
  root->AddComponent<HammerItem>()->hammerAnim = anim;
  return root;
}

void AddCellSpecials(Scene& scene, Node* node, SceneObject* hammerTemplate) {
  SceneObject* cell = node->sceneObject();
  // An existing content group is reused, so both marks end up beside whatever the cell already
  // keeps there.
  if (!node->nodeParent) node->nodeParent = scene.CreateObject("Content", cell);
  SceneObject* marker = scene.CreateObject("Bomb", node->nodeParent);
  marker->SetActive(false);
  SceneObject* label = scene.CreateObject("Time", marker);
  auto* timer = marker->AddComponent<CooldownTimer>();
  timer->lbTime = label->AddComponent<Text>();
  node->bomItem = marker->AddComponent<BomItem>();
  node->bomItem->bomTimer = timer;
  node->hammerObject = scene.CreateObject("HammerMark", node->nodeParent);
  node->hammerObject->SetActive(false);
  // AddBoardSpecials passes the same pointer for each cell, so one template serves the board and
  // has to outlive the cells' use of it.
  node->hammerTemplate = hammerTemplate;
}

SceneObject* AddBoardSpecials(HeadlessBoard& board) {
  Scene& scene = board.scene();
  SceneObject* hammer = BuildHammerTemplate(scene, scene.CreateObject("Templates"));
  for (Node* n : board.grid().listNode) {
    AddCellSpecials(scene, n, hammer);
    n->UpdateSprite();
  }
  return hammer;
}
