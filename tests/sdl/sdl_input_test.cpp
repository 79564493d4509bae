// Keys, gamepads and quit requests through the real SDL platform: SDL's virtual joysticks
// stand in for pads and events put in SDL's queue stand in for the keyboard.
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <vector>

#include "frame/data.h"
#include "frame/read_inputs.h"
#include "runtime/platform.h"
#include "runtime/runtime.h"
#include "runtime/sdl/platform.h"

namespace {

struct PadShape {
  int axes = 6, buttons = 6, hats = 1;
};

class SdlInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // The offscreen window never has the focus; pads must still be read.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  }
  void TearDown() override {
    pads_.clear();
    platform_.reset();  // shuts SDL down, and with it the virtual pads
    SDL_Quit();
  }

  // Pads attached before the platform starts are the ones it counts.
  void AttachPads(const std::vector<PadShape>& shapes) {
    for (const PadShape& s : shapes) pads_.push_back(Attach(s));
  }
  static SDL_Joystick* Attach(const PadShape& s) {
    int index =
        SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, s.axes, s.buttons, s.hats);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* j = SDL_JoystickOpen(index);
    EXPECT_NE(j, nullptr) << SDL_GetError();
    // A virtual game controller starts with its triggers (axes 4 and 5) fully out; these
    // pads start centred, like a plain joystick.
    for (int axis = 0; axis < s.axes; ++axis) SDL_JoystickSetVirtualAxis(j, axis, 0);
    return j;
  }
  // The test's pad k is pulled out, and later a pad (the same or another: SDL cannot tell)
  // is plugged in to be the test's pad k.
  void Unplug(size_t k) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(pads_[k]);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) {
        ASSERT_EQ(SDL_JoystickDetachVirtual(i), 0) << SDL_GetError();
      }
    }
    SDL_JoystickClose(pads_[k]);
    pads_[k] = nullptr;
  }
  void PlugIn(size_t k) { pads_[k] = Attach({}); }
  void Start() { platform_ = MakeSdlPlatform(); }
  Platform& P() { return *platform_; }

  void Axis(int pad, int axis, Sint16 value) {
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pads_[size_t(pad)], axis, value), 0) << SDL_GetError();
  }
  void Button(int pad, int button, bool down) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(pads_[size_t(pad)], button, down), 0);
  }
  void Hat(int pad, Uint8 value) {
    ASSERT_EQ(SDL_JoystickSetVirtualHat(pads_[size_t(pad)], 0, value), 0);
  }

  static void PushKey(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  std::unique_ptr<Platform> platform_;
  std::vector<SDL_Joystick*> pads_;
};

TEST_F(SdlInput, AxesAreScaledToPlusMinusOneWithoutDeadZone) {
  AttachPads({{}});
  Start();
  struct Case {
    Sint16 raw;
    double expected;
  };
  const Case cases[] = {{32767, 1.0},
                        {-32768, -1.0},
                        {-32767, -1.0},
                        {0, 0.0},
                        {29491, 29491 / 32767.0},  // just below 0.9
                        {29492, 29492 / 32767.0},  // just above
                        {1, 1 / 32767.0}};
  for (const Case& c : cases) {
    for (int axis = 0; axis < 6; ++axis) Axis(0, axis, c.raw);
    ASSERT_FALSE(P().PumpEvents());
    for (int axis = 0; axis < 6; ++axis) {
      EXPECT_DOUBLE_EQ(P().PadAxis(0, axis), c.expected) << "raw " << c.raw << " axis " << axis;
    }
  }
}

TEST_F(SdlInput, ButtonsAndHatBits) {
  AttachPads({{}});
  Start();
  Button(0, 3, true);
  Hat(0, SDL_HAT_RIGHTUP);
  P().PumpEvents();
  for (int b = 0; b < 6; ++b) EXPECT_EQ(P().PadButton(0, b), b == 3) << b;
  EXPECT_EQ(P().PadHat(0), HatRight | HatUp);
  Hat(0, SDL_HAT_LEFTDOWN);
  Button(0, 3, false);
  P().PumpEvents();
  EXPECT_EQ(P().PadHat(0), HatLeft | HatDown);
  EXPECT_FALSE(P().PadButton(0, 3));
}

