// The runtime's numbers, frames, input and sound on the headless platform.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "runtime/headless/headless.h"
#include "runtime/platform.h"
#include "runtime/runtime.h"
#include "tests/support/bare_platform.h"
#include "tests/support/fifo.h"

namespace {

// Every option other than the seed keeps its default.
headless::Options Seeded(uint64_t seed) {
  headless::Options options;
  options.seed = seed;
  return options;
}

class RuntimeCore : public ::testing::Test {
 protected:
  // Each test begins on a fresh headless platform. Calling Start again inside a test replaces that
  // state, which is how the seeded tests restart the generator.
  void SetUp() override { headless::Start(); }
};

TEST_F(RuntimeCore, RndIsPinnedForAKnownSeed) {
  headless::Start(Seeded(12345));
  std::vector<int> first;
  for (int i = 0; i < 8; ++i) first.push_back(RND(1000));
  // A change of generator or of the way it is drawn from shows up here.
  EXPECT_EQ(first, (std::vector<int>{567, 573, 749, 740, 207, 694, 118, 526}));
  // Restarting with the same seed must replay the same eight draws.
  headless::Start(Seeded(12345));
  for (int v : first) EXPECT_EQ(RND(1000), v);
}

TEST_F(RuntimeCore, RndCoversZeroToNEvenlyAndTruncatesItsArgument) {
  // The argument is truncated toward zero first, so 0.99 and -0.5 become 0, and the result is then
  // 0.
  for (double n : {0.0, -5.0, 0.99, -0.5}) EXPECT_EQ(RND(n), 0) << n;
  int counts[4] = {};
  for (int i = 0; i < 40000; ++i) {
    // With 3.9 truncated to 3, the four results 0 to 3 are equally likely, so each count is about
    // 10,000. The tolerance of 400 is roughly 4.6 standard deviations (sqrt(40000 * 0.25 * 0.75) ≈
    // 87).
    int r = RND(3.9);  // 0..3
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 3);
    ++counts[r];
  }
  for (int c : counts) EXPECT_NEAR(c, 10000, 400);
  // The largest int as the argument must not wrap into a negative result.
  int big = RND(2147483647.0);
  EXPECT_GE(big, 0);
}

TEST_F(RuntimeCore, ScriptedRndIsClampedLoggedAndThenTheGeneratorResumes) {
  // This first draw after seed 7 is what the generator must give once the script runs out.
  headless::Start(Seeded(7));
  const int unscripted = RND(100);
  headless::Start(Seeded(7));
  headless::ScriptRnd({5, 50, -3});
  EXPECT_EQ(RND(10), 5);
  // Scripted values are clamped to 0..n, so 50 with n = 10 gives 10, and -3 gives 0.
  EXPECT_EQ(RND(10), 10);
  EXPECT_EQ(RND(10), 0);
  // Scripted draws consume nothing from the generator, so the first unscripted draw matches the
  // very first draw of a fresh seed-7 run.
  EXPECT_EQ(RND(100), unscripted);
  const auto& log = headless::RndLog();
  // The log keeps every call, scripted or not, with its argument and result.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1].n, 10);
  EXPECT_EQ(log[1].result, 10);
  EXPECT_EQ(log[3].result, unscripted);
  headless::ClearRndLog();
  EXPECT_TRUE(headless::RndLog().empty());
}

// What the headless platform scripts and records belongs to it: once another platform is
// installed, RND draws from the generator again and nothing more is recorded.
TEST_F(RuntimeCore, ScriptsAndRecordingsLeaveWithTheHeadlessPlatform) {
  headless::Start(Seeded(7));
  const int unscripted = RND(100);
  headless::Start(Seeded(7));
  headless::ScriptRnd({5, 5});
  // The two scripted values are still pending when the bare platform takes over, yet RND ignores
  // them.
  InstallPlatform(std::make_unique<BarePlatform>());
  EXPECT_EQ(RND(100), unscripted);
  ReportError(3, "cannot load nothing.png");
  CREATESCREEN(1, 1, 8, 8);
  STRETCHSPRITE(1, 0, 0, 16, 16);
  EXPECT_TRUE(headless::RndLog().empty());
  EXPECT_TRUE(headless::Errors().empty());
  EXPECT_TRUE(headless::Stretches().empty());
}

