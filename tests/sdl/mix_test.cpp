// The loudest moments the game can make stay under full scale; every effect is heard over its
// music and none towers over it; and a whole cycle of play keeps an even loudness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/sdl/loudness.h"
#include "tests/sdl/mix_render.h"

namespace {

using mix::kRate;
using mix::kSamplesPerFrame;
using mix::Moment;

constexpr const char* kTitleMusic = "Media/Menu-A.mp3";
constexpr const char* kMatchMusic = "Media/In-Game-A.mp3";
constexpr double kMatchSeconds = 1001.0 / 30.0;
constexpr double kTitleLoopSeconds = 16.0;

class Mix : public mix::Mix {};

// All four players jump at once while each of them picks up a pebble and one of them is hit
// on each of four frames running: every voice of the four pickups and of the hit sounds, with
// the four jumps. (A player who has been hit is immune for 32 frames, so no more than four
// hits fall within the hit's own length; a jump lasts through the sound.) The burst comes
// back every 31 frames, across the beat, for the whole of the match music.
TEST_F(Mix, FourPlayerMatchWithHitsAndPickups) {
  Moment match{"Media/In-Game-A.mp3", false, 36.0, [](long f) {
                 const long at = f % 31;
                 if (at == 0) {
                   for (int p = 0; p < 4; ++p) PLAYSOUND(SndJump1 + p, 0, 1);
                 }
                 if (at < 4) {
                   PLAYSOUND(SndPebbleDrop, 0, 1);
                   for (int p = 0; p < 4; ++p) PLAYSOUND(SndPickup1 + p, 0, 1);
                 }
               }};
  ExpectHeadroom("four-player match", Play(match));
}

// The judgement's tally starts the blip on every frame, on its four voices; a tally runs up
// to 101 frames. Played here on every frame of the match music, it meets every part of it.
TEST_F(Mix, TallyOverTheMatchMusic) {
  Moment tally{"Media/In-Game-A.mp3", false, 36.0, [](long) { PLAYSOUND(SndCountdown, 0, 1); }};
  ExpectHeadroom("tally", Play(tally));
}

// The title starts the voice-over on all four voices at once; players press left, right, up
// and down as it shouts. Once a second, over the whole title loop.
TEST_F(Mix, VoiceOverAndMenuPressesOverTheTitleMusic) {
  Moment title{"Media/Menu-A.mp3", true, 16.0, [](long f) {
                 const long at = f % 30;
                 if (at == 0) {
                   for (int v = 0; v < 4; ++v) PLAYSOUND(SndVO, 0, 1);
                 }
                 if (at < 4) {
                   PLAYSOUND(SndUiLR, 0, 1);
                   PLAYSOUND(SndUiUpDown, 0, 1);
                 }
               }};
  ExpectHeadroom("title", Play(title));
}

// What the effects alone added to a moment: the moment minus its music played alone. The
// mixer adds voices sample by sample, so away from full scale this is exact.
std::vector<int16_t> Minus(const std::vector<int16_t>& with, const std::vector<int16_t>& music) {
  std::vector<int16_t> effects(with.size());
  for (size_t i = 0; i < with.size(); ++i) effects[i] = int16_t(with[i] - music[i]);
  return effects;
}

// Sounding RMS of what the effects added from `at` (sample frames) for `seconds`.
double EffectRms(const std::vector<int16_t>& effects, long at, double seconds) {
  return mix::SoundingRms(effects.data() + 2 * at, long(seconds * kRate));
}

long FrameOf(long sampleFrame) { return (sampleFrame + kSamplesPerFrame - 1) / kSamplesPerFrame; }

// A countdown beep is clearly heard over the title music, but no more; the menu's ticks and
// the shout sit with it too (the shout counts four times, as the title starts it).
TEST_F(Mix, TitleSoundsOverTheTitleMusic) {
  const auto music = Play({kTitleMusic, true, kTitleLoopSeconds, [](long) {}}, "-music");
  const auto loudest = mix::LoudestStretch(music, long(kTitleLoopSeconds * kRate), 5.0);
  struct Cue {
    const char* what;
    double slot;
    int voices;
    double low, high;  // dB over the title music's loudest 5 s
  };
  const Cue cues[] = {
      {"shout", SndVO, 4, -10.0, 6.5},          {"left/right", SndUiLR, 1, -10.0, 6.5},
      {"up/down", SndUiUpDown, 1, -10.0, 6.5},  {"countdown", SndCountdown, 1, 0.0, 8.0},
      {"countdown", SndCountdown, 1, 0.0, 8.0}, {"countdown", SndCountdown, 1, 0.0, 8.0}};
  const long spacing = kRate;  // one cue a second, as far apart as the countdown's beats
  auto cueFrame = [&](size_t i) { return FrameOf(long(i + 1) * spacing); };
  const auto with = Play({kTitleMusic, true, kTitleLoopSeconds, [&](long f) {
                            for (size_t i = 0; i < std::size(cues); ++i) {
                              if (f != cueFrame(i)) continue;
                              for (int v = 0; v < cues[i].voices; ++v)
                                PLAYSOUND(cues[i].slot, 0, 1);
                            }
                          }});
  const auto effects = Minus(with, music);
  std::printf("title music: loudest 5 s %.1f dBFS\n", loudest.rms);
  for (size_t i = 0; i < std::size(cues); ++i) {
    const double over = EffectRms(effects, cueFrame(i) * kSamplesPerFrame, 0.9) - loudest.rms;
    std::printf("%-10s %+.1f dB over the title music\n", cues[i].what, over);
    EXPECT_GE(over, cues[i].low) << cues[i].what << " is lost under the title music";
    EXPECT_LE(over, cues[i].high) << cues[i].what << " towers over the title music";
  }
}

// The match music at its loudest: where the effects are most easily lost.
struct MatchMusic {
  std::vector<int16_t> out;
  mix::Loudest loudest;
};
MatchMusic PlayMatchMusic(double seconds) {
  MatchMusic m{mix::Mix::Play({kMatchMusic, false, seconds, [](long) {}}, "-music"), {}};
  m.loudest = mix::LoudestStretch(m.out, long(kMatchSeconds * kRate), 5.0);
  return m;
}

// Every jump, pickup and hit is heard over the match music where it is loudest, and none
// towers over it.
TEST_F(Mix, MatchSoundsOverTheMatchMusicAtItsLoudest) {
  const MatchMusic music = PlayMatchMusic(kMatchSeconds);
  std::vector<double> slots;
  for (int p = 0; p < 4; ++p) slots.push_back(SndJump1 + p);
  for (int p = 0; p < 4; ++p) slots.push_back(SndPickup1 + p);
  slots.push_back(SndPebbleDrop);
  // Half a second apart, all within the loudest five seconds.
  auto cueFrame = [&](size_t i) {
    return FrameOf(music.loudest.at + long((0.25 + 0.5 * double(i)) * kRate));
  };
  const auto with = Play({kMatchMusic, false, kMatchSeconds, [&](long f) {
                            for (size_t i = 0; i < slots.size(); ++i) {
                              if (f == cueFrame(i)) PLAYSOUND(slots[i], 0, 1);
                            }
                          }});
  const auto effects = Minus(with, music.out);
  std::printf("match music: loudest 5 s %.1f dBFS from %.1f s\n", music.loudest.rms,
              double(music.loudest.at) / kRate);
  for (size_t i = 0; i < slots.size(); ++i) {
    const double over =
        EffectRms(effects, cueFrame(i) * kSamplesPerFrame, 0.45) - music.loudest.rms;
    std::printf("sound %2.0f %+.1f dB over the match music\n", slots[i], over);
    EXPECT_GE(over, 0.0) << "sound " << slots[i] << " is lost under the match music";
    EXPECT_LE(over, 8.0) << "sound " << slots[i] << " towers over the match music";
  }
}

// A whole tally of a four-player match (100 pebbles: 101 beeps, one a frame) over the match
// music at its loudest sits near the music's level rather than over it.
TEST_F(Mix, TallyOverTheMatchMusicAtItsLoudest) {
  const MatchMusic music = PlayMatchMusic(kMatchSeconds);
  const long first = FrameOf(music.loudest.at);
  const auto with = Play({kMatchMusic, false, kMatchSeconds, [&](long f) {
                            if (f >= first && f < first + 101) PLAYSOUND(SndCountdown, 0, 1);
                          }});
  const auto effects = Minus(with, music.out);
  const double over =
      mix::Rms(effects, first * kSamplesPerFrame, (first + 101) * kSamplesPerFrame) -
      music.loudest.rms;
  std::printf("tally: %+.1f dB over the match music\n", over);
  EXPECT_LE(over, 6.0) << "the tally towers over the match music";
  EXPECT_GE(over, -3.0) << "the tally is lost under the match music";
}

// A whole cycle of play: the title's shout, music and menu presses, the countdown, a match
// (each player jumping about every second and a half and picking up every second and a
// half, a hit every three seconds), the tally, then ten seconds of the verdict until somebody
// presses fire. In frames from its start.
struct Cycle {
  int players;
  int best;                            // the winner's pebbles: the tally lasts best + 1 frames
  static constexpr long kReady = 251;  // every player on READY
  static constexpr long kMatch = kReady + 120 + 1;  // after the countdown and the empty frame
  static constexpr long kJudgement = kMatch + 1001 + 1;
  long Verdict() const { return kJudgement + best + 1; }
  long End() const { return Verdict() + 10 * 30; }

