#pragma once
// The game's outermost guard: a fault that escapes the game (memory that
// runs out under a low `ulimit -v` or on a full machine, any other uncaught
// exception) ends the process with one line on `err` and exit status 1,
// never with an abort. Exceptions on other threads end in std::terminate:
// InstallOneLineTerminate makes that say the same line.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

template <class Body>
int RunWithOneLineOnFault(const char* program, Body&& body, std::FILE* err = stderr) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    std::fprintf(err, "%s: out of memory\n", program);
  } catch (const std::exception& e) {
    std::fprintf(err, "%s: stopped by a fault: %s\n", program, e.what());
  }
  std::fflush(err);
  return 1;
}

// The line std::terminate writes before ending the process with status 1.
inline void InstallOneLineTerminate() {
  std::set_terminate([] {
    const char* line = "pathpair: stopped by an unexpected fault\n";
    if (std::exception_ptr e = std::current_exception()) {
      try {
        std::rethrow_exception(e);
      } catch (const std::bad_alloc&) {
        line = "pathpair: out of memory\n";
      } catch (...) {
      }
    }
    std::fputs(line, stderr);
    std::_Exit(1);
  });
}
