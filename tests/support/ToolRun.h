#pragma once
// Runs pathpair-tool in this process and keeps what it printed.
#include <sstream>
#include <string>
#include <vector>

#include "app/tool/ToolCommand.h"

struct ToolRun {
  int code;
  std::string out, err;
};

inline ToolRun RunToolCaptured(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunTool(args, out, err);
  return {code, out.str(), err.str()};
}
