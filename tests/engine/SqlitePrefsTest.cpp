#include "engine/SqlitePrefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/Log.h"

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

// Flush moves the writes into the database file itself (not only the log).
TEST_F(SqlitePrefsTest, FlushWritesIntoTheDatabaseFile) {
  auto store = MustOpen(dir);
  store->SetInt("sountsetting", 0);
  store->Flush();
  const std::string uri = "file:" + (dir / kPrefsFileName).string() + "?immutable=1";
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT value FROM prefs WHERE key='sountsetting'", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 0);
  sqlite3_finalize(st);
  sqlite3_close(raw);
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