TEST_F(RuntimeCore, BoxcollNeedsASharedPixel) {
  struct Case {
    double x1, y1, w1, h1, x2, y2, w2, h2;
    int hit;
  } cases[] = {
      {0, 0, 10, 10, 9, 9, 5, 5, 1},   // corners share pixel (9, 9)
      {0, 0, 10, 10, 10, 0, 5, 5, 0},  // touching edges share nothing
      {0, 0, 10, 10, 0, 10, 5, 5, 0},  {5, 5, 2, 2, 0, 0, 20, 20, 1},  // inside
      {0, 0, 0, 10, 0, 0, 10, 10, 0},                                  // empty
      {0.9, 0, 1.9, 1, 1, 0, 1, 1, 0},  // truncated: x 0..0 against 1..1
      {-3, -3, 4, 4, 0, 0, 1, 1, 1},
  };
  // Each case is also checked with the boxes swapped, so the test holds BOXCOLL to be symmetric.
  for (const Case& c : cases) {
    EXPECT_EQ(BOXCOLL(c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2), c.hit)
        << c.x1 << "," << c.x2;
    EXPECT_EQ(BOXCOLL(c.x2, c.y2, c.w2, c.h2, c.x1, c.y1, c.w1, c.h1), c.hit);
  }
}

TEST_F(RuntimeCore, StrWritesWholeNumbersPlainAndFractionsShortest) {
  const std::pair<double, const char*> cases[] = {{0, "0"},
                                                  {-0.0, "0"},
                                                  {17, "17"},
                                                  {-3, "-3"},
                                                  {29.4, "29.4"},
                                                  {0.1 + 0.2, "0.30000000000000004"},
                                                  {1e15, "1000000000000000"},
                                                  {-2.5, "-2.5"}};
  // -0.0 prints as "0", 0.1 + 0.2 shows the digits needed to tell it from 0.3, and 1e15 prints
  // without an exponent.
  for (const auto& [value, text] : cases) EXPECT_EQ(STR(value), text);
}

TEST_F(RuntimeCore, FramesKeepARunningDeadlineWithoutDrift) {
  LIMITFPS(30, 0);
  std::vector<double> shown;  // the clock as each frame's wait ends
  headless::OnFrame([&](long frame) {
    // Every frame's work is shorter than the 33.3 ms period except frame 301, so frame k's wait
    // should end exactly at k * 1000 / 30 ms.
    shown.push_back(headless::ClockMs());
    // Uneven work per frame must not move the deadlines; frame 301 stalls far behind.
    headless::AdvanceClock(frame == 301 ? 500.0 : frame % 3 == 0 ? 30.0 : 5.0);
  });
  for (int i = 0; i < 303; ++i) SHOWSCREEN();
  for (int k = 1; k <= 300; ++k) ASSERT_NEAR(shown[size_t(k - 1)], k * 1000.0 / 30, 1e-6) << k;
  // The stalled frame starts a new run instead of rushing the next ones to catch up.
  EXPECT_NEAR(shown[301], shown[300] + 500.0, 1e-6);
  EXPECT_NEAR(shown[302], shown[301] + 1000.0 / 30, 1e-6);
}

TEST_F(RuntimeCore, AShortStallIsMadeUpSoTheRateHolds) {
  LIMITFPS(30, 0);
  std::vector<double> shown;
  headless::OnFrame([&](long frame) {
    shown.push_back(headless::ClockMs());
    // 100 ms is three periods. Frame 11 is shown with no wait at 433.3 ms, already past its
    // deadline of 366.7 ms, and the later frames return to the original deadlines.
    headless::AdvanceClock(frame == 10 ? 100.0 : 5.0);  // frame 10 takes three periods
  });
  for (int i = 0; i < 20; ++i) SHOWSCREEN();
  EXPECT_NEAR(shown[10], shown[9] + 100.0, 1e-6);  // the next frame does not wait
  EXPECT_NEAR(shown[19], 20 * 1000.0 / 30, 1e-6);  // and frame 20 is due where it always was
}

