// The window, its picture, pacing and sound of the real SDL platform.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "runtime/blit.h"
#include "runtime/platform.h"
#include "runtime/runtime.h"
#include "runtime/sdl/platform.h"
#include "tests/sdl/disk_audio.h"
#include "tests/support/bare_platform.h"
#include "tests/support/fifo.h"
#include "tests/support/wave_file.h"
#include "tests/support/window_draws.h"

namespace fs = std::filesystem;

namespace {

using testwindow::AsDrawn, testwindow::Numbered;

SDL_Window* OnlyWindow() {
  for (Uint32 id = 1; id < 64; ++id) {
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  }
  return nullptr;
}

class SdlWindow : public ::testing::Test {
 protected:
  // The hint has to be set before MakeSdlPlatform, since that is where the window's renderer gets
  // chosen.
  void SetUp() override {
    // Read-back of the shown picture is only defined on the software renderer.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Opens a 64 by 40 window that is not fullscreen. OnlyWindow then finds it, because it is the
    // only window this test has opened.
    platform_ = MakeSdlPlatform();
    platform_->OpenWindow(64, 40, false, "Brackwen");
    window_ = OnlyWindow();
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // The platform is destroyed first. Only then are the hints cleared, so a later test does not
    // inherit the software render driver.
    platform_.reset();
    SDL_ResetHints();
  }

  // Reads one pixel of the shown picture through the window's renderer as ARGB8888, with a pitch
  // of 4 bytes for the single-pixel row. The alpha byte is forced to opaque so comparisons look
  // only at colour. A failed read records a test failure with SDL's error and returns opaque
  // black.
  uint32_t Pixel(int x, int y) {
    uint32_t p = 0;
    SDL_Rect r{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(SDL_GetRenderer(window_), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4),
              0)
        << SDL_GetError();
    return p | 0xFF000000u;
  }

