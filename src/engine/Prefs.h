#pragma once
// The persistent key-value preference store: int and text values, read with
// a default, has-key, delete-key and flush. Game code uses the static facade;
// the application chooses the backend (SQLite on disk, memory in tests).
#include <memory>
#include <string>
#include <unordered_map>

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

  int flushCount = 0;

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
