// A look at the frames of an MPEG audio file (MP3 music) before it is streamed: how many hold
// together and how many a decoder would have to skip, so that damage can be reported once,
// naming the file, rather than by the decoder, frame by frame, each time the music repeats.
#pragma once

#include <cstdint>

struct MpegFrames {
  uint64_t whole = 0;    // frames whose header and, for layer III, side information hold
  uint64_t damaged = 0;  // frames whose side information cannot be decoded, and runs of bytes
                         // between frames that are no frame (each counted as one frame)
};

// Reads the file behind `fd` from its start, at most `maxBytes` of it, with pread, so the
// descriptor's offset is left where it was. Tags (ID3v2 at the start, ID3v1 at the end) are
// not frames and not damage. A file in which no frame is found at all counts no damage
// either: it is no MPEG audio, and the decoder says so itself.
MpegFrames CheckMpegFrames(int fd, uint64_t maxBytes);