  // Owns the window; resetting it in TearDown closes the window before the next test opens its
  // own.
  std::unique_ptr<Platform> platform_;
  SDL_Window* window_ = nullptr;
};

TEST_F(SdlWindow, TitleSizeAndResize) {
  EXPECT_STREQ(SDL_GetWindowTitle(window_), "Brackwen");
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 40);
  platform_->ResizeWindow(160, 100, false);
  SDL_GetWindowSize(window_, &w, &h);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 100);
  EXPECT_EQ(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(SdlWindow, DesktopSizeIsSdlsFirstDisplay) {
  SDL_DisplayMode mode;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
  int w = 0, h = 0;
  platform_->DesktopSize(w, h);
  EXPECT_EQ(w, mode.w);
  EXPECT_EQ(h, mode.h);
}

TEST_F(SdlWindow, StretchesWithNearestOrLinearSampling) {
  Surface picture(2, 1);
  picture.At(0, 0) = 0xFF000000u;
  picture.At(1, 0) = 0xFFFFFFFFu;
  // The fields run picture, source x, y, w, h, then destination x, y, w, h. Here the 2 by 1
  // picture is stretched to 8 by 2 at the origin, so each source pixel covers 4 columns, and the
  // edge falls between x 3 and x 4.
  WindowDraw nearest{&picture, 0, 0, 2, 1, 0, 0, 8, 2};
  // The same stretch, placed at y 10 so its rows do not overlap the nearest-sampled copy.
  WindowDraw linear{&picture, 0, 0, 2, 1, 0, 10, 8, 2};
  linear.smooth = true;
  platform_->Present({nearest, linear});
  // Nearest: a hard edge in the middle.
  EXPECT_EQ(Pixel(3, 0), 0xFF000000u);
  EXPECT_EQ(Pixel(4, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(3, 1), 0xFF000000u);
  // Linear: grey on both sides of the middle.
  uint32_t left = Pixel(3, 10) & 0xFF, right = Pixel(4, 10) & 0xFF;
  EXPECT_GT(left, 0u);
  EXPECT_LT(left, 255u);
  EXPECT_GT(right, left);
  EXPECT_LT(right, 255u);
  // Lies outside both draws, so it shows the frame's black background.
  EXPECT_EQ(Pixel(20, 20), 0xFF000000u);
}

TEST_F(SdlWindow, FillsAndSourceRectangles) {
  Surface picture(4, 4, 0xFF0000FFu);
  picture.At(2, 2) = 0xFF00FF00u;
  WindowDraw fill;
  // A draw with no picture fills its destination with the colour. 5 by 5 from (10, 10) covers x 10
  // to 14, so x 15 is black.
  fill.dx = 10, fill.dy = 10, fill.dw = 5, fill.dh = 5, fill.colour = 0xFF102030u;
  // The 1 by 1 source rectangle at (2, 2) picks the green pixel and stretches it to 3 by 3 at (30,
  // 30), covering 30 to 32.
  WindowDraw part{&picture, 2, 2, 1, 1, 30, 30, 3, 3};
  platform_->Present({fill, part});
  EXPECT_EQ(Pixel(10, 10), 0xFF102030u);
  EXPECT_EQ(Pixel(14, 14), 0xFF102030u);
  EXPECT_EQ(Pixel(15, 14), 0xFF000000u);
  EXPECT_EQ(Pixel(30, 30), 0xFF00FF00u);
  EXPECT_EQ(Pixel(32, 32), 0xFF00FF00u);
  EXPECT_EQ(Pixel(33, 33), 0xFF000000u);
}

TEST_F(SdlWindow, EveryFrameStartsBlackAndShowsThePictureAsItIsNow) {
  Surface screen(4, 4, 0xFFFF0000u);
  WindowDraw draw{&screen, 0, 0, 4, 4, 0, 0, 4, 4};
  platform_->Present({draw});
  EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);
  // The same picture, drawn into since: the window must not show the old upload.
  for (uint32_t& p : screen.pixels) p = 0xFF00FF00u;
  platform_->Present({draw});
  EXPECT_EQ(Pixel(1, 1), 0xFF00FF00u);
  // A frame with nothing drawn is black.
  platform_->Present({});
  EXPECT_EQ(Pixel(1, 1), 0xFF000000u);
  // A picture of another size at the same place in memory.
  screen = Surface(2, 2, 0xFF0000FFu);
  platform_->Present({WindowDraw{&screen, 0, 0, 2, 2, 0, 0, 4, 4}});
  EXPECT_EQ(Pixel(3, 3), 0xFF0000FFu);
}

// A frame over a whole-window frame, shaken by (3, -2): the strips it leaves are black, not
// what the last frame showed there, and the picture is whole.
TEST_F(SdlWindow, AShakenPictureLeavesBlackStrips) {
  const Surface picture = Numbered(32, 20);
  platform_->Present({WindowDraw{&picture, 0, 0, 32, 20, 0, 0, 64, 40}});
  EXPECT_EQ(Pixel(63, 39), picture.At(31, 19));
  // The picture is drawn at (3, -2) at twice its size. Window x maps to picture (x - 3) / 2 and
  // window y to (y + 2) / 2. For example, window (3, 0) shows picture (0, 1). Columns 0 to 2 and
  // rows 38 to 39 are not covered.
  platform_->Present({WindowDraw{&picture, 0, 0, 32, 20, 3, -2, 64, 40}});
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 64; ++x) {
      // At (63, 37) this gives picture (30, 19). At (2, 5) it is black, because x is below 3.
      const uint32_t want = x < 3 || y >= 38 ? 0xFF000000u : picture.At((x - 3) / 2, (y + 2) / 2);
      ASSERT_EQ(Pixel(x, y), want) << x << "," << y;
    }
  }
}

