// What needs the outside world: the window, pacing, keyboard and gamepads, sound and music.
// Two platforms implement it: SDL (sdl/platform.cpp) and headless (headless/platform.cpp).
// Internal to the runtime: no game file includes this header.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/surface.h"

// One drawing into the window, in window pixels. The source rectangle of `source` is scaled
// into the destination rectangle; with no source, the destination is filled with `colour`.
struct WindowDraw {
  const Surface* source = nullptr;
  int sx = 0, sy = 0, sw = 0, sh = 0;
  int dx = 0, dy = 0, dw = 0, dh = 0;
  uint32_t colour = 0;  // 0xAARRGGBB, used when source is null
  bool smooth = false;  // linear sampling instead of nearest-neighbour
};

// Hat bits, as a pad reports them.
enum : int { HatUp = 1, HatRight = 2, HatDown = 4, HatLeft = 8 };

class Platform {
 public:
  virtual ~Platform() = default;

  // The desktop size as found when the platform started.
  virtual void DesktopSize(int& width, int& height) = 0;
  virtual void OpenWindow(int width, int height, bool fullscreen, const std::string& title) = 0;
  virtual void ResizeWindow(int width, int height, bool fullscreen) = 0;
  virtual void ShowPointer(bool show) = 0;
  // Shows this frame's window drawings over black; the next frame starts black again.
  virtual void Present(const std::vector<WindowDraw>& draws) = 0;

  // Takes a fresh keyboard and pad state; true when the user asked to quit.
  virtual bool PumpEvents() = 0;
  virtual bool KeyDown(int setOneCode) = 0;       // PC set-1 scan code, extended + 128
  virtual int PadCount() = 0;                     // counted once, when the platform started
  virtual double PadAxis(int pad, int axis) = 0;  // -1..1; 0 for a missing pad or axis
  virtual bool PadButton(int pad, int button) = 0;
  virtual int PadHat(int pad) = 0;  // Hat* bits of the first hat; 0 when missing

  virtual double NowMs() = 0;
  virtual void SleepUntilMs(double deadline) = 0;

  // Sound slots hold decoded effects. `wave` is a whole RIFF/WAVE file whose chunks are
  // known to fit; false, with `why` saying why, when the sound cannot be used.
  virtual bool LoadSound(int slot, const std::vector<uint8_t>& wave, int voices,
                         std::string& why) = 0;
  virtual void PlaySound(int slot, double pan, double volume) = 0;
  // Music that cannot be played is reported as error 3, and nothing plays.
  virtual void PlayMusic(const std::string& path, bool repeat) = 0;
  virtual void StopMusic() = 0;

  // Shuts the platform down and ends the program with exit status 0 (the headless platform
  // throws headless::QuitRequested instead, so a test can go on).
  [[noreturn]] virtual void Quit() = 0;

  // What a test platform watches or scripts; the SDL platform keeps these defaults.
  // An error report, after it went to standard error.
  virtual void ErrorReported(int /*code*/, const std::string& /*what*/) {}
  // A STRETCHSPRITE call, as the game made it, before it draws.
  virtual void Stretched(int /*id*/, int /*x*/, int /*y*/, int /*w*/, int /*h*/, bool /*smooth*/) {}
  // RND(n): a result to return instead of the generator's; none lets the generator draw.
  virtual std::optional<int> ScriptedRnd(int /*n*/) { return std::nullopt; }
  // Every RND result, scripted or drawn.
  virtual void RndReturned(int /*n*/, int /*result*/) {}
};

// The platform under the operations. The SDL entry point or headless::Start installs one.
Platform& CurrentPlatform();
// Null while none is installed.
Platform* InstalledPlatform();
void InstallPlatform(std::unique_ptr<Platform> platform);
// Back to the program's start, for a platform that runs many games in one process: the
// project settings cleared, every slot and surface gone, drawing back to the window, pacing
// off, and RND seeded with `seed`. The installed platform stays.
void ResetRuntime(uint64_t seed);
// Surface `id` as made by CREATESCREEN; null when it was never made.
const Surface* FindSurface(int id);
// Opens the first window from the project settings (size, fullscreen, ProgramName as the
// title); the entry point calls it after ProjectDefaults.
void OpenProgramWindow();

// Error reports: one line on standard error naming the file; the installed platform hears
// of it too (the headless one keeps them for tests).
void ReportError(int code, const std::string& what);
