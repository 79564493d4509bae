// Sound effects and streamed music on SDL2_mixer.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <mpg123.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "runtime/limits.h"
#include "runtime/media_file.h"
#include "runtime/mpeg_frames.h"
#include "runtime/sdl/platform.h"

namespace {

// Each voice may be a mixer channel of its own; more than this per slot is never useful.
constexpr int kMaxVoices = limits::kMaxVoices;

// The music's kind, from its name as the mixer itself would take it; the mixer looks at the
// first bytes of anything else.
Mix_MusicType TypeOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  return dot != std::string::npos && SDL_strcasecmp(path.c_str() + dot, ".mp3") == 0 ? MUS_MP3
                                                                                     : MUS_NONE;
}

// The mix is made in floating point, where voices add up without a ceiling; a limiter on the
// mixed output then brings the rare pile-up (every voice of the match at once, or a stall
// that starts many voices in phase) under full scale, so the sound card is never handed a
// clipped sample. It acts only when a sample would pass the ceiling: everything the game
// plays in the ordinary way stays well under it and passes untouched.
constexpr float kLimiterCeiling = 0.89f;  // -1 dBFS
// After a peak the gain climbs back towards 1 with this time constant, slowly enough that the
// gain change is not heard as a buzz.
constexpr double kLimiterReleaseSeconds = 0.15;

struct Limiter {
  int channels = 2;
  float release = 0.0f;  // share of the way back to 1 kept per sample frame
  float gain = 1.0f;
};

// Runs on the mixed output, in the mixer's thread.
void SDLCALL Limit(int, void* stream, int bytes, void* data) {
  Limiter& l = *static_cast<Limiter*>(data);
  auto* samples = static_cast<float*>(stream);
  const int frames = bytes / int(sizeof(float)) / l.channels;
  for (int f = 0; f < frames; ++f) {
    float* frame = samples + f * l.channels;
    float peak = 0.0f;
    for (int c = 0; c < l.channels; ++c) peak = std::max(peak, std::fabs(frame[c]));
    const float wanted = peak > kLimiterCeiling ? kLimiterCeiling / peak : 1.0f;
    // Down at once, so no sample ever passes the ceiling; back up gently.
    l.gain = wanted < l.gain ? wanted : wanted + (l.gain - wanted) * l.release;
    if (l.gain < 1.0f)
      for (int c = 0; c < l.channels; ++c) frame[c] *= l.gain;
  }
}

// What is wrong with the MPEG audio behind `fd`, for the error line, or nothing. The decoder
// is quiet (see mpg123_new below), so this line is all a player hears of the damage.
std::string MpegDamage(int fd) {
  const MpegFrames frames = CheckMpegFrames(fd, limits::kMaxMusicCheckBytes);
  if (frames.damaged == 0) return "";
  return "damaged MPEG data, " + std::to_string(frames.damaged) + " frames skipped";
}

struct Slot {
  Mix_Chunk* chunk = nullptr;  // null: a silent slot (the file could not be used)
  int first = 0;               // the slot's mixer channels: first .. first + voices - 1
  int voices = 0;
};

}  // namespace

struct SdlAudio::State {
  bool open = false;
  bool mp3 = false;
  bool ownsSubsystem = false;
  std::map<int, Slot> slots;
  int channels = 0;                 // mixer channels handed out so far
  std::vector<uint64_t> startedAt;  // per channel: when its current sound started
  uint64_t starts = 0;
  Mix_Music* music = nullptr;
  Limiter limiter;
};

SdlAudio::SdlAudio() : state_(std::make_unique<State>()) {}

SdlAudio::~SdlAudio() { Close(); }

bool SdlAudio::Open() {
  State& s = *state_;
  if (s.open) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    SDL_Log("No sound: %s", SDL_GetError());
    return false;
  }
  s.ownsSubsystem = true;
  s.mp3 = (Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) != 0;
  if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
    SDL_Log("No sound: %s", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.ownsSubsystem = false;
    s.mp3 = false;
    return false;
  }
  // Channels are handed out slot by slot as sounds load.
  Mix_AllocateChannels(0);
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) && format == AUDIO_F32SYS && channels > 0) {
    s.limiter.channels = channels;
    s.limiter.release = float(std::exp(-1.0 / (kLimiterReleaseSeconds * rate)));
    Mix_RegisterEffect(MIX_CHANNEL_POST, Limit, nullptr, &s.limiter);
  }
  s.open = true;
  return true;
}

bool SdlAudio::Mp3Ready() const { return state_->open && state_->mp3; }

