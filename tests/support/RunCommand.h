#pragma once
// Runs a shell command and keeps its exit status and everything it printed
// (stderr joined to stdout): for tests of the project's own programs.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <utility>

// {exit status (-1 when it did not exit normally), output}.
inline std::pair<int, std::string> RunCommand(const std::string& command) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::string out;
  char buf[512];
  while (pipe && fgets(buf, sizeof buf, pipe)) out += buf;
  const int status = pipe ? pclose(pipe) : -1;
  return {status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}
