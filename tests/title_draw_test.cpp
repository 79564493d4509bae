#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "frame/data.h"
#include "runtime/headless/headless.h"
#include "screens/title.h"
#include "tests/support/pictures.h"
#include "tests/support/title_run.h"

namespace {

using namespace title_test;

constexpr uint32_t kBar = 0xFFF0F0F0;

// The drawing runs without media: every font is the built-in one and the background and the
// figure strip draw nothing, so every visible pixel comes from a text or a rectangle.
class TitleDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }

  static void Fresh() {
    FreshGame();
    CREATESCREEN(0, 0, 640, 400);
    USESCREEN(0);
  }
  static void Join(int p, double row) {
    Plyr[p].State = PlyrJoined;
    Option[p] = row;
    n = p + 1;
  }

  // True when every opaque pixel that `reference` draws on an empty picture is on surface 0
  // exactly as it drew it.
  static ::testing::AssertionResult DrawnAsIn(const std::function<void()>& reference,
                                              const std::string& what = "the drawing") {
    CREATESCREEN(1, 1, 640, 400);
    USESCREEN(1);
    reference();
    USESCREEN(0);
    const Surface& want = headless::Screen(1);
    const Surface& got = headless::Screen(0);
    int ink = 0;
    for (int py = 0; py < 400; ++py) {
      for (int px = 0; px < 640; ++px) {
        uint32_t w = want.At(px, py);
        if (w >> 24 == 0) continue;
        ++ink;
        if (got.At(px, py) != w) {
          return ::testing::AssertionFailure()
                 << what << ": pixel (" << px << ", " << py << ") differs";
        }
      }
    }
    if (ink == 0) return ::testing::AssertionFailure() << what << " has no ink";
    return ::testing::AssertionSuccess();
  }
  // True when `text` appears on surface 0 exactly as the font draws it at (x, y).
  static ::testing::AssertionResult TextAt(const std::string& text, double font, int x, int y,
                                           double kerning = 0) {
    return DrawnAsIn(
        [&] {
          SETFONT(font, 1);
          PRINT(text, x, y, kerning);
        },
        "\"" + text + "\" at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
  }

  // Number of opaque pixels of surface 0 in the box x0..x1-1 by y0..y1-1.
  static int InkIn(int x0, int y0, int x1, int y1) {
    const Surface& s = headless::Screen(0);
    int count = 0;
    for (int py = y0; py < y1; ++py) {
      for (int px = x0; px < x1; ++px) count += s.At(px, py) >> 24 != 0;
    }
    return count;
  }
};

TEST_F(TitleDrawTest, WithNobodyJoinedEveryColumnInvitesToJoin) {
  DrawTitle();
  EXPECT_TRUE(TextAt("-= BRACKWEN =-", FontMain, 24, 24));
  EXPECT_TRUE(TextAt("Controls: WASD+VB, ~+OP, GAMEPADS", Font8, 368, 8));
  for (int p = 0; p < 4; ++p) {
    SCOPED_TRACE(p);
    int c = 160 * p + 80;
    EXPECT_TRUE(TextAt("PRESS", FontMain, c - 40, 128));
    EXPECT_TRUE(TextAt("FIRE", FontMain, c - 32, 144));
    EXPECT_EQ(InkIn(160 * p, 152, 160 * p + 160, 320), 0) << "no card, name or rows";
  }
  EXPECT_EQ(InkIn(240, 70, 400, 90), 0) << "no countdown word";
  EXPECT_TRUE(headless::RndLog().empty());
}

