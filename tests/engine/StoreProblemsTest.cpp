// The store under trouble: a second process on it, a read-only file or
// folder, a newer format, the file deleted while open, a full disk. The
// player's progress is read wherever it can be, never rewritten on a guess,
// and Problem() says why it is not kept.
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "content/GameScene.h"
#include "content/LevelCatalog.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/SqlitePrefs.h"
#include "engine/Visuals.h"
#include "game/economy/InventoryManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/ScreenBase.h"
#include "game/ui/StoreNotice.h"
#include "game/ui/UiManager.h"
#include "support/RawStoreRead.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace fs = std::filesystem;

namespace {
const char* const kCoins = "ITEM_VALUECOIN";
const char* const kLevel = "CURRENT_LEVEL11111";
const char* const kBest3 = "FINISHED_LEVEL_DATA111113";
const char* const kBest3Value = R"({"level":3,"bestScore":999,"star":3})";

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A player with 302 coins at level 4, a best score on level 3; closed.
void MakePlayerStore(const fs::path& dir) {
  std::string error;
  auto store = SqlitePrefs::Open(dir, error);
  ASSERT_TRUE(store) << error;
  store->SetInt(kCoins, 302);
  store->SetInt(kLevel, 4);
  store->SetString(kBest3, kBest3Value);
}

// What a game started on the store in `dir` shows after a second: the coins,
// the current level and the message on screen ("-" when none).
std::string SeenByAGame(const fs::path& dir) {
  auto previous = Prefs::Use(OpenPrefsStore(dir));
  std::string seen;
  {
    auto game = BuildGameScene(LoadLevelCatalog(DefaultLevelIndexPath()));
    for (int f = 0; f < 60; ++f) game->scene->Tick(1.0f / 60);
    const ConfirmPopup* popup = game->ui->confirmPopup;
    seen = std::to_string(game->inventory->GetItemValue(ITEM_TYPE::COIN)) + " coins, level " +
           std::to_string(game->levels->GetCurrentLevel()) + ", " +
           (popup->sceneObject()->activeInHierarchy() ? popup->textConfirm->text : "-");
  }
  Prefs::Use(std::move(previous));
  return seen;
}

// A process that holds the store open as a running game does, until killed.
class Holder {
 public:
  explicit Holder(const fs::path& dir) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      std::string error;
      auto store = SqlitePrefs::Open(dir, error);
      const char ok = store && store->Problem() == StoreProblem::None ? 'y' : 'n';
      if (::write(ready[1], &ok, 1) != 1) ::_exit(3);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    if (::read(ready[0], &ok, 1) == 1) holding_ = ok == 'y';
    ::close(ready[0]);
  }
  ~Holder() { Kill(); }
  bool holding() const { return holding_; }
  // kill -9: the process gets no chance to let go of anything.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool holding_ = false;
};

TEST(StoreProblems, OneWriterAtATimeAndTheLockDiesWithItsHolder) {
  TempDir tmp;
  const fs::path dir = tmp.path() / "data";
  MakePlayerStore(dir);
  const fs::path file = dir / kPrefsFileName;
  Holder holder(dir);
  ASSERT_TRUE(holder.holding());

  {
    // A second game: the progress is read, nothing is written.
    LogCapture log;
    auto second = OpenPrefsStore(dir);
    EXPECT_EQ(second->Problem(), StoreProblem::InUse);
    EXPECT_EQ(second->GetInt(kCoins, 200), 302);
    EXPECT_EQ(second->GetInt(kLevel, 1), 4);
    second->SetInt(kCoins, 1434);
    second->DeleteKey(kBest3);
    EXPECT_EQ(second->GetInt(kCoins, 0), 1434) << "the session goes on in memory";
    EXPECT_FALSE(second->HasKey(kBest3));
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_NE(log.Lines()[0].text.find("in use"), std::string::npos) << log.Lines()[0].text;
  }
  EXPECT_EQ(RawValue(file, kCoins), "302");
  EXPECT_EQ(RawValue(file, kBest3), kBest3Value);
  EXPECT_EQ(SeenByAGame(dir), "302 coins, level 4, " + StoreNotice::For(StoreProblem::InUse).text);

  // pathpair-tool play, in this process and as a process of its own: one
  // line, exit status 2, nothing played or written.
  const std::string before = ReadBytes(file);
  const ToolRun inProcess = RunToolCaptured({"play", "--levels", "1-1", "--data-dir", dir.string()});
  EXPECT_EQ(inProcess.code, 2);
  EXPECT_EQ(inProcess.out, "");
  EXPECT_EQ(std::count(inProcess.err.begin(), inProcess.err.end(), '\n'), 1) << inProcess.err;
  EXPECT_NE(inProcess.err.find("in use by another game"), std::string::npos) << inProcess.err;
  const auto [code, output] =
      RunCommand(std::string(PATHPAIR_TOOL_PATH) + " play --levels 1-1 --data-dir '" + dir.string() + "'");
  EXPECT_EQ(code, 2) << output;
  EXPECT_NE(output.find("in use by another game"), std::string::npos) << output;
  EXPECT_TRUE(ReadBytes(file) == before);

  holder.Kill();
  std::string error;
  auto after = SqlitePrefs::Open(dir, error);
  ASSERT_TRUE(after) << error;
  EXPECT_EQ(after->Problem(), StoreProblem::None) << "a killed holder leaves no lock behind";
  after->SetInt(kCoins, 1742);
  after.reset();
  EXPECT_EQ(RawValue(file, kCoins), "1742");
}