TEST_F(SdlInput, MissingControlsPadsAndUnpluggedPadsReadZero) {
  AttachPads({{2, 1, 0}, {}});
  Start();
  Axis(0, 0, 32767);
  Axis(0, 1, 32767);
  Button(0, 0, true);
  Axis(1, 0, -32768);
  Button(1, 5, true);
  Hat(1, SDL_HAT_UP);
  P().PumpEvents();
  // The small pad has two axes, one button, no hat.
  EXPECT_EQ(P().PadAxis(0, 1), 1.0);
  EXPECT_EQ(P().PadAxis(0, 3), 0.0);
  EXPECT_EQ(P().PadAxis(0, 4), 0.0);
  EXPECT_FALSE(P().PadButton(0, 1));
  EXPECT_FALSE(P().PadButton(0, -1));
  EXPECT_EQ(P().PadHat(0), 0);
  // No pad 2.
  EXPECT_EQ(P().PadAxis(2, 0), 0.0);
  EXPECT_FALSE(P().PadButton(2, 0));
  EXPECT_EQ(P().PadHat(2), 0);
  EXPECT_EQ(P().PadAxis(-1, 0), 0.0);

  // Pad 1 is pulled out mid-press.
  ASSERT_EQ(SDL_JoystickDetachVirtual(1), 0);
  P().PumpEvents();
  EXPECT_EQ(P().PadCount(), 2);
  EXPECT_EQ(P().PadAxis(1, 0), 0.0);
  EXPECT_FALSE(P().PadButton(1, 5));
  EXPECT_EQ(P().PadHat(1), 0);
  EXPECT_EQ(P().PadAxis(0, 0), 1.0);  // the other pad reads on
}

TEST_F(SdlInput, PadsAreCountedOnceAtStart) {
  AttachPads({{}, {}});
  Start();
  EXPECT_EQ(P().PadCount(), 2);
  AttachPads({{}});
  Axis(2, 0, 32767);
  P().PumpEvents();
  EXPECT_EQ(P().PadCount(), 2);
  EXPECT_EQ(P().PadAxis(2, 0), 0.0);
}

