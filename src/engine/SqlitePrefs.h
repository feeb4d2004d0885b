#pragma once
// The preference store on disk: one SQLite database in the player's data
// directory. Every write is its own committed transaction, so a process that
// is killed loses nothing it already wrote; Flush() also forces the writes
// through to the disk (for the few settings that must survive a power cut).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

// The file the store keeps inside the data directory.
inline constexpr const char* kPrefsFileName = "prefs.sqlite";

// The data directory: the override (from --data-dir) when given, else
// $XDG_DATA_HOME/pathpair when that is an absolute path, else
// ~/.local/share/pathpair. Empty when no home directory can be found.
std::filesystem::path ResolveDataDir(const std::optional<std::string>& dataDirOverride = std::nullopt);

class SqlitePrefs : public PrefsStore {
 public:
  // Opens (creating when missing, owner-only: directory 0700, file 0600) the
  // store in `dataDir`. On failure returns nullptr and sets `error`; an
  // existing file is never rewritten when it is not a usable store.
  static std::unique_ptr<SqlitePrefs> Open(const std::filesystem::path& dataDir, std::string& error);
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  int GetInt(const std::string& key, int defaultValue) override;
  void SetInt(const std::string& key, int value) override;
  std::string GetString(const std::string& key, const std::string& defaultValue) override;
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) override;
  void DeleteKey(const std::string& key) override;
  void Flush() override;

  const std::filesystem::path& File() const { return file_; }

 private:
  SqlitePrefs(sqlite3* db, std::filesystem::path file);
  bool Prepare(std::string& error);
  void ReportFailure(const char* what, const std::string& key);

  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  bool wal_ = false;
};

// The store the game runs on: the SQLite store in `dataDir`, or, when that
// cannot be opened or the file is not a preference database, one error line
// naming the file and a fresh in-memory store (the file is left as it is).
std::unique_ptr<PrefsStore> OpenPrefsStore(const std::filesystem::path& dataDir);