// Runs `check` in a child process without root's powers (root writes into
// read-only files), so file modes apply; returns what it found wrong.
std::string WithoutRootPowers(const fs::path& tree, const std::function<std::string()>& check) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    std::string failure;
    if (::geteuid() == 0) {
      const uid_t nobody = 65534;
      for (const auto& e : fs::recursive_directory_iterator(tree)) (void)::chown(e.path().c_str(), nobody, nobody);
      (void)::chown(tree.c_str(), nobody, nobody);
      if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
        failure = "cannot drop root: " + std::string(std::strerror(errno));
    }
    if (failure.empty()) failure = check();
    if (!failure.empty() && ::write(out[1], failure.data(), failure.size()) < 0) ::_exit(3);
    ::_exit(0);
  }
  ::close(out[1]);
  std::string failure;
  char buf[512];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) failure.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failure += " (the check did not end normally)";
  return failure;
}

// A store that cannot be written: read (the player's 302 coins and level 4
// are seen, not a new player's), told, and left byte for byte as it was.
TEST(StoreProblems, AStoreThatCannotBeWrittenIsReadAndLeftUntouched) {
  struct Case {
    const char* name;
    StoreProblem problem;
    void (*prepare)(const fs::path& dir);  // run without root's powers
    bool readable;                          // the records can still be read
  };
  const Case cases[] = {
      {"a read-only file", StoreProblem::ReadOnly,
       [](const fs::path& d) { ::chmod((d / kPrefsFileName).c_str(), 0400); }, true},
      {"a read-only folder", StoreProblem::ReadOnly, [](const fs::path& d) { ::chmod(d.c_str(), 0500); }, true},
      {"a newer format", StoreProblem::NewerFormat,
       [](const fs::path& d) {
         sqlite3* raw = nullptr;
         sqlite3_open((d / kPrefsFileName).c_str(), &raw);
         sqlite3_exec(raw, "PRAGMA user_version=2", nullptr, nullptr, nullptr);
         sqlite3_close(raw);
       },
       true},
      {"a newer format that renamed the table", StoreProblem::NewerFormat,
       [](const fs::path& d) {
         sqlite3* raw = nullptr;
         sqlite3_open((d / kPrefsFileName).c_str(), &raw);
         sqlite3_exec(raw, "PRAGMA user_version=2; ALTER TABLE prefs RENAME TO settings", nullptr, nullptr, nullptr);
         sqlite3_close(raw);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    const fs::path dir = tmp.path() / "data";
    MakePlayerStore(dir);
    const std::string failure = WithoutRootPowers(tmp.path(), [&]() -> std::string {
      std::ostringstream bad;
      c.prepare(dir);
      const fs::path file = dir / kPrefsFileName;
      const std::string before = ReadBytes(file);
      {
        LogCapture log;
        auto store = OpenPrefsStore(dir);
        if (store->Problem() != c.problem) bad << "problem " << static_cast<int>(store->Problem()) << "; ";
        if (log.Count(LogLevel::Error) != 1) bad << log.Count(LogLevel::Error) << " error lines; ";
        const int coins = store->GetInt(kCoins, 200), level = store->GetInt(kLevel, 1);
        if (c.readable && (coins != 302 || level != 4 || store->GetString(kBest3, "") != kBest3Value))
          bad << "read " << coins << " coins, level " << level << "; ";
        store->SetInt(kCoins, 1);
        store->SetString("CURRENT_LEVEL_DATA11111", "{}");
        store->DeleteKey(kBest3);
        if (store->GetInt(kCoins, 0) != 1 || store->HasKey(kBest3)) bad << "the session's changes are lost; ";
        store->Flush();
        const ToolRun tool = RunToolCaptured({"play", "--levels", "1-1", "--data-dir", dir.string()});
        if (tool.code != 2 || std::count(tool.err.begin(), tool.err.end(), '\n') != 1)
          bad << "pathpair-tool play: " << tool.code << " " << tool.err << "; ";
      }
      // The game on it: the player's progress on screen, and why it is not kept.
      const std::string seen = SeenByAGame(dir);
      const std::string told = StoreNotice::For(c.problem).text;
      if (seen != (c.readable ? "302 coins, level 4, " : "200 coins, level 1, ") + told) bad << "seen " << seen << "; ";
      if (ReadBytes(file) != before) bad << "the file was written; ";
      sqlite3* raw = nullptr;
      const std::string uri = "file:" + file.string() + "?immutable=1";
      sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(raw, "SELECT group_concat(name) FROM sqlite_master WHERE type='table'", -1, &st, nullptr);
      const std::string tables =
          sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0)
              ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
              : "";
      sqlite3_finalize(st);
      sqlite3_close(raw);
      if (tables != (c.readable ? "prefs" : "settings")) bad << "tables now " << tables << "; ";
      ::chmod(dir.c_str(), 0700);
      return bad.str();
    });
    EXPECT_EQ(failure, "");
  }
}

// Deleted while the game runs (the file with its log, or the whole folder):
// the next write makes the store again, with every record of the session.
TEST(StoreProblems, AStoreDeletedWhileOpenIsMadeAgainInFullAtTheNextWrite) {
  for (const bool wholeFolder : {false, true}) {
    SCOPED_TRACE(wholeFolder ? "the folder" : "the file");
    TempDir tmp;
    const fs::path dir = tmp.path() / "data";
    MakePlayerStore(dir);
    const fs::path file = dir / kPrefsFileName;
    std::string error;
    auto store = SqlitePrefs::Open(dir, error);
    ASSERT_TRUE(store) << error;
    store->SetString("CURRENT_LEVEL_DATA11111", R"({"levelID":4})");
    if (wholeFolder) {
      fs::remove_all(dir);
    } else {
      for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
    }
    LogCapture log;
    store->SetInt("SpinCount", 3);
    EXPECT_EQ(store->Problem(), StoreProblem::None);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    store.reset();
    EXPECT_EQ(RawValue(file, kCoins), "302");
    EXPECT_EQ(RawValue(file, kLevel), "4");
    EXPECT_EQ(RawValue(file, kBest3), kBest3Value);
    EXPECT_EQ(RawValue(file, "CURRENT_LEVEL_DATA11111"), R"({"levelID":4})");
    EXPECT_EQ(RawValue(file, "SpinCount"), "3");
    auto again = SqlitePrefs::Open(dir, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->Problem(), StoreProblem::None) << "the lock went with the store";
  }
}

// --- A disk that fills up: an SQLite file layer over the usual one whose
// writes report a full disk while `g_full` is set.
bool g_full = false;
sqlite3_vfs* g_base = nullptr;

struct FullFile {
  sqlite3_file base;  // first: SQLite sees a FullFile as an sqlite3_file
  sqlite3_file* real;
};
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FullFile*>(f)->real; }

