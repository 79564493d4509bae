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
// Voices one sound slot may ask for.
constexpr int kMaxVoices = 32;

}  // namespace limits
