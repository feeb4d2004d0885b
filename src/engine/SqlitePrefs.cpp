#include "engine/SqlitePrefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <vector>

#include "engine/Log.h"

namespace fs = std::filesystem;

fs::path ResolveDataDir(const std::optional<std::string>& dataDirOverride) {
  if (dataDirOverride) return fs::path(*dataDirOverride);
  // A relative XDG_DATA_HOME is invalid and ignored, as for other programs.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return fs::path(xdg) / "pathpair";
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else {
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
      home = found->pw_dir;
  }
  if (home.empty()) return {};
  return fs::path(home) / ".local" / "share" / "pathpair";
}

namespace {
std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// Creates the missing directories of `dir`, each owner-only. Existing ones
// keep their permissions: they may be shared parents such as ~/.local.
bool MakeDataDir(const fs::path& dir, std::string& error) {
  fs::path partial;
  for (const fs::path& part : dir) {
    partial /= part;
    std::error_code ec;
    if (fs::is_directory(partial, ec)) continue;
    if (::mkdir(partial.c_str(), 0700) == 0) {
      ::chmod(partial.c_str(), 0700);  // exactly 0700 whatever the umask
      continue;
    }
    if (errno != EEXIST) {
      error = "cannot create directory " + partial.string() + ": " + ErrnoText(errno);
      return false;
    }
  }
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    error = dir.string() + " is not a directory";
    return false;
  }
  return true;
}

// Creates the database file owner-only before SQLite sees it (SQLite would
// make it world-readable); an existing file is not touched.
bool MakeStoreFile(const fs::path& file, std::string& error) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return true;
    error = "cannot create the file: " + ErrnoText(errno);
    return false;
  }
  ::fchmod(fd, 0600);
  ::close(fd);
  return true;
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  error = msg ? msg : sqlite3_errmsg(db);
  sqlite3_free(msg);
  return false;
}

// Runs a statement that yields one text row (a pragma's answer).
bool QueryText(sqlite3* db, const char* sql, std::string& out, std::string& error) {
  sqlite3_stmt* st = nullptr;
  bool ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
  if (ok) {
    const int rc = sqlite3_step(st);
    ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    if (rc == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      out = t ? reinterpret_cast<const char*>(t) : "";
    }
  }
  if (!ok) error = sqlite3_errmsg(db);
  sqlite3_finalize(st);
  return ok;
}

