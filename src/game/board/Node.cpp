/*
 * Holds one board cell's state and keeps its scene objects in step with it. Two fields drive it:
 * nodeType says what kind of cell this is, and type says which tile it holds, with a negative
 * value for none. SetType and SetNodeType change only data, so the old picture stays until
 * UpdateSprite runs; a match relies on this to slide a tile that is already emptied. Taps pass
 * from OnClick to the board's callback, and moves pass through SetNewPos, which also keeps the
 * grid index current.
 */
#include "game/board/Node.h"
#include "game/board/BombHammer.h"
#include "game/board/CooldownTimer.h"

#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "engine/Visuals.h"
#include "game/board/GridIndex.h"
#include "game/board/SpriteManager.h"

void Node::SetNodedata(int _row, int _col, const LevelData& _map, std::function<void(Node*)> _onSelected,
                       Vector2 _pos) {
  row = _row;
  col = _col;
  mapW = _map.width;
  mapH = _map.height;
  onSelected = std::move(_onSelected);
  mapPos = Vector3(_pos.x, _pos.y, 0);
}

// A matched tile loses its type before its slide starts, so tapping its moving picture does
// nothing.
void Node::OnClick() {
  if (TakesTap() && onSelected) onSelected(this);
}

// Does not stop a tween already moving the object, so CheckMove counts the cell's tweens before it
// calls this.
void Node::PlaceAtCell() {
  if (sceneObject()) sceneObject()->localPosition = mapPos;
}

void Node::OnSelected(bool _selected) {
  if (selectedObj) selectedObj->SetActive(_selected);
  // A selected tile lifts a little off the board.
  if (nodeParent) {
    // The lift is applied to the child, leaving the cell object's own position to the tweens.
    nodeParent->localPosition.y = _selected ? kSelectedLift : 0;
    const float s = _selected ? 1.06f : 1.0f;
    nodeParent->localScale = Vector3(s, s, 1);
  }
  if (spriteData && spriteData->listSprite.size() >= 2 && imgItem)
    imgItem->sprite = _selected ? spriteData->SelectedSprite() : spriteData->NormalSprite();
}

// NORMAL leaves type untouched; the tile must come from SetType.
void Node::SetNodeType(NODE_TYPE _type) {
  nodeType = _type;
  if (_type == NODE_TYPE::BORDER || _type == NODE_TYPE::EMPTY)
    type = kNoTile;
  else if (_type == NODE_TYPE::BLOCK)
    type = kBlockType;
}

void Node::SetType(int _type) {
  if (suggestObj) suggestObj->SetActive(false);
  type = _type;
  spriteData = SpriteManager::instance ? SpriteManager::instance->GetSpriteData(_type) : nullptr;
}

void Node::OnShowSuggest(bool _show) {
  if (suggestObj) suggestObj->SetActive(_show);
}

void Node::UpdateSprite() {
  if (type < 0) {
    if (blockGroup) blockGroup->SetActive(false);
    if (nodeParent) nodeParent->SetActive(false);
    return;
  }
  const bool block = nodeType == NODE_TYPE::BLOCK;
  if (nodeParent) nodeParent->SetActive(!block);
  if (blockGroup) blockGroup->SetActive(block);
  if (nodeType != NODE_TYPE::NORMAL) {
    if (imgItem) imgItem->sprite.clear();
  } else if (spriteData && imgItem && !spriteData->listSprite.empty()) {
    imgItem->sprite = spriteData->NormalSprite();
  }
}

// Takes column before row, the reverse of SetNodedata.
void Node::SetNewPos(int _col, int _row, Vector2 _pos) {
  const bool moved = _col != col || _row != row;
  const int oldCol = col, oldRow = row;
  row = _row;
  col = _col;
  mapPos = Vector3(_pos.x, _pos.y, 0);
  // Runs after row and col are updated, so the old pair must be passed along for the index to find
  // the former entry.
  if (moved && gridIndex) gridIndex->Moved(this, oldCol, oldRow);
  if (!moved || !sceneObject()) return;
  // A tile glides to its new cell; a cell that shows nothing is there at once.
  // An emptied cell whose last picture still shows (its match's slide or a
  // hammer's swing is under way) stays where the player sees it; the slide's
  // end or the settling of the board puts it in place.
  if (type >= 0)
    Tween::MoveLocal(sceneObject(), mapPos, 0.2f);
  else if (!nodeParent || !nodeParent->activeSelf())
    PlaceAtCell();
}

bool Node::IsBorder() const { return row == 0 || col == 0 || col == mapW - 1 || row == mapH - 1; }

void Node::onStart() { OnSelected(false); }

void Node::VisitRefs(RefVisitor& v) {
  v("nodeParent", nodeParent);
  v("imgItem", imgItem);
  v("selectedObj", selectedObj);
  v("suggestObj", suggestObj);
  v("blockGroup", blockGroup);
  v("bomItem", bomItem);
  v("hammerObject", hammerObject);
  v("hammerTemplate", hammerTemplate);
}

int Node::BombTimeLeft() const {
  // DisactiveBomb clears the flag but keeps bomItem, so the pointer alone does not prove a live
  // bomb.
  if (!IsBomb || !bomItem || !bomItem->bomTimer) return -1;
  return bomItem->bomTimer->GetCurrentTimeInt();
}
