// ReadInputs on the headless platform: press counters, the two direction rules, the key sets
// and the fifth and sixth gamepads that share the key sets' records.
#include "frame/read_inputs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/data.h"
#include "runtime/headless/headless.h"
#include "runtime/runtime.h"
#include "tests/support/game_test.h"

namespace {

struct Counters {
  double up, down, left, right, fire1, fire2;
  bool operator==(const Counters&) const = default;
};

class ReadInputsTest : public ::testing::Test {
 protected:
  void SetUp() override { FreshGame(); }
  void TearDown() override { ArrayRangeThrows = false; }

  // One frame as every screen starts it: the fresh state of the last SHOWSCREEN, then ReadInputs.
  void Frame() {
    SHOWSCREEN();
    ReadInputs();
  }

  static Counters Of(int source) {
    const TYPEinp& in = Inp[source];
    return {in.Up, in.Down, in.Left, in.Right, in.Fire1, in.Fire2};
  }
};

TEST_F(ReadInputsTest, CounterStepsThroughPressHoldAndRelease) {
  headless::AttachPads(1);
  // Each row: whether the control is active in frames 1, 2, 3, ... and the counters read.
  struct Case {
    std::string name;
    std::vector<bool> active;
    std::vector<double> counter;
  };
  const std::vector<Case> cases = {
      {"held three frames", {true, true, true, false}, {1, 2, 2, 0}},
      {"tapped twice", {true, false, true, false}, {1, 0, 1, 0}},
      {"held long", {true, true, true, true, true, true}, {1, 2, 2, 2, 2, 2}},
      {"released and pressed again", {true, true, false, true, true}, {1, 2, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    headless::SetKey(ArrowKeySet.Fire1, false);
    headless::SetPadButton(0, 2, false);
    Frame();  // each case starts from a let-go control
    std::vector<double> key, button;
    for (bool active : c.active) {
      headless::SetKey(ArrowKeySet.Fire1, active);
      headless::SetPadButton(0, 2, active);  // button 2: fire 1 of pad 0
      Frame();
      key.push_back(Inp[InpArrowKeys].Fire1);
      button.push_back(Inp[InpPad0].Fire1);
    }
    EXPECT_EQ(key, c.counter) << c.name;
    EXPECT_EQ(button, c.counter) << c.name;
  }
}

TEST_F(ReadInputsTest, KeySetsFillTheirOwnRecords) {
  struct Case {
    int code;
    int source;
    Counters pressed;
  };
  // The scan codes as the players know the two sets: the cursor keys with O and P, and W, S,
  // A, D with V and B.
  const Case cases[] = {
      {200, 4, {1, 0, 0, 0, 0, 0}}, {208, 4, {0, 1, 0, 0, 0, 0}}, {203, 4, {0, 0, 1, 0, 0, 0}},
      {205, 4, {0, 0, 0, 1, 0, 0}}, {24, 4, {0, 0, 0, 0, 1, 0}},  {25, 4, {0, 0, 0, 0, 0, 1}},
      {17, 5, {1, 0, 0, 0, 0, 0}},  {31, 5, {0, 1, 0, 0, 0, 0}},  {30, 5, {0, 0, 1, 0, 0, 0}},
      {32, 5, {0, 0, 0, 1, 0, 0}},  {47, 5, {0, 0, 0, 0, 1, 0}},  {48, 5, {0, 0, 0, 0, 0, 1}},
  };
  const Counters none{0, 0, 0, 0, 0, 0};
  for (const Case& c : cases) {
    headless::SetKey(c.code, true);
    Frame();
    EXPECT_EQ(Of(c.source), c.pressed) << "key " << c.code;
    EXPECT_EQ(Of(9 - c.source), none) << "key " << c.code;
    for (int pad = 0; pad < 4; ++pad) EXPECT_EQ(Of(pad), none) << "key " << c.code;
    headless::SetKey(c.code, false);
    Frame();
    EXPECT_EQ(Of(c.source), none) << "key " << c.code;
  }
}

TEST_F(ReadInputsTest, ButtonsZeroTwoFourFireOneAndOneThreeFiveFireTwo) {
  headless::AttachPads(1, 6, 8);
  struct Case {
    std::vector<int> buttons;
    double fire1, fire2;
  };
  const Case cases[] = {
      {{0}, 1, 0}, {{2}, 1, 0}, {{4}, 1, 0},    {{1}, 0, 1},    {{3}, 0, 1},          {{5}, 0, 1},
      {{6}, 0, 0}, {{7}, 0, 0}, {{0, 4}, 1, 0}, {{0, 1}, 1, 1}, {{2, 3, 4, 5}, 1, 1},
  };
  for (const Case& c : cases) {
    for (int b = 0; b < 8; ++b) headless::SetPadButton(0, b, false);
    Frame();  // everything let go, so the next frame is a fresh press
    for (int b : c.buttons) headless::SetPadButton(0, b, true);
    Frame();
    EXPECT_EQ(Inp[0].Fire1, c.fire1) << "buttons " << ::testing::PrintToString(c.buttons);
    EXPECT_EQ(Inp[0].Fire2, c.fire2) << "buttons " << ::testing::PrintToString(c.buttons);
  }
}

// One pad's sticks and hat, and the directions they give under the rule this build uses.
struct DirectionCase {
  std::string name;
  double x, y, rx, ry;
  int hat;                   // degrees, -1 centred
  Counters leftStickAndHat;  // up, down, left, right (fire unused)
  Counters rightStick;
};

const Counters kNone{0, 0, 0, 0, 0, 0};
const Counters kLeft{0, 0, 1, 0, 0, 0};
const Counters kRight{0, 0, 0, 1, 0, 0};
const Counters kUp{1, 0, 0, 0, 0, 0};
const Counters kDown{0, 1, 0, 0, 0, 0};

const DirectionCase kDirectionCases[] = {
    {"centred", 0, 0, 0, 0, -1, kNone, kNone},
    {"x fully left", -1, 0, 0, 0, -1, kLeft, kNone},
    {"x fully right", 1, 0, 0, 0, -1, kRight, kNone},
    {"x at 0.9 exactly", 0.9, 0, 0, 0, -1, kNone, kNone},
    {"x at -0.9 exactly", -0.9, 0, 0, 0, -1, kNone, kNone},
    {"x at 0.9001", 0.9001, 0, 0, 0, -1, kRight, kNone},
    {"x at -0.9001", -0.9001, 0, 0, 0, -1, kLeft, kNone},
    {"y up", 0, -0.95, 0, 0, -1, kUp, kNone},
    {"y down", 0, 0.95, 0, 0, -1, kDown, kNone},
    {"y at 0.9 exactly", 0, 0.9, 0, 0, -1, kNone, kNone},
    {"hat up", 0, 0, 0, 0, 0, kUp, kNone},
    {"hat at 45", 0, 0, 0, 0, 45, {1, 0, 0, 1, 0, 0}, kNone},
    {"hat right", 0, 0, 0, 0, 90, kRight, kNone},
    {"hat at 135", 0, 0, 0, 0, 135, {0, 1, 0, 1, 0, 0}, kNone},
    {"hat down", 0, 0, 0, 0, 180, kDown, kNone},
    {"hat at 225", 0, 0, 0, 0, 225, {0, 1, 1, 0, 0, 0}, kNone},
    {"hat left", 0, 0, 0, 0, 270, kLeft, kNone},
    {"hat at 315", 0, 0, 0, 0, 315, {1, 0, 1, 0, 0, 0}, kNone},
    {"stick left, hat right", -1, 0, 0, 0, 90, {0, 0, 1, 1, 0, 0}, kNone},
    {"fourth axis right", 0, 0, 1, 0, -1, kNone, kRight},
    {"fourth axis at -0.9001", 0, 0, -0.9001, 0, -1, kNone, kLeft},
    {"fourth axis at 0.9 exactly", 0, 0, 0.9, 0, -1, kNone, kNone},
    {"fifth axis up", 0, 0, 0, -1, -1, kNone, kUp},
    {"fifth axis at 0.9001", 0, 0, 0, 0.9001, -1, kNone, kDown},
    {"everything at once", -1, 1, 1, -1, 0, {1, 1, 1, 0, 0, 0}, {1, 0, 0, 1, 0, 0}},
};

TEST_F(ReadInputsTest, DirectionRuleOfThisBuild) {
  headless::AttachPads(2);
  for (const DirectionCase& c : kDirectionCases) {
    for (int pad = 0; pad < 2; ++pad) {
      headless::SetPadAxis(pad, 0, 0);
      headless::SetPadAxis(pad, 1, 0);
      headless::SetPadAxis(pad, 3, 0);
      headless::SetPadAxis(pad, 4, 0);
      headless::SetPadHat(pad, -1);
    }
    Frame();
    // Pad 1 gets the case; pad 0 stays centred, so nothing leaks between records.
    headless::SetPadAxis(1, 0, c.x);
    headless::SetPadAxis(1, 1, c.y);
    headless::SetPadAxis(1, 3, c.rx);
    headless::SetPadAxis(1, 4, c.ry);
    headless::SetPadHat(1, c.hat);
    Frame();
#if BRACKWEN_PAD_RIGHT_AXES
    EXPECT_EQ(Of(1), c.rightStick) << c.name;
#else
    EXPECT_EQ(Of(1), c.leftStickAndHat) << c.name;
#endif
    EXPECT_EQ(Of(0), kNone) << c.name;
  }
}

TEST_F(ReadInputsTest, NoPadsLeavesPadRecordsAlone) {
  Inp[2].Left = 2;  // whatever is there stays
  Inp[1].Owner = 3;
  headless::SetKey(ArrowKeySet.Left, true);
  Frame();
  Frame();
  EXPECT_EQ(Inp[2].Left, 2);
  EXPECT_EQ(Inp[1].Owner, 3);
  EXPECT_EQ(Inp[4].Left, InpHeld);
}

TEST_F(ReadInputsTest, OnlyTheCountedPadsAreRead) {
  headless::AttachPads(1);
  Inp[1].Fire1 = 2;
  Inp[0].Owner = 1;
  Inp[0].Spare1 = 7;
  headless::SetPadButton(0, 0, true);
  Frame();
  EXPECT_EQ(Inp[0].Fire1, InpJustPressed);
  EXPECT_EQ(Inp[0].Owner, 1);
  EXPECT_EQ(Inp[0].Spare1, 7);
  EXPECT_EQ(Inp[1].Fire1, 2);  // pad 1 is not there, so its record is never written
}

TEST_F(ReadInputsTest, FifthPadSharesTheArrowKeysRecord) {
  headless::AttachPads(5);
  // Untouched pad, O held: the pad's step clears the counter, the key's step makes it 1.
  headless::SetKey(ArrowKeySet.Fire1, true);
  std::vector<double> seen;
  for (int f = 0; f < 3; ++f) {
    Frame();
    seen.push_back(Inp[4].Fire1);
  }
  EXPECT_EQ(seen, (std::vector<double>{1, 1, 1}));
  // Buttons 0, 2 or 4 held too: both steps count, 2 at once.
  headless::SetPadButton(4, 4, true);
  Frame();
  EXPECT_EQ(Inp[4].Fire1, InpHeld);
  Frame();
  EXPECT_EQ(Inp[4].Fire1, InpHeld);
  // The pad alone: the key's step sets 0.
  headless::SetKey(ArrowKeySet.Fire1, false);
  Frame();
  EXPECT_EQ(Inp[4].Fire1, InpNotPressed);
#if !BRACKWEN_PAD_RIGHT_AXES
  // The pad's stick with the cursor key: the same sum.
  headless::SetPadAxis(4, 0, -1);
  headless::SetKey(ArrowKeySet.Left, true);
  Frame();
  EXPECT_EQ(Inp[4].Left, InpHeld);
#endif
}

TEST_F(ReadInputsTest, SixthPadSharesTheWasdRecord) {
  headless::AttachPads(6);
  headless::SetPadButton(5, 1, true);  // fire 2 of the sixth pad
  Frame();
  EXPECT_EQ(Inp[5].Fire2, InpNotPressed);  // B is up
  headless::SetKey(WasdKeySet.Fire2, true);
  Frame();
  EXPECT_EQ(Inp[5].Fire2, InpHeld);
  headless::SetPadButton(5, 1, false);
  Frame();
  EXPECT_EQ(Inp[5].Fire2, InpJustPressed);
  EXPECT_EQ(Inp[4].Fire2, InpNotPressed);
}

TEST_F(ReadInputsTest, WithoutAFifthPadTheOKeyCountsUp) {
  headless::AttachPads(4);
  headless::SetKey(ArrowKeySet.Fire1, true);
  Frame();
  EXPECT_EQ(Inp[4].Fire1, InpJustPressed);
  Frame();
  EXPECT_EQ(Inp[4].Fire1, InpHeld);
}

TEST_F(ReadInputsTest, SeventhPadHasNoRecordAndIsIgnored) {
  headless::AttachPads(7);
  headless::SetPadButton(6, 0, true);
  headless::SetPadAxis(6, 0, -1);
  headless::SetPadAxis(6, 3, -1);
  headless::SetPadButton(5, 0, true);
  ASSERT_NO_THROW(Frame());
  EXPECT_EQ(Inp[5].Fire1, InpNotPressed);  // the sixth pad's press, cleared by the V key
  for (int s = 0; s < 5; ++s) EXPECT_EQ(Of(s), kNone) << s;
}

TEST_F(ReadInputsTest, MissingControlsReadAsNotPressed) {
  // One axis, one button, no hat.
  headless::AttachPads(1, 1, 1, 0);
  headless::SetPadAxis(0, 0, -1);
  headless::SetPadAxis(0, 1, -1);
  headless::SetPadAxis(0, 3, 1);
  headless::SetPadAxis(0, 4, 1);
  headless::SetPadButton(0, 1, true);
  headless::SetPadButton(0, 5, true);
  headless::SetPadHat(0, 90);
  ASSERT_NO_THROW(Frame());
#if BRACKWEN_PAD_RIGHT_AXES
  EXPECT_EQ(Of(0), kNone);
#else
  EXPECT_EQ(Of(0), kLeft);
#endif
}

TEST_F(ReadInputsTest, UnpluggedPadReadsAsNotPressed) {
  headless::AttachPads(2);
  headless::SetPadButton(1, 0, true);
  headless::SetPadButton(1, 1, true);
  Frame();
  Frame();
  EXPECT_EQ(Inp[1].Fire1, InpHeld);
  headless::UnplugPad(1);
  Frame();
  EXPECT_EQ(Of(1), kNone);
}

}  // namespace
