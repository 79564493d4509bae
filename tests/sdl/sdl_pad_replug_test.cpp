// A player whose pad is pulled out and plugged in again plays on: the title screen and the
// match run on the real SDL platform with an SDL virtual joystick as the pad, at full speed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/data.h"
#include "match/match.h"
#include "runtime/platform.h"
#include "runtime/runtime.h"
#include "runtime/sdl/platform.h"
#include "screens/screens.h"
#include "tests/support/relay_platform.h"

namespace {

// The SDL platform without the wait for each frame's deadline, and with a hook just before
// each frame's events are taken, where the test moves the pad for the next frame.
class Unpaced final : public RelayPlatform {
 public:
  Unpaced(std::unique_ptr<Platform> sdl, std::function<void()> beforeEvents)
      : RelayPlatform(std::move(sdl)), beforeEvents_(std::move(beforeEvents)) {}

  bool PumpEvents() override {
    beforeEvents_();
    return RelayPlatform::PumpEvents();
  }
  void SleepUntilMs(double) override {}
  [[noreturn]] void Quit() override { throw std::runtime_error("quit"); }

 private:
  std::function<void()> beforeEvents_;
};

struct Done {};

class PadReplug : public ::testing::Test {
 protected:
  void SetUp() override {
    // The offscreen window never has the focus; the pad must still be read.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    PlugIn();
    InstallPlatform(std::make_unique<Unpaced>(MakeSdlPlatform(), [this] { BeforeEvents(); }));
    ResetGameData();
    CreateGameData();
    ArrayRangeThrows = true;
  }
  void TearDown() override {
    ArrayRangeThrows = false;
    InstallPlatform(nullptr);
    SDL_Quit();
  }

  void PlugIn() {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 6, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    pad_ = SDL_JoystickOpen(index);
    ASSERT_NE(pad_, nullptr) << SDL_GetError();
    Centre();
  }
  void Unplug() {
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad_);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    SDL_JoystickClose(pad_);
    pad_ = nullptr;
  }
  // Both stick rules of the game: the first stick, and the fourth and fifth axes.
  void Stick(Sint16 x, Sint16 y) {
    if (!pad_) return;
    SDL_JoystickSetVirtualAxis(pad_, 0, x);
    SDL_JoystickSetVirtualAxis(pad_, 3, x);
    SDL_JoystickSetVirtualAxis(pad_, 1, y);
    SDL_JoystickSetVirtualAxis(pad_, 4, y);
  }
  void Centre() {
    if (!pad_) return;
    Stick(0, 0);
    SDL_JoystickSetVirtualAxis(pad_, 2, 0);
    SDL_JoystickSetVirtualAxis(pad_, 5, 0);
    for (int b = 0; b < 6; ++b) SDL_JoystickSetVirtualButton(pad_, b, SDL_RELEASED);
  }
  void Fire() { SDL_JoystickSetVirtualButton(pad_, 0, SDL_PRESSED); }

  // Called before each frame's events: counts the frames of the screen that runs and lets
  // the script set the pad for the next frame.
  void BeforeEvents() {
    if (GameState != screen_) {
      screen_ = GameState;
      frame_ = 0;
    }
    ++frame_;
    if (++allFrames_ > 1000) throw Done{};  // a script that went astray
    if (pad_) Centre();
    script_(frame_);
  }

  SDL_Joystick* pad_ = nullptr;
  double screen_ = 0;
  long frame_ = 0, allFrames_ = 0;
  std::function<void(long frame)> script_;
};

TEST_F(PadReplug, APlayerWhosePadComesBackPlaysOn) {
  constexpr Sint16 kFull = 32767, kFullBack = -32768;
  GameState = GameStateTitle;
  long readyAgainAt = 0;
  script_ = [&](long f) {
    if (GameState == GameStateTitle) {
      // Join once the title's join lock-out is over, then step down to READY.
      if (f == 35) Fire();
      if (f == 40 || f == 44 || f == 48 || f == 52) Stick(0, kFull);
      if (f == 60) {
        ASSERT_EQ(Option[0], OptionReady);
        ASSERT_GT(ReadyGoTime, 0) << "the countdown runs";
        Unplug();
      }
      if (f == 70) PlugIn();
      if (f == 72) Stick(0, kFullBack);  // back up from READY, which stops the countdown
      if (f == 74) {
        EXPECT_EQ(Option[0], OptionColour2) << "the pad plugged in again during the countdown";
        EXPECT_EQ(ReadyGoTime, 0);
        Stick(0, kFull);
        readyAgainAt = f;
      }
    } else if (GameState == GameStateMatch) {
      if (f <= 4) Stick(kFull, 0);
      if (f == 5) {
        ASSERT_EQ(Plyr[0].Facing, 1) << "the player walks right before the pad is pulled out";
        Unplug();
      }
      if (f == 15) PlugIn();
      if (f >= 16 && f <= 20) Stick(kFullBack, 0);
      if (f == 21) {
        EXPECT_EQ(Plyr[0].Facing, 0) << "the pad plugged in again mid-match";
        EXPECT_EQ(Inp[0].Left, InpHeld);
        throw Done{};
      }
    }
  };
  try {
    TitleScreen();
    EXPECT_GT(readyAgainAt, 0);
    MainGame();
    FAIL() << "the match ended before its script";
  } catch (const Done&) {
  }
  EXPECT_EQ(GameState, GameStateMatch);
  EXPECT_EQ(Plyr[0].InpNum, InpPad0);
}

}  // namespace