TEST_F(SdlInput, APadPluggedInTakesTheLowestVacatedNumber) {
  AttachPads({{}, {}, {}});
  Start();
  // Which of the test's pads each number reads: pad k holds button k down.
  auto numbers = [&] {
    for (size_t k = 0; k < pads_.size(); ++k) {
      if (pads_[k]) Button(int(k), int(k), true);
    }
    P().PumpEvents();
    std::vector<int> read;
    for (int number = 0; number < P().PadCount(); ++number) {
      int found = -1;
      for (int b = 0; b < 6; ++b) {
        if (P().PadButton(number, b)) found = b;
      }
      read.push_back(found);
    }
    return read;
  };
  // SDL announces the pads found at start once more; they keep their numbers.
  EXPECT_EQ(numbers(), (std::vector<int>{0, 1, 2}));

  Unplug(1);
  Unplug(0);
  EXPECT_EQ(numbers(), (std::vector<int>{-1, -1, 2}));
  PlugIn(1);  // the first to come back takes number 0, the lowest free
  EXPECT_EQ(numbers(), (std::vector<int>{1, -1, 2}));
  PlugIn(0);
  EXPECT_EQ(numbers(), (std::vector<int>{1, 0, 2}));

  // A pad beyond the count is not read, and does not take a number freed after it came:
  // that number waits for the pad that left it.
  pads_.push_back(Attach({}));
  EXPECT_EQ(numbers(), (std::vector<int>{1, 0, 2}));
  Unplug(2);
  EXPECT_EQ(numbers(), (std::vector<int>{1, 0, -1}));
  PlugIn(2);
  EXPECT_EQ(numbers(), (std::vector<int>{1, 0, 2}));

  // A cable jiggled between two frames: out and back in before the pad is next read.
  Unplug(1);
  PlugIn(1);
  EXPECT_EQ(numbers(), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(P().PadCount(), 3);
}

TEST_F(SdlInput, KeysReadBySetOneCode) {
  Start();
  struct Key {
    int code;
    SDL_Scancode sc;
  };
  // The game's twelve keys, then a sample of the rest of the table.
  const Key keys[] = {
      {200, SDL_SCANCODE_UP},
      {208, SDL_SCANCODE_DOWN},
      {203, SDL_SCANCODE_LEFT},
      {205, SDL_SCANCODE_RIGHT},
      {24, SDL_SCANCODE_O},
      {25, SDL_SCANCODE_P},
      {17, SDL_SCANCODE_W},
      {31, SDL_SCANCODE_S},
      {30, SDL_SCANCODE_A},
      {32, SDL_SCANCODE_D},
      {47, SDL_SCANCODE_V},
      {48, SDL_SCANCODE_B},
      {2, SDL_SCANCODE_1},
      {11, SDL_SCANCODE_0},
      {14, SDL_SCANCODE_BACKSPACE},
      {28, SDL_SCANCODE_RETURN},
      {29, SDL_SCANCODE_LCTRL},
      {157, SDL_SCANCODE_RCTRL},
      {42, SDL_SCANCODE_LSHIFT},
      {54, SDL_SCANCODE_RSHIFT},
      {56, SDL_SCANCODE_LALT},
      {184, SDL_SCANCODE_RALT},
      {41, SDL_SCANCODE_GRAVE},
      {43, SDL_SCANCODE_BACKSLASH},
      {86, SDL_SCANCODE_NONUSBACKSLASH},
      {57, SDL_SCANCODE_SPACE},
      {59, SDL_SCANCODE_F1},
      {68, SDL_SCANCODE_F10},
      {87, SDL_SCANCODE_F11},
      {88, SDL_SCANCODE_F12},
      {55, SDL_SCANCODE_KP_MULTIPLY},
      {71, SDL_SCANCODE_KP_7},
      {82, SDL_SCANCODE_KP_0},
      {83, SDL_SCANCODE_KP_PERIOD},
      {156, SDL_SCANCODE_KP_ENTER},
      {181, SDL_SCANCODE_KP_DIVIDE},
      {199, SDL_SCANCODE_HOME},
      {207, SDL_SCANCODE_END},
      {201, SDL_SCANCODE_PAGEUP},
      {209, SDL_SCANCODE_PAGEDOWN},
      {210, SDL_SCANCODE_INSERT},
      {211, SDL_SCANCODE_DELETE},
      {183, SDL_SCANCODE_PRINTSCREEN},
      {197, SDL_SCANCODE_PAUSE},
      {219, SDL_SCANCODE_LGUI},
      {221, SDL_SCANCODE_APPLICATION},
  };
  EXPECT_EQ(SdlScancodeOfSetOne(1), SDL_SCANCODE_ESCAPE);  // pressing it would quit
  for (const Key& k : keys) {
    EXPECT_EQ(SdlScancodeOfSetOne(k.code), k.sc) << k.code;
    PushKey(k.sc, true);
    ASSERT_FALSE(P().PumpEvents());
    std::vector<int> down;
    for (int code = 0; code < 256; ++code) {
      if (P().KeyDown(code)) down.push_back(code);
    }
    EXPECT_EQ(down, std::vector<int>{k.code}) << "scancode " << k.sc;
    PushKey(k.sc, false);
    P().PumpEvents();
    EXPECT_FALSE(P().KeyDown(k.code)) << k.code;
  }
  EXPECT_FALSE(P().KeyDown(-1));
  EXPECT_FALSE(P().KeyDown(256));
  EXPECT_EQ(SdlScancodeOfSetOne(0), SDL_SCANCODE_UNKNOWN);
  EXPECT_EQ(SdlScancodeOfSetOne(128 + 0x48 + 100), SDL_SCANCODE_UNKNOWN);
}

TEST_F(SdlInput, KeyStateIsTheSnapshotOfTheLastPump) {
  Start();
  PushKey(SDL_SCANCODE_LEFT, true);
  EXPECT_FALSE(P().KeyDown(203));  // not yet pumped
  P().PumpEvents();
  EXPECT_TRUE(P().KeyDown(203));
  P().PumpEvents();
  EXPECT_TRUE(P().KeyDown(203));  // held until let go
  PushKey(SDL_SCANCODE_LEFT, false);
  EXPECT_TRUE(P().KeyDown(203));
  P().PumpEvents();
  EXPECT_FALSE(P().KeyDown(203));
}

TEST_F(SdlInput, QuitRequests) {
  Start();
  EXPECT_FALSE(P().PumpEvents());
  PushKey(SDL_SCANCODE_ESCAPE, true);
  EXPECT_TRUE(P().PumpEvents());
}

TEST_F(SdlInput, QuitOnQuitEventAndWindowClose) {
  {
    Start();
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_TRUE(P().PumpEvents());
    platform_.reset();
  }
  ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0);
  Start();
  P().OpenWindow(64, 40, false, "Brackwen");
  EXPECT_FALSE(P().PumpEvents());
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  e.window.windowID = 1;
  SDL_PushEvent(&e);
  EXPECT_TRUE(P().PumpEvents());
}

