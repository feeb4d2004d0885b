#pragma once
// Shared by the fuzz targets: a quiet log, a scratch directory of the
// process, and the input written to a file there (the readers under test
// take paths, as the game and the tool do).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Log.h"

namespace fuzz {
// Log lines are expected for damaged input; printing them would slow the
// fuzzer down and bury its own report.
inline void QuietLog() {
  static const bool once = [] {
    Log::SetSink([](LogLevel, const std::string&) {});
    return true;
  }();
  (void)once;
}

inline const std::filesystem::path& ScratchDir() {
  static const std::filesystem::path dir = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "pathpair-fuzz-XXXXXX").string();
    if (!mkdtemp(templ.data())) std::abort();
    return std::filesystem::path(templ);
  }();
  return dir;
}

inline std::string WriteInput(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = (ScratchDir() / name).string();
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  return path;
}
}  // namespace fuzz
