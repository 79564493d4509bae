// The headless platform: a virtual clock, scripted inputs, recorded sound and music, and a
// window picture composed from the frame's window drawings only when a test looks at it.
#include "runtime/platform.h"

#include <unistd.h>

#include <algorithm>
#include <array>

#include "runtime/headless/headless.h"
#include "runtime/rng.h"
#include "runtime/runtime.h"
#include "runtime/state.h"

namespace headless {
namespace {

struct Pad {
  int axes = 0, buttons = 0, hats = 0;
  std::vector<double> axis;
  std::vector<bool> button;
  int hat = 0;  // Hat* bits
  bool plugged = true;
};

struct World {
  Options options;
  std::array<bool, 256> keys{};
  std::vector<Pad> pads;
  std::function<void(long)> hook;
  long stopAfter = 0;
  bool quitRequested = false;
  long frames = 0;
  double clock = 0;
  std::vector<SoundCall> sounds;
  std::vector<MusicCall> music;
  std::vector<StretchCall> stretches;
  std::vector<ErrorReport> errors;
  std::vector<RndCall> rndLog;
  int windowWidth = 0, windowHeight = 0;
  std::string title;
  // The last frame shown: its drawings, with every source copied as it was at that moment.
  std::vector<WindowDraw> shown;
  std::vector<Surface> snapshots;
  std::vector<const Surface*> copied;  // the sources of `snapshots`, in order
  Surface window;
  bool windowStale = false;
};

World& W() {
  static World world;
  return world;
}

class HeadlessPlatform final : public Platform {
 public:
  void DesktopSize(int& width, int& height) override {
    width = W().options.desktopWidth;
    height = W().options.desktopHeight;
  }
  void OpenWindow(int width, int height, bool, const std::string& title) override {
    W().windowWidth = std::max(width, 0);
    W().windowHeight = std::max(height, 0);
    W().title = title;
  }
  void ResizeWindow(int width, int height, bool) override {
    W().windowWidth = std::max(width, 0);
    W().windowHeight = std::max(height, 0);
  }
  void ShowPointer(bool) override {}

  void Present(const std::vector<WindowDraw>& draws) override {
    World& w = W();
    w.shown = draws;
    std::vector<const Surface*>& copied = w.copied;
    copied.clear();
    for (WindowDraw& d : w.shown) {
      if (!d.source) continue;
      auto it = std::find(copied.begin(), copied.end(), d.source);
      size_t k = size_t(it - copied.begin());
      if (it == copied.end()) {
        copied.push_back(d.source);
        if (w.snapshots.size() <= k) w.snapshots.resize(k + 1);
        Surface& snap = w.snapshots[k];
        snap.width = d.source->width;
        snap.height = d.source->height;
        snap.pixels.assign(d.source->pixels.begin(), d.source->pixels.end());
      }
      d.source = &w.snapshots[k];
    }
    ++w.frames;
    w.windowStale = true;
  }

  bool PumpEvents() override {
    World& w = W();
    if (w.hook) w.hook(w.frames);
    if (w.stopAfter > 0 && w.frames >= w.stopAfter) throw StopRun();
    const bool quit = w.quitRequested;
    w.quitRequested = false;
    return quit;
  }
  bool KeyDown(int code) override { return code >= 0 && code < 256 && W().keys[size_t(code)]; }
  int PadCount() override { return int(W().pads.size()); }
  double PadAxis(int pad, int axis) override {
    const Pad* p = Find(pad);
    return p && axis >= 0 && axis < p->axes ? p->axis[size_t(axis)] : 0.0;
  }
  bool PadButton(int pad, int button) override {
    const Pad* p = Find(pad);
    return p && button >= 0 && button < p->buttons && p->button[size_t(button)];
  }
  int PadHat(int pad) override {
    const Pad* p = Find(pad);
    return p && p->hats > 0 ? p->hat : 0;
  }

  double NowMs() override { return W().clock; }
  void SleepUntilMs(double deadline) override { W().clock = std::max(W().clock, deadline); }

  bool LoadSound(int, const std::vector<uint8_t>&, int, std::string&) override { return true; }
  void PlaySound(int slot, double pan, double volume) override {
    W().sounds.push_back({W().frames, slot, pan, volume});
  }
  void PlayMusic(const std::string& path, bool repeat) override {
    W().music.push_back({W().frames, path, repeat});
  }
  void StopMusic() override { W().music.push_back({W().frames, "", false}); }

  [[noreturn]] void Quit() override { throw QuitRequested(); }

