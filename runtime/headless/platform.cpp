// The headless platform: a virtual clock, scripted inputs, recorded sound and music, and a
// window picture composed from the frame's window drawings only when a test looks at it.
#include "runtime/platform.h"

#include <unistd.h>

#include <algorithm>
#include <array>

#include "runtime/blit.h"
#include "runtime/headless/headless.h"
#include "runtime/window_picture.h"

namespace headless {
namespace {

// The axis and button vectors are sized by AttachPads to match axes and buttons, so index checks
// against those counts keep reads in range.
struct Pad {
  int axes = 0, buttons = 0, hats = 0;
  std::vector<double> axis;
  std::vector<bool> button;
  int hat = 0;  // Hat* bits
  // UnplugPad clears this; Find then treats the pad as absent while PadCount still counts it.
  bool plugged = true;
};

// The outside world as the headless platform makes it up: the inputs a test sets, the
// virtual clock, the scripted RND results, and everything the game asked to be heard or shown.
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
  std::vector<int> rndScript;  // consumed from the front
  // Index of the next unused scripted value; ScriptRnd drops the used ones from the front.
  size_t rndScriptPos = 0;
  std::vector<RndCall> rndLog;
  int windowWidth = 0, windowHeight = 0;
  std::string title;
  // The last frame shown: its drawings, with every source copied as it was at that moment.
  std::vector<WindowDraw> shown;
  // Reused from frame to frame and only ever grown, so their pixel buffers are kept rather than
  // reallocated.
  std::vector<Surface> snapshots;
  // Position k here matches snapshots[k].
  std::vector<const Surface*> copied;  // the sources of `snapshots`, in order
  Surface window;
  // Set by Present and cleared by Window once it has composed the picture.
  bool windowStale = false;
};

// The one World shared by the platform and the test functions; Start resets it.
World& TheWorld() {
  static World world;
  return world;
}

class HeadlessPlatform final : public Platform {
 public:
  void DesktopSize(int& width, int& height) override {
    width = TheWorld().options.desktopWidth;
    height = TheWorld().options.desktopHeight;
  }
  // Negative sizes become 0; the full-screen flag is ignored.
  void OpenWindow(int width, int height, bool, const std::string& title) override {
    TheWorld().windowWidth = std::max(width, 0);
    TheWorld().windowHeight = std::max(height, 0);
    TheWorld().title = title;
  }
  void ResizeWindow(int width, int height, bool) override {
    TheWorld().windowWidth = std::max(width, 0);
    TheWorld().windowHeight = std::max(height, 0);
  }
  void ShowPointer(bool) override {}

