/*
 * Checks that a key in the in-memory preferences holds one typed value, and a read as another type
 * gives the default.
 */
#include <gtest/gtest.h>

#include "engine/Prefs.h"

TEST(MemoryPrefsTest, DefaultsTypesAndDeletion) {
  MemoryPrefs p;
  EXPECT_EQ(p.GetInt("a", 5), 5);
  p.SetInt("a", 3);
  EXPECT_EQ(p.GetInt("a", 5), 3);
  EXPECT_EQ(p.GetString("a", "x"), "x") << "an int is not read as text";
  p.SetString("a", "t");
  EXPECT_EQ(p.GetInt("a", 9), 9);
  EXPECT_TRUE(p.HasKey("a"));
  p.DeleteKey("a");
  EXPECT_FALSE(p.HasKey("a"));
}