void SdlAudio::Close() {
  State& s = *state_;
  if (s.open) {
    Mix_HaltMusic();
    if (s.music) Mix_FreeMusic(s.music);
    Mix_HaltChannel(-1);
    for (auto& [id, slot] : s.slots) {
      if (slot.chunk) Mix_FreeChunk(slot.chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
  }
  if (s.ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  *state_ = State{};
}

bool SdlAudio::LoadSound(int slotId, const std::vector<uint8_t>& wave, int voices,
                         std::string& why) {
  State& s = *state_;
  if (!s.open) {
    // Nothing can sound, but the file is still judged, so a bad sound is reported the same
    // with or without a sound device.
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), int(wave.size())), 1, &spec, &buffer,
                        &length)) {
      why = SDL_GetError();
      return false;
    }
    SDL_FreeWAV(buffer);
    return true;
  }
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), int(wave.size())), 1);
  if (!chunk) why = Mix_GetError();
  voices = std::clamp(voices, 1, kMaxVoices);
  Slot& slot = s.slots[slotId];
  if (slot.voices > 0) {
    for (int c = slot.first; c < slot.first + slot.voices; ++c) Mix_HaltChannel(c);
    if (slot.chunk) Mix_FreeChunk(slot.chunk);
    slot.chunk = nullptr;
  }
  if (slot.voices != voices) {
    // A reloaded slot with a new number of voices takes fresh channels; its old ones stay
    // idle, which is cheaper than renumbering every other slot.
    slot.first = s.channels;
    slot.voices = voices;
    s.channels += voices;
    Mix_AllocateChannels(s.channels);
    s.startedAt.resize(size_t(s.channels), 0);
  }
  slot.chunk = chunk;
  return chunk != nullptr;
}

void SdlAudio::PlaySound(int slotId, double pan, double volume) {
  State& s = *state_;
  if (!s.open) return;
  auto it = s.slots.find(slotId);
  if (it == s.slots.end() || !it->second.chunk) return;
  const Slot& slot = it->second;

  // A free voice of the slot, or else the one that started longest ago.
  int channel = -1;
  for (int c = slot.first; c < slot.first + slot.voices; ++c) {
    if (!Mix_Playing(c)) {
      channel = c;
      break;
    }
  }
  if (channel < 0) {
    channel = slot.first;
    for (int c = slot.first; c < slot.first + slot.voices; ++c) {
      if (s.startedAt[size_t(c)] < s.startedAt[size_t(channel)]) channel = c;
    }
    Mix_HaltChannel(channel);
  }

  // Pan -1 is hard left, 0 the centre, 1 hard right; the far side fades, the near side stays.
  pan = std::clamp(pan, -1.0, 1.0);
  auto left = static_cast<Uint8>(255.0 * (pan > 0 ? 1.0 - pan : 1.0));
  auto right = static_cast<Uint8>(255.0 * (pan < 0 ? 1.0 + pan : 1.0));
  Mix_SetPanning(channel, left, right);
  Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
  if (Mix_PlayChannel(channel, slot.chunk, 0) >= 0) s.startedAt[size_t(channel)] = ++s.starts;
}

void SdlAudio::PlayMusic(const std::string& path, bool repeat) {
  State& s = *state_;
  if (!s.open) return;
  StopMusic();
  std::string why;
  const int fd = OpenMediaFile(path, why);
  const std::string damage = fd >= 0 && TypeOf(path) == MUS_MP3 ? MpegDamage(fd) : "";
  FILE* file = fd < 0 ? nullptr : fdopen(fd, "rb");
  if (fd >= 0 && !file) {
    why = std::strerror(errno);
    close(fd);
  }
  if (file) {
    // The mixer streams from the file while the music plays and closes it when it is freed.
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
    if (!stream) std::fclose(file);
    s.music = stream ? Mix_LoadMUSType_RW(stream, TypeOf(path), 1) : nullptr;
    if (!s.music) why = Mix_GetError();
  }
  if (!s.music) {
    ReportError(3, "cannot load " + AboutFile(path, why));
    return;
  }
  if (!damage.empty()) ReportError(3, AboutFile(path, damage));
  // -1 repeats for ever; 1 plays the piece through once.
  Mix_PlayMusic(s.music, repeat ? -1 : 1);
}

void SdlAudio::StopMusic() {
  State& s = *state_;
  if (!s.open) return;
  Mix_HaltMusic();
  if (s.music) Mix_FreeMusic(s.music);
  s.music = nullptr;
}

int SdlAudio::FirstChannel(int slotId) const {
  auto it = state_->slots.find(slotId);
  return it == state_->slots.end() ? -1 : it->second.first;
}

int SdlAudio::Voices(int slotId) const {
  auto it = state_->slots.find(slotId);
  return it == state_->slots.end() ? 0 : it->second.voices;
}

bool SdlAudio::MusicPlaying() const { return state_->open && Mix_PlayingMusic() != 0; }

// SDL2_mixer streams MP3 through libmpg123 and sets none of its parameters, so every decoder it
// makes would print a few lines for each damaged frame, for ever when the music repeats, and
// none of them names the file. The mixer makes its decoders with mpg123_new; this one, found
// before the library's, makes them quiet. Damage is reported once instead, when the music
// starts (MpegDamage).
extern "C" mpg123_handle* mpg123_new(const char* decoder, int* error) {
  using New = mpg123_handle* (*)(const char*, int*);
  static const New real = reinterpret_cast<New>(dlsym(RTLD_NEXT, "mpg123_new"));
  if (!real) {
    if (error) *error = MPG123_ERR;
    return nullptr;
  }
  mpg123_handle* handle = real(decoder, error);
  if (handle) mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  return handle;
}
