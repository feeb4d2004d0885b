/*
 * Passes the arguments after the program name to RunTool, whose result becomes the exit status.
 */
#include <iostream>

#include "app/tool/ToolCommand.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunTool(args, std::cout, std::cerr);
}
