// A platform that hands every call to another one, for tests and benchmarks that change or
// watch a few calls of a real platform: each overrides only those.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/platform.h"

// Each override calls the same method on inner_ with the same arguments and returns its result
// unchanged, so a subclass that overrides one call can still reach the wrapped behaviour through
// RelayPlatform's version of it.
class RelayPlatform : public Platform {
 public:
  // Takes ownership of inner; every call later dereferences inner_ without a check, so it must not
  // be null.
  explicit RelayPlatform(std::unique_ptr<Platform> inner) : inner_(std::move(inner)) {}

  void DesktopSize(int& width, int& height) override { inner_->DesktopSize(width, height); }
  void OpenWindow(int width, int height, bool fullscreen, const std::string& title) override {
    inner_->OpenWindow(width, height, fullscreen, title);
  }
  void ResizeWindow(int width, int height, bool fullscreen) override {
    inner_->ResizeWindow(width, height, fullscreen);
  }
  void ShowPointer(bool show) override { inner_->ShowPointer(show); }
  void Present(const std::vector<WindowDraw>& draws) override { inner_->Present(draws); }
  bool PumpEvents() override { return inner_->PumpEvents(); }
  bool KeyDown(int code) override { return inner_->KeyDown(code); }
  int PadCount() override { return inner_->PadCount(); }
  double PadAxis(int pad, int axis) override { return inner_->PadAxis(pad, axis); }
  bool PadButton(int pad, int button) override { return inner_->PadButton(pad, button); }
  int PadHat(int pad) override { return inner_->PadHat(pad); }
  double NowMs() override { return inner_->NowMs(); }
  void SleepUntilMs(double deadline) override { inner_->SleepUntilMs(deadline); }
  // The why string is passed through by reference, so the inner platform's reason for refusing a
  // sound reaches the caller as written.
  bool LoadSound(int slot, const std::vector<uint8_t>& wave, int voices,
                 std::string& why) override {
    return inner_->LoadSound(slot, wave, voices, why);
  }
  void PlaySound(int slot, double pan, double volume) override {
    inner_->PlaySound(slot, pan, volume);
  }
  void PlayMusic(const std::string& path, bool repeat) override { inner_->PlayMusic(path, repeat); }
  void StopMusic() override { inner_->StopMusic(); }
  // Quit is declared [[noreturn]], so the body has to end in something that cannot return,
  // whatever the inner platform does.
  [[noreturn]] void Quit() override {
    inner_->Quit();
    std::abort();  // never reached: the inner platform's quit does not return
  }
  // Forwarding the error, stretch and random-number hooks keeps an inner platform that records or
  // scripts them working behind the relay.
  void ErrorReported(int code, const std::string& what) override {
    inner_->ErrorReported(code, what);
  }
  void Stretched(int id, int x, int y, int w, int h, bool smooth) override {
    inner_->Stretched(id, x, y, w, h, smooth);
  }
  // An empty optional from the inner platform stays empty here.
  std::optional<int> ScriptedRnd(int n) override { return inner_->ScriptedRnd(n); }
  void RndReturned(int n, int result) override { inner_->RndReturned(n, result); }

 private:
  // The relay alone owns the wrapped platform, which is destroyed along with it.
  std::unique_ptr<Platform> inner_;
};