void BindKey(sqlite3_stmt* st, const std::string& key) {
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Resets a statement on every path out of an operation.
struct StatementUse {
  sqlite3_stmt* st;
  ~StatementUse() {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
};
}  // namespace

SqlitePrefs::SqlitePrefs(sqlite3* db, fs::path file) : db_(db), file_(std::move(file)) {}

SqlitePrefs::~SqlitePrefs() {
  for (sqlite3_stmt* st : {get_, set_, has_, delete_}) sqlite3_finalize(st);
  sqlite3_close_v2(db_);
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const fs::path& dataDir, std::string& error) {
  if (dataDir.empty()) {
    error = "no data directory (no home directory found; pass --data-dir)";
    return nullptr;
  }
  if (!MakeDataDir(dataDir, error)) return nullptr;
  const fs::path file = dataDir / kPrefsFileName;
  if (!MakeStoreFile(file, error)) return nullptr;

  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(db, file));  // closes db on every failure below
  if (rc != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  // The game and the tool may have the store open at the same time.
  sqlite3_busy_timeout(db, 2000);

  // Read before anything is written, so a file that is not a database stays
  // exactly as it was.
  std::string answer;
  if (!QueryText(db, "SELECT count(*) FROM sqlite_master", answer, error)) return nullptr;
  if (sqlite3_db_readonly(db, "main") == 1) {
    error = "the file is read-only";
    return nullptr;
  }
  // WAL: a commit is in the log file as soon as it returns, so a killed
  // process loses nothing; NORMAL sync leaves the disk flush to Flush() and
  // the checkpoints. Without WAL (a file system that lacks shared memory) the
  // rollback journal with FULL sync makes every commit durable by itself.
  if (!QueryText(db, "PRAGMA journal_mode=WAL", answer, error)) return nullptr;
  store->wal_ = answer == "wal";
  if (!Exec(db, store->wal_ ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", error)) return nullptr;
  // No declared type on value: SQLite keeps each value's own type, so an int
  // stays an int and the text "12" stays text.
  if (!Exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID", error))
    return nullptr;
  if (!store->Prepare(error)) return nullptr;
  return store;
}

bool SqlitePrefs::Prepare(std::string& error) {
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&get_, "SELECT value FROM prefs WHERE key=?1"},
      {&set_, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value"},
      {&has_, "SELECT 1 FROM prefs WHERE key=?1"},
      {&delete_, "DELETE FROM prefs WHERE key=?1"},
  };
  for (const auto& [st, sql] : statements)
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr) != SQLITE_OK) {
      error = std::string("the prefs table is not usable: ") + sqlite3_errmsg(db_);
      return false;
    }
  return true;
}

void SqlitePrefs::ReportFailure(const char* what, const std::string& key) {
  Log::Error(std::string("Prefs: ") + what + " of key \"" + key + "\" failed in " + file_.string() + ": " +
             sqlite3_errmsg(db_));
}

int SqlitePrefs::GetInt(const std::string& key, int defaultValue) {
  StatementUse use{get_};
  BindKey(get_, key);
  const int rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW && sqlite3_column_type(get_, 0) == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(get_, 0);
    // Only this program writes here, and only ints; a wider value is foreign.
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
  } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    ReportFailure("read", key);
  }
  return defaultValue;
}

std::string SqlitePrefs::GetString(const std::string& key, const std::string& defaultValue) {
  StatementUse use{get_};
  BindKey(get_, key);
  const int rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW && sqlite3_column_type(get_, 0) == SQLITE_TEXT) {
    const auto* text = static_cast<const char*>(sqlite3_column_blob(get_, 0));
    const int size = sqlite3_column_bytes(get_, 0);
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) ReportFailure("read", key);
  return defaultValue;
}

void SqlitePrefs::SetInt(const std::string& key, int value) {
  StatementUse use{set_};
  BindKey(set_, key);
  sqlite3_bind_int(set_, 2, value);
  if (sqlite3_step(set_) != SQLITE_DONE) ReportFailure("write", key);
}

void SqlitePrefs::SetString(const std::string& key, const std::string& value) {
  StatementUse use{set_};
  BindKey(set_, key);
  sqlite3_bind_text(set_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(set_) != SQLITE_DONE) ReportFailure("write", key);
}

bool SqlitePrefs::HasKey(const std::string& key) {
  StatementUse use{has_};
  BindKey(has_, key);
  const int rc = sqlite3_step(has_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) ReportFailure("read", key);
  return rc == SQLITE_ROW;
}

void SqlitePrefs::DeleteKey(const std::string& key) {
  StatementUse use{delete_};
  BindKey(delete_, key);
  if (sqlite3_step(delete_) != SQLITE_DONE) ReportFailure("delete", key);
}

void SqlitePrefs::Flush() {
  if (!wal_) return;  // every commit already synced (synchronous=FULL)
  // Syncs the log, copies it into the database and syncs that.
  if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr) != SQLITE_OK)
    Log::Error("Prefs: flushing " + file_.string() + " to disk failed: " + std::string(sqlite3_errmsg(db_)));
}

std::unique_ptr<PrefsStore> OpenPrefsStore(const fs::path& dataDir) {
  std::string error;
  if (auto store = SqlitePrefs::Open(dataDir, error)) return store;
  const std::string file = dataDir.empty() ? std::string(kPrefsFileName) : (dataDir / kPrefsFileName).string();
  Log::Error("Cannot use the preference store " + file + " (" + error +
             "); this session runs on fresh in-memory preferences and saves nothing");
  return std::make_unique<MemoryPrefs>();
}
