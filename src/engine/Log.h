#pragma once
// The platform log: three levels, one line per call. Game code writes exact
// lines; tests capture them with LogCapture.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

namespace Log {
using Sink = std::function<void(LogLevel, const std::string&)>;

void Info(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);
void Write(LogLevel level, std::string_view line);

// Replaces the sink; returns the previous one. The default writes to stderr.
Sink SetSink(Sink sink);
// Lowest level the default stderr sink prints (Info by default).
void SetStderrLevel(LogLevel level);
const char* LevelName(LogLevel level);
}  // namespace Log

// Collects every log line while alive (and stops them reaching stderr).
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
    bool operator==(const Line&) const = default;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& Lines() const { return lines_; }
  bool Has(LogLevel level, std::string_view text) const;
  size_t Count(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
  Log::Sink previous_;
};
