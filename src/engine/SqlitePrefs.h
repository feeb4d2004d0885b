#pragma once
// The preference store on disk: one SQLite database in the player's data
// directory. Every write is its own committed transaction, so a process that
// is killed loses nothing it already wrote; Flush() also forces the writes
// through to the disk (for the few settings that must survive a power cut).
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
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

// The store's format, kept in the file's user_version: a file of a later
// format is read but never written.
inline constexpr int kStoreFormat = 1;

class SqlitePrefs : public PrefsStore {
 public:
  // Opens (creating when missing, owner-only: directory 0700, file 0600) the
  // store in `dataDir`. One store has one writer: the data directory is
  // locked while the store is open (the lock dies with its process).
  // A store that cannot be written is opened to be read, with Problem()
  // saying why and this session's changes kept in memory: another process
  // has it (InUse), the file or its folder is read-only (ReadOnly), or a
  // later version of the game made it (NewerFormat).
  // On failure returns nullptr and sets `error` (and `problem`: NoStore, or
  // InUse / ReadOnly when there is no file to read); an existing file is
  // never rewritten when it is not a usable store.
  // A store that fails SQLite's quick check is damaged: it is moved aside
  // untouched (prefs.sqlite.damaged-<UTC time>, with its log file), every
  // record that can still be read is copied into a fresh store, and one
  // warning names both files.
  // A store deleted (or replaced) while open is made again at the next write,
  // with every record this session holds.
  static std::unique_ptr<SqlitePrefs> Open(const std::filesystem::path& dataDir, std::string& error,
                                           StoreProblem* problem = nullptr);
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
  StoreProblem Problem() const override { return problem_; }

  const std::filesystem::path& File() const { return file_; }
  // Set once a read or write found the file damaged: from then on nothing is
  // written to it; this session's changes are kept in memory instead.
  bool Damaged() const { return damaged_; }

 private:
  SqlitePrefs(sqlite3* db, std::filesystem::path file);
  // Open with the data directory's lock held (`lockFd`, owned from here on).
  static std::unique_ptr<SqlitePrefs> OpenLocked(const std::filesystem::path& dataDir, int lockFd, std::string& error,
                                                 StoreProblem* problem);
  // The file opened to be read only, for a store that must not be written.
  static std::unique_ptr<SqlitePrefs> OpenToRead(const std::filesystem::path& dataDir, StoreProblem why, int lockFd,
                                                 std::string& error, StoreProblem* problem);
  bool Prepare(std::string& error);
  // Moves the damaged store aside and opens a fresh one holding what could
  // still be read from it.
  static std::unique_ptr<SqlitePrefs> Salvage(std::unique_ptr<SqlitePrefs> damaged,
                                              const std::filesystem::path& dataDir, const std::string& fault,
                                              std::string& error, StoreProblem* problem);
  // Logs a failed operation; the same failure is logged once per session.
  // A damaged file stops every later write to it.
  void ReportFailure(const char* what, const std::string& key, int rc);
  bool SetValue(const std::string& key, const std::optional<MemoryPrefs::Value>& value);
  bool Writable() const { return !frozen_ && !damaged_; }
  // The file at the store's path is no longer the one open (deleted, or
  // another file put there).
  bool FileReplaced() const;
  // Makes the store again at its path with every record this session holds;
  // false (and Problem() set) when it cannot.
  bool MakeAgain();
  // Writes what earlier failed writes left in memory; true when all landed.
  bool WriteUnsaved();
  // PRAGMA data_version: -1 when it cannot be read.
  long long DataVersion();
  void RememberFileIdentity();

  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  std::filesystem::path dataDir_;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* version_ = nullptr;
  bool wal_ = false;
  bool damaged_ = false;
  bool frozen_ = false;  // never written: read-only, in use, a later format
  StoreProblem problem_ = StoreProblem::None;
  int lockFd_ = -1;
  unsigned long long fileDev_ = 0, fileIno_ = 0;
  std::set<std::string> reported_;
  // What this session changed and could not write: a value, or nullopt for
  // a deleted key. Read before the file.
  std::map<std::string, std::optional<MemoryPrefs::Value>> unsaved_;
  // What this session last wrote to the file, by key, so that an unchanged
  // value is not written again.
  std::unordered_map<std::string, MemoryPrefs::Value> written_;
  long long writtenVersion_ = -1;  // DataVersion() after that write
};

// What a store problem means, for a log line: "is in use by another game or
// pathpair-tool play", "is read-only", ...
std::string DescribeStoreProblem(StoreProblem problem);

// The store the game runs on: the SQLite store in `dataDir` (with one error
// line naming the file when it is opened only to be read), or, when that
// cannot be opened or the file is not a preference database, one error line
// naming the file and a fresh in-memory store whose Problem() says why (the
// file is left as it is).
std::unique_ptr<PrefsStore> OpenPrefsStore(const std::filesystem::path& dataDir);
