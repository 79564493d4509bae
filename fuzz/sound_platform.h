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

namespace fuzz {

class SoundPlatform final : public Platform {
 public:
  SoundPlatform() { audio_.Open(); }

  void DesktopSize(int& width, int& height) override { width = 640, height = 400; }
  void OpenWindow(int, int, bool, const std::string&) override {}
  void ResizeWindow(int, int, bool) override {}
  void ShowPointer(bool) override {}
  void Present(const std::vector<WindowDraw>&) override {}
  bool PumpEvents() override { return false; }
  bool KeyDown(int) override { return false; }
  int PadCount() override { return 0; }
  double PadAxis(int, int) override { return 0; }
  bool PadButton(int, int) override { return false; }
  int PadHat(int) override { return 0; }
  double NowMs() override { return 0; }
  void SleepUntilMs(double) override {}
  bool LoadSound(int slot, const std::vector<uint8_t>& wave, int voices,
                 std::string& why) override {
    return audio_.LoadSound(slot, wave, voices, why);
  }
  void PlaySound(int slot, double pan, double volume) override {
    audio_.PlaySound(slot, pan, volume);
  }
  void PlayMusic(const std::string& path, bool repeat) override { audio_.PlayMusic(path, repeat); }
  void StopMusic() override { audio_.StopMusic(); }
  [[noreturn]] void Quit() override { std::abort(); }
  void ErrorReported(int code, const std::string& what) override { errors.push_back({code, what}); }

  std::vector<headless::ErrorReport> errors;

 private:
  SdlAudio audio_;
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
