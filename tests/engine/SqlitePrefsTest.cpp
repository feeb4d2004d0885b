#include "engine/SqlitePrefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <thread>

#include "engine/Log.h"
#include "support/RawStoreRead.h"

namespace fs = std::filesystem;

namespace {

class TempDir {
 public:
  TempDir() {
    std::string templ = (fs::temp_directory_path() / "pathpair-prefs-XXXXXX").string();
    path_ = ::mkdtemp(templ.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::unique_ptr<SqlitePrefs> MustOpen(const fs::path& dir) {
  std::string error;
  auto store = SqlitePrefs::Open(dir, error);
  EXPECT_NE(store, nullptr) << error;
  return store;
}

unsigned Mode(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 0777;
}

// The first column of the first row `sql` gives on the database file at
// `uri` (read only), or -1 when there is none.
int RawInt(const std::string& uri, const char* sql) {
  sqlite3* raw = nullptr;
  int value = -1;
  if (sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(raw, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      value = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(raw);
  return value;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class SqlitePrefsTest : public ::testing::Test {
 protected:
  TempDir tmp;
  fs::path dir = tmp.path() / "data";
};

TEST_F(SqlitePrefsTest, IntValuesRoundTrip) {
  auto store = MustOpen(dir);
  for (int v : {0, 1, -1, 42, INT_MAX, INT_MIN}) {
    store->SetInt("k", v);
    EXPECT_EQ(store->GetInt("k", 7), v);
  }
}

TEST_F(SqlitePrefsTest, TextValuesRoundTrip) {
  auto store = MustOpen(dir);
  const std::string values[] = {"", "plain", "{\"level\":3,\"bestScore\":150,\"star\":3}", "caf\xc3\xa9",
                                std::string("nul\0inside", 10), std::string(100000, 'x')};
  for (const std::string& v : values) {
    store->SetString("k", v);
    EXPECT_EQ(store->GetString("k", "default"), v);
  }
}

// A store whose file keeps its text in UTF-16 (another program, or a later
// version, made it so): every text reads back as the UTF-8 it was written as.
void MakeEmptyStore(const fs::path& dir, const char* encoding) {
  fs::create_directories(dir);
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open((dir / kPrefsFileName).c_str(), &raw), SQLITE_OK);
  const std::string sql = std::string("PRAGMA encoding='") + encoding +
                          "'; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
  EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
}

TEST_F(SqlitePrefsTest, TextOfAUtf16StoreReadsAsWritten) {
  const std::pair<std::string, std::string> records[] = {
      {"FINISHED_LEVEL_DATA111113", R"({"level":3,"bestScore":999,"star":3})"},
      {"CURRENT_LEVEL_DATA11111", R"({"gravity":0,"width":3,"height":3,"listNode":[]})"},
      {"caf\xc3\xa9 \xf0\x9f\x8d\x92", "\xe2\x82\xac 5"},
      {"empty", ""},
  };
  for (const char* encoding : {"UTF-16le", "UTF-16be"}) {
    SCOPED_TRACE(encoding);
    TempDir t;
    const fs::path d = t.path() / "data";
    MakeEmptyStore(d, encoding);
    {
      auto store = MustOpen(d);
      for (const auto& [key, value] : records) store->SetString(key, value);
      store->SetInt("CURRENT_LEVEL11111", 4);
    }
    auto store = MustOpen(d);
    for (const auto& [key, value] : records) EXPECT_EQ(store->GetString(key, "missing"), value) << key;
    EXPECT_EQ(store->GetInt("CURRENT_LEVEL11111", 1), 4);
  }
}

TEST_F(SqlitePrefsTest, ValueKeepsItsKind) {
  auto store = MustOpen(dir);
  store->SetString("text", "12");
  store->SetInt("int", 12);
  EXPECT_EQ(store->GetInt("text", -5), -5);
  EXPECT_EQ(store->GetString("int", "none"), "none");
  // Overwriting with the other kind changes the kind.
  store->SetInt("text", 3);
  EXPECT_EQ(store->GetInt("text", -5), 3);
  EXPECT_EQ(store->GetString("text", "none"), "none");
}

TEST_F(SqlitePrefsTest, HasAndDeleteKey) {
  auto store = MustOpen(dir);
  EXPECT_FALSE(store->HasKey("k"));
  EXPECT_EQ(store->GetInt("k", 9), 9);
  store->SetString("k", "");
  EXPECT_TRUE(store->HasKey("k"));  // an empty text is still a value
  store->DeleteKey("k");
  EXPECT_FALSE(store->HasKey("k"));
  EXPECT_EQ(store->GetString("k", "gone"), "gone");
  store->DeleteKey("never-there");  // no error
}

TEST_F(SqlitePrefsTest, ValuesSurviveReopen) {
  {
    auto store = MustOpen(dir);
    store->SetInt("CURRENT_LEVEL11111", 12);
    store->SetString("CURRENT_LEVEL_DATA11111", "{\"gravity\":3}");
    store->SetInt("deleted", 1);
    store->DeleteKey("deleted");
  }
  auto store = MustOpen(dir);
  EXPECT_EQ(store->GetInt("CURRENT_LEVEL11111", 1), 12);
  EXPECT_EQ(store->GetString("CURRENT_LEVEL_DATA11111", ""), "{\"gravity\":3}");
  EXPECT_FALSE(store->HasKey("deleted"));
}

// Every write is committed by itself: a process killed right after a write,
// with no close and no flush, keeps it.
TEST_F(SqlitePrefsTest, KilledProcessKeepsEveryWrite) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto store = SqlitePrefs::Open(dir, error);
    if (!store) ::_exit(2);
    for (int i = 0; i < 50; ++i) store->SetInt("key" + std::to_string(i), i);
    store->SetString("last", "written");
    ::raise(SIGKILL);
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
  auto store = MustOpen(dir);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(store->GetInt("key" + std::to_string(i), -1), i);
  EXPECT_EQ(store->GetString("last", ""), "written");
}

// A write that meets another connection's short write lock (another
// program's, or a checkpoint's) waits for it and then goes through.
TEST_F(SqlitePrefsTest, AWriteWaitsForAnotherConnectionsShortLock) {
  auto store = MustOpen(dir);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir / kPrefsFileName).c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('other', 1)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  std::thread holder([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  LogCapture log;
  store->SetInt("mine", 2);  // meets the lock, which is released 150 ms later
  holder.join();
  sqlite3_close(other);
  EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
  EXPECT_EQ(store->GetInt("mine", 0), 2);
  EXPECT_EQ(store->GetInt("other", 0), 1);
}

// Flush moves the writes into the database file itself (not only the log).
TEST_F(SqlitePrefsTest, FlushWritesIntoTheDatabaseFile) {
  auto store = MustOpen(dir);
  store->SetInt("sountsetting", 0);
  store->Flush();
  const std::string uri = "file:" + (dir / kPrefsFileName).string() + "?immutable=1";
  EXPECT_EQ(RawInt(uri, "SELECT value FROM prefs WHERE key='sountsetting'"), 0);
}

TEST_F(SqlitePrefsTest, NewDirectoryAndFilesAreOwnerOnly) {
  const mode_t oldMask = ::umask(0);  // the modes must not depend on the umask
  const fs::path nested = dir / "deeper";
  {
    auto store = MustOpen(nested);
    store->SetInt("k", 1);
    EXPECT_EQ(Mode(dir), 0700u);
    EXPECT_EQ(Mode(nested), 0700u);
    EXPECT_EQ(Mode(nested / kPrefsFileName), 0600u);
    const fs::path wal = nested / (std::string(kPrefsFileName) + "-wal");
    ASSERT_TRUE(fs::exists(wal));
    EXPECT_EQ(Mode(wal), 0600u);
  }
  ::umask(oldMask);
}

TEST_F(SqlitePrefsTest, ExistingParentKeepsItsPermissions) {
  fs::create_directory(dir);
  fs::permissions(dir, fs::perms(0755));
  auto store = MustOpen(dir / "pathpair");
  EXPECT_EQ(Mode(dir), 0755u);
  EXPECT_EQ(Mode(dir / "pathpair"), 0700u);
}

// Keys and values go in as bound parameters: quotes, semicolons and SQL are
// stored as the literal text and harm nothing else.
TEST_F(SqlitePrefsTest, HostileKeysAreStoredLiterally) {
  auto store = MustOpen(dir);
  store->SetInt("plain", 5);
  const std::string keys[] = {"'",
                              "\"",
                              "a'b\"c",
                              "x'); DROP TABLE prefs; --",
                              "k; DELETE FROM prefs;",
                              "%",
                              "_",
                              "?1",
                              "",
                              std::string("nul\0key", 7)};
  int i = 0;
  for (const std::string& key : keys) {
    store->SetString(key, key + "'; --");
    store->SetInt(key + "#int", ++i);
  }
  i = 0;
  for (const std::string& key : keys) {
    EXPECT_TRUE(store->HasKey(key)) << key;
    EXPECT_EQ(store->GetString(key, "missing"), key + "'; --") << key;
    EXPECT_EQ(store->GetInt(key + "#int", 0), ++i) << key;
  }
  EXPECT_EQ(store->GetInt("plain", 0), 5);
  EXPECT_FALSE(store->HasKey("a"));  // no pattern matching on '%' or '_'
  store->DeleteKey("%");
  EXPECT_FALSE(store->HasKey("%"));
  EXPECT_TRUE(store->HasKey("_"));
}

TEST_F(SqlitePrefsTest, GarbageFileIsLeftAloneAndTheGameRunsInMemory) {
  fs::create_directory(dir);
  const fs::path file = dir / kPrefsFileName;
  const std::string garbage = "this is not a database, just some bytes\n" + std::string(5000, '\x7f');
  { std::ofstream(file, std::ios::binary) << garbage; }

  LogCapture log;
  std::unique_ptr<PrefsStore> store = OpenPrefsStore(dir);
  ASSERT_NE(store, nullptr);
  EXPECT_NE(dynamic_cast<MemoryPrefs*>(store.get()), nullptr);
  ASSERT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_NE(log.Lines()[0].text.find(file.string()), std::string::npos) << log.Lines()[0].text;

  store->SetInt("k", 4);
  EXPECT_EQ(store->GetInt("k", 0), 4);
  store.reset();
  EXPECT_EQ(ReadFile(file), garbage);
  EXPECT_FALSE(fs::exists(dir / (std::string(kPrefsFileName) + "-wal")));
  EXPECT_FALSE(fs::exists(dir / (std::string(kPrefsFileName) + "-journal")));
}

TEST_F(SqlitePrefsTest, UnusableLocationsFallBackWithOneErrorLine) {
  struct Case {
    const char* name;
    void (*prepare)(const fs::path& dir);
  };
  const Case cases[] = {
      {"data dir is a file", [](const fs::path& d) { std::ofstream(d) << "x"; }},
      {"store file is a directory", [](const fs::path& d) { fs::create_directories(d / kPrefsFileName); }},
      {"a foreign prefs table",
       [](const fs::path& d) {
         fs::create_directory(d);
         sqlite3* raw = nullptr;
         sqlite3_open((d / kPrefsFileName).c_str(), &raw);
         sqlite3_exec(raw, "CREATE TABLE prefs(name TEXT, data BLOB)", nullptr, nullptr, nullptr);
         sqlite3_close(raw);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    const fs::path d = t.path() / "data";
    c.prepare(d);
    LogCapture log;
    auto store = OpenPrefsStore(d);
    EXPECT_NE(dynamic_cast<MemoryPrefs*>(store.get()), nullptr);
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_NE(log.Lines()[0].text.find((d / kPrefsFileName).string()), std::string::npos) << log.Lines()[0].text;
  }
}

TEST_F(SqlitePrefsTest, OpenPrefsStoreUsesTheDatabase) {
  LogCapture log;
  { OpenPrefsStore(dir)->SetInt("SpinCount", 3); }
  auto store = OpenPrefsStore(dir);
  EXPECT_NE(dynamic_cast<SqlitePrefs*>(store.get()), nullptr);
  EXPECT_EQ(store->GetInt("SpinCount", 0), 3);
  EXPECT_EQ(log.Lines().size(), 0u);
}

// A store of many records spread over several pages, closed cleanly (every
// commit folded into the file).
std::map<std::string, std::string> WriteManyRecords(const fs::path& dir, const char* encoding = nullptr) {
  std::map<std::string, std::string> records;
  if (encoding) MakeEmptyStore(dir, encoding);
  auto store = MustOpen(dir);
  for (int level = 1; level <= 300; ++level) {
    const std::string key = "FINISHED_LEVEL_DATA11111" + std::to_string(level);
    const std::string value = R"({"level":)" + std::to_string(level) + R"(,"bestScore":)" +
                              std::to_string(level * 7) + R"(,"star":)" + std::to_string(level % 4) + "}";
    store->SetString(key, value);
    records[key] = value;
  }
  return records;
}

std::string QuickCheck(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    verdict = "unreadable";
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return verdict;
}

// How many of `keys` the file still gives.
size_t CountReadable(const fs::path& file, const std::map<std::string, std::string>& keys) {
  sqlite3* db = nullptr;
  size_t n = 0;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key=?1", -1, &st, nullptr) == SQLITE_OK)
      for (const auto& kv : keys) {
        sqlite3_bind_text(st, 1, kv.first.c_str(), -1, SQLITE_TRANSIENT);
        n += sqlite3_step(st) == SQLITE_ROW;
        sqlite3_reset(st);
      }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return n;
}

// Flips the first bit, in the page headers and cell pointers of the pages
// after the first, that SQLite's quick check notices and that leaves most
// records readable (a leaf page, not the root): one real bit of damage
// inside a page. Returns the damaged bytes.
std::string FlipADamagingBit(const fs::path& file, const fs::path& scratch,
                             const std::map<std::string, std::string>& records) {
  const std::string good = ReadFile(file);
  const size_t page = 4096;
  for (size_t p = 1; p * page < good.size(); ++p)
    for (size_t at = p * page; at < p * page + 24; ++at)
      for (int bit = 0; bit < 8; ++bit) {
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ (1 << bit));
        { std::ofstream(scratch, std::ios::binary | std::ios::trunc) << bad; }
        if (QuickCheck(scratch) == "ok") continue;
        const size_t readable = CountReadable(scratch, records);
        if (readable <= records.size() / 2 || readable == records.size()) continue;
        { std::ofstream(file, std::ios::binary | std::ios::trunc) << bad; }
        return bad;
      }
  ADD_FAILURE() << "no bit flip damages the store";
  return good;
}

std::vector<fs::path> DamagedCopies(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(std::string(kPrefsFileName) + ".damaged-", 0) == 0 && name.find("-wal") == std::string::npos)
      found.push_back(e.path());
  }
  return found;
}

// In either text encoding: the salvage reads text as text.
TEST_F(SqlitePrefsTest, ADamagedStoreIsMovedAsideAndWhatCanBeReadIsCopied) {
  for (const char* encoding : {"UTF-8", "UTF-16le"}) {
    SCOPED_TRACE(encoding);
    TempDir t;
    const fs::path& tmpPath = t.path();
    const fs::path dir = tmpPath / "data";
    const auto records = WriteManyRecords(dir, encoding);
    const fs::path file = dir / kPrefsFileName;
    ASSERT_EQ(QuickCheck(file), "ok");
    const std::string damaged = FlipADamagingBit(file, tmpPath / "scratch.sqlite", records);
    // What the damaged file can still give, key by key.
    std::map<std::string, std::string> readable;
    for (const auto& [key, value] : records)
      if (auto v = RawValue(tmpPath / "scratch.sqlite", key)) readable[key] = *v;

    LogCapture log;
    auto store = OpenPrefsStore(dir);
    ASSERT_NE(dynamic_cast<SqlitePrefs*>(store.get()), nullptr) << "a fresh store on disk, not memory";
    const auto copies = DamagedCopies(dir);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(ReadFile(copies[0]) == damaged) << "the damaged file is moved aside untouched";
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find(file.string() + " is damaged"), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find(copies[0].string()), std::string::npos) << log.Lines()[0].text;
    EXPECT_EQ(log.Lines()[0].text.find('\n'), std::string::npos) << "one line";

    for (const auto& [key, value] : readable) EXPECT_EQ(store->GetString(key, "lost"), value) << key;
    size_t kept = 0;
    for (const auto& [key, value] : records) kept += store->GetString(key, "") == value;
    EXPECT_GE(kept, readable.size());
    EXPECT_GT(kept, records.size() / 2) << "one bad page loses only its own records";

    // The game goes on on the fresh store; the damaged one is never written.
    store->SetInt("CURRENT_LEVEL11111", 12);
    store.reset();
    EXPECT_TRUE(ReadFile(copies[0]) == damaged);
    EXPECT_EQ(QuickCheck(file), "ok");
    log.Clear();
    auto again = OpenPrefsStore(dir);
    EXPECT_EQ(again->GetInt("CURRENT_LEVEL11111", 0), 12);
    EXPECT_TRUE(log.Lines().empty()) << "the fresh store is sound";
    EXPECT_EQ(DamagedCopies(dir).size(), 1u);
  }
}

// Damage that appears while the store is open: found by a read, logged once
// however often it is met, and nothing is written into the file after.
TEST_F(SqlitePrefsTest, DamageFoundWhileOpenIsLoggedOnceAndStopsEveryWrite) {
  const auto records = WriteManyRecords(dir);
  const fs::path file = dir / kPrefsFileName;
  auto store = MustOpen(dir);
  FlipADamagingBit(file, tmp.path() / "scratch.sqlite", records);
  {
    // Another writer: the open store drops its cached pages and reads the file again.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    sqlite3_exec(other, "PRAGMA user_version=1", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  }
  store->Flush();
  const std::string before = ReadFile(file);
  const std::string walBefore = ReadFile(file.string() + "-wal");

  LogCapture log;
  for (int pass = 0; pass < 3; ++pass)
    for (const auto& [key, value] : records) store->GetString(key, "");
  ASSERT_TRUE(store->Damaged()) << "no read met the damage";
  EXPECT_EQ(log.Lines().size(), 1u);
  store->SetString("CURRENT_LEVEL_DATA11111", "{}");
  store->SetInt("CURRENT_LEVEL11111", 4);
  store->DeleteKey("FINISHED_LEVEL_DATA111111");
  EXPECT_EQ(store->GetString("CURRENT_LEVEL_DATA11111", ""), "{}") << "the session keeps its changes in memory";
  EXPECT_EQ(store->GetInt("CURRENT_LEVEL11111", 0), 4);
  EXPECT_FALSE(store->HasKey("FINISHED_LEVEL_DATA111111"));
  store->Flush();
  store.reset();
  EXPECT_TRUE(ReadFile(file) == before) << "nothing is written into a store known to be damaged";
  EXPECT_TRUE(ReadFile(file.string() + "-wal") == walBefore);
  EXPECT_EQ(log.Lines().size(), 1u);
}

class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvGuard() { Set(old_); }
  void Set(const std::optional<std::string>& v) {
    if (v)
      ::setenv(name_, v->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ResolveDataDir, OverrideThenXdgThenHome) {
  struct Case {
    std::optional<std::string> override_, xdg, home;
    std::string expected;
  };
  const Case cases[] = {
      {"/tmp/mine", "/xdg", "/home/p", "/tmp/mine"},
      {"relative/dir", std::nullopt, "/home/p", "relative/dir"},
      {std::nullopt, "/xdg", "/home/p", "/xdg/pathpair"},
      {std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/pathpair"},
      {std::nullopt, "", "/home/p", "/home/p/.local/share/pathpair"},
      {std::nullopt, "relative", "/home/p", "/home/p/.local/share/pathpair"},  // not absolute: ignored
  };
  EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
  for (const Case& c : cases) {
    xdg.Set(c.xdg);
    home.Set(c.home);
    EXPECT_EQ(ResolveDataDir(c.override_), fs::path(c.expected)) << c.expected;
  }
}

}  // namespace

namespace {
// A store closed cleanly, then given commits that only its log holds (the
// writer closes without folding them in), then one bit of damage in the
// file that the log does not cover.
struct DamagedWithLog {
  std::map<std::string, std::string> records;  // in the file
  std::map<std::string, std::string> logOnly;  // only in the log
  std::string file, log;                       // their bytes once damaged
};

DamagedWithLog DamageAStoreWhoseLogHoldsCommits(const fs::path& dir, const fs::path& scratch) {
  DamagedWithLog d;
  d.records = WriteManyRecords(dir);
  const fs::path file = dir / kPrefsFileName;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  for (int i = 1; i <= 3; ++i) {
    const std::string key = "WAL_ONLY_" + std::to_string(i), value = "commit " + std::to_string(i);
    const std::string sql = "INSERT OR REPLACE INTO prefs(key, value) VALUES('" + key + "', '" + value + "')";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    d.logOnly[key] = value;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db);
  d.log = ReadFile(file.string() + "-wal");
  EXPECT_FALSE(d.log.empty()) << "the commits stay in the log";
  // The damage must show through the log: try each flip on a copy of both.
  const std::string good = ReadFile(file);
  for (size_t p = 1; p * 4096 < good.size(); ++p)
    for (size_t at = p * 4096; at < p * 4096 + 24; ++at)
      for (int bit = 0; bit < 8; ++bit) {
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ (1 << bit));
        { std::ofstream(scratch, std::ios::binary | std::ios::trunc) << bad; }
        { std::ofstream(scratch.string() + "-wal", std::ios::binary | std::ios::trunc) << d.log; }
        fs::remove(scratch.string() + "-shm");
        const bool damaged = QuickCheck(scratch) != "ok";
        const bool logReadable = CountReadable(scratch, d.logOnly) == d.logOnly.size();
        const size_t readable = CountReadable(scratch, d.records);
        if (!damaged || !logReadable || readable <= d.records.size() / 2) continue;
        { std::ofstream(file, std::ios::binary | std::ios::trunc) << bad; }
        fs::remove(file.string() + "-shm");
        d.file = bad;
        return d;
      }
  ADD_FAILURE() << "no bit flip damages the store";
  return d;
}
}  // namespace

// The damaged file goes aside with its log, neither of them changed: the
// commits only the log holds are not lost with it.
TEST_F(SqlitePrefsTest, AStoreDamagedWhileItsLogHoldsCommitsGoesAsideWithItsLog) {
  const DamagedWithLog d = DamageAStoreWhoseLogHoldsCommits(dir, tmp.path() / "scratch.sqlite");
  ASSERT_FALSE(d.file.empty());
  LogCapture log;
  auto store = OpenPrefsStore(dir);
  ASSERT_NE(dynamic_cast<SqlitePrefs*>(store.get()), nullptr);
  const auto copies = DamagedCopies(dir);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(ReadFile(copies[0]) == d.file) << "the file keeps its bytes";
  ASSERT_TRUE(fs::exists(copies[0].string() + "-wal")) << "its log goes with it, under SQLite's name for it";
  EXPECT_TRUE(ReadFile(copies[0].string() + "-wal") == d.log) << "the log keeps its bytes";
  for (const auto& [key, value] : d.logOnly) EXPECT_EQ(store->GetString(key, "lost"), value) << key;
}

// Opened on its own later (to look into it, or to recover more by hand),
// the copy still gives the commits that were only in its log.
TEST_F(SqlitePrefsTest, TheCopyMovedAsideStillGivesTheCommitsOnlyItsLogHeld) {
  const DamagedWithLog d = DamageAStoreWhoseLogHoldsCommits(dir, tmp.path() / "scratch.sqlite");
  ASSERT_FALSE(d.file.empty());
  LogCapture log;
  { OpenPrefsStore(dir)->SetInt("CURRENT_LEVEL11111", 4); }
  const auto copies = DamagedCopies(dir);
  ASSERT_EQ(copies.size(), 1u);
  const fs::path alone = tmp.path() / "alone";
  fs::create_directories(alone);
  fs::copy_file(copies[0], alone / "copy.sqlite");
  if (fs::exists(copies[0].string() + "-wal")) fs::copy_file(copies[0].string() + "-wal", alone / "copy.sqlite-wal");
  for (const auto& [key, value] : d.logOnly) EXPECT_EQ(RawValue(alone / "copy.sqlite", key), value) << key;
  // And in place, beside the fresh store.
  for (const auto& [key, value] : d.logOnly) EXPECT_EQ(RawValue(copies[0], key), value) << key;
}

// A damaged page in the middle stops a read in key order there; the records
// after it, read from the other end, still reach the fresh store.
TEST_F(SqlitePrefsTest, RecordsAfterADamagedMiddlePageReachTheFreshStore) {
  const auto records = WriteManyRecords(dir);
  const fs::path file = dir / kPrefsFileName;
  const fs::path scratch = tmp.path() / "scratch.sqlite";
  const std::string good = ReadFile(file);
  // The first flip whose ordered read stops before records that can still
  // be read one by one.
  std::map<std::string, std::string> after;
  for (size_t p = 1; after.empty() && p * 4096 < good.size(); ++p)
    for (size_t at = p * 4096; after.empty() && at < p * 4096 + 24; ++at)
      for (int bit = 0; after.empty() && bit < 8; ++bit) {
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ (1 << bit));
        { std::ofstream(scratch, std::ios::binary | std::ios::trunc) << bad; }
        if (QuickCheck(scratch) == "ok") continue;
        std::string last;
        bool stopped = false;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(scratch.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
          sqlite3_stmt* st = nullptr;
          if (sqlite3_prepare_v2(db, "SELECT key FROM prefs ORDER BY key", -1, &st, nullptr) == SQLITE_OK) {
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) last = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            stopped = rc != SQLITE_DONE;
          }
          sqlite3_finalize(st);
        }
        sqlite3_close(db);
        if (!stopped || last.empty()) continue;
        for (const auto& [key, value] : records)
          if (key > last)
            if (auto v = RawValue(scratch, key); v && *v == value) after[key] = value;
        if (after.size() < 10) {
          after.clear();
          continue;
        }
        { std::ofstream(file, std::ios::binary | std::ios::trunc) << bad; }
      }
  ASSERT_FALSE(after.empty()) << "no bit flip stops the ordered read in the middle";
  LogCapture log;
  auto store = OpenPrefsStore(dir);
  ASSERT_EQ(DamagedCopies(dir).size(), 1u);
  for (const auto& [key, value] : after) EXPECT_EQ(store->GetString(key, "lost"), value) << key;
}

// The level in progress is saved after every move, often unchanged: the same
// value again writes nothing, and every other change still lands, also after
// another connection changed the value meanwhile.
TEST_F(SqlitePrefsTest, AnUnchangedValueIsNotWrittenAgainAndEveryChangeIs) {
  auto store = MustOpen(dir);
  const std::string board(20000, 'b');
  store->SetString("board", board);
  const fs::path wal = dir / (std::string(kPrefsFileName) + "-wal");
  ASSERT_TRUE(fs::exists(wal));
  const auto walSize = fs::file_size(wal);
  for (int i = 0; i < 10; ++i) store->SetString("board", board);
  EXPECT_EQ(fs::file_size(wal), walSize) << "the unchanged value was written again";

  store->SetString("board", "second");
  store->SetString("board", board);  // back to the first value: a change
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir / kPrefsFileName).c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "UPDATE prefs SET value='theirs' WHERE key='board'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(other);
  store->SetString("board", board);  // what this store last wrote, but no longer what the file holds
  store->SetInt("n", 1);
  store->SetInt("n", 1);
  store->DeleteKey("n");
  store->SetInt("n", 1);  // the same value after a delete is written
  store.reset();
  auto reopened = MustOpen(dir);
  EXPECT_EQ(reopened->GetString("board", ""), board);
  EXPECT_EQ(reopened->GetInt("n", 0), 1);
}

// A new store takes 1 KB pages, and a long value rewritten at the same size
// (the level in progress, at each move) costs the log only the pages whose
// bytes changed, not the whole value with the pages around it.
TEST_F(SqlitePrefsTest, AValueRewrittenAtItsSizeWritesOnlyThePagesThatChanged) {
  auto store = MustOpen(dir);
  std::string record(12 * 1024, 'x');
  store->SetString("record", record);
  const fs::path wal = dir / (std::string(kPrefsFileName) + "-wal");
  auto logGrowth = [&](const std::string& value) {
    const auto before = fs::file_size(wal);
    store->SetString("record", value);
    return fs::file_size(wal) - before;
  };
  constexpr uintmax_t kFrame = 1024 + 24;  // a page in the log, with its header
  record[record.size() - 10] = 'y';
  EXPECT_LE(logGrowth(record), 2 * kFrame) << "one changed byte rewrote more than its page";
  record[100] = 'y';
  record[6000] = 'y';
  EXPECT_LE(logGrowth(record), 3 * kFrame);
  const uintmax_t resized = logGrowth(record + "z");
  EXPECT_GE(resized, 12 * kFrame) << "the comparison above would not show a full rewrite";
  EXPECT_EQ(store->GetString("record", ""), record + "z");
  EXPECT_EQ(RawInt((dir / kPrefsFileName).string(), "PRAGMA page_size"), 1024);
}

// A store made with another page size (every store before 1 KB pages) keeps
// it, and reads and writes as before.
TEST_F(SqlitePrefsTest, AnOlderStoreKeepsItsPageSize) {
  fs::create_directories(dir);
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir / kPrefsFileName).c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "PRAGMA page_size=4096; PRAGMA journal_mode=WAL;"
                           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                           "INSERT INTO prefs VALUES('coins', 302);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
  }
  {
    auto store = MustOpen(dir);
    EXPECT_EQ(store->GetInt("coins", 0), 302);
    store->SetString("record", std::string(9000, 'r'));
  }
  auto store = MustOpen(dir);
  EXPECT_EQ(store->GetString("record", ""), std::string(9000, 'r'));
  EXPECT_EQ(RawInt((dir / kPrefsFileName).string(), "PRAGMA page_size"), 4096);
}