 private:
  static const Pad* Find(int pad) {
    auto& pads = W().pads;
    if (pad < 0 || pad >= int(pads.size()) || !pads[size_t(pad)].plugged) return nullptr;
    return &pads[size_t(pad)];
  }
};

Pad* Writable(int pad) {
  auto& pads = W().pads;
  return pad >= 0 && pad < int(pads.size()) ? &pads[size_t(pad)] : nullptr;
}

}  // namespace

void Start(const Options& options) {
  World& w = W();
  w = World{};
  w.options = options;
  if (!options.workingFolder.empty() && chdir(options.workingFolder.c_str()) != 0) {
    throw std::runtime_error("cannot enter " + options.workingFolder);
  }
  SettingResX = SettingResY = SettingFullScreen = SettingMultiSample = 0;
  SettingFrameRate = SettingDebug = SettingWantMouse = 0;
  ProgramName.clear();
  rt::ResetState();
  rt::Tap() = rt::RndTap{};
  rt::Tap().log = [](int n, int result) { W().rndLog.push_back({n, result}); };
  SeedRnd(options.seed);
  rt::hooks.error = [](int code, const std::string& what) { W().errors.push_back({code, what}); };
  rt::hooks.stretch = [](int id, int x, int y, int width, int height, bool smooth) {
    W().stretches.push_back({W().frames, id, x, y, width, height, smooth});
  };
  InstallPlatform(std::make_unique<HeadlessPlatform>());
}

void SetKey(int scanCode, bool down) {
  if (scanCode >= 0 && scanCode < 256) W().keys[size_t(scanCode)] = down;
}
void ReleaseAllKeys() { W().keys.fill(false); }

void AttachPads(int count, int axes, int buttons, int hats) {
  auto& pads = W().pads;
  pads.assign(size_t(std::max(count, 0)), Pad{});
  for (Pad& p : pads) {
    p.axes = std::max(axes, 0), p.buttons = std::max(buttons, 0), p.hats = std::max(hats, 0);
    p.axis.assign(size_t(p.axes), 0.0);
    p.button.assign(size_t(p.buttons), false);
  }
}
void SetPadAxis(int pad, int axis, double value) {
  if (Pad* p = Writable(pad); p && axis >= 0 && axis < p->axes) {
    p->axis[size_t(axis)] = std::clamp(value, -1.0, 1.0);
  }
}
void SetPadButton(int pad, int button, bool down) {
  if (Pad* p = Writable(pad); p && button >= 0 && button < p->buttons) {
    p->button[size_t(button)] = down;
  }
}
void SetPadHat(int pad, int degrees) {
  Pad* p = Writable(pad);
  if (!p) return;
  static const int kBits[8] = {HatUp,   HatUp | HatRight,  HatRight, HatRight | HatDown,
                               HatDown, HatDown | HatLeft, HatLeft,  HatLeft | HatUp};
  p->hat = degrees < 0 ? 0 : kBits[(degrees % 360 + 22) / 45 % 8];
}
void UnplugPad(int pad) {
  if (Pad* p = Writable(pad)) p->plugged = false;
}

void OnFrame(std::function<void(long frame)> hook) { W().hook = std::move(hook); }
void StopAfter(long frames) { W().stopAfter = frames; }
void RequestQuit() { W().quitRequested = true; }
long FramesShown() { return W().frames; }
double ClockMs() { return W().clock; }
void AdvanceClock(double ms) {
  if (ms > 0) W().clock += ms;
}

void ScriptRnd(const std::vector<int>& values) {
  auto& tap = rt::Tap();
  tap.script.erase(tap.script.begin(), tap.script.begin() + long(tap.scriptPos));
  tap.scriptPos = 0;
  tap.script.insert(tap.script.end(), values.begin(), values.end());
}
const std::vector<RndCall>& RndLog() { return W().rndLog; }
void ClearRndLog() { W().rndLog.clear(); }

const std::vector<SoundCall>& Sounds() { return W().sounds; }
const std::vector<MusicCall>& Music() { return W().music; }
const std::vector<StretchCall>& Stretches() { return W().stretches; }
const std::vector<ErrorReport>& Errors() { return W().errors; }
void ClearRecordings() {
  W().sounds.clear();
  W().music.clear();
  W().stretches.clear();
  W().errors.clear();
}

const Surface& Screen(int surface) {
  static const Surface none;
  auto& surfaces = rt::S().surfaces;
  auto it = surfaces.find(surface);
  return it == surfaces.end() || !it->second ? none : it->second->pic;
}

const Surface& Window() {
  World& w = W();
  if (w.windowStale || w.window.width != w.windowWidth || w.window.height != w.windowHeight) {
    w.window.width = w.windowWidth;
    w.window.height = w.windowHeight;
    w.window.pixels.assign(size_t(w.windowWidth) * size_t(w.windowHeight), 0xFF000000u);
    for (const WindowDraw& d : w.shown) {
      if (d.source) {
        StretchSurface(w.window, *d.source, d.sx, d.sy, d.sw, d.sh, d.dx, d.dy, d.dw, d.dh,
                       d.smooth);
      } else {
        FillRect(w.window, d.dx, d.dy, d.dw, d.dh, d.colour);
      }
    }
    w.windowStale = false;
  }
  return w.window;
}
int WindowWidth() { return W().windowWidth; }
int WindowHeight() { return W().windowHeight; }
std::string WindowTitle() { return W().title; }

}  // namespace headless
