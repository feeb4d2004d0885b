/*
 * Files every cell under its grid slot and remembers which one a lookup returns. Build fills both
 * tables and gives each cell a pointer back to the index, so the index must outlive that use.
 * Moved then re-files one cell at a time.
 */
#include "game/board/GridIndex.h"

#include <algorithm>

#include "game/board/Node.h"

void GridIndex::Build(const std::vector<Node*>& cells, int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  const size_t slots = static_cast<size_t>(width_) * height_;
  top_.assign(slots, nullptr);
  bucket_.assign(slots, {});
  for (size_t i = 0; i < cells.size(); ++i) {
    Node* n = cells[i];
    n->boardOrder = static_cast<int>(i);
    n->gridIndex = this;
    if (!InGrid(n->col, n->row)) continue;
    // Slots run column by column: with height 8, column 2 and row 3 give slot 19.
    const size_t slot = static_cast<size_t>(n->col) * height_ + n->row;
    bucket_[slot].push_back(n);
    // Cells arrive in board order, so the first one filed wins.
    if (!top_[slot]) top_[slot] = n;
  }
  count_ = cells.size();
  data_ = cells.empty() ? nullptr : cells.data();
  built_ = true;
}

void GridIndex::Clear() {
  top_.clear();
  bucket_.clear();
  width_ = height_ = 0;
  count_ = 0;
  data_ = nullptr;
  built_ = false;
}

// Moved appends cells, so bucket order says nothing; the lowest boardOrder decides.
void GridIndex::Refresh(size_t slot) {
  Node* best = nullptr;
  for (Node* n : bucket_[slot])
    if (!best || n->boardOrder < best->boardOrder) best = n;
  top_[slot] = best;
}

void GridIndex::Moved(Node* node, int oldCol, int oldRow) {
  if (!built_) return;
  if (InGrid(oldCol, oldRow)) {
    const size_t slot = static_cast<size_t>(oldCol) * height_ + oldRow;
    auto& b = bucket_[slot];
    b.erase(std::remove(b.begin(), b.end(), node), b.end());
    Refresh(slot);
  }
  if (InGrid(node->col, node->row)) {
    const size_t slot = static_cast<size_t>(node->col) * height_ + node->row;
    bucket_[slot].push_back(node);
    Refresh(slot);
  }
}
