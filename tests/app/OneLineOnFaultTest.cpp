/*
 * Checks how a program's faults end: the wrapper turns an escaped exception into one line on the
 * given stream and status 1, while a normal return keeps its own status and writes nothing. The
 * first test hands it bodies and a temporary file. The second forks, since a terminate handler
 * ends its whole process, and reads the child's standard error through a pipe.
 */
#include "app/game/OneLineOnFault.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <system_error>
#include <thread>

namespace {
std::string Written(std::FILE* f) {
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(OneLineOnFault, AFaultThatEscapesIsOneLineAndStatusOne) {
  struct Case {
    const char* name;
    std::function<int()> body;
    int status;
    std::string line;
  };
  const Case cases[] = {
      {"out of memory", [] () -> int { throw std::bad_alloc(); }, 1, "pathpair: out of memory\n"},
      {"no thread left",
       []() -> int { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread"); },
       1, "pathpair: stopped by a fault: thread: Resource temporarily unavailable\n"},
      {"a normal end", [] { return 0; }, 0, ""},
      {"a refused option", [] { return 2; }, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(RunWithOneLineOnFault("pathpair", c.body, err), c.status);
    EXPECT_EQ(Written(err), c.line);
    std::fclose(err);
  }
}

// Memory that runs out on another thread: the process ends with the same one
// line and status 1, not an abort.
TEST(OneLineOnFault, OutOfMemoryOnAnotherThreadEndsWithTheLine) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(out[1], STDERR_FILENO);
    InstallOneLineTerminate();
    std::thread([] { throw std::bad_alloc(); }).join();
    ::_exit(0);
  }
  ::close(out[1]);
  std::string text;
  char buf[256];
  // The read loop ends when no write end is left open, so the parent's own copy had to be closed
  // first. Reading before waitpid also keeps a child with much to say from blocking on a full
  // pipe.
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(text, "pathpair: out of memory\n");
}
}  // namespace
