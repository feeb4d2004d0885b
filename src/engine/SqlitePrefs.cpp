#include "engine/SqlitePrefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <map>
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

// A text column as UTF-8, whatever the encoding the file keeps its text in
// (another program, or a later version, may make a UTF-16 store). Embedded
// NULs are kept: the size is taken after the conversion.
std::string ColumnText(sqlite3_stmt* st, int column) {
  const unsigned char* text = sqlite3_column_text(st, column);
  const int size = sqlite3_column_bytes(st, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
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

bool IsDamage(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

// SQLite's quick check of the whole file: the b-trees, their pages and
// records (not the payloads' meaning). Empty when sound, else its first
// complaint.
std::string QuickCheckFault(sqlite3* db) {
  std::string answer, error;
  if (!QueryText(db, "PRAGMA quick_check(1)", answer, error)) return error.empty() ? "unreadable" : error;
  if (answer == "ok") return {};
  // Its answer may span lines; the log line is one.
  for (char& c : answer)
    if (c == '\n' || c == '\r') c = ' ';
  return answer;
}

// One stored row, with the kind of value it held.
struct SavedRow {
  int type = SQLITE_NULL;
  sqlite3_int64 i = 0;
  double f = 0;
  std::string bytes;
};

// Every row of the prefs table that can still be read: a scan forwards until
// the first damaged page and one backwards until the last, so a damaged page
// in the middle loses only the rows it holds.
std::map<std::string, SavedRow> ReadableRows(sqlite3* db) {
  std::map<std::string, SavedRow> rows;
  for (const char* sql : {"SELECT key, value FROM prefs ORDER BY key", "SELECT key, value FROM prefs ORDER BY key DESC"}) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
      sqlite3_finalize(st);
      continue;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      if (sqlite3_column_type(st, 0) != SQLITE_TEXT) continue;
      std::string key = ColumnText(st, 0);
      if (rows.count(key)) break;  // met the forward scan
      SavedRow row;
      row.type = sqlite3_column_type(st, 1);
      if (row.type == SQLITE_INTEGER) row.i = sqlite3_column_int64(st, 1);
      if (row.type == SQLITE_FLOAT) row.f = sqlite3_column_double(st, 1);
      if (row.type == SQLITE_TEXT) row.bytes = ColumnText(st, 1);
      if (row.type == SQLITE_BLOB) {
        const void* b = sqlite3_column_blob(st, 1);
        if (b) row.bytes.assign(static_cast<const char*>(b), static_cast<size_t>(sqlite3_column_bytes(st, 1)));
      }
      rows.emplace(std::move(key), std::move(row));
    }
    sqlite3_finalize(st);
  }
  return rows;
}

bool WriteRows(sqlite3* db, const std::map<std::string, SavedRow>& rows, std::string& error) {
  if (!Exec(db, "BEGIN", error)) return false;
  sqlite3_stmt* st = nullptr;
  bool ok = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1, &st, nullptr) ==
            SQLITE_OK;
  for (auto it = rows.begin(); ok && it != rows.end(); ++it) {
    const SavedRow& row = it->second;
    BindKey(st, it->first);
    switch (row.type) {
      case SQLITE_INTEGER: sqlite3_bind_int64(st, 2, row.i); break;
      case SQLITE_FLOAT: sqlite3_bind_double(st, 2, row.f); break;
      case SQLITE_TEXT:
        sqlite3_bind_text(st, 2, row.bytes.data(), static_cast<int>(row.bytes.size()), SQLITE_TRANSIENT);
        break;
      case SQLITE_BLOB:
        sqlite3_bind_blob(st, 2, row.bytes.data(), static_cast<int>(row.bytes.size()), SQLITE_TRANSIENT);
        break;
      default: sqlite3_bind_null(st, 2); break;
    }
    ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
  if (!ok) error = sqlite3_errmsg(db);
  sqlite3_finalize(st);
  if (!ok) {
    std::string ignored;
    Exec(db, "ROLLBACK", ignored);
    return false;
  }
  return Exec(db, "COMMIT", error);
}

// A free name next to `file` that says it is damaged, with the time.
fs::path DamagedName(const fs::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = file.string() + ".damaged-" + stamp;
  fs::path name = base;
  std::error_code ec;
  for (int n = 2; fs::exists(name, ec) || fs::exists(name.string() + "-wal", ec); ++n)
    name = base + "-" + std::to_string(n);
  return name;
}

// Moves the damaged file and its log aside (the log holds commits the file
// does not have yet, so it goes with it under SQLite's own naming); the
// shared-memory index is rebuilt from them whenever the copy is opened.
bool MoveAside(const fs::path& file, const fs::path& to, std::string& error) {
  if (::rename(file.c_str(), to.c_str()) != 0) {
    error = "cannot move it to " + to.string() + ": " + ErrnoText(errno);
    return false;
  }
  const std::string wal = file.string() + "-wal";
  std::error_code ec;
  // An empty log is only what opening the file made; it holds nothing.
  if (fs::exists(wal, ec)) {
    if (fs::file_size(wal, ec) == 0 && !ec)
      ::unlink(wal.c_str());
    else
      ::rename(wal.c_str(), (to.string() + "-wal").c_str());
  }
  ::unlink((file.string() + "-shm").c_str());
  return true;
}

// Every failure that means the file or its folder cannot be written.
bool IsReadOnlyFault(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
         primary == SQLITE_AUTH;
}

bool QueryInt(sqlite3* db, const char* sql, long long& out, std::string& error) {
  std::string text;
  if (!QueryText(db, sql, text, error)) return false;
  out = std::strtoll(text.c_str(), nullptr, 10);
  return true;
}

// The lock that makes a process the store's one writer: an exclusive flock
// on the data directory, held as long as the descriptor is open and dropped
// by the kernel when the process ends, however it ends. -1 when not taken;
// `inUse` when another process holds it.
int LockDataDir(const fs::path& dir, bool& inUse) {
  inUse = false;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  const int err = errno;
  ::close(fd);
  if (err == EWOULDBLOCK) {
    inUse = true;
  } else {
    // A file system without locks (some network ones): the store is used
    // as before, unguarded.
    Log::Warning("Prefs: cannot lock " + dir.string() + " (" + ErrnoText(err) +
                 "); a second game on the same store would not be noticed");
  }
  return -1;
}

// `file` as the path of an SQLite URI.
std::string UriPath(const fs::path& file) {
  std::string out;
  for (const char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* hex = "0123456789ABCDEF";
      out += '%';
      out += hex[(static_cast<unsigned char>(c) >> 4) & 15];
      out += hex[static_cast<unsigned char>(c) & 15];
    } else {
      out += c;
    }
  }
  return out;
}