TEST_F(SdlInput, QuitOnSigtermSigintAndSighup) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0);
    Start();
    EXPECT_FALSE(P().PumpEvents());
    std::raise(signal);  // the platform's handler only notes it
    EXPECT_TRUE(P().PumpEvents()) << signal;
    platform_.reset();
  }
}

// ---- The runtime's operations and ReadInputs on the SDL platform ----

class SdlRuntimeInput : public SdlInput {
 protected:
  void StartRuntime() {
    InstallPlatform(MakeSdlPlatform());
    ResetGameData();
    CreateGameData();
    ArrayRangeThrows = true;
  }
  void TearDown() override {
    ArrayRangeThrows = false;
    pads_.clear();
    InstallPlatform(nullptr);
    SDL_Quit();
  }
};

TEST_F(SdlRuntimeInput, GamepadOperations) {
  AttachPads({{}, {}});
  StartRuntime();
  EXPECT_EQ(GETNUMJOYSTICKS(), 2);
  Axis(1, 0, -32768);
  Axis(1, 1, 32767);
  Axis(1, 3, 16384);
  Axis(1, 4, -16384);
  Button(1, 2, true);
  Hat(1, SDL_HAT_RIGHTUP);
  CurrentPlatform().PumpEvents();
  EXPECT_EQ(GETJOYX(1), -1.0);
  EXPECT_EQ(GETJOYY(1), 1.0);
  EXPECT_DOUBLE_EQ(GETJOYRX(1), 16384 / 32767.0);
  EXPECT_DOUBLE_EQ(GETJOYRY(1), -16384 / 32767.0);
  EXPECT_GT(GETJOYBUTTON(1, 2), 0.9);
  EXPECT_EQ(GETJOYBUTTON(1, 0), 0);
  EXPECT_EQ(GETDIGIX(1), 1);
  EXPECT_EQ(GETDIGIY(1), -1);
  EXPECT_EQ(GETJOYX(0), 0.0);
  EXPECT_EQ(GETDIGIX(0), 0);
  EXPECT_EQ(GETJOYX(5), 0.0);
}

TEST_F(SdlRuntimeInput, HatDirections) {
  AttachPads({{}});
  StartRuntime();
  struct Case {
    Uint8 hat;
    int x, y;
  };
  const Case cases[] = {
      {SDL_HAT_CENTERED, 0, 0},  {SDL_HAT_UP, 0, -1},       {SDL_HAT_RIGHTUP, 1, -1},
      {SDL_HAT_RIGHT, 1, 0},     {SDL_HAT_RIGHTDOWN, 1, 1}, {SDL_HAT_DOWN, 0, 1},
      {SDL_HAT_LEFTDOWN, -1, 1}, {SDL_HAT_LEFT, -1, 0},     {SDL_HAT_LEFTUP, -1, -1}};
  for (const Case& c : cases) {
    Hat(0, c.hat);
    CurrentPlatform().PumpEvents();
    EXPECT_EQ(GETDIGIX(0), c.x) << int(c.hat);
    EXPECT_EQ(GETDIGIY(0), c.y) << int(c.hat);
  }
}

