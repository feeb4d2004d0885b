/*
 * Holds the tool's commands in one list and dispatches to them. Static registrars fill the list
 * before main starts; RunTool then finds the command by exact name and hands it the remaining
 * arguments, and the command's result becomes the exit status.
 */
#include "app/tool/ToolCommand.h"

#include <ostream>

namespace {
// Built on first use, so a registrar in another source file can append whatever the order of
// static initialization.
std::vector<ToolCommand>& Registry() {
  static std::vector<ToolCommand> commands;
  return commands;
}

void PrintUsage(std::ostream& out) {
  out << "usage: pathpair-tool COMMAND [ARGS...]\n\n"
         "Level designer's tool for Pathpair.\n\ncommands:\n";
  for (const auto& c : ToolCommands()) out << "  " << c.name << std::string(c.name.size() < 10 ? 10 - c.name.size() : 1, ' ') << c.summary << "\n";
  out << "\n'pathpair-tool COMMAND --help' describes one command.\n";
}
}  // namespace

ToolRegistrar::ToolRegistrar(ToolCommand command) { Registry().push_back(std::move(command)); }

const std::vector<ToolCommand>& ToolCommands() { return Registry(); }

const ToolCommand* FindToolCommand(const std::string& name) {
  for (const auto& c : Registry())
    if (c.name == name) return &c;
  return nullptr;
}

int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintUsage(args.empty() ? err : out);
    return args.empty() ? kExitBadInput : kExitOk;
  }
  const ToolCommand* cmd = FindToolCommand(args[0]);
  if (!cmd) {
    err << "pathpair-tool: unknown command '" << args[0] << "' (see pathpair-tool --help)\n";
    return kExitBadInput;
  }
  std::vector<std::string> rest(args.begin() + 1, args.end());
  // A help flag anywhere wins before the command sees its arguments.
  for (const auto& a : rest)
    if (a == "--help" || a == "-h") {
      out << cmd->help;
      return kExitOk;
    }
  return cmd->run(rest, out, err);
}