  void Frame(long f) const {
    if (f == 0) {
      STOPMUSIC();
      PLAYMUSIC(kTitleMusic, 1);
      for (int v = 0; v < 4; ++v) PLAYSOUND(SndVO, 0, 1);
    } else if (f < kReady) {
      for (int p = 0; p < players; ++p) {
        if (f > 40 && (f + 7 * p) % 29 == 0) PLAYSOUND(p % 2 ? SndUiLR : SndUiUpDown, 0, 1);
      }
    } else if (f < kMatch) {
      if ((f - kReady) % 30 == 0 && f > kReady && f - kReady < 120) PLAYSOUND(SndCountdown, 0, 1);
    } else if (f < kJudgement - 1) {
      const long m = f - kMatch;
      if (m == 0) {
        PLAYMUSIC("Media/null.mp3", 0);
        STOPMUSIC();
        PLAYMUSIC(kMatchMusic, 0);
      }
      if (players > 1 && m % 90 == 45) PLAYSOUND(SndPebbleDrop, 0, 1);
      for (int p = 0; p < players; ++p) {
        if ((m + 13 * p) % 40 == 0) PLAYSOUND(SndJump1 + p, 0, 1);
        if ((m + 17 * p) % 45 == 20) PLAYSOUND(SndPickup1 + p, 0, 1);
      }
    } else if (f >= kJudgement && f < Verdict()) {
      PLAYSOUND(SndCountdown, 0, 1);
    }
  }

