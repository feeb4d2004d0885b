#pragma once
// Commands of pathpair-tool register themselves with a static ToolRegistrar.
#include <iosfwd>
#include <string>
#include <vector>

struct ToolCommand {
  std::string name;
  std::string summary;  // one line for the tool's --help
  std::string help;     // the command's --help
  // Arguments after the command name. Returns the exit status.
  int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

struct ToolRegistrar {
  explicit ToolRegistrar(ToolCommand command);
};

const std::vector<ToolCommand>& ToolCommands();
const ToolCommand* FindToolCommand(const std::string& name);
// Runs the tool as main() would, with argv[0] removed.
int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Exit statuses shared by the commands.
constexpr int kExitOk = 0;
constexpr int kExitFaults = 1;  // the input was read and has faults (check)
constexpr int kExitBadInput = 2;