// Without a GPU the program shows its frames through the window's surface, composed by our
// own drawing: the same pixels as the headless window, frame after frame.
class SdlWindowSurface : public ::testing::Test {
 protected:
  void SetUp() override {
    // No render driver hint is set here: this mode must draw without making any renderer.
    platform_ = MakeSdlPlatform(SdlShow::WindowSurface);
    platform_->OpenWindow(64, 40, false, "Brackwen");
    window_ = OnlyWindow();
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override { platform_.reset(); }

  // The window surface as shown, against black plus a plain stretch of every drawing.
  void ExpectShows(const std::vector<WindowDraw>& draws, const char* what) {
    // The expected picture comes from the test helper's own composition of the same draws on 64 by
    // 40 black.
    const Surface want = AsDrawn(64, 40, draws);
    SDL_Surface* shown = SDL_GetWindowSurface(window_);
    ASSERT_NE(shown, nullptr);
    // Each row is read as 32-bit words, so anything other than 4 bytes per pixel would make the
    // comparison meaningless.
    ASSERT_EQ(shown->format->BytesPerPixel, 4);
    for (int y = 0; y < 40; ++y) {
      // Rows are found through `pitch`, not `w * 4`, because a surface row may be padded.
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch);
      for (int x = 0; x < 64; ++x) {
        ASSERT_EQ(row[x] | 0xFF000000u, want.At(x, y)) << what << " at " << x << "," << y;
      }
    }
  }

  std::unique_ptr<Platform> platform_;
  SDL_Window* window_ = nullptr;
};

TEST_F(SdlWindowSurface, NoRendererIsMade) { EXPECT_EQ(SDL_GetRenderer(window_), nullptr); }

TEST_F(SdlWindowSurface, FramesAreBlackPlusTheirDrawings) {
  Surface picture = Numbered(32, 20);
  Surface holed = Numbered(32, 20);
  // One pixel with alpha 0 and one with alpha 0x80. The expectation for both is whatever AsDrawn
  // makes of them.
  holed.At(5, 5) = 0x00FFFFFFu;
  holed.At(6, 5) = 0x80FF0000u;
  WindowDraw fill;
  fill.dx = 50, fill.dy = 30, fill.dw = 20, fill.dh = 20, fill.colour = 0xFF102030u;
  WindowDraw smooth{&picture, 0, 0, 32, 20, 0, 0, 64, 40};
  smooth.smooth = true;
  const WindowDraw whole{&picture, 0, 0, 32, 20, 0, 0, 64, 40};
  // Nothing has been presented yet, so the surface is compared against plain black.
  ExpectShows({}, "the first frame");
  platform_->Present({whole});
  ExpectShows({whole}, "the whole window");
  const WindowDraw shaken{&picture, 0, 0, 32, 20, -4, 3, 64, 40};
  platform_->Present({shaken});
  ExpectShows({shaken}, "a shaken picture");
  const WindowDraw letterbox{&picture, 0, 0, 32, 20, 8, 5, 48, 30};
  platform_->Present({letterbox, fill});
  ExpectShows({letterbox, fill}, "a letterbox and a fill over it");
  const WindowDraw withHoles{&holed, 0, 0, 32, 20, 0, 0, 64, 40};
  platform_->Present({withHoles});
  ExpectShows({withHoles}, "a picture with holes");
  platform_->Present({smooth});
  ExpectShows({smooth}, "linear sampling");
  // The picture drawn into since the last frame is shown as it is now.
  picture.At(0, 0) = 0xFFFFFFFFu;
  platform_->Present({whole});
  ExpectShows({whole}, "the picture as it is now");
  platform_->Present({});
  ExpectShows({}, "a frame with nothing drawn");
  // After a resize the whole new window is drawn.
  platform_->ResizeWindow(80, 50, false);
  // Lets SDL handle the resize before the next Present fetches the window surface, whose size is
  // checked just below.
  SDL_PumpEvents();
  const WindowDraw bigger{&picture, 0, 0, 32, 20, 0, 0, 80, 50};
  platform_->Present({bigger});
  SDL_Surface* shown = SDL_GetWindowSurface(window_);
  ASSERT_EQ(shown->w, 80);
  const auto* last = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shown->pixels) +
                                                       49 * shown->pitch);
  // The bottom-right pixel of the 80 by 50 window must show the picture's last pixel (31, 19),
  // proving the whole new area was drawn.
  EXPECT_EQ(last[79] | 0xFF000000u, picture.At(31, 19));
}

