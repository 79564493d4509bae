// The SDL platform's sound and music, on SDL's dummy audio driver, under a platform that has
// no window and keeps the error reports for the fuzz contract. The mixer decodes and converts
// as it would for a sound card.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "runtime/headless/headless.h"
#include "runtime/platform.h"
#include "runtime/sdl/platform.h"
#include "tests/support/bare_platform.h"

namespace fuzz {

class SoundPlatform final : public WithSdlAudio<BarePlatform> {
 public:
  SoundPlatform() { audio_.Open(); }

  void DesktopSize(int& width, int& height) override { width = 640, height = 400; }
  void ErrorReported(int code, const std::string& what) override { errors.push_back({code, what}); }

  std::vector<headless::ErrorReport> errors;
};

// Installed once, on the dummy drivers.
inline SoundPlatform& Sound() {
  static SoundPlatform* const platform = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto made = std::make_unique<SoundPlatform>();
    SoundPlatform* kept = made.get();
    InstallPlatform(std::move(made));
    return kept;
  }();
  return *platform;
}

}  // namespace fuzz
