// The clocks the start-up and frame figures are printed in, shared by the game
// and the bare SDL2 program it is measured against, so both count alike.
#pragma once

#include <sys/resource.h>

#include <ctime>

// Seconds of the wall clock (comparable between processes).
inline double WallSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Processor time used since the process started, user and system.
inline double CpuMilliseconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}
