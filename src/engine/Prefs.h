#pragma once
// The persistent key-value preference store: int and text values, read with
// a default, has-key, delete-key and flush. Game code uses the static facade;
// the application chooses the backend (SQLite on disk, memory in tests).
#include <memory>
#include <string>
#include <unordered_map>

// Why this session's progress is not being kept, as the player is told.
enum class StoreProblem {
  None,
  NoStore,      // no place for a store, or the file is no store: a fresh game in memory
  InUse,        // another game or `pathpair-tool play` has it: read, never written
  ReadOnly,     // the file or its folder is read-only: read, never written
  NewerFormat,  // made by a newer version of the game: read, never written
  Damaged,      // found damaged while running: not written again this session
  DiskFull,     // a write found the disk full: kept in memory, written once there is room
  WriteFailed,  // a write failed otherwise: kept in memory, tried again at the next write
};

class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  virtual int GetInt(const std::string& key, int defaultValue) = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual bool HasKey(const std::string& key) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  // Makes every write so far durable on disk.
  virtual void Flush() = 0;
  // The latest reason progress is not kept (None while every write lands).
  virtual StoreProblem Problem() const { return StoreProblem::None; }
};

// Keeps everything in memory; what tests and a store that failed to open use.
class MemoryPrefs : public PrefsStore {
 public:
  int GetInt(const std::string& key, int defaultValue) override;
  void SetInt(const std::string& key, int value) override;
  std::string GetString(const std::string& key, const std::string& defaultValue) override;
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) override;
  void DeleteKey(const std::string& key) override;
  void Flush() override { ++flushCount; }
  StoreProblem Problem() const override { return problem; }

  int flushCount = 0;
  // Why the game runs on memory (None in tests and for a chosen memory store).
  StoreProblem problem = StoreProblem::None;

  struct Value {
    bool isInt = false;
    int i = 0;
    std::string s;
  };

 private:
  std::unordered_map<std::string, Value> values_;
};

namespace Prefs {
// Installs the backend; returns the previous one. Without one, a fresh
// MemoryPrefs is used.
std::unique_ptr<PrefsStore> Use(std::unique_ptr<PrefsStore> store);
PrefsStore& Store();

int GetInt(const std::string& key, int defaultValue = 0);
void SetInt(const std::string& key, int value);
std::string GetString(const std::string& key, const std::string& defaultValue = "");
void SetString(const std::string& key, const std::string& value);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void Flush();
}  // namespace Prefs
