// The media start-up loads: each file with the slot it goes into and how it is loaded.
#pragma once

#include <array>

#include "frame/data.h"

enum class MediaKind { Font, Anim, Sprite, Sound };

struct MediaFile {
  const char* path;  // relative to the working folder
  double slot;
  MediaKind kind;
};

// The player strip is cut into frames of a player's 32-by-32 box.
constexpr double AnimFrameSize = 32;
// Frames 0 to 79 of it are drawn: a player card asks for at most colour 7 · 10 + outfit 4 · 2
// + 1. A shorter strip is reported.
constexpr double AnimFramesDrawn = 80;
// Every sound can play this many times at once before the oldest voice is cut off.
constexpr double SoundVoices = 4;

// In the order start-up loads them.
inline constexpr std::array<MediaFile, 19> StartUpMedia = {{
    {"Media/font.png", FontMain, MediaKind::Font},
    {"Media/font8.png", Font8, MediaKind::Font},
    {"Media/font64.png", Font64, MediaKind::Font},
    {"Media/hero.png", AnimHero, MediaKind::Anim},
    {"Media/starburst.png", SpriteBackground, MediaKind::Sprite},
    {"Media/platform.png", SpritePlatform, MediaKind::Sprite},
    {"Media/BW UI LR.wav", SndUiLR, MediaKind::Sound},
    {"Media/BW UI UpDown.wav", SndUiUpDown, MediaKind::Sound},
    {"Media/BW Countdown.wav", SndCountdown, MediaKind::Sound},
    {"Media/BW VO.wav", SndVO, MediaKind::Sound},
    {"Media/BW Jump1.wav", SndJump1, MediaKind::Sound},
    {"Media/BW Jump2.wav", SndJump1 + 1, MediaKind::Sound},
    {"Media/BW Jump3.wav", SndJump1 + 2, MediaKind::Sound},
    {"Media/BW Jump4.wav", SndJump1 + 3, MediaKind::Sound},
    {"Media/BW Pickup1.wav", SndPickup1, MediaKind::Sound},
    {"Media/BW Pickup2.wav", SndPickup1 + 1, MediaKind::Sound},
    {"Media/BW Pickup3.wav", SndPickup1 + 2, MediaKind::Sound},
    {"Media/BW Pickup4.wav", SndPickup1 + 3, MediaKind::Sound},
    {"Media/BW PebbleDrop.wav", SndPebbleDrop, MediaKind::Sound},
}};

// Loads one file into its slot; what cannot be read is the runtime's error 3.
void LoadMediaFile(const MediaFile& file);