TEST(SdlRendererChoice, SoftwareRasterizersAreKnownByName) {
  struct Case {
    const char* name;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa DRI swrast", true},
      {"Software Rasterizer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"", false},
  };
  // The names cover both kinds of renderer string the function classifies; each failure prints the
  // name it tripped on.
  for (const Case& c : cases) EXPECT_EQ(IsSoftwareRasterizer(c.name), c.software) << c.name;
}

TEST_F(SdlWindow, SleepsUntilTheDeadline) {
  double start = platform_->NowMs();
  // Deadlines 0.5, 3 and 17 ms ahead. After each sleep, NowMs must have reached at least the
  // deadline, never fallen short of it.
  for (double step : {0.5, 3.0, 17.0}) {
    double deadline = platform_->NowMs() + step;
    platform_->SleepUntilMs(deadline);
    EXPECT_GE(platform_->NowMs(), deadline);
  }
  platform_->SleepUntilMs(start);  // a deadline already past returns at once
  EXPECT_GE(platform_->NowMs(), start);
}

TEST(SdlFrame, TheRuntimesFrameReachesTheWindow) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // The runtime's drawing commands go through the globally installed platform. OpenProgramWindow
  // sizes and titles the window from the three settings set next.
  InstallPlatform(MakeSdlPlatform());
  SettingResX = 128, SettingResY = 80, ProgramName = "Brackwen";
  OpenProgramWindow();
  SDL_Window* window = OnlyWindow();
  ASSERT_NE(window, nullptr);
  auto pixel = [&](int x, int y) {
    uint32_t p = 0;
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(SDL_GetRenderer(window), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return p | 0xFF000000u;
  };

  // A 64-by-40 picture, red with a blue pixel at (1, 1), stretched twice its size at (8, 4).
  CREATESCREEN(0, 0, 64, 40);
  USESCREEN(0);
  // Colour 255 fills red and 255 * 65536 marks blue, as the ARGB expectations below show.
  DRAWRECT(0, 0, 64, 40, 255);
  DRAWRECT(1, 1, 1, 1, 255 * 65536);
  USESCREEN(-1);
  SMOOTHSHADING(0);
  // The 64 by 40 screen is stretched to 128 by 80 at (8, 4), so picture (1, 1) covers window x 10
  // to 11 and y 6 to 7. Window (12, 8) is picture (2, 2), which is red, and (7, 4) lies left of
  // the picture.
  STRETCHSPRITE(0, 8, 4, 128, 80);
  SHOWSCREEN();
  EXPECT_EQ(pixel(7, 4), 0xFF000000u);
  EXPECT_EQ(pixel(8, 4), 0xFFFF0000u);
  EXPECT_EQ(pixel(10, 6), 0xFF0000FFu);
  EXPECT_EQ(pixel(11, 7), 0xFF0000FFu);
  EXPECT_EQ(pixel(12, 8), 0xFFFF0000u);
  // Nothing drawn into the window: the next frame is black.
  SHOWSCREEN();
  EXPECT_EQ(pixel(10, 6), 0xFF000000u);

  // Uninstalls the platform and clears the hint so later tests start without either.
  InstallPlatform(nullptr);
  SDL_ResetHints();
}

TEST(SdlQuit, EndsTheProgramWithStatusZero) {
  // Runs in a death-test child process, because Quit must end the whole process with status 0.
  EXPECT_EXIT(
      {
        auto platform = MakeSdlPlatform();
        platform->OpenWindow(64, 40, false, "Brackwen");
        platform->Present({});
        platform->Quit();
      },
      ::testing::ExitedWithCode(0), "");
}

// ---- Sound ----

std::vector<uint8_t> Bytes(const fs::path& path) {
  // Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A mono 16-bit WAV of a tone, long enough to keep sounding through a test.
std::string WriteTone(const fs::path& path, double seconds) {
  // The sample count is rate times seconds: 3 s gives 66150 samples, which is 132300 bytes. The
  // sine has amplitude 8000 and advances 0.05 radians per sample.
  const int rate = 22050;
  const int samples = int(rate * seconds);
  std::vector<int16_t> data(static_cast<size_t>(samples));
  for (int i = 0; i < samples; ++i) data[size_t(i)] = int16_t(8000 * std::sin(i * 0.05));
  std::ofstream out(path, std::ios::binary);
  const uint32_t bytes = uint32_t(samples * 2);
  testwave::WriteHeader(out, rate, 16, bytes);
  out.write(reinterpret_cast<const char*>(data.data()), bytes);
  return path.string();
}

class SdlSound : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries the process id so runs at the same time do not share files.
    folder_ = fs::temp_directory_path() / ("brackwen_sdl_sound_" + std::to_string(getpid()));
    fs::create_directories(folder_);
    tone_ = WriteTone(folder_ / "tone.wav", 3.0);
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
  }
  void TearDown() override {
    // The audio is closed before SDL_Quit, while SDL is still up.
    audio_.Close();
    SDL_Quit();
    fs::remove_all(folder_);
  }
  // For each channel of the slot, in order: its volume from 0 to 128 while playing, or -1 while
  // idle.
  std::vector<int> Volumes(int slot) {
    std::vector<int> v;
    for (int c = audio_.FirstChannel(slot); c < audio_.FirstChannel(slot) + audio_.Voices(slot);
         ++c) {
      v.push_back(Mix_Playing(c) ? Mix_Volume(c, -1) : -1);
    }
    return v;
  }

  fs::path folder_;
  std::string tone_;
  SdlAudio audio_;
};