// As a full disk does: what overwrites the file's blocks lands, what would
// grow the file fails.
int FullWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  sqlite3_int64 size = 0;
  if (g_full && (Real(f)->pMethods->xFileSize(Real(f), &size) != SQLITE_OK || offset + amount > size))
    return SQLITE_FULL;
  return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
}

const sqlite3_io_methods* FullMethods(const sqlite3_io_methods* real) {
  static sqlite3_io_methods m;
  m = *real;
  m.xClose = [](sqlite3_file* f) {
    sqlite3_file* r = Real(f);
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    sqlite3_free(r);
    return rc;
  };
  m.xRead = [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), d, n, o); };
  m.xWrite = FullWrite;
  m.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); };
  m.xSync = [](sqlite3_file* f, int fl) { return Real(f)->pMethods->xSync(Real(f), fl); };
  m.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); };
  m.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
  m.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
  m.xCheckReservedLock = [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); };
  m.xFileControl = [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); };
  m.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
  m.xDeviceCharacteristics = [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); };
  m.xShmMap = [](sqlite3_file* f, int i, int s, int e, void volatile** p) {
    return Real(f)->pMethods->xShmMap(Real(f), i, s, e, p);
  };
  m.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), o, n, fl); };
  m.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
  m.xShmUnmap = [](sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); };
  m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); };
  m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); };
  return &m;
}

int FullOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* f = reinterpret_cast<FullFile*>(file);
  f->base.pMethods = nullptr;
  f->real = static_cast<sqlite3_file*>(sqlite3_malloc(g_base->szOsFile));
  std::memset(f->real, 0, static_cast<size_t>(g_base->szOsFile));
  const int rc = g_base->xOpen(g_base, name, f->real, flags, outFlags);
  if (rc != SQLITE_OK || !f->real->pMethods) {
    if (f->real->pMethods) f->real->pMethods->xClose(f->real);
    sqlite3_free(f->real);
    return rc == SQLITE_OK ? SQLITE_CANTOPEN : rc;
  }
  f->base.pMethods = FullMethods(f->real->pMethods);
  return SQLITE_OK;
}

// Makes the full-disk layer SQLite's default while it lives.
class FullDiskLayer {
 public:
  FullDiskLayer() {
    g_base = sqlite3_vfs_find(nullptr);
    vfs_ = *g_base;
    vfs_.zName = "full-disk";
    vfs_.szOsFile = static_cast<int>(sizeof(FullFile));
    vfs_.pNext = nullptr;
    vfs_.xOpen = FullOpen;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FullDiskLayer() {
    g_full = false;
    sqlite3_vfs_unregister(&vfs_);
  }

 private:
  sqlite3_vfs vfs_{};
};

// The session goes on with what it could not write kept in memory, the
// problem is said, and everything lands with the first write once there is
// room again.
TEST(StoreProblems, AFullDiskKeepsTheSessionAndWritesItOnceThereIsRoom) {
  TempDir tmp;
  const fs::path dir = tmp.path() / "data";
  MakePlayerStore(dir);
  const fs::path file = dir / kPrefsFileName;
  FullDiskLayer layer;
  std::string error;
  auto store = SqlitePrefs::Open(dir, error);
  ASSERT_TRUE(store) << error;
  LogCapture log;
  g_full = true;
  store->SetInt(kCoins, 340);
  store->SetString("CURRENT_LEVEL_DATA11111", R"({"levelID":4})");
  store->DeleteKey(kBest3);
  EXPECT_EQ(store->Problem(), StoreProblem::DiskFull);
  EXPECT_EQ(store->GetInt(kCoins, 0), 340);
  EXPECT_EQ(store->GetString("CURRENT_LEVEL_DATA11111", ""), R"({"levelID":4})");
  EXPECT_FALSE(store->HasKey(kBest3));
  EXPECT_EQ(log.Count(LogLevel::Error), 2u) << "one line for the writes, one for the delete";
  g_full = false;
  store->SetInt(kLevel, 5);
  EXPECT_EQ(store->Problem(), StoreProblem::None);
  store.reset();
  EXPECT_EQ(RawValue(file, kCoins), "340");
  EXPECT_EQ(RawValue(file, kLevel), "5");
  EXPECT_EQ(RawValue(file, "CURRENT_LEVEL_DATA11111"), R"({"levelID":4})");
  EXPECT_EQ(RawValue(file, kBest3), std::nullopt);

  // pathpair-tool play stops at the first write that does not land, rather
  // than report progress it no longer keeps.
  g_full = true;
  const ToolRun tool = RunToolCaptured({"play", "--levels", "1-2", "--data-dir", dir.string()});
  g_full = false;
  EXPECT_EQ(tool.code, 1);
  EXPECT_NE(tool.err.find("the disk is full; the run stops at level 1"), std::string::npos) << tool.err;
  EXPECT_EQ(tool.out.find("level 1: win"), std::string::npos) << tool.out;
  EXPECT_EQ(RawValue(file, kCoins), "340");
}
}  // namespace
