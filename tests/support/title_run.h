// Running the title screen on the headless platform with keys held over frame ranges.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "frame/data.h"
#include "frame/read_inputs.h"
#include "runtime/headless/headless.h"
#include "screens/screens.h"
#include "tests/support/game_test.h"

namespace title_test {

// What the shared data holds at the end of one title frame.
struct FrameState {
  double n, readyGoTime, gameState, optionFlash;
  double option[4];
  TYPEplyr plyr[4];
  double owner[6];
};

class TitleRun {
 public:
  // Holds the key down during title frames first..last (1 is the first frame of the visit).
  TitleRun& Hold(int key, long first, long last) {
    holds_.push_back({key, first, last, -1});
    return *this;
  }
  TitleRun& Press(int key, long frame) { return Hold(key, frame, frame); }
  // Holds a gamepad button (pads attached with headless::AttachPads).
  TitleRun& PadPress(int pad, int button, long frame) {
    holds_.push_back({button, frame, frame, pad});
    return *this;
  }
  // Runs TitleScreen for at most `limit` frames; true when it returned by itself.
  bool Run(long limit) {
    frames_.clear();
    startFrame_ = headless::FramesShown();
    Apply(1);
    headless::OnFrame([this](long shown) {
      frames_.push_back(Snapshot());
      Apply(shown - startFrame_ + 1);
    });
    headless::StopAfter(startFrame_ + limit);
    bool returned = true;
    try {
      TitleScreen();
    } catch (const headless::StopRun&) {
      returned = false;
    }
    headless::OnFrame(nullptr);
    headless::StopAfter(0);
    return returned;
  }
  // The state at the end of title frame `frame` (1-based).
  const FrameState& After(long frame) const { return frames_.at(size_t(frame - 1)); }
  long Frames() const { return long(frames_.size()); }
  // Title frame (1-based) in which each recorded call of sound `id` was made.
  std::vector<long> SoundFrames(int id) const {
    std::vector<long> out;
    for (const auto& s : headless::Sounds()) {
      if (s.id == id && s.frame >= startFrame_) out.push_back(s.frame - startFrame_ + 1);
    }
    return out;
  }

 private:
  struct HoldRange {
    int code;
    long first, last;
    int pad;
  };
  // Sets every input as it must be seen in title frame `frame`.
  void Apply(long frame) {
    std::map<std::pair<int, int>, bool> down;
    for (const auto& h : holds_) {
      bool on = frame >= h.first && frame <= h.last;
      down[{h.pad, h.code}] = down[{h.pad, h.code}] || on;
    }
    for (const auto& [which, on] : down) {
      if (which.first < 0) {
        headless::SetKey(which.second, on);
      } else {
        headless::SetPadButton(which.first, which.second, on);
      }
    }
  }
  static FrameState Snapshot() {
    FrameState s{};
    s.n = n;
    s.readyGoTime = ReadyGoTime;
    s.gameState = GameState;
    s.optionFlash = OptionFlash;
    for (int p = 0; p < 4; ++p) {
      s.option[p] = Option[p];
      s.plyr[p] = Plyr[p];
    }
    for (int k = 0; k < 6; ++k) s.owner[k] = Inp[k].Owner;
    return s;
  }

  std::vector<HoldRange> holds_;
  std::vector<FrameState> frames_;
  long startFrame_ = 0;
};

}  // namespace title_test