TEST_F(SdlSound, EachSlotHasItsOwnVoicesAndCutsItsOldest) {
  ASSERT_TRUE(audio_.Open());
  std::string why;
  // The arguments are slot, file bytes, voice count and a string that receives the reason on
  // failure.
  ASSERT_TRUE(audio_.LoadSound(1, Bytes(tone_), 4, why)) << why;
  ASSERT_TRUE(audio_.LoadSound(30, Bytes(tone_), 4, why)) << why;
  EXPECT_EQ(audio_.Voices(1), 4);
  EXPECT_NE(audio_.FirstChannel(1), audio_.FirstChannel(30));

  // Volumes tell the voices apart: 0.25 is 32, 0.5 is 64, ...
  audio_.PlaySound(30, 0, 1);
  // Volume v becomes v times 128 on the mixer's scale, so 0.25 gives 32 and 1.0 gives 128.
  for (double v : {0.25, 0.5, 0.75, 1.0}) audio_.PlaySound(1, 0, v);
  EXPECT_EQ(Volumes(1), (std::vector<int>{32, 64, 96, 128}));
  EXPECT_EQ(Volumes(30), (std::vector<int>{128, -1, -1, -1}));

  // All four busy: the fifth cuts the one that started first; the other slot is untouched.
  audio_.PlaySound(1, -1, 0.125);
  EXPECT_EQ(Volumes(1), (std::vector<int>{16, 64, 96, 128}));
  // The next oldest is now the voice at 64, which 0.375 replaces with 48.
  audio_.PlaySound(1, 1, 0.375);
  EXPECT_EQ(Volumes(1), (std::vector<int>{16, 48, 96, 128}));
  EXPECT_EQ(Volumes(30), (std::vector<int>{128, -1, -1, -1}));
}

// A whole RIFF/WAVE file whose samples are in an encoding no mixer knows.
std::vector<uint8_t> UnknownEncoding() {
  // The temporary file is removed as soon as it is read; only its bytes are used.
  std::vector<uint8_t> tone = Bytes(WriteTone(fs::temp_directory_path() / "brackwen_enc.wav", 0.1));
  fs::remove(fs::temp_directory_path() / "brackwen_enc.wav");
  // Only these two bytes change, so the header stays well formed and only the encoding is
  // unreadable.
  tone[20] = 0x34, tone[21] = 0x12;  // the format tag
  return tone;
}

