// The headless platform: for tests and benchmarks.
//
// It plays a script of inputs frame by frame, records every sound, music and stretch call,
// keeps a virtual clock instead of sleeping, and lets a test look at surface 0 and at the
// window picture. Nothing here is used by the game itself.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/surface.h"

namespace headless {

struct Options {
  int desktopWidth = 1280;
  int desktopHeight = 1024;
  uint64_t seed = 1;
  // The working folder; empty keeps the current one.
  std::string workingFolder;
};

// Resets the whole runtime (slots, surfaces, keys, pads, recordings, clock, the generator)
// and puts it on the headless platform. Call it at the start of every test.
void Start(const Options& options = {});

// ---- Inputs (take effect at once: the game sees them at its next ReadInputs) ----
void SetKey(int scanCode, bool down);  // PC set-1 scan code, extended + 128
void ReleaseAllKeys();
// Replaces the gamepads (Start leaves none); GETNUMJOYSTICKS counts them from then on.
void AttachPads(int count, int axes = 6, int buttons = 6, int hats = 1);
void SetPadAxis(int pad, int axis, double value);  // -1..1
void SetPadButton(int pad, int button, bool down);
void SetPadHat(int pad, int degrees);  // -1 centred, else 0, 45, ... 315
void UnplugPad(int pad);               // reads as not pressed from now on

// ---- Frames ----
// Called inside every SHOWSCREEN after the frame was shown, with the number of frames
// shown so far (1 for the first). Tests set inputs for the next frame here.
void OnFrame(std::function<void(long frame)> hook);
// SHOWSCREEN throws StopRun once this many frames have been shown (0: never).
void StopAfter(long frames);
struct StopRun : std::runtime_error {
  StopRun() : std::runtime_error("headless run stopped") {}
};
// Makes the next SHOWSCREEN end the run as a quit request would (throws QuitRequested).
void RequestQuit();
struct QuitRequested : std::runtime_error {
  QuitRequested() : std::runtime_error("quit requested") {}
};
long FramesShown();
double ClockMs();  // the virtual clock, advanced by pacing instead of sleeping
// Moves the virtual clock on, as if the game had worked that long (for pacing tests).
void AdvanceClock(double ms);

// ---- Random numbers ----
// The next RND calls return these values (each clamped to 0..n) before the generator resumes.
void ScriptRnd(const std::vector<int>& values);
struct RndCall {
  int n;
  int result;
};
// Every RND call since Start (or ClearRndLog).
const std::vector<RndCall>& RndLog();
void ClearRndLog();

// ---- Recordings ----
struct SoundCall {
  long frame;  // frames shown before the call
  int id;
  double pan, volume;
};
struct MusicCall {
  long frame;
  std::string path;  // empty for STOPMUSIC
  bool repeat;
};
struct StretchCall {
  long frame;
  int id, x, y, w, h;
  bool smooth;
};
struct ErrorReport {
  int code;
  std::string what;
};
const std::vector<SoundCall>& Sounds();
const std::vector<MusicCall>& Music();
const std::vector<StretchCall>& Stretches();  // STRETCHSPRITE calls
const std::vector<ErrorReport>& Errors();
void ClearRecordings();

// ---- Pictures ----
const Surface& Screen(int surface = 0);  // an off-screen surface
const Surface& Window();                 // the window's picture as last shown
int WindowWidth();
int WindowHeight();
std::string WindowTitle();

}  // namespace headless
