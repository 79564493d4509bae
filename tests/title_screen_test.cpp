/*
 * Tests for the title screen on the headless platform, each built from a fresh game with RND
 * results scripted where the screen rolls. Whole visits run through TitleRun, which holds keys and
 * pad buttons over numbered title frames and keeps a snapshot of the shared data after each frame.
 * Single steps such as TitleChoosing and TitleReadiness are called directly on hand-set players
 * and input sources. Sources 0 to 3 are gamepads, 4 the arrow keys and 5 WASD, as the owner checks
 * show.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "frame/data.h"
#include "runtime/headless/headless.h"
#include "screens/screens.h"
#include "screens/title.h"
#include "tests/support/title_run.h"

namespace {

using namespace title_test;

// Each test starts from FreshGame, and the table-driven tests call it again for every case so no
// case sees another's players, inputs or recordings.
class TitleScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { FreshGame(); }
};

// Collects the argument of the first `count` logged RND calls, stopping early when fewer were
// made, so a short log gives a shorter vector and fails an equality check.
std::vector<int> RndArguments(size_t count) {
  std::vector<int> out;
  for (size_t i = 0; i < count && i < headless::RndLog().size(); ++i) {
    out.push_back(headless::RndLog()[i].n);
  }
  return out;
}

TEST_F(TitleScreenTest, SetUpRerollsAllNamesOnlyWhileTwoSlotsShareOne) {
  struct Case {
    const char* what;
    double names[4];
    std::vector<int> script;  // RND results from the first call of the visit on
    double expected[4];
    size_t nameRolls;
  };
  // In the first case the first four rolls give 3 twice, so all four names are rolled again: 8
  // name rolls in all, ending with 20, 9, 4, 1.
  const Case cases[] = {
      {"first visit, a clash in the first pass",
       {0, 0, 0, 0},
       {3, 9, 3, 1, 20, 9, 4, 1},
       {20, 9, 4, 1},
       8},
      {"names chosen apart are kept", {5, 9, 0, 24}, {}, {5, 9, 0, 24}, 0},
      {"two players chose the same name", {2, 7, 2, 9}, {11, 12, 13, 14}, {11, 12, 13, 14}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshGame();
    for (int p = 0; p < 4; ++p) Plyr[p].NameNum = c.names[p];
    std::vector<int> script = c.script;
    // Then the outfits and colours: slot by slot Colour1, Colour2, Outfit.
    for (int v : {1, 2, 3, 4, 5, 0, 7, 6, 1, 0, 0, 4}) script.push_back(v);
    headless::ScriptRnd(script);
    TitleRun run;
    // One frame is enough for the visit's setup; the limit stops the run, so Run reports false.
    EXPECT_FALSE(run.Run(1));

    // Every name roll asks RND for 24; then each slot rolls 7, 7 and 4 for its two colours and its
    // outfit.
    std::vector<int> expectedArgs(c.nameRolls, 24);
    for (int p = 0; p < 4; ++p) expectedArgs.insert(expectedArgs.end(), {7, 7, 4});
    EXPECT_EQ(RndArguments(expectedArgs.size()), expectedArgs);
    const double dress[4][3] = {{1, 2, 3}, {4, 5, 0}, {7, 6, 1}, {0, 0, 4}};
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(Plyr[p].NameNum, c.expected[p]) << "slot " << p;
      EXPECT_EQ(Plyr[p].Colour1, dress[p][0]);
      EXPECT_EQ(Plyr[p].Colour2, dress[p][1]);
      EXPECT_EQ(Plyr[p].Outfit, dress[p][2]);
    }
  }
}

TEST_F(TitleScreenTest, EveryVisitFreesSlotsAndSourcesAndStartsMusicAndVoiceOver) {
  // A previous visit and match left players joined and sources bound.
  for (int p = 0; p < 4; ++p) {
    Plyr[p].State = PlyrOnGround;
    Plyr[p].NameNum = p;
    Option[p] = OptionReady;
  }
  // Binds every source to a slot, so the check below proves that each of the six is freed.
  for (int k = 0; k < 6; ++k) Inp[k].Owner = k % 4;
  ReadyGoTime = 120;
  n = 4;
  OptionFlash = 3;

  TitleRun run;
  EXPECT_FALSE(run.Run(1));

  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(Plyr[p].State, PlyrAbsent);
    EXPECT_EQ(Option[p], OptionReady) << "rows are set when a slot joins";
  }
  for (int k = 0; k < 6; ++k) EXPECT_EQ(Inp[k].Owner, InpFree);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ReadyGoTime, 0);
  // The blink phase is advanced by the one drawn frame, from 3 to 4, not reset.
  EXPECT_EQ(OptionFlash, 4) << "the blink phase runs on from the last visit";
  EXPECT_EQ(GameState, GameStateTitle);

  // An entry with an empty path comes first, then the menu track set to repeat.
  ASSERT_EQ(headless::Music().size(), 2u);
  EXPECT_EQ(headless::Music()[0].path, "");
  EXPECT_EQ(headless::Music()[1].path, "Media/Menu-A.mp3");
  EXPECT_TRUE(headless::Music()[1].repeat);
  std::vector<int> ids;
  for (const auto& s : headless::Sounds()) {
    ids.push_back(s.id);
    EXPECT_EQ(s.frame, 0);
    EXPECT_EQ(s.pan, 0);
    EXPECT_EQ(s.volume, 1);
  }
  // Four sounds, all made before the first frame is shown, centred and at full volume.
  EXPECT_EQ(ids, std::vector<int>({4, 4, 4, 4}));
}

TEST_F(TitleScreenTest, JoiningWaitsThirtyFramesAndTakesOnlyAFreshPress) {
  struct Case {
    const char* what;
    std::vector<std::array<long, 3>> holds;  // key, first frame, last frame
    long joinFrame;                          // 0: nobody joins
    double source;
  };
  // The first 30 frames ignore fire; after that only a frame where the key goes down joins, so a
  // press held from frame 20 to 45 never joins until it is released and pressed again at 48.
  const Case cases[] = {
      {"pressed in the last locked frame", {{ArrowKeySet.Fire1, 30, 30}}, 0, 0},
      {"pressed in the first open frame", {{ArrowKeySet.Fire1, 31, 31}}, 31, InpArrowKeys},
      {"second fire button", {{WasdKeySet.Fire2, 31, 31}}, 31, InpWasdKeys},
      {"held through the lock-out", {{WasdKeySet.Fire1, 20, 45}}, 0, 0},
      {"held through, then pressed again",
       {{WasdKeySet.Fire1, 20, 45}, {WasdKeySet.Fire1, 48, 50}},
       48,
       InpWasdKeys},
      {"a direction does not join", {{ArrowKeySet.Left, 35, 35}, {WasdKeySet.Up, 36, 36}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshGame();
    TitleRun run;
    for (const auto& h : c.holds) run.Hold(int(h[0]), h[1], h[2]);
    EXPECT_FALSE(run.Run(60));
    // Checks every frame, so a join one frame early or late fails at that frame.
    for (long f = 1; f <= 60; ++f) {
      bool joined = c.joinFrame != 0 && f >= c.joinFrame;
      ASSERT_EQ(run.After(f).n, joined ? 1 : 0) << "frame " << f;
    }
    if (c.joinFrame == 0) continue;
    const FrameState& s = run.After(c.joinFrame);
    EXPECT_EQ(s.plyr[0].State, PlyrJoined);
    EXPECT_EQ(s.plyr[0].InpNum, c.source);
    EXPECT_EQ(s.owner[int(c.source)], 0);
    EXPECT_EQ(s.option[0], OptionName);
    EXPECT_EQ(s.plyr[1].State, PlyrAbsent);
  }
}

// Slots are filled in order 0 to 3 and, within one frame, sources are taken in index order: pads 0
// to 3, then arrow keys (4), then WASD (5).
TEST_F(TitleScreenTest, SourcesJoinInIndexOrderUpToFourPlayers) {
  headless::AttachPads(3);
  TitleRun run;
  // Both key sets in one frame: the arrow keys are the lower source.
  run.Press(WasdKeySet.Fire1, 40).Press(ArrowKeySet.Fire2, 40);
  // The arrow keys press again: a bound source never takes a second slot.
  run.Press(ArrowKeySet.Fire1, 45);
  // Three pads in one frame with two slots left: pad 0 and pad 1 join, pad 2 is refused.
  run.PadPress(2, 0, 50).PadPress(1, 5, 50).PadPress(0, 4, 50);
  // Pad 2 presses again after all four slots are full and stays free, as the frame-60 owners show.
  run.PadPress(2, 1, 55);
  EXPECT_FALSE(run.Run(60));

  const FrameState& both = run.After(40);
  EXPECT_EQ(both.n, 2);
  EXPECT_EQ(both.plyr[0].InpNum, InpArrowKeys);
  EXPECT_EQ(both.plyr[1].InpNum, InpWasdKeys);
  EXPECT_EQ(both.owner[4], 0);
  EXPECT_EQ(both.owner[5], 1);
  // The second arrow-key press at frame 45 adds nobody.
  EXPECT_EQ(run.After(45).n, 2);

  const FrameState& full = run.After(60);
  EXPECT_EQ(full.n, 4);
  EXPECT_EQ(full.plyr[2].InpNum, InpPad0);
  EXPECT_EQ(full.plyr[3].InpNum, InpPad1);
  EXPECT_EQ(full.owner[0], 2);
  EXPECT_EQ(full.owner[1], 3);
  EXPECT_EQ(full.owner[2], InpFree);
  EXPECT_EQ(full.owner[3], InpFree);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(full.plyr[p].State, PlyrJoined);
}

// Slot 0 is joined on source 4, slot 1 on source 0 (not pressed); absent slot 2 names a
// pressed source that must not be read.
TEST_F(TitleScreenTest, ChoosingChangesTheRowsValueOrMovesTheRowAndPlaysItsSound) {
  // Directions and fire are set through the source's input record, where 1 means pressed this
  // frame and 2 held; left lowers the row's value and right raises it, wrapping at 0 and at each
  // row's last value, and up and down move the row, with up from the name row wrapping to READY.
  struct Case {
    const char* what;
    double row;
    double start;  // the row's value before the frame
    double left, right, up, down, fire;
    double value;  // the row's value after (the row before the frame's move)
    double rowAfter;
    std::vector<int> sounds;
  };
  const Case cases[] = {
      {"name down past the first", OptionName, 0, 1, 0, 0, 0, 0, 24, OptionName, {1}},
      {"name up past the last", OptionName, 24, 0, 1, 0, 0, 0, 0, OptionName, {1}},
      {"outfit down past the first", OptionOutfit, 0, 1, 0, 0, 0, 0, 4, OptionOutfit, {1}},
      {"outfit up past the last", OptionOutfit, 4, 0, 1, 0, 0, 0, 0, OptionOutfit, {1}},
      {"first colour down past the first", OptionColour1, 0, 1, 0, 0, 0, 0, 7, OptionColour1, {1}},
      {"second colour up past the last", OptionColour2, 7, 0, 1, 0, 0, 0, 0, OptionColour2, {1}},
      {"first colour up", OptionColour1, 3, 0, 1, 0, 0, 0, 4, OptionColour1, {1}},
      {"left on READY changes nothing", OptionReady, 0, 1, 0, 0, 0, 0, 0, OptionReady, {1}},
      {"right on READY changes nothing", OptionReady, 0, 0, 1, 0, 0, 0, 0, OptionReady, {1}},
      {"up from the name row to READY", OptionName, 6, 0, 0, 1, 0, 0, 6, OptionReady, {2}},
      {"down from READY to the name row", OptionReady, 0, 0, 0, 0, 1, 0, 0, OptionName, {2}},
      {"down to the next row", OptionOutfit, 2, 0, 0, 0, 1, 0, 2, OptionColour1, {2}},
      {"left and right together", OptionName, 0, 1, 1, 0, 0, 0, 0, OptionName, {1, 1}},
      {"up and down together", OptionColour2, 1, 0, 0, 1, 1, 0, 1, OptionColour2, {2, 2}},
      {"change then move", OptionOutfit, 2, 0, 1, 0, 1, 0, 3, OptionColour1, {1, 2}},
      {"change then move up", OptionName, 5, 1, 0, 1, 0, 0, 4, OptionReady, {1, 2}},
      {"held directions do nothing", OptionName, 5, 2, 2, 2, 2, 0, 5, OptionName, {}},
      {"fire does nothing once joined", OptionName, 5, 0, 0, 0, 0, 1, 5, OptionName, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshGame();
    // Slots 0 and 1 get the same baseline so any change to slot 1 shows up as a difference from
    // it.
    for (int p = 0; p < 2; ++p) {
      Plyr[p].State = PlyrJoined;
      Plyr[p].InpNum = p == 0 ? 4 : 0;
      Plyr[p].NameNum = 10;
      Plyr[p].Outfit = 2;
      Plyr[p].Colour1 = 3;
      Plyr[p].Colour2 = 5;
      Option[p] = c.row;
    }
    double* fields[4] = {&Plyr[0].NameNum, &Plyr[0].Outfit, &Plyr[0].Colour1, &Plyr[0].Colour2};
    const double baseline[4] = {10, 2, 3, 5};
    // The fields array is indexed by row, so this relies on the four value rows being numbered 0
    // to 3 below OptionReady.
    if (c.row < OptionReady) *fields[int(c.row)] = c.start;
    // Field order is up, down, left, right, fire, as the case columns show.
    Inp[4] = TYPEinp{c.up, c.down, c.left, c.right, c.fire, 0, 0, 0, 0};
    Plyr[2].InpNum = 5;
    Plyr[2].NameNum = 10;
    // Up and left pressed on source 5, which only absent slot 2 names; Option[2] and its name must
    // stay as they are.
    Inp[5] = TYPEinp{1, 0, 1, 0, 0, 0, 0, 0, 0};

    TitleChoosing();

    for (int r = 0; r < 4; ++r) {
      double expected = r == c.row ? c.value : baseline[r];
      EXPECT_EQ(*fields[r], expected) << "row " << r;
    }
    EXPECT_EQ(Option[0], c.rowAfter);
    // Slot 1's source 0 stays idle, so its row must not move even though slot 0's did.
    EXPECT_EQ(Option[1], c.row) << "the other player's row";
    EXPECT_EQ(Plyr[1].NameNum, 10);
    EXPECT_EQ(Plyr[2].NameNum, 10);
    EXPECT_EQ(Option[2], 0);
    std::vector<int> sounds;
    for (const auto& s : headless::Sounds()) sounds.push_back(s.id);
    EXPECT_EQ(sounds, c.sounds);
  }
}

TEST_F(TitleScreenTest, ALonePlayerOnReadyStartsTheMatchAfter120Frames) {
  TitleRun run;
  // Joins and goes straight up to READY in the same frame: choosing runs after joining.
  run.Press(ArrowKeySet.Fire1, 31).Press(ArrowKeySet.Up, 31);
  // Up in the joining frame already reaches READY, so the count starts at 1 in frame 31 and frame
  // f holds f - 30.
  ASSERT_TRUE(run.Run(400));
  // 150 frames: ReadyGoTime reaches 120 in frame 150 and the screen returns.
  EXPECT_EQ(run.Frames(), 150);
  EXPECT_EQ(run.After(31).option[0], OptionReady);
  EXPECT_EQ(run.After(31).readyGoTime, 1);
  EXPECT_EQ(run.After(149).readyGoTime, 119);
  EXPECT_EQ(run.After(149).gameState, GameStateTitle);
  // The blink phase cycles 0 to 5, so frame 150 must have advanced it once more.
  EXPECT_EQ(run.After(150).optionFlash,
            run.After(149).optionFlash == 5 ? 0 : run.After(149).optionFlash + 1)
      << "the last frame is drawn too";
  // Counts 30, 60 and 90 fall in frames 60, 90 and 120.
  EXPECT_EQ(run.SoundFrames(SndCountdown), std::vector<long>({60, 90, 120}));
  EXPECT_EQ(run.SoundFrames(SndUiUpDown), std::vector<long>({31}));

  // What the match receives.
  EXPECT_EQ(GameState, GameStateMatch);
  EXPECT_EQ(ReadyGoTime, 120);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(Plyr[0].State, PlyrJoined);
  EXPECT_EQ(Plyr[0].InpNum, InpArrowKeys);
  for (int p = 1; p < 4; ++p) EXPECT_EQ(Plyr[p].State, PlyrAbsent);
  EXPECT_EQ(Inp[4].Owner, 0);
  EXPECT_EQ(Inp[5].Owner, InpFree);
  EXPECT_EQ(headless::Music().back().path, "Media/Menu-A.mp3") << "the title music plays on";

  // The next visit starts afresh, voice-over included.
  GameState = GameStateTitle;
  headless::ClearRecordings();
  TitleRun again;
  EXPECT_FALSE(again.Run(2));
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Plyr[0].State, PlyrAbsent);
  EXPECT_EQ(Inp[4].Owner, InpFree);
  EXPECT_EQ(again.SoundFrames(SndVO), std::vector<long>({1, 1, 1, 1}));
}

TEST_F(TitleScreenTest, AnyPlayerOffReadyOrANewJoinRestartsTheCountdown) {
  TitleRun run;
  // Slot 0 joins at 31 and reaches READY at 32, so frame f holds f - 31 until the restart.
  run.Press(ArrowKeySet.Fire1, 31).Press(ArrowKeySet.Up, 32);  // slot 0 on READY from frame 32
  run.Press(ArrowKeySet.Down, 50);                             // back to the name row for one frame
  run.Press(ArrowKeySet.Up, 51);                               // and READY again: counts from 51
  run.Press(WasdKeySet.Fire1, 100);                            // slot 1 joins at count 50
  run.Press(WasdKeySet.Up, 110);  // slot 1 up to READY: counts from 110
  ASSERT_TRUE(run.Run(400));

  // Frame 49 is 17 frames after READY at 32, plus one: 18; the down press at 50 resets to 0.
  EXPECT_EQ(run.After(49).readyGoTime, 18);
  EXPECT_EQ(run.After(50).readyGoTime, 0);
  EXPECT_EQ(run.After(51).readyGoTime, 1);
  EXPECT_EQ(run.After(99).readyGoTime, 49);
  // Slot 1 joins on the name row, so not every joined player is on READY and the count drops to 0.
  EXPECT_EQ(run.After(100).readyGoTime, 0);
  EXPECT_EQ(run.After(100).n, 2);
  EXPECT_EQ(run.After(109).readyGoTime, 0);
  EXPECT_EQ(run.After(110).readyGoTime, 1);
  // Counting from 1 at frame 110, 120 is reached in frame 229.
  EXPECT_EQ(run.Frames(), 229);
  // READY at count 30 after the first restart, then the full countdown after the join.
  EXPECT_EQ(run.SoundFrames(SndCountdown), std::vector<long>({80, 139, 169, 199}));
  EXPECT_EQ(Plyr[1].InpNum, InpWasdKeys);
}

// Only the first n entries of Option are read; z is set to 1 when every joined player is on READY
// and 0 otherwise, and ReadyGoTime then grows by one or drops to 0.
TEST_F(TitleScreenTest, ReadinessCountsOnlyWhileEveryJoinedPlayerIsOnReady) {
  struct Case {
    const char* what;
    double joined;
    double options[4];
    double before, after, flag;
  };
  const Case cases[] = {
      {"nobody joined", 0, {4, 4, 4, 4}, 0, 0, 1},
      {"all on READY", 3, {4, 4, 4, 0}, 7, 8, 1},
      {"one off READY", 3, {4, 3, 4, 4}, 7, 0, 0},
      {"last joined on the name row", 2, {4, 0, 4, 4}, 50, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshGame();
    n = c.joined;
    for (int p = 0; p < 4; ++p) Option[p] = c.options[p];
    ReadyGoTime = c.before;
    // A value neither result can give, so an unset flag shows.
    z = 5;
    TitleReadiness();
    EXPECT_EQ(ReadyGoTime, c.after);
    // With nobody joined the flag is 1 but ReadyGoTime stays 0.
    EXPECT_EQ(z, c.flag);
  }
}

}  // namespace
