/*
 * Routes the static preference calls to one process-wide backend, and supplies the in-memory
 * backend used when none is chosen. Use swaps the backend and hands ownership of the old one to
 * its caller. A null argument becomes a new MemoryPrefs, so the functions that forward to Store
 * need no null check.
 */
#include "engine/Prefs.h"

int MemoryPrefs::GetInt(const std::string& key, int defaultValue) {
  auto it = values_.find(key);
  // A value of the other type is not converted: after SetString("a", "5"), GetInt("a", 1) returns
  // 1.
  return it != values_.end() && it->second.isInt ? it->second.i : defaultValue;
}
void MemoryPrefs::SetInt(const std::string& key, int value) { values_[key] = Value{true, value, {}}; }
std::string MemoryPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  auto it = values_.find(key);
  return it != values_.end() && !it->second.isInt ? it->second.s : defaultValue;
}
void MemoryPrefs::SetString(const std::string& key, const std::string& value) { values_[key] = Value{false, 0, value}; }
// True for either type, so a key that is present may still read as the default through one of the
// getters.
bool MemoryPrefs::HasKey(const std::string& key) { return values_.count(key) != 0; }
void MemoryPrefs::DeleteKey(const std::string& key) { values_.erase(key); }

namespace {
std::unique_ptr<PrefsStore>& Current() {
  static std::unique_ptr<PrefsStore> store = std::make_unique<MemoryPrefs>();
  return store;
}
}  // namespace

namespace Prefs {
std::unique_ptr<PrefsStore> Use(std::unique_ptr<PrefsStore> store) {
  auto previous = std::move(Current());
  Current() = store ? std::move(store) : std::make_unique<MemoryPrefs>();
  return previous;
}
// Do not keep this reference across a call to Use, since the replaced store lives only as long as
// the pointer Use returns.
PrefsStore& Store() { return *Current(); }
int GetInt(const std::string& key, int defaultValue) { return Store().GetInt(key, defaultValue); }
void SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
std::string GetString(const std::string& key, const std::string& defaultValue) {
  return Store().GetString(key, defaultValue);
}
void SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
bool HasKey(const std::string& key) { return Store().HasKey(key); }
void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
void Flush() { Store().Flush(); }
}  // namespace Prefs
