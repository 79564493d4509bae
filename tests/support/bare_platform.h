// A platform with no window, no input, no clock and no sound, for tests and fuzz targets that
// want one piece of the outside world and nothing else: each overrides only that piece.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/platform.h"

class BarePlatform : public Platform {
 public:
  void DesktopSize(int& width, int& height) override { width = height = 0; }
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
  bool LoadSound(int, const std::vector<uint8_t>&, int, std::string&) override { return true; }
  void PlaySound(int, double, double) override {}
  void PlayMusic(const std::string&, bool) override {}
  void StopMusic() override {}
  // Nothing here expects the game to quit: a test fails on it, a fuzz target stops with it.
  [[noreturn]] void Quit() override { throw std::runtime_error("quit"); }
};