TEST_F(SdlSound, SoundsTheMixerCannotPlayAreSilentSlotsAndSayWhy) {
  ASSERT_TRUE(audio_.Open());
  std::string why;
  EXPECT_FALSE(audio_.LoadSound(2, UnknownEncoding(), 4, why));
  EXPECT_FALSE(why.empty());
  const std::string garbage = "not a sound at all";
  why.clear();
  EXPECT_FALSE(audio_.LoadSound(3, std::vector<uint8_t>(garbage.begin(), garbage.end()), 4, why));
  EXPECT_FALSE(why.empty());
  audio_.PlaySound(2, 0, 1);
  audio_.PlaySound(3, 0, 1);
  audio_.PlaySound(99, 0, 1);  // never loaded
  // With channel -1, Mix_Playing counts every playing channel: none of the three calls started a
  // sound.
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlSound, MusicOnceRepeatingAndStopped) {
  ASSERT_TRUE(audio_.Open());
  audio_.PlayMusic(tone_, true);
  EXPECT_TRUE(audio_.MusicPlaying());
  audio_.PlayMusic(tone_, false);  // replaces the first
  EXPECT_TRUE(audio_.MusicPlaying());
  audio_.StopMusic();
  EXPECT_FALSE(audio_.MusicPlaying());
  // A second StopMusic runs with nothing playing.
  audio_.StopMusic();
  // A missing file must leave the music stopped.
  audio_.PlayMusic((folder_ / "missing.mp3").string(), true);
  EXPECT_FALSE(audio_.MusicPlaying());
}

// A platform that only hears error reports, as "code what".
class Listening final : public BarePlatform {
 public:
  // Each report is kept as the code, a space and the text, the form the prefix check below
  // compares with.
  void ErrorReported(int code, const std::string& what) override {
    errors.push_back(std::to_string(code) + " " + what);
  }
  std::vector<std::string> errors;
};

// Music that cannot be streamed is error 3 with the reason, and nothing plays; a FIFO is
// refused at once rather than waited on.
TEST_F(SdlSound, UnusableMusicSaysWhyAndNeverWaits) {
  ASSERT_TRUE(audio_.Open());
  auto listening = std::make_unique<Listening>();
  std::vector<std::string>& errors = listening->errors;
  // Installed as the runtime's platform so that errors reported during PlayMusic reach `errors`.
  // The reference stays valid until InstallPlatform(nullptr) replaces it.
  InstallPlatform(std::move(listening));
  ASSERT_TRUE(testfifo::Make(folder_ / "fifo.mp3"));
  fs::create_directories(folder_ / "folder.mp3");
  std::ofstream(folder_ / "text.mp3") << "this is no music";
  const struct {
    const char* file;
    std::string reason;  // empty: the decoder's words, whatever they are
  } cases[] = {{"missing.mp3", std::strerror(ENOENT)},
               {"fifo.mp3", "not a regular file"},
               {"folder.mp3", "not a regular file"},
               {"text.mp3", ""}};
  for (const auto& c : cases) {
    errors.clear();
    const fs::path path = folder_ / c.file;
    // Good music is started first, so the check below shows that a failed load also leaves nothing
    // playing.
    audio_.PlayMusic(tone_, true);
    EXPECT_TRUE(testfifo::ReturnsInTime([&] { audio_.PlayMusic(path.string(), true); },
                                        {folder_ / "fifo.mp3"}))
        << c.file << " blocked";
    EXPECT_FALSE(audio_.MusicPlaying()) << c.file;
    ASSERT_EQ(errors.size(), 1u) << c.file;
    // For example, with "missing.mp3" the report must be "3 cannot load P (P): " followed by the
    // reason, where P is the full path.
    const std::string start = "3 cannot load " + path.string() + " (" + path.string() + "): ";
    EXPECT_EQ(errors[0].substr(0, start.size()), start);
    // Using min keeps substr in range when a report is shorter than the expected prefix.
    const std::string reason = errors[0].substr(std::min(start.size(), errors[0].size()));
    if (c.reason.empty()) {
      EXPECT_FALSE(reason.empty()) << errors[0];
    } else {
      EXPECT_EQ(reason, c.reason);
    }
  }
  InstallPlatform(nullptr);
}

TEST_F(SdlSound, Mp3MusicDecodes) {
  ASSERT_TRUE(audio_.Open());
  EXPECT_TRUE(audio_.Mp3Ready());
  // The directory comes from the build's BRACKWEN_BINARY_DIR definition.
  const fs::path media = fs::path(BRACKWEN_BINARY_DIR) / "Media";
  int found = 0;
  if (fs::exists(media)) {
    for (const auto& entry : fs::directory_iterator(media)) {
      if (entry.path().extension() != ".mp3") continue;
      ++found;
      Mix_Music* music = Mix_LoadMUS(entry.path().c_str());
      EXPECT_NE(music, nullptr) << entry.path() << ": " << Mix_GetError();
      if (music) {
        EXPECT_EQ(Mix_GetMusicType(music), MUS_MP3);
        Mix_FreeMusic(music);
      }
    }
  }
  // With no MP3 files to try, the test is skipped rather than passed.
  if (found == 0) GTEST_SKIP() << "no MP3 music in " << media;
}