  // Copies the draw list, then copies each distinct source surface once into a snapshot and
  // repoints every draw at its snapshot, so later drawing into the game's surfaces doesn't change
  // what Window shows. Example: sources A, B, A give snapshots 0 and 1, and the third draw reuses
  // snapshot 0. The picture itself is not composed here, only marked stale.
  void Present(const std::vector<WindowDraw>& draws) override {
    World& w = TheWorld();
    w.shown = draws;
    std::vector<const Surface*>& copied = w.copied;
    copied.clear();
    for (WindowDraw& d : w.shown) {
      if (!d.source) continue;
      auto it = std::find(copied.begin(), copied.end(), d.source);
      // The found index, or, when not found, copied.size() before the push, which is where the new
      // snapshot goes.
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

  // The hook sees the frame count Present has just raised, so it can set inputs before the stop
  // check; a pending quit request is reported once and then cleared.
  bool PumpEvents() override {
    World& w = TheWorld();
    if (w.hook) w.hook(w.frames);
    if (w.stopAfter > 0 && w.frames >= w.stopAfter) throw StopRun();
    const bool quit = w.quitRequested;
    w.quitRequested = false;
    return quit;
  }
  // Codes outside 0..255 read as not pressed.
  bool KeyDown(int code) override {
    return code >= 0 && code < 256 && TheWorld().keys[size_t(code)];
  }
  int PadCount() override { return int(TheWorld().pads.size()); }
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

  double NowMs() override { return TheWorld().clock; }
  // The clock jumps forward to the deadline and never moves back.
  void SleepUntilMs(double deadline) override {
    TheWorld().clock = std::max(TheWorld().clock, deadline);
  }

  // Every sound is accepted without being decoded.
  bool LoadSound(int, const std::vector<uint8_t>&, int, std::string&) override { return true; }
  void PlaySound(int slot, double pan, double volume) override {
    TheWorld().sounds.push_back({TheWorld().frames, slot, pan, volume});
  }
  void PlayMusic(const std::string& path, bool repeat) override {
    TheWorld().music.push_back({TheWorld().frames, path, repeat});
  }
  void StopMusic() override { TheWorld().music.push_back({TheWorld().frames, "", false}); }

  // Throwing lets a test unwind out of the game instead of the process ending.
  [[noreturn]] void Quit() override { throw QuitRequested(); }

  void ErrorReported(int code, const std::string& what) override {
    TheWorld().errors.push_back({code, what});
  }
  void Stretched(int id, int x, int y, int w, int h, bool smooth) override {
    TheWorld().stretches.push_back({TheWorld().frames, id, x, y, w, h, smooth});
  }
  // Hands out scripted values in order and returns nullopt once they run out.
  std::optional<int> ScriptedRnd(int) override {
    World& w = TheWorld();
    if (w.rndScriptPos == w.rndScript.size()) return std::nullopt;
    return w.rndScript[w.rndScriptPos++];
  }
  void RndReturned(int n, int result) override { TheWorld().rndLog.push_back({n, result}); }

 private:
  // For reading: out-of-range and unplugged pads are null. Writable ignores the plugged flag, so
  // tests can still set an unplugged pad's values.
  static const Pad* Find(int pad) {
    auto& pads = TheWorld().pads;
    if (pad < 0 || pad >= int(pads.size()) || !pads[size_t(pad)].plugged) return nullptr;
    return &pads[size_t(pad)];
  }
};

Pad* Writable(int pad) {
  auto& pads = TheWorld().pads;
  return pad >= 0 && pad < int(pads.size()) ? &pads[size_t(pad)] : nullptr;
}

}  // namespace

// The world is reset before the folder change; if that fails the exception leaves the runtime not
// reset and the headless platform not installed.
void Start(const Options& options) {
  World& w = TheWorld();
  w = World{};
  w.options = options;
  if (!options.workingFolder.empty() && chdir(options.workingFolder.c_str()) != 0) {
    throw std::runtime_error("cannot enter " + options.workingFolder);
  }
  ResetRuntime(options.seed);
  InstallPlatform(std::make_unique<HeadlessPlatform>());
}

void SetKey(int scanCode, bool down) {
  if (scanCode >= 0 && scanCode < 256) TheWorld().keys[size_t(scanCode)] = down;
}
void ReleaseAllKeys() { TheWorld().keys.fill(false); }

void AttachPads(int count, int axes, int buttons, int hats) {
  auto& pads = TheWorld().pads;
  // Replaces every pad, so earlier values and unplugged flags are lost.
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
  // Each direction covers the 45-degree sector around it. Example: 90 gives (90 + 22) / 45 = 2,
  // HatRight; 350 gives 372 / 45 = 8, which wraps to 0, HatUp; 23 to 67 give 1, up-right.
  p->hat = degrees < 0 ? 0 : kBits[(degrees % 360 + 22) / 45 % 8];
}
void UnplugPad(int pad) {
  if (Pad* p = Writable(pad)) p->plugged = false;
}

void OnFrame(std::function<void(long frame)> hook) { TheWorld().hook = std::move(hook); }
void StopAfter(long frames) { TheWorld().stopAfter = frames; }
void RequestQuit() { TheWorld().quitRequested = true; }
long FramesShown() { return TheWorld().frames; }
double ClockMs() { return TheWorld().clock; }
void AdvanceClock(double ms) {
  // Zero or negative amounts are ignored.
  if (ms > 0) TheWorld().clock += ms;
}

// Values still pending stay ahead of the new ones.
void ScriptRnd(const std::vector<int>& values) {
  World& w = TheWorld();
  w.rndScript.erase(w.rndScript.begin(), w.rndScript.begin() + long(w.rndScriptPos));
  w.rndScriptPos = 0;
  w.rndScript.insert(w.rndScript.end(), values.begin(), values.end());
}
const std::vector<RndCall>& RndLog() { return TheWorld().rndLog; }
void ClearRndLog() { TheWorld().rndLog.clear(); }

const std::vector<SoundCall>& Sounds() { return TheWorld().sounds; }
const std::vector<MusicCall>& Music() { return TheWorld().music; }
const std::vector<StretchCall>& Stretches() { return TheWorld().stretches; }
const std::vector<ErrorReport>& Errors() { return TheWorld().errors; }
void ClearRecordings() {
  TheWorld().sounds.clear();
  TheWorld().music.clear();
  TheWorld().stretches.clear();
  TheWorld().errors.clear();
}

// Unknown ids get a static empty surface, so callers always receive a valid reference.
const Surface& Screen(int surface) {
  static const Surface none;
  const Surface* found = FindSurface(surface);
  return found ? *found : none;
}

// Composes only when a frame was shown since the last composition or the window size changed, and
// then from the last shown draws, whose sources are the snapshots.
const Surface& Window() {
  World& w = TheWorld();
  if (w.windowStale || w.window.width != w.windowWidth || w.window.height != w.windowHeight) {
    w.window.width = w.windowWidth;
    w.window.height = w.windowHeight;
    w.window.pixels.resize(size_t(w.windowWidth) * size_t(w.windowHeight));
    ComposeWindow(RowsOf(w.window), w.shown);
    w.windowStale = false;
  }
  return w.window;
}
int WindowWidth() { return TheWorld().windowWidth; }
int WindowHeight() { return TheWorld().windowHeight; }
std::string WindowTitle() { return TheWorld().title; }

}  // namespace headless
