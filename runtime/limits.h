// What any one media file may cost the game, in one place: every file's cost is bounded before
// it is paid, so that no file, however made, can take the machine's memory or hold start-up.
// Each limit sits far above what the game's own media need.
#pragma once

#include <cstdint>

namespace limits {

// Pictures larger than this are refused rather than allocated: a few hundred bytes of file
// could otherwise claim a gigabyte of pixels. The game's largest picture is 640 by 400.
constexpr uint32_t kMaxPictureSide = 4096;
// No PNG chunk but the picture data needs more than this; picture data is read in small pieces.
constexpr uint64_t kMaxPngChunkBytes = uint64_t(8) << 20;
// A picture file is refused beyond this size before a byte of it is read. The game's largest
// is under 100 kB. What its data inflates to needs no limit of its own: decoding stops at the
// picture's last row, so the sides above bound it (at most 4096 rows of 32 KiB).
constexpr uint64_t kMaxPictureFileBytes = uint64_t(16) << 20;

// A sound effect lasts seconds; 8 MiB is 47 seconds of CD-quality stereo. Anything larger is
// refused before the mixer sees it.
constexpr uint64_t kMaxSoundFileBytes = uint64_t(8) << 20;
// The mixer converts a whole effect at once to its own format (44.1 kHz, floating-point
// stereo), so an effect costs its length, not its file: 8 MiB of 8-bit mono at 8 kHz is
// 17 minutes, and 353 MiB once converted. Effects that last longer than this are refused from
// their header, before anything is converted. The game's longest effect lasts under a second;
// 30 seconds of the mixer's format are about 10 MiB, and all thirteen slots that long under
// 200 MB at peak.
constexpr uint64_t kMaxSoundSeconds = 30;
// The header's numbers that a sound file anyone made stays within; beyond them the mixer's
// converter works out sizes that wrap (a rate of 1 Hz asks it to stretch every sample
// 44,100-fold).
constexpr uint32_t kMinSoundRate = 1000;
constexpr uint32_t kMaxSoundRate = 384000;
constexpr uint32_t kMaxSoundChannels = 8;
constexpr uint32_t kMinSoundBits = 4;  // ADPCM's 4-bit samples
constexpr uint32_t kMaxSoundBits = 32;
// Music is streamed, so it has no size limit; when it starts, its frames are looked over for
// damage up to this far (an hour at 128 kbit/s), which takes a few tens of milliseconds.
constexpr uint64_t kMaxMusicCheckBytes = uint64_t(64) << 20;
// Voices one sound slot may ask for.
constexpr int kMaxVoices = 32;

}  // namespace limits
