// The frame walk over MPEG audio that finds damage before music is streamed: every kind of
// stream the decoder plays walks clean, tags are no damage, and each kind of damage (bytes that
// are no frame, side information no decoder can use) is counted once where it is.
#include "runtime/mpeg_frames.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A frame of silence: the header's last three bytes, then zeros to the frame's length.
std::string Frame(uint8_t b1, uint8_t b2, uint8_t b3, size_t length) {
  std::string frame(length, '\0');
  frame[0] = char(0xFF), frame[1] = char(b1), frame[2] = char(b2), frame[3] = char(b3);
  return frame;
}

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz, stereo: 417 bytes, 32 of side information.
std::string Mp3Frame() { return Frame(0xFB, 0x90, 0x00, 417); }

// Sets `n` bits of a layer III frame's side information (which follows the 4-byte header),
// counted from its first bit.
void SetSideBits(std::string& frame, size_t from, int n, uint32_t value) {
  for (int i = 0; i < n; ++i) {
    const size_t bit = from + size_t(i);
    const auto mask = char(0x80 >> (bit % 8));
    char& byte = frame[4 + bit / 8];
    byte = char((value >> (n - 1 - i)) & 1 ? byte | mask : byte & ~mask);
  }
}

std::string Repeat(const std::string& frame, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += frame;
  return s;
}

MpegFrames Check(const std::string& bytes, uint64_t maxBytes = UINT64_MAX) {
  const fs::path file = fs::temp_directory_path() / ("brackwen_mpeg_" + std::to_string(getpid()));
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  const int fd = open(file.c_str(), O_RDONLY);
  const MpegFrames found = CheckMpegFrames(fd, maxBytes);
  close(fd);
  fs::remove(file);
  return found;
}

TEST(MpegFrames, EveryKindOfStreamWalksClean) {
  const struct {
    const char* kind;
    std::string frame;
  } kinds[] = {
      {"MPEG-1 layer III stereo", Mp3Frame()},
      {"the same with a CRC", Frame(0xFA, 0x90, 0x00, 417)},
      {"padded, 44.1 kHz", Frame(0xFB, 0x92, 0x00, 418)},
      {"MPEG-2 layer III mono, 64 kbit/s at 22.05 kHz", Frame(0xF3, 0x80, 0xC0, 208)},
      {"MPEG-2.5 layer III mono, 8 kbit/s at 8 kHz", Frame(0xE3, 0x18, 0xC0, 72)},
      {"MPEG-1 layer II, 192 kbit/s at 48 kHz", Frame(0xFD, 0xA4, 0x00, 576)},
      {"MPEG-1 layer I, 128 kbit/s at 32 kHz", Frame(0xFF, 0x48, 0x00, 192)},
  };
  for (const auto& k : kinds) {
    const MpegFrames found = Check(Repeat(k.frame, 20));
    EXPECT_EQ(found.whole, 20u) << k.kind;
    EXPECT_EQ(found.damaged, 0u) << k.kind;
  }
  for (const char* name : {"Menu-A.mp3", "In-Game-A.mp3", "null.mp3"}) {
    std::ifstream in(fs::path(BRACKWEN_SOURCE_DIR) / "Media" / name, std::ios::binary);
    const std::string mp3((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const MpegFrames found = Check(mp3);
    EXPECT_GT(found.whole, 10u) << name;
    EXPECT_EQ(found.damaged, 0u) << name;
  }
}

TEST(MpegFrames, DamageIsCountedOnceWhereItIs) {
  const std::string clean = Mp3Frame();
  auto with = [&](size_t from, int n, uint32_t value) {
    std::string frame = clean;
    SetSideBits(frame, from, n, value);
    return frame;
  };
  // MPEG-1 stereo side information: main data begin (9 bits), private bits (3), scale factor
  // sharing (8), then granule 0 of channel 0: part 2 and 3 length (12), big values (9),
  // global gain (8), scale factor compression (4), window switching (1), block type (2).
  const std::string tooManyPairs = with(32, 9, 289);
  const std::string tooLong = with(20, 12, 4095);  // 381 bytes of main data hold 3048 bits
  std::string reachingBack = with(20, 12, 4095);
  SetSideBits(reachingBack, 0, 9, 511);  // ... and 511 bytes more before the frame
  const std::string switchedLong = with(53, 1, 1);
  const std::string layerOne = Frame(0xFF, 0x48, 0x00, 192);
  const std::string id3v2 = "ID3\x04" + std::string("\0\0\0\0\0\x14", 6) + std::string(20, 'x');
  const std::string id3v1 = "TAG" + std::string(125, 't');

  const struct {
    const char* what;
    std::string bytes;
    uint64_t maxBytes;
    uint64_t whole, damaged;
  } cases[] = {
      {"junk between frames", Repeat(clean, 5) + std::string(50, 'U') + Repeat(clean, 15),
       UINT64_MAX, 20, 1},
      {"two runs of junk", "junk" + Repeat(clean, 10) + "junk" + Repeat(clean, 10), UINT64_MAX, 20,
       2},
      {"more Huffman pairs than a granule holds", Repeat(clean, 3) + tooManyPairs, UINT64_MAX, 3,
       1},
      {"granules longer than the frame's data", tooLong + Repeat(clean, 3), UINT64_MAX, 3, 1},
      {"every frame damaged", Repeat(tooManyPairs, 8), UINT64_MAX, 0, 8},
      {"... unless the frame reaches back for them", reachingBack + Repeat(clean, 3), UINT64_MAX, 4,
       0},
      {"block type 0 in a switched window", Repeat(clean, 3) + switchedLong + clean, UINT64_MAX, 4,
       1},
      {"another layer's frame mid-stream", Repeat(clean, 5) + layerOne + Repeat(clean, 5),
       UINT64_MAX, 10, 1},
      {"the last frame cut short", Repeat(clean, 5) + clean.substr(0, 100), UINT64_MAX, 5, 0},
      {"tags at both ends", id3v2 + Repeat(clean, 5) + id3v1, UINT64_MAX, 5, 0},
      {"junk past the part looked at", Repeat(clean, 5) + "junk" + Repeat(clean, 5), 5 * 417, 5, 0},
      {"no MPEG audio at all", std::string(5000, 'U'), UINT64_MAX, 0, 0},
  };
  for (const auto& c : cases) {
    const MpegFrames found = Check(c.bytes, c.maxBytes);
    EXPECT_EQ(found.whole, c.whole) << c.what;
    EXPECT_EQ(found.damaged, c.damaged) << c.what;
  }
}

}  // namespace