TEST_F(RuntimeCore, TheFrameRateSettingPacesUntilLimitfps) {
  SettingFrameRate = 60;
  SHOWSCREEN();
  // Before LIMITFPS, the first frame waits one 60 Hz period (16.7 ms); after it, the next waits
  // one 30 Hz period.
  EXPECT_NEAR(headless::ClockMs(), 1000.0 / 60, 1e-9);
  LIMITFPS(30, 0);
  SHOWSCREEN();
  EXPECT_NEAR(headless::ClockMs(), 1000.0 / 60 + 1000.0 / 30, 1e-9);
}

TEST_F(RuntimeCore, ShowscreenRunsTheHookStopsAndQuits) {
  std::vector<long> seen;
  headless::OnFrame([&](long frame) { seen.push_back(frame); });
  headless::StopAfter(3);
  SHOWSCREEN();
  SHOWSCREEN();
  // The third SHOWSCREEN throws only after the hook has seen frame 3.
  EXPECT_THROW(SHOWSCREEN(), headless::StopRun);
  EXPECT_EQ(seen, (std::vector<long>{1, 2, 3}));

  // A fresh start, so the stop count from above no longer applies.
  headless::Start();
  headless::RequestQuit();
  EXPECT_THROW(SHOWSCREEN(), headless::QuitRequested);
  // A quit request fires once; holding Escape, scan code 1, raises it again.
  EXPECT_NO_THROW(SHOWSCREEN());  // the request is used up
  headless::SetKey(1, true);      // Escape
  EXPECT_THROW(SHOWSCREEN(), headless::QuitRequested);
}

TEST_F(RuntimeCore, KeysAndPadsReadThroughThePlatform) {
  // 203 is the code that the arrow key set reads as left. Codes outside the key table read as 0
  // rather than failing.
  headless::SetKey(203, true);
  EXPECT_NE(KEY(203), 0);
  EXPECT_EQ(KEY(205), 0);
  EXPECT_EQ(KEY(-1), 0);
  EXPECT_EQ(KEY(999), 0);
  headless::ReleaseAllKeys();
  EXPECT_EQ(KEY(203), 0);

  EXPECT_EQ(GETNUMJOYSTICKS(), 0);
  EXPECT_EQ(GETJOYX(0), 0);
  // Two pads, each with four axes, three buttons and one hat.
  headless::AttachPads(2, 4, 3, 1);
  EXPECT_EQ(GETNUMJOYSTICKS(), 2);
  headless::SetPadAxis(1, 0, -0.5);
  headless::SetPadAxis(1, 1, 0.25);
  headless::SetPadAxis(1, 3, 0.95);
  headless::SetPadButton(1, 2, true);
  EXPECT_EQ(GETJOYX(1), -0.5);
  EXPECT_EQ(GETJOYY(1), 0.25);
  EXPECT_EQ(GETJOYRX(1), 0.95);
  EXPECT_EQ(GETJOYRY(1), 0);  // the fifth axis is beyond this pad's four
  EXPECT_GT(GETJOYBUTTON(1, 2), 0);
  EXPECT_EQ(GETJOYBUTTON(1, 5), 0);  // beyond its three buttons
  EXPECT_EQ(GETJOYBUTTON(2, 0), 0);  // no third pad
  EXPECT_EQ(GETJOYBUTTON(-1, 0), 0);

  const struct {
    int degrees, x, y;
  } hats[] = {{-1, 0, 0},  {0, 0, -1},   {45, 1, -1},  {90, 1, 0},   {135, 1, 1},
              {180, 0, 1}, {225, -1, 1}, {270, -1, 0}, {315, -1, -1}};
  // Hat degrees map to digital x and y, with negative y meaning up: 0 degrees gives (0, -1) and
  // 135 gives (1, 1).
  for (const auto& h : hats) {
    headless::SetPadHat(0, h.degrees);
    EXPECT_EQ(GETDIGIX(0), h.x) << h.degrees;
    EXPECT_EQ(GETDIGIY(0), h.y) << h.degrees;
  }
  headless::UnplugPad(1);
  // The unplugged pad's reads drop to zero, but its slot stays counted.
  EXPECT_EQ(GETJOYX(1), 0);
  EXPECT_EQ(GETJOYBUTTON(1, 2), 0);
  EXPECT_EQ(GETNUMJOYSTICKS(), 2);  // counted once
}

