// What SDL's disk audio driver is handed while a test plays sounds through the SDL platform's
// audio: the mixer's floating-point output, interleaved stereo.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/sdl/platform.h"

// What the disk driver wrote to `file`: the mixer's floating-point samples, interleaved stereo.
inline std::vector<float> ReadDiskAudio(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

// Opens the audio on the disk driver writing to `out`, lets `play` start sounds, listens for
// `ms` milliseconds, closes it and reads back what was written.
inline std::vector<float> HeardOnDisk(const std::filesystem::path& out,
                                      const std::function<void(SdlAudio&)>& play, int ms) {
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  const std::string driver = chosen ? chosen : "dummy";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  {
    SdlAudio audio;
    EXPECT_TRUE(audio.Open());
    play(audio);
    SDL_Delay(Uint32(ms));
  }
  setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
  unsetenv("SDL_DISKAUDIOFILE");
  SDL_Quit();
  return ReadDiskAudio(out);
}
