// How the committed fonts read when the game prints with them: where the ink of a centred word
// lies, and the shapes of the letters players misread.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/data.h"
#include "frame/media.h"
#include "runtime/headless/headless.h"
#include "runtime/runtime.h"
#include "tests/support/light_ink.h"

namespace {

class FontMedia : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start({.workingFolder = BRACKWEN_SOURCE_DIR});
    ResetGameData();
    CreateGameData();
  }

  // Loads each of the game's fonts in turn, current at scale 1, and runs `check` with it.
  template <typename Check>
  static void InEveryFont(Check check) {
    for (const MediaFile& file : StartUpMedia) {
      if (file.kind != MediaKind::Font) continue;
      LoadMediaFile(file);
      ASSERT_TRUE(headless::Errors().empty()) << file.path;
      SETFONT(file.slot, 1);
      SCOPED_TRACE(std::filesystem::path(file.path).filename().string());
      check();
    }
  }
};

// The large words are centred by printing them at 320 minus half their kerned width; what a
// player sees centred is their light ink, so that is what must lie on the picture's middle.
TEST_F(FontMedia, WordsCentredByTheirKernedWidthHaveTheirInkOnTheMiddle) {
  std::vector<std::string> words = {"JUDGEMENT", "WINNER", "READY", "STEADY", "GO!!!"};
  for (int i = 0; i < 25; ++i) {
    words.push_back(Names_Str[i]);
    words.push_back(Names_Str[i] + "!!!");  // the winner's line
  }
  InEveryFont([&] {
    for (const std::string& word : words) {
      const LightInk ink = PrintedInk(word, 640, 64, 320 - LEN(word, 1) / 2, 0, 1);
      ASSERT_GE(ink.left, 0) << word;
      // Pixel k covers k to k + 1, so the ink's middle lies halfway between its outer edges.
      const double middle = (ink.left + ink.right + 1) / 2.0;
      EXPECT_NEAR(middle, 320, 2) << word << ": ink " << ink.left << ".." << ink.right;
    }
  });
}

// A lower-case s stands on the baseline as tall as o (within a pixel), and has three bars: a
// vertical line through its middle crosses its ink three times. Drawn flatter, with two
// strokes, it reads as a squiggle ("1.77s" looked like "1.77~").
TEST_F(FontMedia, LowerCaseSHasThreeBarsAtTheXHeight) {
  InEveryFont([] {
    const LightInk s = PrintedInk("s", 64, 64, 0, 0, 1), o = PrintedInk("o", 64, 64, 0, 0, 1);
    ASSERT_GE(s.left, 0);
    ASSERT_GE(o.left, 0);
    EXPECT_EQ(s.bottom, o.bottom);
    EXPECT_LE(std::abs((s.bottom - s.top) - (o.bottom - o.top)), 1)
        << "s rows " << s.top << ".." << s.bottom << ", o rows " << o.top << ".." << o.bottom;
    for (int x : {(s.left + s.right) / 2, (s.left + s.right + 1) / 2}) {
      int bars = 0;
      for (int y = 0; y < s.h; ++y) bars += s(x, y) && (y == 0 || !s(x, y - 1));
      EXPECT_EQ(bars, 3) << "column " << x << " of " << s.left << ".." << s.right;
    }
  });
}

}  // namespace
