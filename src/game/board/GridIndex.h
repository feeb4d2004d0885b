#pragma once
// Cell lookup by coordinates in constant time. Gives exactly the answer of a
// walk of the board's cell list: the first cell, in list order, whose current
// coordinates match. Cells report their moves, so the index follows gravity.
#include <cstddef>
#include <vector>

class Node;

class GridIndex {
 public:
  // Indexes `cells` (list order = board order) on a width x height grid.
  void Build(const std::vector<Node*>& cells, int width, int height);
  void Clear();
  bool IsBuiltFor(const std::vector<Node*>& cells) const {
    return built_ && cells.size() == count_ && (cells.empty() || cells.data() == data_);
  }

  Node* Get(int col, int row) const {
    if (col < 0 || row < 0 || col >= width_ || row >= height_) return nullptr;
    return top_[static_cast<size_t>(col) * height_ + row];
  }
  // A cell changed its coordinates from (oldCol, oldRow).
  void Moved(Node* node, int oldCol, int oldRow);

 private:
  void Refresh(size_t slot);
  bool InGrid(int col, int row) const { return col >= 0 && row >= 0 && col < width_ && row < height_; }

  int width_ = 0;
  int height_ = 0;
  size_t count_ = 0;
  const void* data_ = nullptr;
  bool built_ = false;
  std::vector<Node*> top_;                  // answer per slot
  std::vector<std::vector<Node*>> bucket_;  // every cell per slot (usually one)
};