TEST_F(RuntimeCore, SoundAndMusicCallsAreRecordedWithTheirFrame) {
  PLAYSOUND(30, 0, 1);  // an empty slot: silent, but the call is kept
  SHOWSCREEN();
  PLAYMUSIC("Media/Menu-A.mp3", 1);
  STOPMUSIC();
  ASSERT_EQ(headless::Sounds().size(), 1u);
  // The sound is recorded as frame 0 because no frame had been shown yet; the music calls come
  // after one SHOWSCREEN and are recorded as frame 1.
  EXPECT_EQ(headless::Sounds()[0].frame, 0);
  EXPECT_EQ(headless::Sounds()[0].id, 30);
  EXPECT_EQ(headless::Sounds()[0].volume, 1);
  ASSERT_EQ(headless::Music().size(), 2u);
  EXPECT_EQ(headless::Music()[0].frame, 1);
  EXPECT_EQ(headless::Music()[0].path, "Media/Menu-A.mp3");
  EXPECT_TRUE(headless::Music()[0].repeat);
  // STOPMUSIC is recorded as a music entry with an empty path.
  EXPECT_EQ(headless::Music()[1].path, "");
}

TEST_F(RuntimeCore, UnusableSoundsAndFoldersAreErrorThree) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "brackwen_core_test";
  fs::create_directories(dir);
  std::ofstream(dir / "empty.wav").close();
  std::ofstream(dir / "text.wav") << "this is not a riff file at all";
  // The smallest whole file: a format chunk (PCM, mono, 22050 Hz, 16 bits) and empty data.
  std::ofstream(dir / "ok.wav") << std::string(
      "RIFF\x24\0\0\0WAVEfmt "
      "\x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0data\0\0\0\0",
      44);
  // A missing file, an empty one and a non-RIFF one must each give exactly one error, with code 3,
  // whose text names the file.
  for (const char* name : {"missing.wav", "empty.wav", "text.wav"}) {
    headless::ClearRecordings();
    LOADSOUND((dir / name).string(), 1, 4);
    ASSERT_EQ(headless::Errors().size(), 1u) << name;
    EXPECT_EQ(headless::Errors()[0].code, 3);
    EXPECT_NE(headless::Errors()[0].what.find(name), std::string::npos);
  }
  headless::ClearRecordings();
  LOADSOUND((dir / "ok.wav").string(), 1, 4);
  EXPECT_TRUE(headless::Errors().empty());

  const fs::path before = fs::current_path();
  // A failed change returns 0 and leaves the working folder unchanged; a successful change returns
  // 1.
  EXPECT_EQ(SETCURRENTDIR("no/such/folder"), 0);
  EXPECT_EQ(fs::current_path(), before);
  ASSERT_EQ(headless::Errors().size(), 1u);
  EXPECT_EQ(headless::Errors()[0].code, 3);
  EXPECT_EQ(DOESFILEEXIST((dir / "ok.wav").string()), 1);
  EXPECT_EQ(DOESFILEEXIST((dir / "nothing.png").string()), 0);
  EXPECT_EQ(DOESFILEEXIST(dir.string()), 0);  // a folder is not a file
  EXPECT_EQ(SETCURRENTDIR(dir.string()), 1);
  EXPECT_EQ(fs::current_path(), dir);
  // The working folder is restored before the folder is removed, since the process is standing
  // inside it.
  fs::current_path(before);
  fs::remove_all(dir);
}