TEST_F(TitleDrawTest, AJoinedColumnShowsCardNameRowsAndSwatchesWithTheSelectedRowShaking) {
  Join(0, OptionReady);
  Join(1, OptionColour1);
  Plyr[1].NameNum = 4;
  Plyr[1].Outfit = 3;
  Plyr[1].Colour1 = 6;
  Plyr[1].Colour2 = 2;
  // Slot 0: the card's four draws (dark shadow moved by +1, +1, the rest still), then its
  // READY row (up 1, right 1); slot 1: its first colour row (down 1, left 1).
  headless::ScriptRnd({2, 2, 1, 1, 1, 1, 1, 1, 0, 2, 2, 0});
  DrawTitle();
  ASSERT_EQ(headless::RndLog().size(), 12u) << "no countdown word before 30";
  for (const auto& call : headless::RndLog()) EXPECT_EQ(call.n, 2);

  // Slot 0 on READY: a shaking card and READY row.
  const Surface& s = headless::Screen(0);
  EXPECT_EQ(s.At(62, 193), 0u) << "the dark shadow has moved";
  EXPECT_EQ(s.At(63, 194), testpics::ShadowDark);
  EXPECT_EQ(s.At(63, 161), testpics::ShadowLight);
  EXPECT_TRUE(TextAt("READY", FontMain, 80 - 40 + 1, 304 - 1));
  EXPECT_TRUE(TextAt("Name 1", FontMain, 80 - 56, 224));

  // Slot 1: still card, name centred on its own length, fixed-centred rows.
  const int x0 = 160, c = 240;
  EXPECT_EQ(s.At(x0 + 62, 193), testpics::ShadowDark);
  EXPECT_EQ(s.At(x0 + 93, 193), testpics::ShadowDark);
  EXPECT_EQ(s.At(x0 + 63, 161), testpics::ShadowLight);
  EXPECT_EQ(s.At(x0 + 94, 192), testpics::ShadowLight);
  const std::string& name = Names_Str[4];
  EXPECT_TRUE(TextAt(name, FontMain, c - 8 * int(name.size()), 136));
  EXPECT_TRUE(TextAt("Name 5", FontMain, c - 56, 224));
  EXPECT_TRUE(TextAt("Outfit 4", FontMain, c - 64, 240));
  EXPECT_TRUE(TextAt("Colour", FontMain, c - 72 - 1, 256 + 1));
  EXPECT_TRUE(TextAt("Colour", FontMain, c - 72, 272));
  EXPECT_TRUE(TextAt("READY", FontMain, c - 40, 304));
  EXPECT_EQ(InkIn(x0, 128, x0 + 160, 136), 0) << "no PRESS";
  EXPECT_EQ(InkIn(x0, 144, x0 + 160, 152), 0) << "no FIRE";
  // Free columns still invite.
  EXPECT_TRUE(TextAt("PRESS", FontMain, 400 - 40, 128));
  EXPECT_TRUE(TextAt("FIRE", FontMain, 560 - 32, 144));
}

TEST_F(TitleDrawTest, TheSwatchesShowEachColoursFrameAndNeverShake) {
  LOADANIM("Media/hero.png", AnimHero, 32, 32);
  ASSERT_TRUE(headless::Errors().empty()) << "the figure strip is part of the media";
  for (double row : {OptionColour1, OptionColour2}) {
    SCOPED_TRACE(row);
    Fresh();
    LOADANIM("Media/hero.png", AnimHero, 32, 32);
    Join(3, row);
    Plyr[3].Colour1 = 3;
    Plyr[3].Colour2 = 5;
    headless::ScriptRnd({0, 0});  // the selected row moves up one and left one
    DrawTitle();
    EXPECT_TRUE(DrawnAsIn([] {
      DRAWANIM(AnimHero, 32, 560 + 40, 256);
      DRAWANIM(AnimHero, 52, 560 + 40, 272);
    }));
  }
}

TEST_F(TitleDrawTest, TheHighlightBarCoversEverySelectedRowInOneFrameOfSix) {
  Join(0, OptionName);
  Join(2, OptionReady);
  OptionFlash = 4;
  std::vector<double> phases;
  for (int frame = 0; frame < 7; ++frame) {
    CREATESCREEN(0, 0, 640, 400);
    USESCREEN(0);
    double phase = OptionFlash;
    DrawTitle();
    phases.push_back(OptionFlash);
    const Surface& s = headless::Screen(0);
    struct Bar {
      int x0, y;
    };
    for (Bar bar : {Bar{0, 224}, Bar{320, 304}}) {
      bool shown = phase == 1;
      int covered = 0;
      for (int py = bar.y; py < bar.y + 16; ++py) {
        for (int px = bar.x0 + 8; px < bar.x0 + 152; ++px) covered += s.At(px, py) == kBar;
      }
      EXPECT_EQ(covered, shown ? 144 * 16 : 0) << "phase " << phase << " column " << bar.x0;
      if (shown) {
        EXPECT_NE(s.At(bar.x0 + 7, bar.y), kBar);
        EXPECT_NE(s.At(bar.x0 + 152, bar.y), kBar);
        EXPECT_NE(s.At(bar.x0 + 8, bar.y + 16), kBar);
      }
    }
  }
  EXPECT_EQ(phases, std::vector<double>({5, 0, 1, 2, 3, 4, 5}));
}