TEST_F(SdlRuntimeInput, KeyAfterPumping) {
  StartRuntime();
  PushKey(SDL_SCANCODE_O, true);
  PushKey(SDL_SCANCODE_RIGHT, true);
  CurrentPlatform().PumpEvents();
  EXPECT_NE(KEY(24), 0);
  EXPECT_NE(KEY(205), 0);
  EXPECT_EQ(KEY(25), 0);
  EXPECT_EQ(KEY(77), 0);  // keypad 6 shares nothing with the cursor key
}

TEST_F(SdlRuntimeInput, ReadInputsFromVirtualPadsAndKeys) {
  AttachPads({{}, {}, {}, {}, {}});
  StartRuntime();
  Button(0, 4, true);             // fire 1
  Axis(2, 0, -32768);             // left stick left
  Hat(3, SDL_HAT_DOWN);           // hat down
  Axis(1, 3, 32767);              // fourth axis right
  PushKey(SDL_SCANCODE_O, true);  // fifth pad untouched, O held
  PushKey(SDL_SCANCODE_B, true);
  CurrentPlatform().PumpEvents();
  ReadInputs();
  EXPECT_EQ(Inp[0].Fire1, InpJustPressed);
  EXPECT_EQ(Inp[4].Fire1, InpJustPressed);
  EXPECT_EQ(Inp[5].Fire2, InpJustPressed);
#if BRACKWEN_PAD_RIGHT_AXES
  EXPECT_EQ(Inp[1].Right, InpJustPressed);
  EXPECT_EQ(Inp[2].Left, InpNotPressed);
  EXPECT_EQ(Inp[3].Down, InpNotPressed);
#else
  EXPECT_EQ(Inp[1].Right, InpNotPressed);
  EXPECT_EQ(Inp[2].Left, InpJustPressed);
  EXPECT_EQ(Inp[3].Down, InpJustPressed);
#endif
  CurrentPlatform().PumpEvents();
  ReadInputs();
  EXPECT_EQ(Inp[0].Fire1, InpHeld);
  EXPECT_EQ(Inp[4].Fire1, InpJustPressed);  // the untouched fifth pad resets it every frame
  EXPECT_EQ(Inp[5].Fire2, InpHeld);
}

TEST_F(SdlRuntimeInput, SeventhPadIsIgnored) {
  AttachPads(std::vector<PadShape>(7));
  StartRuntime();
  EXPECT_EQ(GETNUMJOYSTICKS(), 7);
  Button(6, 0, true);
  Axis(6, 0, -32768);
  Axis(6, 3, -32768);
  Button(5, 1, true);
  PushKey(SDL_SCANCODE_B, true);  // the sixth pad counts together with the B key
  CurrentPlatform().PumpEvents();
  ASSERT_NO_THROW(ReadInputs());
  for (int p = 0; p < 6; ++p) {
    const TYPEinp& in = Inp[p];
    EXPECT_EQ(in.Fire1 + in.Left + in.Right + in.Up + in.Down, 0) << p;
    EXPECT_EQ(in.Fire2, p == 5 ? InpHeld : InpNotPressed) << p;
  }
}

// A quit request ends the program inside SHOWSCREEN, with status 0.
void ShowFramesUntilQuit(void (*request)()) {
  InstallPlatform(MakeSdlPlatform());
  SettingResX = 64, SettingResY = 40, ProgramName = "Brackwen";
  OpenProgramWindow();
  SHOWSCREEN();
  request();
  SHOWSCREEN();
  std::exit(3);  // not reached when the quit is noticed
}

TEST(SdlShowscreen, QuitRequestsEndTheProgramWithStatusZero) {
  EXPECT_EXIT(ShowFramesUntilQuit([] {
                SDL_Event e{};
                e.type = SDL_KEYDOWN;
                e.key.state = SDL_PRESSED;
                e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
                SDL_PushEvent(&e);
              }),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(ShowFramesUntilQuit([] { std::raise(SIGTERM); }), ::testing::ExitedWithCode(0), "");
  // The terminal that started the game was closed.
  EXPECT_EXIT(ShowFramesUntilQuit([] { std::raise(SIGHUP); }), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(ShowFramesUntilQuit([] {
                SDL_Event e{};
                e.type = SDL_QUIT;
                SDL_PushEvent(&e);
              }),
              ::testing::ExitedWithCode(0), "");
}

}  // namespace
