// The judgement screen: the tally, the verdict, the return to the title and the shake.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "frame/data.h"
#include "frame/main.h"
#include "frame/read_inputs.h"
#include "runtime/headless/headless.h"
#include "screens/screens.h"
#include "tests/support/game_test.h"
#include "tests/support/pictures.h"

namespace {

struct KeyChange {
  long frame;  // the frame in which the key is first seen in its new position
  int key;
  bool down;
};

class JudgementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshGame();
    testpics::LoadSyntheticMedia();
    DisplayW = 1152;
    DisplayH = 720;
    // What a match leaves in the slots of players who did not join.
    for (int p = 0; p <= 3; ++p) {
      Plyr[p].State = PlyrAbsent;
      Plyr[p].Pebbles = 20;
      Plyr[p].NameNum = 3 * p;
      Plyr[p].InpNum = p;
      Plyr[p].Colour1 = p;
      Plyr[p].Colour2 = 7 - p;
      Plyr[p].Outfit = p;
    }
  }

  // A participant, in any of the match's three player states.
  static void TookPart(int p, double pebbles, double inpNum) {
    Plyr[p].State = PlyrFalling - p % 3;
    Plyr[p].Pebbles = pebbles;
    Plyr[p].InpNum = inpNum;
    Inp[inpNum].Owner = p;
  }

  // Runs the screen with keys changing at the given frames; false if it was still running
  // after `limit` frames.
  bool Run(const std::vector<KeyChange>& keys, long limit = 400, long clearRndLogAfter = -1) {
    headless::OnFrame([keys, clearRndLogAfter](long shown) {
      for (const KeyChange& k : keys) {
        if (k.frame == shown + 1) headless::SetKey(k.key, k.down);
      }
      if (shown == clearRndLogAfter) headless::ClearRndLog();
    });
    headless::StopAfter(limit);
    GameState = GameStateJudgement;
    try {
      Judgement();
    } catch (const headless::StopRun&) {
      return false;
    }
    return true;
  }

  static long Countdowns() {
    const auto& sounds = headless::Sounds();
    return std::count_if(sounds.begin(), sounds.end(), [](const headless::SoundCall& s) {
      return s.id == SndCountdown && s.pan == 0 && s.volume == 1;
    });
  }

  static long RndCallsOf(int n) {
    const auto& log = headless::RndLog();
    return std::count_if(log.begin(), log.end(),
                         [n](const headless::RndCall& c) { return c.n == n; });
  }
};

