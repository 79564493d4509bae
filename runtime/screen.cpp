// The window, the drawing target and the end of a frame.
#include <algorithm>

#include "runtime/platform.h"
#include "runtime/runtime.h"
#include "runtime/state.h"

using rt::RuntimeState;

namespace {
constexpr int kEscape = 1;
}

void OpenProgramWindow() {
  CurrentPlatform().OpenWindow(SettingResX, SettingResY, SettingFullScreen != 0, ProgramName);
}

void SETORIENTATION(double) {}  // only the normal orientation is ever asked for

void GETDESKTOPSIZE(double& width, double& height) {
  int w = 0, h = 0;
  CurrentPlatform().DesktopSize(w, h);
  width = w, height = h;
}

void SETSCREEN(double width, double height, double fullscreen) {
  CurrentPlatform().ResizeWindow(INT(width), INT(height), INT(fullscreen) != 0);
}

void SYSTEMPOINTER(double show) { CurrentPlatform().ShowPointer(INT(show) != 0); }

void LIMITFPS(double fps, double) {
  RuntimeState().fps = fps > 0 ? fps : 0;
  RuntimeState().paced = false;
}

namespace {

// A running deadline: frame n is due n periods after the run began, whatever each wake-up
// cost, so frames don't drift. A wake-up a few periods late (the system scheduling something
// else for a moment, which on a busy or virtual machine happens every few seconds) is made up
// by the next frames, so the rate holds; a longer stall (the machine suspended, the window
// held by the desktop) starts a new run rather than rushing many frames to catch up.
constexpr double kCatchUpPeriods = 4;
void Pace(Platform& platform) {
  rt::State& s = RuntimeState();
  const double fps = s.fps > 0 ? s.fps : SettingFrameRate;
  if (fps <= 0) return;
  const double period = 1000.0 / fps;
  const double now = platform.NowMs();
  if (!s.paced) {
    s.paced = true;
    s.paceBase = now;
    s.paceCount = 0;
  }
  ++s.paceCount;
  const double deadline = s.paceBase + double(s.paceCount) * period;
  if (now > deadline + kCatchUpPeriods * period) {
    s.paceBase = now;
    s.paceCount = 0;
    return;
  }
  platform.SleepUntilMs(deadline);
}

}  // namespace

void SHOWSCREEN() {
  rt::State& s = RuntimeState();
  Platform& platform = CurrentPlatform();
  platform.Present(s.windowDraws);
  s.windowDraws.clear();
  s.windowKeep.clear();
  s.targetId = -1;
  s.target = nullptr;
  s.smooth = true;
  Pace(platform);
  // Escape (set-1 code 1) quits on every platform, whatever else the platform counts as a
  // quit request (closing the window, SIGINT, SIGTERM).
  const bool quit = platform.PumpEvents();
  if (quit || platform.KeyDown(kEscape)) platform.Quit();
}

void CREATESCREEN(double surface, double sprite, double width, double height) {
  const int id = INT(surface);
  if (id < 0) return;
  int w = std::max(INT(width), 0), h = std::max(INT(height), 0);
  if (int64_t(w) * h > (int64_t(1) << 26)) w = h = 0;  // beyond any sane picture
  rt::State& s = RuntimeState();
  auto& image = s.surfaces[id];
  // Made anew in place, so the target and this frame's window drawings still refer to it.
  if (!image) image = std::make_shared<Image>();
  image->live = true;
  image->pic = Surface(w, h);
  s.sprites[INT(sprite)] = image;
  if (s.targetId == id) s.target = image.get();
}

void USESCREEN(double surface) {
  rt::State& s = RuntimeState();
  const int id = INT(surface);
  s.targetId = id < 0 ? -1 : id;
  s.target = nullptr;
  if (id >= 0) {
    auto it = s.surfaces.find(id);
    if (it != s.surfaces.end()) s.target = it->second.get();
  }
}

void SMOOTHSHADING(double on) { RuntimeState().smooth = INT(on) != 0; }
