// The platform under the operations, error reports, the array-range failure and the settings.
#include <cstdio>
#include <cstdlib>

#include "runtime/platform.h"
#include "runtime/runtime.h"
#include "runtime/state.h"

int SettingResX, SettingResY, SettingFullScreen, SettingMultiSample, SettingFrameRate, SettingDebug,
    SettingWantMouse;
std::string ProgramName;
bool ArrayRangeThrows = false;

namespace rt {

Hooks hooks;

State& S() {
  static State state;
  return state;
}

void ResetState() { S() = State{}; }

}  // namespace rt

namespace {
std::unique_ptr<Platform>& Installed() {
  static std::unique_ptr<Platform> platform;
  return platform;
}
}  // namespace

Platform& CurrentPlatform() {
  auto& p = Installed();
  if (!p) {
    std::fprintf(stderr, "no platform installed\n");
    std::exit(1);
  }
  return *p;
}

void InstallPlatform(std::unique_ptr<Platform> platform) { Installed() = std::move(platform); }

void ReportError(int code, const std::string& what) {
  std::fprintf(stderr, "error %d: %s\n", code, what.c_str());
  std::fflush(stderr);
  if (rt::hooks.error) rt::hooks.error(code, what);
}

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
