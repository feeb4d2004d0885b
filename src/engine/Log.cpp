/*
 * Sends each log line to one replaceable sink. Write and SetSink share a mutex, so lines from
 * several threads reach the sink one at a time and it is not swapped in the middle of a call.
 * LogCapture installs its own sink when built and puts the previous one back when destroyed, so
 * nested captures must end in reverse order.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex g_logMutex;
LogLevel g_stderrLevel = LogLevel::Info;

void StderrSink(LogLevel level, const std::string& line) {
  if (static_cast<int>(level) < static_cast<int>(g_stderrLevel)) return;
  std::fprintf(stderr, "[%s] %s\n", Log::LevelName(level), line.c_str());
}

Log::Sink& CurrentSink() {
  static Log::Sink sink = StderrSink;
  return sink;
}
}  // namespace

namespace Log {
const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Write(LogLevel level, std::string_view line) {
  // The lock is held while the sink runs and is not recursive, so a sink must not log or call
  // SetSink itself.
  std::lock_guard lock(g_logMutex);
  CurrentSink()(level, std::string(line));
}
void Info(std::string_view line) { Write(LogLevel::Info, line); }
void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Error(std::string_view line) { Write(LogLevel::Error, line); }

Sink SetSink(Sink sink) {
  std::lock_guard lock(g_logMutex);
  Sink previous = std::move(CurrentSink());
  // An empty Sink brings back StderrSink, because calling an empty std::function throws.
  CurrentSink() = sink ? std::move(sink) : Sink(StderrSink);
  return previous;
}

void SetStderrLevel(LogLevel level) { g_stderrLevel = level; }
}  // namespace Log

LogCapture::LogCapture() {
  // The sink holds the address of this object, so the destructor has to replace it before lines_
  // is destroyed.
  previous_ = Log::SetSink([this](LogLevel level, const std::string& text) { lines_.push_back({level, text}); });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Has(LogLevel level, std::string_view text) const {
  for (const auto& l : lines_)
    if (l.level == level && l.text == text) return true;
  return false;
}

size_t LogCapture::Count(LogLevel level) const {
  size_t n = 0;
  for (const auto& l : lines_) n += l.level == level;
  return n;
}
