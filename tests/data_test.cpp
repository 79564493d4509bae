/*
 * Checks the game's tables after CreateGameData: arena layout 0 cell by cell and its left-right
 * mirroring, the solid count of the other layouts, the name table's order and letters, the zeroed
 * start-up state, and the errors raised for indexes outside an array.
 */
#include "frame/data.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class DataTest : public ::testing::Test {
 protected:
  // Range errors are switched to throwing before the data is rebuilt, so each test starts from
  // freshly created tables and out-of-range access can be caught.
  void SetUp() override {
    ArrayRangeThrows = true;
    ResetGameData();
    CreateGameData();
  }
};

TEST_F(DataTest, ArenaLayoutZeroHasBorderAndPlatformsAndIsMirrored) {
  const char* rows[13] = {"XXXXXXXXXXXXXXXXXXXX", "X..................X", "X..................X",
                          "X..................X", "XXXX............XXXX", "X..X...X....X...X..X",
                          "X..XX..X....X..XX..X", "X.......XXXX.......X", "X..................X",
                          "X....X........X....X", "X...XX...XX...XX...X", "X........XX........X",
                          "XXXXXXXXXXXXXXXXXXXX"};
  int solid = 0;
  for (int r = 0; r < 13; ++r) {
    for (int c = 0; c < 20; ++c) {
      EXPECT_EQ(Arena(0, c, r), rows[r][c] == 'X' ? 1 : 0) << "column " << c << " row " << r;
      // Column c mirrors column 19 - c.
      EXPECT_EQ(Arena(0, c, r), Arena(0, 19 - c, r));
      solid += Arena(0, c, r) == 1;
    }
  }
  EXPECT_EQ(solid, 92);
  for (int layout = 1; layout < 5; ++layout) {
    int border = 0;
    for (int r = 0; r < 13; ++r) {
      for (int c = 0; c < 20; ++c) border += Arena(layout, c, r) == 1;
    }
    // 62 is the number of cells in a 20 by 13 border: 20 + 20 + 11 + 11.
    EXPECT_EQ(border, 62) << "layout " << layout;
  }
}

TEST_F(DataTest, NameTableHoldsDistinctSortedNamesOfTwoToSevenLetters) {
  for (int i = 0; i < 25; ++i) {
    const std::string& name = Names_Str[i];
    ASSERT_GE(name.size(), 2u);
    ASSERT_LE(name.size(), 7u);
    EXPECT_TRUE(name[0] >= 'A' && name[0] <= 'Z') << name;
    for (size_t k = 1; k < name.size(); ++k) EXPECT_TRUE(name[k] >= 'a' && name[k] <= 'z') << name;
    if (i > 0) {
      EXPECT_LT(Names_Str[i - 1], name);
    }
  }
  // Index 25 must throw, so the table ends right after the 25 names checked.
  EXPECT_THROW(Names_Str[25], ArrayRangeError);
}

TEST_F(DataTest, StartUpContentsAreZeroExceptTheFixedTables) {
  for (int p = 0; p < 4; ++p) EXPECT_EQ(Plyr[p].State, PlyrAbsent);
  for (int s = 0; s < 6; ++s) EXPECT_EQ(Inp[s].Owner, 0);
  const double rows[5] = {224, 240, 256, 272, 304};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(OptionY[r], rows[r]);
  EXPECT_EQ(ParticleMax, 512);
}

TEST_F(DataTest, IndexesOutsideTheArraysFailWithTheirSizes) {
  struct Case {
    std::function<void()> access;
    std::string report;
  };
  // A fractional index below the size, such as 3.9, must not throw. Arena reports its index as
  // (layout, column, row) against sizes (5, 20, 13), and column 20 and row 13 each lie one past
  // the end.
  const Case cases[] = {
      {[] { (void)Pebble[100]; }, "Pebble: index (100) outside sizes (100)"},
      {[] { (void)Plyr[-1]; }, "Plyr: index (-1) outside sizes (4)"},
      {[] { (void)Plyr[3.9]; }, ""},
      {[] { (void)Arena(0, 20, 5); }, "Arena: index (0, 20, 5) outside sizes (5, 20, 13)"},
      {[] { (void)Arena(0, 5, 13); }, "Arena: index (0, 5, 13) outside sizes (5, 20, 13)"},
  };
  for (const auto& c : cases) {
    if (c.report.empty()) {
      EXPECT_NO_THROW(c.access());
      continue;
    }
    try {
      c.access();
      ADD_FAILURE() << "no failure for " << c.report;
    } catch (const ArrayRangeError& e) {
      EXPECT_EQ(e.what(), c.report);
    }
  }
}

TEST_F(DataTest, ArraysHaveNoElementsBeforeTheyAreSized) {
  // Resetting again after SetUp's CreateGameData leaves the arrays unsized, so even index 0
  // throws.
  ResetGameData();
  EXPECT_THROW(Plyr[0], ArrayRangeError);
}

}  // namespace
