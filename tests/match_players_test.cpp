/*
 * Checks PlayersStep, which moves each taking-part player one frame from the press counters in
 * Inp: walking, turning, jumping, falling, landing, throwing into a free pebble slot, and counting
 * down hit immunity. Press sets one input source's four counters before each step. The tests then
 * compare position, state, speeds, the pebble slots, the cursor PebC and the recorded jump sounds
 * with frames worked out by hand.
 */
#include <vector>

#include "tests/support/match_fixture.h"

namespace {

class PlayersTest : public MatchTest {
 protected:
  // This frame's press counters of input source `source`.
  static void Press(int source, double left, double right, double fire1 = 0, double fire2 = 0) {
    Inp[source].Left = left;
    Inp[source].Right = right;
    Inp[source].Fire1 = fire1;
    Inp[source].Fire2 = fire2;
  }
};

// At take-off YSpeed becomes -14 without any move. Each later frame moves by the speed and then
// adds 1: 352 - 14 = 338, 338 - 13 = 325, and 14 + 13 + ... + 1 = 105 up to 247. The fall then
// grows to 7 a frame and reaches 352 in frame 33.
TEST_F(PlayersTest, JumpRises105InFourteenFramesAndLandsAfterThirtyThree) {
  ClearPlatforms();
  TYPEplyr& pl = Place(0, 64, 352);
  Press(0, 0, 0, InpJustPressed);
  PlayersStep();  // take-off: no height yet
  EXPECT_EQ(pl.State, PlyrRising);
  EXPECT_EQ(pl.YSpeed, -14);
  EXPECT_EQ(pl.Y, 352);
  EXPECT_EQ(SoundCount(SndJump1), 1);

  const double wantY[34] = {352, 338, 325, 313, 302, 292, 283, 275, 268, 262, 257, 253,
                            250, 248, 247, 248, 250, 253, 257, 262, 268, 275, 282, 289,
                            296, 303, 310, 317, 324, 331, 338, 345, 352, 352};
  for (int f = 1; f <= 33; ++f) {
    // Walking all the way; fire 1 held, and pressed anew in the air, never jumps again.
    Press(0, 0, InpHeld, f == 5 || f == 20 ? InpJustPressed : InpHeld);
    PlayersStep();
    SCOPED_TRACE(f);
    EXPECT_EQ(pl.Y, wantY[f]);
    EXPECT_EQ(pl.State, f < 14 ? PlyrRising : f < 33 ? PlyrFalling : PlyrOnGround);
  }
  // Walking moves 5 a frame: 33 frames give 165.
  EXPECT_EQ(pl.X, 64 + 165);
  EXPECT_EQ(pl.YSpeed, 0);

  // A held fire does not jump; only a fresh press on the ground does.
  Press(0, 0, 0, InpHeld);
  PlayersStep();
  EXPECT_EQ(pl.State, PlyrOnGround);
  Press(0, 0, 0, InpJustPressed);
  PlayersStep();
  EXPECT_EQ(pl.State, PlyrRising);
  EXPECT_EQ(SoundCount(SndJump1), 2);
}

TEST_F(PlayersTest, JumpUnderTheMiddlePlatformBumpsThenFallsBackOrJumpsAgain) {
  for (bool jumpAgain : {false, true}) {
    SCOPED_TRACE(jumpAgain);
    headless::ClearRecordings();
    TYPEplyr& pl = Place(2, 256, 352);
    Press(2, 0, 0, InpJustPressed);
    PlayersStep();
    // Eleven rising frames would climb 14 + 13 + ... + 4 = 99, but the platform stops the player
    // at 256 and leaves him on-ground with zero speed.
    for (int f = 1; f <= 11; ++f) {
      Press(2, 0, 0);
      PlayersStep();
      if (f < 11) {
        EXPECT_EQ(pl.State, PlyrRising) << f;
      }
    }
    EXPECT_EQ(pl.Y, 256);
    EXPECT_EQ(pl.YSpeed, 0);
    EXPECT_EQ(pl.State, PlyrOnGround);

    Press(2, 0, 0, jumpAgain ? InpJustPressed : 0);
    PlayersStep();
    if (jumpAgain) {
      EXPECT_EQ(pl.State, PlyrRising);
      EXPECT_EQ(pl.YSpeed, -14);
      // The jump sound is SndJump1 plus the slot, and each of the two jumps adds one.
      EXPECT_EQ(SoundCount(SndJump1 + 2), 2);
      continue;
    }
    EXPECT_EQ(pl.State, PlyrFalling);
    int landedIn = 0;
    for (int f = 13; f <= 40 && landedIn == 0; ++f) {
      Press(2, 0, 0);
      PlayersStep();
      if (pl.State == PlyrOnGround) landedIn = f;
    }
    EXPECT_EQ(landedIn, 29);
    EXPECT_EQ(pl.Y, 352);
  }
}

TEST_F(PlayersTest, WalkingAgainstTheTiles) {
  struct Case {
    const char* what;
    double startX, startFacing, left, right;
    int frames;
    double wantX, wantFacing;
  };
  // Walking is 5 a frame: 200 - 4 * 5 = 180. A press toward the wall or the right border only
  // turns the player. With both keys held he moves once, to 37, and stays there.
  const Case cases[] = {
      {"right along the floor stops at the middle block", 32, 0, 0, InpHeld, 60, 256, 1},
      {"both held at the left wall", 32, 0, InpHeld, InpHeld, 1, 37, 1},
      {"both held at the left wall, later frames", 32, 0, InpHeld, InpHeld, 6, 37, 1},
      {"toward the wall only turns", 32, 1, InpJustPressed, 0, 3, 32, 0},
      {"toward the right border only turns", 576, 0, 0, InpHeld, 3, 576, 1},
      {"no input moves nobody", 100, 0, 0, 0, 3, 100, 0},
      {"left along the floor", 200, 1, InpHeld, 0, 4, 180, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TYPEplyr& pl = Place(1, c.startX, 352);
    pl.Facing = c.startFacing;
    for (int f = 0; f < c.frames; ++f) {
      Press(1, c.left, c.right);
      PlayersStep();
    }
    EXPECT_EQ(pl.X, c.wantX);
    EXPECT_EQ(pl.Facing, c.wantFacing);
    EXPECT_EQ(pl.Y, 352);
    EXPECT_EQ(pl.State, PlyrOnGround);
  }
}

TEST_F(PlayersTest, WalkingOffALedgeFallsNextFrameOrJumpsWithFireInTheSameFrame) {
  for (bool fire : {false, true}) {
    SCOPED_TRACE(fire);
    headless::ClearRecordings();
    TYPEplyr& pl = Place(0, 124, 96);  // at the right end of the upper-left ledge
    Press(0, 0, InpHeld, fire ? InpJustPressed : 0);
    PlayersStep();
    // The step that walks off the ledge changes only the state. The next frame moves him to 96 + 1
    // = 97 when falling, or 96 - 14 = 82 after the jump.
    EXPECT_EQ(pl.X, 129);
    EXPECT_EQ(pl.Y, 96);
    EXPECT_EQ(pl.State, fire ? PlyrRising : PlyrFalling);
    EXPECT_EQ(SoundCount(SndJump1), fire ? 1 : 0);
    Press(0, 0, 0);
    PlayersStep();
    EXPECT_EQ(pl.Y, fire ? 82 : 97);
  }
}

TEST_F(PlayersTest, EveryJumperStartsItsOwnSoundInTheStep) {
  const double ys[4] = {96, 96, 352, 352};
  const double xs[4] = {64, 544, 64, 544};
  for (int i = 0; i < 4; ++i) {
    // Slot i reads input source 5 - i. The sounds are recorded in slot order, each SndJump1 plus
    // its slot.
    Place(i, xs[i], ys[i], PlyrOnGround, 5 - i);
    Press(5 - i, 0, 0, InpJustPressed);
  }
  PlayersStep();
  const auto& sounds = headless::Sounds();
  ASSERT_EQ(sounds.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sounds[i].id, SndJump1 + i);
    EXPECT_EQ(sounds[i].pan, 0);
    EXPECT_EQ(sounds[i].volume, 1);
  }
}

TEST_F(PlayersTest, ThrowPutsThePebbleInTheFacedQuarterOfTheThrower) {
  struct Case {
    double facing, wantX, wantXSpeed;
  };
  // The pebble starts at the thrower's Y and at his X, or 16 further right when he faces right. It
  // moves 15 toward the faced side and 2 up. The throw costs one pebble, plays no sound, and
  // leaves PebC on the slot it used.
  for (const Case& c : {Case{0, 200, -15}, Case{1, 216, 15}}) {
    SCOPED_TRACE(c.facing);
    Pebble[20].State = PebFree;
    PebC = 20;
    TYPEplyr& pl = Place(3, 200, 300);
    pl.Facing = c.facing;
    Press(3, 0, 0, 0, InpJustPressed);
    PlayersStep();
    const TYPEpebble& peb = Pebble[20];
    EXPECT_EQ(peb.State, PebThrown);
    EXPECT_EQ(peb.X, c.wantX);
    EXPECT_EQ(peb.Y, 300);
    EXPECT_EQ(peb.XSpeed, c.wantXSpeed);
    EXPECT_EQ(peb.YSpeed, -2);
    EXPECT_EQ(peb.Owner, 3);
    EXPECT_EQ(pl.Pebbles, 19);
    EXPECT_EQ(PebC, 20);
    EXPECT_TRUE(headless::Sounds().empty());
  }
}

TEST_F(PlayersTest, FreeSlotSearchStartsAtTheCursorAndWraps) {
  struct Case {
    const char* what;
    double cursor;
    std::vector<int> busy;
    double pebbles0, fire2of0, fire2of1;
    std::vector<double> wantSlots;  // taken by slots 0 and 1, in that order
    double wantCursor;
  };
  // The search starts at PebC, skips busy slots, wraps from 99 to 0 and leaves PebC on the slot
  // taken. Throwers go in slot order. Without pebbles, or with fire only held, nothing is searched
  // and PebC stays put.
  const Case cases[] = {
      {"wraps past 99", 98, {98, 99, 0}, 20, InpJustPressed, 0, {1}, 1},
      {"two throwers, lower slot first",
       20,
       {21},
       20,
       InpJustPressed,
       InpJustPressed,
       {20, 22},
       22},
      {"no pebbles, no search", 20, {20}, 0, InpJustPressed, 0, {}, 20},
      {"held fire throws nothing", 20, {}, 20, InpHeld, InpHeld, {}, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int k = 0; k < 100; ++k) Pebble[k].State = PebFree;
    for (int k : c.busy) Pebble[k].State = PebResting;
    PebC = c.cursor;
    Place(0, 64, 352).Pebbles = c.pebbles0;
    Place(1, 300, 96);
    Press(0, 0, 0, 0, c.fire2of0);
    Press(1, 0, 0, 0, c.fire2of1);
    PlayersStep();
    std::vector<double> thrown;
    for (int k = 0; k < 100; ++k) {
      if (Pebble[k].State == PebThrown) thrown.push_back(k);
    }
    EXPECT_EQ(thrown, c.wantSlots);
    // Owner t is expected because slot 0 throws before slot 1.
    for (size_t t = 0; t < thrown.size(); ++t) EXPECT_EQ(Pebble[thrown[t]].Owner, double(t));
    EXPECT_EQ(PebC, c.wantCursor);
  }
}

// Immunity drops by 1 a step and stays at 0. An absent slot neither counts down nor moves nor
// throws, whatever its inputs.
TEST_F(PlayersTest, HitTimeCountsDownOnlyForPlayersWhoTakePart) {
  Place(0, 64, 352).HitTime = 32;
  TYPEplyr& absent = Place(1, 300, 300, PlyrAbsent);
  absent.HitTime = 5;
  Press(1, 0, InpHeld, InpJustPressed, InpJustPressed);
  for (int f = 1; f <= 32; ++f) {
    PlayersStep();
    EXPECT_EQ(Plyr[0].HitTime, 32 - f);
  }
  PlayersStep();
  EXPECT_EQ(Plyr[0].HitTime, 0);
  EXPECT_EQ(absent.HitTime, 5);
  EXPECT_EQ(absent.X, 300);
  EXPECT_EQ(absent.Y, 300);
  EXPECT_EQ(absent.Pebbles, 20);
}

}  // namespace