TEST_F(JudgementTest, TallyCountsToTheBestParticipantAndTheBestWin) {
  struct Case {
    const char* name;
    std::vector<double> pebbles;  // slots 0, 1, ...; absent slots keep 20
    long tallyFrames;
    double best;
    int winners;
  };
  const Case cases[] = {
      {"one with none", {0}, 1, 0, 1},
      {"one with every pebble", {100}, 101, 100, 1},
      {"15 beats 9, absent slots ignored", {15, 9}, 16, 15, 1},
      {"a none beside a climber", {0, 7}, 8, 7, 1},
      {"a three-way tie", {12, 12, 3, 12}, 13, 12, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    TookPart(0, c.pebbles[0], InpArrowKeys);  // the one who presses fire
    for (size_t p = 1; p < c.pebbles.size(); ++p) TookPart(int(p), c.pebbles[p], double(p));
    long verdict = c.tallyFrames + 1;
    ASSERT_TRUE(Run({{verdict, ArrowKeySet.Fire1, true}}, 400, c.tallyFrames));

    EXPECT_EQ(headless::FramesShown(), verdict);  // the first verdict frame already listens
    EXPECT_EQ(GameState, GameStateTitle);
    EXPECT_EQ(Countdowns(), c.tallyFrames);
    for (const headless::SoundCall& s : headless::Sounds()) EXPECT_LT(s.frame, c.tallyFrames);
    EXPECT_EQ(z, TallyDone);
    EXPECT_EQ(j, c.best);
    // In the verdict frame each winner's column and lines shiver: eight rolls for the card,
    // two each for the name, "Pebbles", the count, "WINNER" and the name line.
    EXPECT_EQ(RndCallsOf(2), 18 * c.winners);
  }
}

TEST_F(JudgementTest, TallyFrameJittersTheTitleAndTheClimbingCountsOnly) {
  TookPart(0, 0, InpArrowKeys);
  TookPart(1, 3, InpWasdKeys);
  // "JUDGEMENT" down 1 and left 1; slot 1's label up 1 and right 1; its count down and right.
  headless::ScriptRnd({2, 0, 0, 2, 2, 2});
  EXPECT_FALSE(Run({}, 1));
  std::vector<int> args;
  for (const headless::RndCall& call : headless::RndLog()) args.push_back(call.n);
  EXPECT_EQ(args, (std::vector<int>{2, 2, 2, 2, 2, 2, 0, 0}));

  const Surface& s = headless::Screen(0);
  SETFONT(Font64, 1);
  int title = 320 - LEN("JUDGEMENT", 1) / 2;
  struct Probe {
    const char* what;
    int x, y;
    uint32_t want;
  };
  const uint32_t bg = testpics::Background;
  const std::string name0 = Names_Str[0], name1 = Names_Str[3];
  const int name0X = 80 - 8 * int(name0.size()), name1X = 240 - 8 * int(name1.size());
  const Probe probes[] = {
      {"title", title - 1, 9, testpics::GlyphColour('J', 2)},
      {"above the title", title - 1, 8, bg},
      {"slot 0 name", name0X, 136, testpics::GlyphColour(name0[0], 0)},
      {"left of slot 0 name", name0X - 1, 136, bg},
      {"slot 0 label, still", 24, 224, testpics::GlyphColour('P', 0)},
      {"left of slot 0 label", 23, 224, bg},
      {"slot 0 count, complete", 72, 240, testpics::GlyphColour('0', 0)},
      {"left of slot 0 count", 71, 240, bg},
      {"slot 1 name, still", name1X, 136, testpics::GlyphColour(name1[0], 0)},
      {"slot 1 label, jittered", 185, 223, testpics::GlyphColour('P', 0)},
      {"left of slot 1 label", 184, 223, bg},
      {"slot 1 count, jittered", 233, 241, testpics::GlyphColour('0', 0)},
      {"above slot 1 count", 233, 240, bg},
      {"slot 1 card", 160 + 64 + 16, 176, testpics::FrameColour((7 - 1) * 10 + 1 * 2 + 1)},
  };
  for (const Probe& p : probes) EXPECT_EQ(s.At(p.x, p.y), p.want) << p.what;
}

TEST_F(JudgementTest, VerdictLaysOutLosersStillAndWinnersInTheMiddle) {
  TookPart(0, 15, InpArrowKeys);
  TookPart(1, 9, InpWasdKeys);
  headless::OnFrame([](long shown) {
    if (shown == 16) headless::ScriptRnd(std::vector<int>(18, 1));  // every jitter offset 0
  });
  headless::StopAfter(17);
  GameState = GameStateJudgement;
  EXPECT_THROW(Judgement(), headless::StopRun);

  const Surface& s = headless::Screen(0);
  SETFONT(Font64, 1);
  const std::string winnerLine = Names_Str[0] + "!!!";
  const int title = 320 - LEN("JUDGEMENT", 1) / 2;
  const int winner = 320 - LEN("WINNER", 1) / 2;
  const int line = 320 - LEN(winnerLine, 1) / 2;
  const uint32_t bg = testpics::Background;
  struct Probe {
    const char* what;
    int x, y;
    uint32_t want;
  };
  const Probe probes[] = {
      {"title", title, 8, testpics::GlyphColour('J', 2)},
      {"left of the title", title - 1, 8, bg},
      {"WINNER", winner, 256, testpics::GlyphColour('W', 2)},
      {"left of WINNER", winner - 1, 256, bg},
      {"winner's name line", line, 320, testpics::GlyphColour(winnerLine[0], 2)},
      {"left of the name line", line - 1, 320, bg},
      // Slot 0 (the winner), its column with every offset rolled 0.
      {"winner's count", 80 - 16, 240, testpics::GlyphColour('1', 0)},
      {"winner's label", 80 - 56, 224, testpics::GlyphColour('P', 0)},
      {"winner's dark shadow", 62, 193, testpics::ShadowDark},
      {"winner's light shadow", 63, 161, testpics::ShadowLight},
      {"winner's card", 64 + 16, 176, testpics::FrameColour(7 * 10 + 0 * 2 + 1)},
      // Slot 1 (the loser), still.
      {"loser's count", 240 - 8, 240, testpics::GlyphColour('9', 0)},
      {"left of loser's count", 240 - 9, 240, bg},
      {"loser's card", 160 + 64 + 16, 176, testpics::FrameColour(6 * 10 + 1 * 2 + 1)},
  };
  for (const Probe& p : probes) EXPECT_EQ(s.At(p.x, p.y), p.want) << p.what;
}

TEST_F(JudgementTest, OnlyAFreshFirePressInTheVerdictReturns) {
  // Slot 0 holds 5 and slot 1 holds 2: tally frames 1 to 6, verdict from frame 7.
  struct Case {
    const char* name;
    std::vector<KeyChange> keys;
    long returnsAfter;  // 0: still running after 30 frames
  };
  const Case cases[] = {
      {"pressed in the tally and held", {{3, ArrowKeySet.Fire1, true}}, 0},
      {"pressed in the last tally frame, released",
       {{6, ArrowKeySet.Fire1, true}, {7, ArrowKeySet.Fire1, false}},
       0},
      {"held from the tally, pressed anew",
       {{2, ArrowKeySet.Fire1, true},
        {11, ArrowKeySet.Fire1, false},
        {13, ArrowKeySet.Fire1, true}},
       13},
      {"the winner's first verdict frame", {{7, ArrowKeySet.Fire1, true}}, 7},
      {"the loser's second fire button", {{9, WasdKeySet.Fire2, true}}, 9},
      {"both buttons of one player", {{8, WasdKeySet.Fire1, true}, {8, WasdKeySet.Fire2, true}}, 8},
      {"both players in one frame",
       {{10, ArrowKeySet.Fire2, true}, {10, WasdKeySet.Fire1, true}},
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    TookPart(0, 5, InpArrowKeys);
    TookPart(1, 2, InpWasdKeys);
    bool returned = Run(c.keys, 30);
    EXPECT_EQ(returned, c.returnsAfter != 0);
    if (returned) {
      EXPECT_EQ(headless::FramesShown(), c.returnsAfter);
      EXPECT_EQ(headless::Stretches().size(), size_t(c.returnsAfter)) << "the last frame is shown";
      EXPECT_EQ(GameState, GameStateTitle);
    } else {
      EXPECT_EQ(GameState, GameStateJudgement);
    }
  }
}

TEST_F(JudgementTest, FirstSlotsPressStillDrawsTheOtherColumns) {
  TookPart(0, 3, InpArrowKeys);  // the winner
  TookPart(1, 1, InpPad0);
  TookPart(2, 2, InpPad1);
  TookPart(3, 0, InpPad2);
  ASSERT_TRUE(Run({{6, ArrowKeySet.Fire1, true}}));
  EXPECT_EQ(headless::FramesShown(), 6);
  const Surface& s = headless::Screen(0);
  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE(testing::Message() << "slot " << p);
    double second = Plyr[p].Colour2 * 10 + Plyr[p].Outfit * 2 + 1;
    EXPECT_EQ(s.At(160 * p + 64 + 16, 176), testpics::FrameColour(int(second)));
    std::string count = STR(Plyr[p].Pebbles);
    EXPECT_EQ(s.At(160 * p + 80 - 8, 240), testpics::GlyphColour(count[0], 0));
  }
}

TEST_F(JudgementTest, ShakeLeftByTheMatchDiesAwayAndTheRestCarriesOn) {
  struct Case {
    double shakeIn;
    long frames;
    double shakeOut;
    std::vector<int> rolls;  // the frame end's rolls above 2, vertical then horizontal
  };
  const Case cases[] = {
      {15, 5, 10, {30, 30, 28, 28, 26, 26, 24, 24, 22, 22}},
      {2, 5, 0, {4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shake " << c.shakeIn);
    SetUp();
    TookPart(0, 0, InpArrowKeys);
    ScreenShake = c.shakeIn;
    ASSERT_TRUE(Run({{c.frames, ArrowKeySet.Fire2, true}}));
    EXPECT_EQ(ScreenShake, c.shakeOut);
    std::vector<int> rolls;
    for (const headless::RndCall& call : headless::RndLog()) {
      if (call.n > 2) rolls.push_back(call.n);
    }
    EXPECT_EQ(rolls, c.rolls);
    double shake = c.shakeIn;
    for (const headless::StretchCall& st : headless::Stretches()) {
      EXPECT_LE(std::abs(st.x), shake);
      EXPECT_LE(std::abs(st.y), shake);
      if (shake > 0) shake -= 1;
    }
  }
}

// The whole cycle through the real screen loop: a player joins and gets ready, plays a match,
// sees the judgement, returns to the title and starts a second match.
TEST(WholeCycle, TitleMatchJudgementTitleAndASecondMatch) {
  StartedGame(77);

  // One screen visit: its frames in order, told apart by the black frame between two screens.
  struct Visit {
    long firstFrame = 0, frames = 0;
    double stateAfter = 0;
  };
  std::vector<Visit> visits(1);
  visits[0].firstFrame = 1;
  size_t stretches = 0;
  long judgementPress = 0;
  double pebblesAtMatchEnd = -1, ownerOnTitleEntry = -1, stateOnTitleEntry = -1;
  double timeInSecondMatch = -1, splitInSecondMatch = -1, tallyAfterJudgement = -1;

  headless::OnFrame([&](long shown) {
    bool black = headless::Stretches().size() == stretches;
    stretches = headless::Stretches().size();
    Visit& visit = visits.back();
    if (black) {
      visits.push_back({shown + 1, 0, 0});
    } else {
      ++visit.frames;
      visit.stateAfter = GameState;
    }
    const size_t v = visits.size() - 1;
    const long k = black ? 1 : visits.back().frames + 1;  // the next frame within its visit
    if (!black && v == 1 && GameState == GameStateJudgement) pebblesAtMatchEnd = Plyr[0].Pebbles;
    if (!black && v == 2) tallyAfterJudgement = z;
    if (!black && v == 3 && visit.frames == 1) {
      ownerOnTitleEntry = Inp[InpArrowKeys].Owner;
      stateOnTitleEntry = Plyr[0].State;
    }
    if (!black && v == 4 && visit.frames == 1) {
      timeInSecondMatch = Time;
      splitInSecondMatch = TimeSplit;
    }
    for (int key : {ArrowKeySet.Fire1, ArrowKeySet.Fire2, ArrowKeySet.Up, ArrowKeySet.Right})
      headless::SetKey(key, false);
    if (v == 0 || v == 3) {  // title: join with fire 1, then up from the name row to READY
      headless::SetKey(ArrowKeySet.Fire1, k == 40);
      headless::SetKey(ArrowKeySet.Up, k == 50);
    } else if (v == 1 || v == 4) {  // match: walk right a while, throw twice
      headless::SetKey(ArrowKeySet.Right, k >= 10 && k < 30);
      headless::SetKey(ArrowKeySet.Fire2, k == 35 || k == 60);
      if (v == 4 && k == 20) headless::RequestQuit();
    } else if (v == 2 && judgementPress == 0 && z == TallyDone) {
      judgementPress = k;
      headless::SetKey(ArrowKeySet.Fire1, true);
    }
  });
  headless::StopAfter(5000);
  EXPECT_THROW(ScreenLoop(), headless::QuitRequested);

  ASSERT_EQ(visits.size(), 5u);
  EXPECT_EQ(visits[0].stateAfter, GameStateMatch);
  EXPECT_EQ(visits[1].frames, 1001);
  EXPECT_EQ(visits[1].stateAfter, GameStateJudgement);
  EXPECT_EQ(visits[3].stateAfter, GameStateMatch);

  // The judgement counted what the match left, one tick per count, and returned on the
  // player's press in the frame after the count was complete.
  ASSERT_GE(pebblesAtMatchEnd, 0);
  EXPECT_EQ(j, pebblesAtMatchEnd);
  EXPECT_EQ(tallyAfterJudgement, TallyDone);
  EXPECT_EQ(judgementPress, pebblesAtMatchEnd + 2);
  EXPECT_EQ(visits[2].frames, judgementPress);
  EXPECT_EQ(visits[2].stateAfter, GameStateTitle);
  const long from = visits[2].firstFrame - 1, to = from + visits[2].frames;
  long ticks = 0;
  for (const headless::SoundCall& sound : headless::Sounds()) {
    if (sound.frame >= from && sound.frame < to) {
      EXPECT_EQ(sound.id, SndCountdown);
      ++ticks;
    }
  }
  EXPECT_EQ(ticks, pebblesAtMatchEnd + 1);
  for (const headless::MusicCall& music : headless::Music()) {
    EXPECT_FALSE(music.frame >= from && music.frame < to) << "the judgement leaves the music alone";
  }

  // The title freed the source and the slot; the second match started afresh with the clock.
  EXPECT_EQ(ownerOnTitleEntry, InpFree);
  EXPECT_EQ(stateOnTitleEntry, PlyrAbsent);
  EXPECT_EQ(timeInSecondMatch, 29);
  EXPECT_EQ(splitInSecondMatch, 97);
  EXPECT_EQ(visits[4].frames, 19);  // the quit request ends the run inside the 20th
  EXPECT_GT(Plyr[0].State, PlyrAbsent);
  EXPECT_EQ(Plyr[0].InpNum, InpArrowKeys);
  for (int p = 1; p <= 3; ++p) EXPECT_EQ(Plyr[p].State, PlyrAbsent);
}

}  // namespace