  // Plays the cycle and checks that no part of it stands more than 8 LU out of the whole
  // (the tally once stood 14 LU over it). Returns the integrated loudness.
  double PlayAndCheck() const {
    const auto out =
        mix::Mix::Play({nullptr, false, double(End()) / 30.0, [this](long f) { Frame(f); }},
                       players == 4 ? "-four" : "-two");
    mix::Mix::ExpectHeadroom("cycle", out);
    const std::vector<double> windows = loudness::Momentary(out);
    const double whole = loudness::Integrated(windows);
    std::printf("cycle of %d players: %.1f s, integrated %.1f LUFS\n", players,
                out.size() / 2.0 / kRate, whole);
    const struct {
      const char* name;
      long from, to;
    } parts[] = {{"title", 0, kReady},
                 {"countdown", kReady, kMatch},
                 {"match", kMatch, kJudgement},
                 {"tally", kJudgement, Verdict()},
                 {"verdict", Verdict(), End()}};
    for (const auto& part : parts) {
      // The 400-ms windows (one every 100 ms) that lie within the part.
      const size_t first = size_t((part.from * 10 + 29) / 30);
      double top = -200;
      for (size_t w = first; w < windows.size() && (w + 4) * 3 <= size_t(part.to); ++w)
        top = std::max(top, windows[w]);
      std::printf("  %-9s %5.1f-%5.1f s: loudest 400 ms %.1f LUFS (%+.1f LU)\n", part.name,
                  double(part.from) / 30.0, double(part.to) / 30.0, top, top - whole);
      EXPECT_LE(top - whole, 8.0) << "the " << part.name << " stands out of the cycle of "
                                  << players << " players";
    }
    return whole;
  }
};

// A two-player cycle, as most are played, sits at a console game's level; a four-player
// cycle with the longest tally (one player holding all 100 pebbles) still has no moment that
// stands out of it.
TEST_F(Mix, WholeCycleKeepsAnEvenLoudness) {
  const double two = Cycle{2, 32}.PlayAndCheck();
  EXPECT_NEAR(two, -24.0, 2.0) << "a two-player cycle plays at " << two << " LUFS";
  Cycle{4, 100}.PlayAndCheck();
}

// The match music covers the match, the tally and the verdict without falling silent, and
// comes to its close after the players have had time to read the verdict.
TEST_F(Mix, MatchMusicLastsThroughTheVerdict) {
  const MatchMusic music = PlayMatchMusic(62.0);
  Mix_Music* file = Mix_LoadMUS(kMatchMusic);
  ASSERT_NE(file, nullptr) << Mix_GetError();
  const double length = Mix_MusicDuration(file);
  Mix_FreeMusic(file);
  std::printf("match music: %.1f s; 5-s blocks:", length);
  EXPECT_GE(length, 60.0);
  for (long at = 0; at + 5 * kRate <= 55 * kRate; at += 5 * kRate) {
    const double rms = mix::Rms(music.out, at, at + 5 * kRate);
    std::printf(" %.1f", rms);
    EXPECT_GT(rms, -50.0) << "silent from " << at / kRate << " s";
  }
  std::printf("\n");
}

}  // namespace