// Only a regular file that opens counts; a FIFO must be refused without waiting for a writer.
TEST_F(RuntimeCore, DoesFileExistOnlyForRegularFilesThatOpen) {
  namespace fs = std::filesystem;
  // The process id in the name keeps parallel test processes from sharing the folder.
  const fs::path dir = fs::temp_directory_path() / ("brackwen_exists_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  std::ofstream(dir / "file") << "x";
  ASSERT_TRUE(testfifo::Make(dir / "fifo"));
  // "loop" points to itself, so resolving it fails, and it must count as absent; "link" points to
  // the file, so symlinks are followed.
  fs::create_symlink("loop", dir / "loop");
  fs::create_symlink("file", dir / "link");
  const struct {
    const char* name;
    int exists;
  } cases[] = {{"file", 1}, {"link", 1}, {"missing", 0}, {"folder", 0}, {"fifo", 0}, {"loop", 0}};
  for (const auto& c : cases) {
    int result = -1;
    // Each call runs under testfifo::ReturnsInTime, so a call that blocks on the FIFO fails the
    // test instead of hanging it.
    EXPECT_TRUE(testfifo::ReturnsInTime([&] { result = DOESFILEEXIST((dir / c.name).string()); },
                                        {dir / "fifo"}))
        << c.name << " blocked";
    EXPECT_EQ(result, c.exists) << c.name;
  }
  EXPECT_TRUE(headless::Errors().empty());
  fs::remove_all(dir);
}

// The folder that is missing in every ordinary start is a note; any other failure is an error.
TEST_F(RuntimeCore, SetCurrentDirSaysWhyAndWhere) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("brackwen_chdir_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "file") << "x";
  const fs::path before = fs::current_path();
  // Moving into the folder makes the relative paths below resolve there, and the messages must
  // name the absolute result.
  fs::current_path(dir);

  // Missing "Contents/Resources" gives a code-3 message starting "note: ". The path "file/inside"
  // fails because it passes through a regular file, which gives the ENOTDIR text from strerror.
  EXPECT_EQ(SETCURRENTDIR("Contents/Resources"), 0);
  EXPECT_EQ(SETCURRENTDIR("file/inside"), 0);
  EXPECT_EQ(fs::current_path(), dir);
  const auto& errors = headless::Errors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].code, 3);
  EXPECT_EQ(errors[0].what.rfind("note: ", 0), 0u) << errors[0].what;
  EXPECT_NE(errors[0].what.find((dir / "Contents/Resources").string()), std::string::npos)
      << errors[0].what;
  EXPECT_EQ(errors[1].code, 3);
  EXPECT_EQ(errors[1].what, "cannot change the working folder to file/inside (" +
                                (dir / "file/inside").string() + "): " + std::strerror(ENOTDIR));
  fs::current_path(before);
  fs::remove_all(dir);
}

TEST_F(RuntimeCore, WindowFollowsTheSettingsAndTheDesktopIsTheOptions) {
  headless::Options options;
  options.desktopWidth = 1366;
  options.desktopHeight = 768;
  headless::Start(options);
  SettingResX = 640, SettingResY = 480, ProgramName = "Brackwen";
  OpenProgramWindow();
  EXPECT_EQ(headless::WindowWidth(), 640);
  EXPECT_EQ(headless::WindowTitle(), "Brackwen");
  double w = 0, h = 0;
  // The desktop size comes from the start options, not from the window that was opened.
  GETDESKTOPSIZE(w, h);
  EXPECT_EQ(w, 1366);
  EXPECT_EQ(h, 768);
  // Fractional sizes are truncated: 1229.4 becomes 1229 and 768.375 becomes 768.
  SETSCREEN(1229.4, 768.375, 0);
  EXPECT_EQ(headless::WindowWidth(), 1229);
  EXPECT_EQ(headless::WindowHeight(), 768);
}

TEST(RuntimeArrayRange, ReportsSizesAndIndexesAndExitsNonZero) {
  ArrayRangeThrows = false;
  int sizes[2] = {4, 6}, indexes[2] = {1, 9};
  // EXPECT_EXIT runs the call in a child process, so exiting with code 1 does not end the suite.
  // The parentheses in the expected message are escaped because it is a regular expression.
  EXPECT_EXIT(ArrayRangeFailure("Grid", 2, sizes, indexes), ::testing::ExitedWithCode(1),
              "Grid: index \\(1, 9\\) outside sizes \\(4, 6\\)");
}

}  // namespace
