#pragma once
// The argument map of a screen: text keys to values of any kind, kept in the
// order they were added (the result screens read them in that order too).
#include <any>
#include <string>
#include <utility>
#include <vector>

class ScreenParams {
 public:
  // Adds the entry, or replaces the value of an existing key in place.
  template <class T>
  void Add(const std::string& key, T value) {
    for (auto& e : entries_)
      if (e.first == key) {
        e.second = std::move(value);
        return;
      }
    entries_.emplace_back(key, std::any(std::move(value)));
  }
  bool Has(const std::string& key) const { return Find(key) != nullptr; }
  // The value under key when it holds a T; nullptr otherwise.
  template <class T>
  const T* Get(const std::string& key) const {
    const std::any* v = Find(key);
    return v ? std::any_cast<T>(v) : nullptr;
  }
  size_t size() const { return entries_.size(); }
  const std::vector<std::pair<std::string, std::any>>& Entries() const { return entries_; }

 private:
  const std::any* Find(const std::string& key) const {
    for (const auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  std::vector<std::pair<std::string, std::any>> entries_;
};
