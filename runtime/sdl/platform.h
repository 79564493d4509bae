// The SDL platform: SDL2 for the window, renderer, events, keys, joysticks and timer,
// SDL2_mixer for sound effects and streamed music. Internal to the runtime; no SDL type
// appears here, so the game never sees one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/platform.h"

// Starts SDL's video, timer and joystick parts, finds the desktop size, counts and opens the
// gamepads (the count is fixed from then on; a pad plugged in later takes the lowest number
// a pad pulled out left free), opens the audio device (when there is none, every sound
// stays silent), watches SIGINT, SIGTERM and SIGHUP, and ignores SIGPIPE. Ends the program
// with a message and a non-zero status when SDL cannot start at all, or when no display is
// found and SDL fell back to a video driver that nobody asked for and that shows nothing.
//
// Frames reach the screen through SDL's accelerated renderer where there is a GPU, or
// through a renderer the user names in SDL_RENDER_DRIVER; otherwise (OpenGL would be a
// software rasterizer) they are composed by our own drawing into the window's surface.
// WindowSurface takes that way whatever the machine has.
enum class SdlShow { Chosen, WindowSurface };
std::unique_ptr<Platform> MakeSdlPlatform(SdlShow show = SdlShow::Chosen);

// True for the OpenGL renderer string of a rasterizer that runs on the CPU (Mesa's
// llvmpipe, softpipe and swrast, "Software Rasterizer").
bool IsSoftwareRasterizer(const std::string& glRenderer);

// The SDL scancode of a PC set-1 scan code (extended keys + 128); 0 (SDL_SCANCODE_UNKNOWN)
// for a code that names no key.
int SdlScancodeOfSetOne(int code);

// Sound effects and music on SDL2_mixer. Each sound slot owns as many mixer channels as it
// has voices, so one busy sound never takes another's voices.
class SdlAudio {
 public:
  SdlAudio();
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // False when no audio device opens; everything then stays silent.
  bool Open();
  // True when the mixer can decode MP3 music.
  bool Mp3Ready() const;
  void Close();

  // `wave` is a whole WAV file; false, with `why` saying why, when it cannot be used.
  bool LoadSound(int slot, const std::vector<uint8_t>& wave, int voices, std::string& why);
  void PlaySound(int slot, double pan, double volume);
  // Streams the file; music that cannot be played is reported as error 3.
  void PlayMusic(const std::string& path, bool repeat);
  void StopMusic();

  // For tests: the mixer channels of a slot and which of them sound now.
  int FirstChannel(int slot) const;
  int Voices(int slot) const;
  bool MusicPlaying() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// `Base` with its sound effects and music played by SdlAudio: the SDL platform, and the fuzz
// targets' platform that has sound and nothing else.
template <class Base>
class WithSdlAudio : public Base {
 public:
  bool LoadSound(int slot, const std::vector<uint8_t>& wave, int voices,
                 std::string& why) override {
    return audio_.LoadSound(slot, wave, voices, why);
  }
  void PlaySound(int slot, double pan, double volume) override {
    audio_.PlaySound(slot, pan, volume);
  }
  void PlayMusic(const std::string& path, bool repeat) override { audio_.PlayMusic(path, repeat); }
  void StopMusic() override { audio_.StopMusic(); }

 protected:
  SdlAudio audio_;
};
