// A scripted player for whole games on the headless platform: joins on the title screen,
// steps through the choice rows to READY, plays the match with random (seeded) presses and
// fires on the judgement screen once its count is done, over and over.
//
// Call AfterFrame() from headless::OnFrame: it reads the screen that runs and sets the keys
// and pads for the next frame. The presses depend only on the plan and on how many frames
// the current screen has run, so a plan replays exactly.
#pragma once

#include <random>
#include <vector>

#include "frame/data.h"
#include "frame/read_inputs.h"
#include "runtime/headless/headless.h"

namespace scripted {

struct Plan {
  // Input sources of the players, in joining order: 0 to 3 gamepads, 4 cursor keys with O
  // and P, 5 WASD with V and B.
  std::vector<int> sources = {5};
  unsigned inputSeed = 1;
  int fireOneIn = 10;  // in the match, a fire button goes down about once in this many frames
};

class Driver {
 public:
  explicit Driver(Plan plan) : plan_(std::move(plan)), gen_(plan_.inputSeed) {
    headless::AttachPads(4);
  }

  // Screens entered so far, in order (1 title, 2 match, 3 judgement).
  const std::vector<int>& Screens() const { return screens_; }
  // Judgement screens that handed back to the title screen.
  int Cycles() const { return cycles_; }

  void AfterFrame() {
    const int state = int(GameState);
    if (state != lastState_) {
      if (lastState_ == 3 && state == 1) ++cycles_;
      screens_.push_back(state);
      lastState_ = state;
      frameInScreen_ = 0;
    }
    ++frameInScreen_;
    ReleaseAll();
    if (state == 1) Title();
    if (state == 2) Match();
    if (state == 3 && frameInScreen_ == 150) Press(plan_.sources[0], kFire1);
  }

 private:
  enum Control { kLeft, kRight, kUp, kDown, kFire1, kFire2, kControls };

  // Taps: a control is down for exactly one frame, so each tap is one fresh press.
  void Title() {
    const long t = frameInScreen_;
    for (size_t k = 0; k < plan_.sources.size(); ++k) {
      const int s = plan_.sources[k];
      const long mine = t - 3 * long(k);
      if (mine == 40) Press(s, k % 2 ? kFire2 : kFire1);  // join
      if (mine == 60 || mine == 64) Press(s, kRight);     // another name
      if (mine == 68 || mine == 80 || mine == 92 || mine == 104) Press(s, kDown);
      if (mine == 72) Press(s, kLeft);                 // another outfit
      if (mine == 84 || mine == 88) Press(s, kRight);  // another first colour
    }
  }

  // Holds that come and go at random, fire more rarely than walking and jumping.
  void Match() {
    for (int s : plan_.sources) {
      bool* held = held_[s];
      held[kLeft] = Next(held[kLeft], 5);
      held[kRight] = Next(held[kRight], 5);
      held[kUp] = Next(held[kUp], 12);
      held[kDown] = false;
      held[kFire1] = Next(held[kFire1], plan_.fireOneIn);
      held[kFire2] = Next(held[kFire2], plan_.fireOneIn * 2);
      for (int c = 0; c < kControls; ++c) {
        if (held[c]) Set(s, Control(c), true);
      }
    }
  }

  bool Next(bool down, int pressOneIn) {
    return down ? gen_() % 6 != 0 : gen_() % unsigned(pressOneIn) == 0;
  }

  void Press(int source, Control c) { Set(source, c, true); }

  void ReleaseAll() {
    headless::ReleaseAllKeys();
    for (int pad = 0; pad < 4; ++pad) {
      for (int axis = 0; axis < 6; ++axis) headless::SetPadAxis(pad, axis, 0);
      for (int button = 0; button < 6; ++button) headless::SetPadButton(pad, button, false);
    }
  }

  static void Set(int source, Control c, bool down) {
    if (source == InpArrowKeys || source == InpWasdKeys) {
      const KeySet& keys = source == InpArrowKeys ? ArrowKeySet : WasdKeySet;
      const int key[kControls] = {keys.Left, keys.Right, keys.Up,
                                  keys.Down, keys.Fire1, keys.Fire2};
      headless::SetKey(key[c], down);
      return;
    }
    if (!down) return;
    // Both gamepad rules: the first stick and the fourth and fifth axes.
    switch (c) {
      case kLeft:
      case kRight:
        headless::SetPadAxis(source, 0, c == kLeft ? -1 : 1);
        headless::SetPadAxis(source, 3, c == kLeft ? -1 : 1);
        break;
      case kUp:
      case kDown:
        headless::SetPadAxis(source, 1, c == kUp ? -1 : 1);
        headless::SetPadAxis(source, 4, c == kUp ? -1 : 1);
        break;
      default:
        headless::SetPadButton(source, c == kFire1 ? 0 : 1, true);
    }
  }

  Plan plan_;
  std::mt19937 gen_;
  bool held_[6][kControls] = {};
  int lastState_ = 0;
  long frameInScreen_ = 0;
  int cycles_ = 0;
  std::vector<int> screens_;
};

}  // namespace scripted
