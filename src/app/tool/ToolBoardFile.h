#pragma once
// Reading the board file that several commands take.
#include <optional>
#include <ostream>
#include <string>

#include "content/HeadlessBoard.h"

// Reads and checks a SaveableMap board file. On a fault writes one line
// naming the file and the fault to `err` and returns nullopt.
std::optional<SaveableMap> ReadBoardFile(const std::string& path, std::ostream& err);

// [col,row] of a cell.
Json CellJson(const Node* n);
Json PathJson(const std::vector<Node*>& path);
