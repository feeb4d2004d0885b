// Item counts read back from a damaged store.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "content/GameScene.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/SqlitePrefs.h"
#include "game/economy/InventoryManager.h"
#include "game/ui/UiManager.h"
#include "support/TempDir.h"

namespace {
// A count that is no whole number an int holds is reset with a warning, not
// silently, and repaired in the store.
TEST(StoredCounts, ADamagedItemCountIsResetWithAWarning) {
  const char* damaged[] = {"'250'", "12.5", "NULL", "4294967308", "x'00'"};
  for (const char* value : damaged) {
    SCOPED_TRACE(value);
    TempDir dir;
    {
      std::string error;
      ASSERT_TRUE(SqlitePrefs::Open(dir.path(), error)) << error;
    }
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / kPrefsFileName).c_str(), &raw), SQLITE_OK);
    const std::string sql = std::string("INSERT INTO prefs VALUES('ITEM_VALUECOIN', ") + value + ")";
    ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);

    auto before = Prefs::Use(OpenPrefsStore(dir.path()));
    {
      LogCapture log;
      auto game = BuildGameScene({});
      const InventoryItemData* coin = game->inventory->GetInventoryData(ITEM_TYPE::COIN);
      ASSERT_NE(coin, nullptr);
      EXPECT_EQ(game->inventory->GetItemValue(ITEM_TYPE::COIN), coin->InitValue);
      EXPECT_TRUE(log.Has(LogLevel::Warning, "The count of COIN under \"ITEM_VALUECOIN\" is not a whole number; reset to " +
                                                 std::to_string(coin->InitValue)));
      EXPECT_EQ(Prefs::GetInt("ITEM_VALUECOIN", -1), coin->InitValue);
    }
    Prefs::Use(std::move(before));
  }
}
}  // namespace
