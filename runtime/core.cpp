// The platform under the operations, the reset to the program's start, error reports, the
// array-range failure and the settings.
#include <cstdio>
#include <cstdlib>

#include "runtime/platform.h"
#include "runtime/rng.h"
#include "runtime/runtime.h"
#include "runtime/state.h"

// Main passes SettingResX, SettingResY, SettingFullScreen and ProgramName to OpenWindow after
// ProjectDefaults runs; ResetRuntime sets every one of these settings back to zero and clears the
// name.
int SettingResX, SettingResY, SettingFullScreen, SettingMultiSample, SettingFrameRate, SettingDebug,
    SettingWantMouse;
std::string ProgramName;
// When set, ArrayRangeFailure throws ArrayRangeError with its message instead of printing it and
// exiting.
bool ArrayRangeThrows = false;

namespace rt {

// A function-local static, built on first use; ResetRuntime replaces its contents by assigning a
// fresh State.
State& RuntimeState() {
  static State state;
  return state;
}

}  // namespace rt

namespace {
std::unique_ptr<Platform>& Installed() {
  static std::unique_ptr<Platform> platform;
  return platform;
}
}  // namespace

// Exits the process with status 1 when nothing is installed, so callers never receive a dangling
// reference.
Platform& CurrentPlatform() {
  auto& p = Installed();
  if (!p) {
    std::fprintf(stderr, "no platform installed\n");
    std::exit(1);
  }
  return *p;
}

// Unlike CurrentPlatform this may return null, for callers such as ReportError that work without a
// platform.
Platform* InstalledPlatform() { return Installed().get(); }

// Any previously installed platform is destroyed here.
void InstallPlatform(std::unique_ptr<Platform> platform) { Installed() = std::move(platform); }

// The installed platform is left as it is.
void ResetRuntime(uint64_t seed) {
  SettingResX = SettingResY = SettingFullScreen = SettingMultiSample = 0;
  SettingFrameRate = SettingDebug = SettingWantMouse = 0;
  ProgramName.clear();
  rt::RuntimeState() = rt::State{};
  SeedRnd(seed);
}

// Null both for an unknown id and for an id whose entry holds a null pointer.
const Surface* FindSurface(int id) {
  auto& surfaces = rt::RuntimeState().surfaces;
  auto it = surfaces.find(id);
  return it == surfaces.end() || !it->second ? nullptr : &it->second->pic;
}

void ReportError(int code, const std::string& what) {
  std::fprintf(stderr, "error %d: %s\n", code, what.c_str());
  std::fflush(stderr);
  if (Platform* platform = InstalledPlatform()) platform->ErrorReported(code, what);
}

// Example: name "a", dims 2, indexes {3, 0}, sizes {2, 5} builds "a: index (3, 0) outside sizes
// (2, 5)".
void ArrayRangeFailure(const char* name, int dims, const int* sizes, const int* indexes) {
  std::string msg = std::string(name) + ": index (";
  for (int d = 0; d < dims; ++d) msg += (d ? ", " : "") + std::to_string(indexes[d]);
  msg += ") outside sizes (";
  for (int d = 0; d < dims; ++d) msg += (d ? ", " : "") + std::to_string(sizes[d]);
  msg += ")";
  if (ArrayRangeThrows) throw ArrayRangeError(msg);
  std::fprintf(stderr, "%s\n", msg.c_str());
  std::fflush(stderr);
  std::exit(1);
}