void CloseFd(int fd) {
  if (fd >= 0) ::close(fd);
}
}  // namespace

SqlitePrefs::SqlitePrefs(sqlite3* db, fs::path file) : db_(db), file_(std::move(file)) {}

SqlitePrefs::~SqlitePrefs() {
  for (sqlite3_stmt* st : {get_, set_, has_, delete_, version_}) sqlite3_finalize(st);
  // Folding the log into a file that must not be written would be a write
  // into it.
  if (damaged_ || frozen_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close_v2(db_);
  CloseFd(lockFd_);  // only once the file is closed
}

std::string DescribeStoreProblem(StoreProblem problem) {
  switch (problem) {
    case StoreProblem::None: return "is in use";
    case StoreProblem::NoStore: return "cannot be opened";
    case StoreProblem::InUse: return "is in use by another game or pathpair-tool play";
    case StoreProblem::ReadOnly: return "is read-only";
    case StoreProblem::NewerFormat: return "was made by a newer version of the game";
    case StoreProblem::Damaged: return "is damaged";
    case StoreProblem::DiskFull: return "cannot be written: the disk is full";
    case StoreProblem::WriteFailed: return "cannot be written";
  }
  return "cannot be used";
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const fs::path& dataDir, std::string& error, StoreProblem* problem) {
  if (problem) *problem = StoreProblem::NoStore;
  if (dataDir.empty()) {
    error = "no data directory (no home directory found; pass --data-dir)";
    return nullptr;
  }
  if (!MakeDataDir(dataDir, error)) return nullptr;
  bool inUse = false;
  const int lock = LockDataDir(dataDir, inUse);
  // Another process writes it: read, never touched (no repair, no format).
  if (inUse) return OpenToRead(dataDir, StoreProblem::InUse, -1, error, problem);
  return OpenLocked(dataDir, lock, error, problem);
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::OpenToRead(const fs::path& dataDir, StoreProblem why, int lockFd,
                                                    std::string& error, StoreProblem* problem) {
  const fs::path file = dataDir / kPrefsFileName;
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    CloseFd(lockFd);
    error = "the file " + DescribeStoreProblem(why) + " and holds nothing yet";
    if (problem) *problem = why;
    return nullptr;
  }
  // A folder that cannot be written leaves no room for the log's index; the
  // file is then read as it is on disk.
  for (const char* mode : {"mode=ro", "immutable=1"}) {
    sqlite3* db = nullptr;
    const std::string uri = "file:" + UriPath(file) + "?" + mode;
    const int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(db, file));
    store->frozen_ = true;
    store->dataDir_ = dataDir;
    if (rc != SQLITE_OK) {
      error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      continue;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    std::string answer;
    if (!QueryText(db, "SELECT count(*) FROM sqlite_master", answer, error)) continue;
    store->problem_ = why;
    store->lockFd_ = lockFd;
    std::string unused;
    if (!store->Prepare(unused)) {
      // No table of ours in it: nothing to read.
      for (sqlite3_stmt** st : {&store->get_, &store->set_, &store->has_, &store->delete_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
      }
    }
    return store;
  }
  CloseFd(lockFd);
  error = "the file " + DescribeStoreProblem(why) + " and cannot be read: " + error;
  if (problem) *problem = why;
  return nullptr;
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::OpenLocked(const fs::path& dataDir, int lockFd, std::string& error,
                                                    StoreProblem* problem) {
  const fs::path file = dataDir / kPrefsFileName;
  if (!MakeStoreFile(file, error)) {
    CloseFd(lockFd);
    if (problem && (errno == EACCES || errno == EROFS || errno == EPERM)) *problem = StoreProblem::ReadOnly;
    return nullptr;
  }

  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(db, file));  // closes db and the lock on every failure below
  store->lockFd_ = lockFd;
  store->dataDir_ = dataDir;
  if (rc != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  // Readers (a second game, told it cannot save) may meet a short write lock.
  sqlite3_busy_timeout(db, 2000);
  // What cannot be written is read, with this connection when it can.
  auto readOnly = [&](std::unique_ptr<SqlitePrefs> s) {
    const int fd = s->lockFd_;
    s->lockFd_ = -1;
    s.reset();
    return OpenToRead(dataDir, StoreProblem::ReadOnly, fd, error, problem);
  };

  // Read before anything is written, so a file that is not a database stays
  // exactly as it was.
  std::string answer;
  if (!QueryText(db, "SELECT count(*) FROM sqlite_master", answer, error)) {
    const int code = sqlite3_extended_errcode(db);
    if (IsReadOnlyFault(code)) return readOnly(std::move(store));
    if (code != SQLITE_CORRUPT) return nullptr;
    const std::string fault = error;  // a database, with its schema damaged
    return Salvage(std::move(store), dataDir, fault, error, problem);
  }
  store->RememberFileIdentity();
  const bool empty = answer == "0";
  long long format = 0;
  if (!QueryInt(db, "PRAGMA user_version", format, error)) return nullptr;
  // Neither repaired nor written: read as it is.
  if (format > kStoreFormat || sqlite3_db_readonly(db, "main") == 1) {
    store->frozen_ = true;
    store->problem_ = format > kStoreFormat ? StoreProblem::NewerFormat : StoreProblem::ReadOnly;
    std::string unused;
    if (!store->Prepare(unused))
      for (sqlite3_stmt** st : {&store->get_, &store->set_, &store->has_, &store->delete_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
      }
    return store;
  }
  // Another program's database: ours is never added to it.
  long long tables = 0;
  if (!empty &&
      (!QueryInt(db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='prefs'", tables, error) ||
       tables == 0)) {
    if (error.empty()) error = "the file is a database without a prefs table (another program's?)";
    return nullptr;
  }
  // A prefs table not of ours (other columns): left as it is, unwritten.
  if (!empty && !store->Prepare(error)) return nullptr;
  // A damaged file would spread its damage with every write: it is never
  // written to, only read from once more into a fresh store.
  if (std::string fault = QuickCheckFault(db); !fault.empty())
    return Salvage(std::move(store), dataDir, fault, error, problem);
  // WAL: a commit is in the log file as soon as it returns, so a killed
  // process loses nothing; NORMAL sync leaves the disk flush to Flush() and
  // the checkpoints. Without WAL (a file system that lacks shared memory) the
  // rollback journal with FULL sync makes every commit durable by itself.
  // A new store takes small pages: a commit writes every page it touches in
  // full, so the record of a level in progress (rewritten at each settled
  // move) costs about its own size instead of whole 4 KB pages around it.
  // An existing store keeps the page size it was made with.
  if (empty && !Exec(db, "PRAGMA page_size=1024", error)) return nullptr;
  if (!QueryText(db, "PRAGMA journal_mode=WAL", answer, error)) {
    if (IsReadOnlyFault(sqlite3_extended_errcode(db))) return readOnly(std::move(store));
    return nullptr;
  }
  store->wal_ = answer == "wal";
  if (!Exec(db, store->wal_ ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", error)) return nullptr;
  // No declared type on value: SQLite keeps each value's own type, so an int
  // stays an int and the text "12" stays text.
  if (!Exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID", error)) {
    if (IsReadOnlyFault(sqlite3_extended_errcode(db))) return readOnly(std::move(store));
    return nullptr;
  }
  if (format < kStoreFormat &&
      !Exec(db, ("PRAGMA user_version=" + std::to_string(kStoreFormat)).c_str(), error)) {
    if (IsReadOnlyFault(sqlite3_extended_errcode(db))) return readOnly(std::move(store));
    return nullptr;
  }
  if (empty && !store->Prepare(error)) return nullptr;
  if (problem) *problem = StoreProblem::None;
  return store;
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::Salvage(std::unique_ptr<SqlitePrefs> damaged, const fs::path& dataDir,
                                                 const std::string& fault, std::string& error, StoreProblem* problem) {
  const fs::path file = damaged->file_;
  const std::map<std::string, SavedRow> rows = ReadableRows(damaged->db_);
  // The lock stays held from the damaged store to the fresh one.
  const int lockFd = damaged->lockFd_;
  damaged->lockFd_ = -1;
  damaged->damaged_ = true;  // closed without a write
  damaged.reset();
  const fs::path aside = DamagedName(file);
  std::string why;
  if (!MoveAside(file, aside, why)) {
    CloseFd(lockFd);
    error = "the file is damaged (" + fault + ") and " + why;
    return nullptr;
  }
  auto fresh = OpenLocked(dataDir, lockFd, error, problem);
  if (!fresh) return nullptr;
  if (!WriteRows(fresh->db_, rows, why)) {
    error = "the file was damaged (" + fault + ", moved to " + aside.string() +
            ") and its records cannot be copied into a fresh store: " + why;
    if (problem) *problem = StoreProblem::NoStore;
    return nullptr;
  }
  Log::Warning("The preference store " + file.string() + " is damaged (" + fault + "); it was moved to " +
               aside.string() + " and the " + std::to_string(rows.size()) +
               " records that could still be read were copied into a fresh " + file.string());
  return fresh;
}

bool SqlitePrefs::Prepare(std::string& error) {
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&get_, "SELECT value FROM prefs WHERE key=?1"},
      {&set_, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value"},
      {&has_, "SELECT 1 FROM prefs WHERE key=?1"},
      {&delete_, "DELETE FROM prefs WHERE key=?1"},
      {&version_, "PRAGMA data_version"},
  };
  for (const auto& [st, sql] : statements)
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr) != SQLITE_OK) {
      error = std::string("the prefs table is not usable: ") + sqlite3_errmsg(db_);
      return false;
    }
  return true;
}

void SqlitePrefs::RememberFileIdentity() {
  struct stat st {};
  if (::stat(file_.c_str(), &st) != 0) return;
  fileDev_ = st.st_dev;
  fileIno_ = st.st_ino;
}

bool SqlitePrefs::FileReplaced() const {
  struct stat st {};
  if (::stat(file_.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
  return st.st_dev != fileDev_ || st.st_ino != fileIno_;
}

void SqlitePrefs::ReportFailure(const char* what, const std::string& key, int rc) {
  const std::string message = sqlite3_errmsg(db_);
  if (IsDamage(rc) && !damaged_) {
    damaged_ = true;
    problem_ = StoreProblem::Damaged;
    Log::Error("Prefs: " + file_.string() + " is damaged (" + message +
               "); nothing more is written to it this session, and it is repaired at the next start");
    return;
  }
  if (damaged_ && IsDamage(rc)) return;
  // The same failure once, whatever the key: a failing disk would otherwise
  // log it on every read.
  if (!reported_.insert(std::string(what) + ": " + message).second) return;
  Log::Error(std::string("Prefs: ") + what + " of key \"" + key + "\" failed in " + file_.string() + ": " + message +
             " (further failures of this kind are not logged)");
}

int SqlitePrefs::GetInt(const std::string& key, int defaultValue) {
  if (auto it = unsaved_.find(key); it != unsaved_.end())
    return it->second && it->second->isInt ? it->second->i : defaultValue;
  if (!get_) return defaultValue;
  StatementUse use{get_};
  BindKey(get_, key);
  const int rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW && sqlite3_column_type(get_, 0) == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(get_, 0);
    // Only this program writes here, and only ints; a wider value is foreign.
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
  } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    ReportFailure("read", key, rc);
  }
  return defaultValue;
}

std::string SqlitePrefs::GetString(const std::string& key, const std::string& defaultValue) {
  if (auto it = unsaved_.find(key); it != unsaved_.end())
    return it->second && !it->second->isInt ? it->second->s : defaultValue;
  if (!get_) return defaultValue;
  StatementUse use{get_};
  BindKey(get_, key);
  const int rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW && sqlite3_column_type(get_, 0) == SQLITE_TEXT) return ColumnText(get_, 0);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) ReportFailure("read", key, rc);
  return defaultValue;
}

bool SqlitePrefs::SetValue(const std::string& key, const std::optional<MemoryPrefs::Value>& value) {
  if (!Writable() || (FileReplaced() && !MakeAgain())) {
    unsaved_[key] = value;
    return false;
  }
  // A value the file already holds from this session's own write is not
  // written again (the level in progress is saved after every move, and
  // often unchanged).
  // (Another connection's commit since this one's last makes it forget.)
  if (!written_.empty() && DataVersion() != writtenVersion_) written_.clear();
  if (auto it = written_.find(key); value && it != written_.end() && unsaved_.empty() &&
                                    it->second.isInt == value->isInt && it->second.i == value->i &&
                                    it->second.s == value->s)
    return true;
  written_.erase(key);
  int rc = SQLITE_OK;
  {
    sqlite3_stmt* st = value ? set_ : delete_;
    StatementUse use{st};  // reset before the statements are used again below
    BindKey(st, key);
    if (value && value->isInt)
      sqlite3_bind_int(st, 2, value->i);
    else if (value)
      sqlite3_bind_text(st, 2, value->s.data(), static_cast<int>(value->s.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(st);
  }
  if (rc == SQLITE_DONE) {
    unsaved_.erase(key);
    if (!unsaved_.empty()) WriteUnsaved();
    writtenVersion_ = DataVersion();
    if (value && writtenVersion_ >= 0) written_[key] = *value;
    return true;
  }
  ReportFailure(value ? "write" : "delete", key, rc);
  // A failed write (a full disk, an I/O error) may leave its transaction
  // open: the next write would then land in it and be lost with it.
  if (!sqlite3_get_autocommit(db_)) {
    std::string ignored;
    Exec(db_, "ROLLBACK", ignored);
  }
  // Kept for this session, and written with the next write that lands.
  unsaved_[key] = value;
  if (!damaged_) problem_ = (rc & 0xff) == SQLITE_FULL ? StoreProblem::DiskFull : StoreProblem::WriteFailed;
  return false;
}

long long SqlitePrefs::DataVersion() {
  // Changes with every commit of another connection to the file, not with
  // this one's own.
  StatementUse use{version_};
  return sqlite3_step(version_) == SQLITE_ROW ? sqlite3_column_int64(version_, 0) : -1;
}

bool SqlitePrefs::WriteUnsaved() {
  std::string error;
  if (!Exec(db_, "BEGIN", error)) return false;
  bool ok = true;
  for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it) {
    sqlite3_stmt* st = it->second ? set_ : delete_;
    StatementUse use{st};
    BindKey(st, it->first);
    if (it->second && it->second->isInt)
      sqlite3_bind_int(st, 2, it->second->i);
    else if (it->second)
      sqlite3_bind_text(st, 2, it->second->s.data(), static_cast<int>(it->second->s.size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(st) == SQLITE_DONE;
  }
  if (!ok || !Exec(db_, "COMMIT", error)) {
    std::string ignored;
    Exec(db_, "ROLLBACK", ignored);
    return false;
  }
  unsaved_.clear();
  problem_ = StoreProblem::None;
  return true;
}

bool SqlitePrefs::MakeAgain() {
  // Everything this session holds: the open file (gone from the folder, still
  // readable here) and what it could not write.
  std::map<std::string, SavedRow> rows = ReadableRows(db_);
  for (const auto& [key, value] : unsaved_) {
    if (!value) {
      rows.erase(key);
      continue;
    }
    SavedRow row;
    row.type = value->isInt ? SQLITE_INTEGER : SQLITE_TEXT;
    row.i = value->i;
    row.bytes = value->s;
    rows[key] = std::move(row);
  }
  // The folder may be the one this store holds locked, or a new one.
  std::string error;
  StoreProblem why = StoreProblem::WriteFailed;
  std::unique_ptr<SqlitePrefs> fresh;
  struct stat locked {}, now {};
  if (lockFd_ >= 0 && ::fstat(lockFd_, &locked) == 0 && ::stat(dataDir_.c_str(), &now) == 0 &&
      locked.st_dev == now.st_dev && locked.st_ino == now.st_ino) {
    fresh = OpenLocked(dataDir_, ::fcntl(lockFd_, F_DUPFD_CLOEXEC, 0), error, &why);
  } else {
    fresh = Open(dataDir_, error, &why);
  }
  if (fresh && fresh->Problem() != StoreProblem::None) {
    why = fresh->Problem();
    fresh.reset();
  }
  if (fresh && !WriteRows(fresh->db_, rows, error)) fresh.reset();
  if (!fresh) {
    if (why == StoreProblem::None || why == StoreProblem::NoStore) why = StoreProblem::WriteFailed;
    problem_ = why;
    if (reported_.insert("make again").second)
      Log::Error("Prefs: " + file_.string() + " was deleted while the game ran and cannot be made again (" + error +
                 "); this session's progress is kept in memory");
    return false;
  }
  // This store goes on in the new file; the old one is closed without
  // touching the path, where the new file's log now lies.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  std::swap(db_, fresh->db_);
  std::swap(get_, fresh->get_);
  std::swap(set_, fresh->set_);
  std::swap(has_, fresh->has_);
  std::swap(delete_, fresh->delete_);
  std::swap(version_, fresh->version_);
  std::swap(wal_, fresh->wal_);
  std::swap(lockFd_, fresh->lockFd_);
  std::swap(fileDev_, fresh->fileDev_);
  std::swap(fileIno_, fresh->fileIno_);
  fresh.reset();
  written_.clear();
  unsaved_.clear();
  problem_ = StoreProblem::None;
  Log::Warning("Prefs: " + file_.string() + " was deleted while the game ran; it was made again with the " +
               std::to_string(rows.size()) + " records of this session");
  return true;
}

void SqlitePrefs::SetInt(const std::string& key, int value) { SetValue(key, MemoryPrefs::Value{true, value, {}}); }

void SqlitePrefs::SetString(const std::string& key, const std::string& value) {
  SetValue(key, MemoryPrefs::Value{false, 0, value});
}

bool SqlitePrefs::HasKey(const std::string& key) {
  if (auto it = unsaved_.find(key); it != unsaved_.end()) return it->second.has_value();
  if (!has_) return false;
  StatementUse use{has_};
  BindKey(has_, key);
  const int rc = sqlite3_step(has_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) ReportFailure("read", key, rc);
  return rc == SQLITE_ROW;
}

void SqlitePrefs::DeleteKey(const std::string& key) { SetValue(key, std::nullopt); }

void SqlitePrefs::Flush() {
  if (!wal_ || !Writable()) return;  // every commit already synced (synchronous=FULL)
  // Syncs the log, copies it into the database and syncs that.
  if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr) != SQLITE_OK)
    Log::Error("Prefs: flushing " + file_.string() + " to disk failed: " + std::string(sqlite3_errmsg(db_)));
}

std::unique_ptr<PrefsStore> OpenPrefsStore(const fs::path& dataDir) {
  std::string error;
  StoreProblem problem = StoreProblem::NoStore;
  const std::string file = dataDir.empty() ? std::string(kPrefsFileName) : (dataDir / kPrefsFileName).string();
  if (auto store = SqlitePrefs::Open(dataDir, error, &problem)) {
    if (store->Problem() != StoreProblem::None)
      Log::Error("The preference store " + file + " " + DescribeStoreProblem(store->Problem()) +
                 ": it is read, and this session's changes are kept in memory only");
    return store;
  }
  Log::Error("Cannot use the preference store " + file + " (" + error +
             "); this session runs on fresh in-memory preferences and saves nothing");
  auto memory = std::make_unique<MemoryPrefs>();
  memory->problem = problem == StoreProblem::None ? StoreProblem::NoStore : problem;
  return memory;
}
