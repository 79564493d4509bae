// How the committed fonts read when the game prints with them: where the ink of a centred word
// lies, and the shapes of the letters players misread.

#include <gtest/gtest.h>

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

}  // namespace