// What one sound played with this pan and volume puts on the left and right channels, as the
// peak sample of each, heard through SDL's disk audio driver.
struct Peaks {
  int left = 0, right = 0;
};

// HeardOnDisk runs the callback against an SdlAudio and returns the samples written by the disk
// driver.
Peaks PlayToDisk(const std::string& sound, double pan, double volume, const fs::path& out) {
  const std::vector<float> heard = HeardOnDisk(
      out,
      [&](SdlAudio& audio) {
        std::string why;
        EXPECT_TRUE(audio.LoadSound(1, Bytes(sound), 4, why)) << why;
        audio.PlaySound(1, pan, volume);
      },
      150);
  Peaks peaks;
  // Samples alternate left and right. Each float is scaled to the 16-bit range, and a trailing
  // unpaired sample is ignored.
  for (size_t i = 0; i + 1 < heard.size(); i += 2) {
    peaks.left = std::max(peaks.left, int(std::lround(std::fabs(heard[i]) * 32767.0f)));
    peaks.right = std::max(peaks.right, int(std::lround(std::fabs(heard[i + 1]) * 32767.0f)));
  }
  return peaks;
}

TEST(SdlSoundHeard, PanAndVolume) {
  const fs::path folder =
      fs::temp_directory_path() / ("brackwen_sdl_heard_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string tone = WriteTone(folder / "tone.wav", 1.0);  // peak 8000
  const fs::path out = folder / "out.raw";

  // With pan 0 and volume 1, both sides carry the tone's 8000 peak. Pan -1 or 1 leaves the other
  // side at exactly 0, and volume 0.5 halves the peak to about 4000.
  Peaks centre = PlayToDisk(tone, 0, 1, out);
  EXPECT_NEAR(centre.left, 8000, 400);
  EXPECT_NEAR(centre.right, 8000, 400);
  Peaks left = PlayToDisk(tone, -1, 1, out);
  EXPECT_NEAR(left.left, 8000, 400);
  EXPECT_EQ(left.right, 0);
  Peaks right = PlayToDisk(tone, 1, 1, out);
  EXPECT_EQ(right.left, 0);
  EXPECT_NEAR(right.right, 8000, 400);
  Peaks half = PlayToDisk(tone, 0, 0.5, out);
  EXPECT_NEAR(half.left, 4000, 300);
  EXPECT_NEAR(half.right, 4000, 300);
  fs::remove_all(folder);
}

TEST(SdlNoSound, WithoutADeviceEverythingIsSilentButFilesAreStillJudged) {
  // The driver choice is saved so it can be restored afterwards, with "dummy" used when none was
  // set.
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  const std::string driver = chosen ? chosen : "dummy";
  // An unknown driver makes Open fail, which puts SdlAudio in its soundless state.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  const fs::path folder =
      fs::temp_directory_path() / ("brackwen_sdl_nosound_" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::string tone = WriteTone(folder / "tone.wav", 0.1);
  {
    SdlAudio audio;
    EXPECT_FALSE(audio.Open());
    std::string why;
    // Even without a device, a good file still loads and a bad encoding is still refused with a
    // reason.
    EXPECT_TRUE(audio.LoadSound(1, Bytes(tone), 4, why)) << why;
    EXPECT_FALSE(audio.LoadSound(2, UnknownEncoding(), 4, why));
    EXPECT_FALSE(why.empty());
    audio.PlaySound(1, 0, 1);
    audio.PlayMusic(tone, true);
    audio.StopMusic();
    EXPECT_FALSE(audio.MusicPlaying());
  }
  // The driver is restored and SDL shut down so later tests open sound normally.
  setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
  SDL_Quit();
  fs::remove_all(folder);
}

}  // namespace