TEST_F(TitleDrawTest, TheCountdownWordIsCentredAndItsSoundStartsEachStage) {
  struct Case {
    double time;
    const char* word;  // nullptr: none
    bool sound;
  };
  const Case cases[] = {
      {29, nullptr, false}, {30, "READY", true},   {31, "READY", false},
      {59, "READY", false}, {60, "STEADY", true},  {89, "STEADY", false},
      {90, "GO!!!", true},  {119, "GO!!!", false}, {120, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    for (int shake : {0, 1}) {
      Fresh();
      ReadyGoTime = c.time;
      // Still, or up one and right one.
      headless::ScriptRnd(shake ? std::vector<int>{0, 2} : std::vector<int>{1, 1});
      DrawTitle();
      int sounds = 0;
      for (const auto& call : headless::Sounds()) sounds += call.id == SndCountdown;
      EXPECT_EQ(sounds, c.sound ? 1 : 0);
      if (c.word == nullptr) {
        EXPECT_TRUE(headless::RndLog().empty());
        EXPECT_EQ(InkIn(240, 70, 400, 90), 0);
        continue;
      }
      ASSERT_EQ(headless::RndLog().size(), 2u);
      SETFONT(Font64, 1);
      int w = LEN(c.word, 1);
      EXPECT_TRUE(TextAt(c.word, Font64, 320 - w / 2 + shake, 72 - shake, 1));
      // Its ink lies evenly about the middle of the picture.
      int left = 640, right = -1;
      const Surface& s = headless::Screen(0);
      for (int py = 70; py < 90; ++py) {
        for (int px = 240; px < 400; ++px) {
          if (s.At(px, py) >> 24 == 0) continue;
          left = std::min(left, px);
          right = std::max(right, px);
        }
      }
      EXPECT_LE(std::abs((left - shake) + (right - shake) - 640), 2) << left << ".." << right;
    }
  }
}

// Opaque pixels of a 1280-by-400 surface after `draw`, so that ink past the picture's right
// edge is seen too.
std::vector<bool> InkOf(const std::function<void()>& draw) {
  CREATESCREEN(1, 1, 1280, 400);
  USESCREEN(1);
  draw();
  USESCREEN(0);
  std::vector<bool> ink;
  for (uint32_t p : headless::Screen(1).pixels) ink.push_back(p >> 24 != 0);
  return ink;
}

// With the game's own fonts every credit line lies on the picture, touches no other line
// and is never covered by a countdown word, whichever way the word shakes.
TEST(TitleCredits, EveryLineIsClearOfTheOthersAndOfTheCountdownWords) {
  FreshGame({.workingFolder = BRACKWEN_SOURCE_DIR});
  LOADFONT("Media/font.png", FontMain);
  LOADFONT("Media/font8.png", Font8);
  LOADFONT("Media/font64.png", Font64);
  ASSERT_TRUE(headless::Errors().empty());

  std::vector<std::vector<bool>> lines;
  for (const TitleText& line : kTitleCredits) {
    lines.push_back(InkOf([&] {
      SETFONT(line.font, 1);
      PRINT(line.text, line.x, line.y, 0);
    }));
    if (line.font == Font8) {
      // Role, colon, blank, then a handle of one word.
      const std::string text = line.text;
      const size_t colon = text.find(": ");
      const std::string handle = colon == std::string::npos ? "" : text.substr(colon + 2);
      EXPECT_TRUE(colon > 0 && !handle.empty() && handle.find_first_of(" :") == std::string::npos)
          << "\"" << text << "\" is not \"role: handle\"";
    }
  }
  lines.push_back(InkOf([] {
    SETFONT(FontMain, 1);
    PRINT("-= BRACKWEN =-", 24, 24, 0);
    SETFONT(Font8, 1);
    PRINT("Controls: WASD+VB, ~+OP, GAMEPADS", 368, 8, 0);
  }));

  // Every pixel that a countdown word changes, in any of its nine shakes.
  std::vector<bool> words(size_t(1280) * 400);
  for (double time : {30, 60, 90}) {
    for (int shake = 0; shake < 9; ++shake) {
      Surface without;
      for (double t : {0.0, time}) {
        CREATESCREEN(1, 1, 1280, 400);
        USESCREEN(1);
        ReadyGoTime = t;
        headless::ScriptRnd({shake / 3, shake % 3});
        DrawTitle();
        if (t == 0) without = headless::Screen(1);
      }
      const Surface& with = headless::Screen(1);
      for (size_t i = 0; i < words.size(); ++i)
        words[i] = words[i] || with.pixels[i] != without.pixels[i];
    }
  }

  for (size_t a = 0; a < 6; ++a) {
    SCOPED_TRACE(kTitleCredits[a].text);
    const std::vector<bool>& ink = lines[a];
    for (size_t i = 0; i < ink.size(); ++i) {
      if (!ink[i]) continue;
      const size_t x = i % 1280, y = i / 1280;
      ASSERT_LT(x, 640u) << "off the picture at " << x << "," << y;
      ASSERT_FALSE(words[i]) << "under a countdown word at " << x << "," << y;
      for (size_t b = 0; b < lines.size(); ++b)
        ASSERT_FALSE(b != a && lines[b][i]) << "touches another line at " << x << "," << y;
    }
  }
}

}  // namespace
