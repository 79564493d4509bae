// Walks MPEG audio frame by frame, as a decoder finds them: from one frame to the next by its
// length, and over bytes that are no frame to the next frame that is followed by another one.
// Layer III side information is checked the way the decoder checks it before decoding.
#include "runtime/mpeg_frames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

struct Header {
  int version = 0;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
  int layer = 0;    // 1, 2 or 3
  int rateIndex = 0;
  bool crc = false;
  bool mono = false;
  uint32_t length = 0;  // of the whole frame, header included

  bool SameStream(const Header& o) const {
    return version == o.version && layer == o.layer && rateIndex == o.rateIndex;
  }
};

// Kilobits per second by bit-rate index (1 to 14): MPEG-1 layers I, II, III, then MPEG-2 and
// 2.5 layer I, and layers II and III.
constexpr uint16_t kKbps[5][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
constexpr uint32_t kMpeg1Rates[3] = {44100, 48000, 32000};

// Free-format frames (bit-rate index 0) have no length in their header; they are not walked,
// so a free-format file counts no whole frame and so no damage.
bool ParseHeader(const uint8_t* b, Header& h) {
  if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return false;
  h.version = (b[1] >> 3) & 3;
  const int layerBits = (b[1] >> 1) & 3;
  const int bitrate = b[2] >> 4;
  h.rateIndex = (b[2] >> 2) & 3;
  if (h.version == 1 || layerBits == 0 || bitrate == 0 || bitrate == 15 || h.rateIndex == 3)
    return false;
  h.layer = 4 - layerBits;
  h.crc = (b[1] & 1) == 0;
  h.mono = (b[3] >> 6) == 3;
  const bool mpeg1 = h.version == 3;
  const int table = mpeg1 ? h.layer - 1 : (h.layer == 1 ? 3 : 4);
  const uint32_t bps = kKbps[table][bitrate - 1] * 1000u;
  const uint32_t rate = kMpeg1Rates[h.rateIndex] >> (mpeg1 ? 0 : h.version == 2 ? 1 : 2);
  const uint32_t padding = (b[2] >> 1) & 1;
  if (h.layer == 1) {
    h.length = (12 * bps / rate + padding) * 4;
  } else {
    h.length = (h.layer == 3 && !mpeg1 ? 72 : 144) * bps / rate + padding;
  }
  return true;
}

class Bits {
 public:
  explicit Bits(const uint8_t* data) : data_(data) {}
  uint32_t Get(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++at_) v = v << 1 | ((data_[at_ / 8] >> (7 - at_ % 8)) & 1);
    return v;
  }

 private:
  const uint8_t* data_;
  size_t at_ = 0;
};

// Whether a layer III frame's side information can be decoded: no more Huffman pairs than a
// granule holds, no block type 0 in a switched window, and the granules' data no longer than
// the bytes it may use (this frame's own, plus those it reaches back for).
bool SideInfoHolds(const uint8_t* frame, const Header& h) {
  const bool mpeg1 = h.version == 3;
  const int channels = h.mono ? 1 : 2;
  const uint32_t sideBytes = mpeg1 ? (h.mono ? 17 : 32) : (h.mono ? 9 : 17);
  const uint32_t before = 4 + (h.crc ? 2 : 0) + sideBytes;
  if (before > h.length) return false;
  Bits bits(frame + 4 + (h.crc ? 2 : 0));
  const uint32_t mainDataBegin = bits.Get(mpeg1 ? 9 : 8);
  bits.Get(mpeg1 ? (h.mono ? 5 : 3) : (h.mono ? 1 : 2));  // private bits
  if (mpeg1) bits.Get(4 * channels);                      // scale factor sharing
  uint64_t used = 0;
  for (int granule = 0; granule < (mpeg1 ? 2 : 1); ++granule) {
    for (int channel = 0; channel < channels; ++channel) {
      used += bits.Get(12);  // part 2 and 3 length
      const uint32_t bigValues = bits.Get(9);
      bits.Get(8 + (mpeg1 ? 4 : 9));  // global gain, scale factor compression
      if (bits.Get(1)) {              // window switching
        const uint32_t blockType = bits.Get(2);
        bits.Get(1 + 10 + 9);  // mixed block, two tables, three sub-block gains
        if (blockType == 0) return false;
      } else {
        bits.Get(15 + 4 + 3);  // three tables, two region counts
      }
      bits.Get(mpeg1 ? 3 : 2);  // pre-emphasis, scale factor scale, count1 table
      if (bigValues > 288) return false;
    }
  }
  return used <= 8 * (uint64_t(mainDataBegin) + (h.length - before));
}

// The file through a window of its bytes, read as the walk moves on.
class Window {
 public:
  Window(int fd, uint64_t end) : fd_(fd), end_(end), bytes_(64 << 10) {}
  // `n` bytes at `at`, or null when they are not all there (or could not be read).
  const uint8_t* At(uint64_t at, size_t n) {
    if (at + n > end_) return nullptr;
    if (at < start_ || at + n > start_ + filled_) {
      start_ = at;
      filled_ = 0;
      const size_t want = size_t(std::min<uint64_t>(bytes_.size(), end_ - at));
      while (filled_ < want) {
        const ssize_t got =
            pread(fd_, bytes_.data() + filled_, want - filled_, off_t(at + filled_));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled_ += size_t(got);
      }
      if (n > filled_) return nullptr;
    }
    return bytes_.data() + (at - start_);
  }

 private:
  int fd_;
  uint64_t end_;
  std::vector<uint8_t> bytes_;
  uint64_t start_ = 0;
  size_t filled_ = 0;
};

uint64_t Id3v2Length(const uint8_t* b) {
  if (std::memcmp(b, "ID3", 3) != 0 || ((b[6] | b[7] | b[8] | b[9]) & 0x80) != 0) return 0;
  const uint64_t size = uint64_t(b[6]) << 21 | uint64_t(b[7]) << 14 | uint64_t(b[8]) << 7 | b[9];
  return 10 + size + ((b[5] & 0x10) ? 10 : 0);  // the footer flag
}

}  // namespace

MpegFrames CheckMpegFrames(int fd, uint64_t maxBytes) {
  MpegFrames found;
  struct stat info;
  if (fstat(fd, &info) != 0 || info.st_size <= 0) return found;
  const uint64_t size = uint64_t(info.st_size);
  uint64_t end = std::min(size, maxBytes);
  char tag[3];
  if (end == size && size >= 128 && pread(fd, tag, 3, off_t(size - 128)) == 3 &&
      std::memcmp(tag, "TAG", 3) == 0)
    end -= 128;
  Window window(fd, end);

  uint64_t at = 0;
  if (const uint8_t* b = window.At(0, 10)) at = Id3v2Length(b);
  Header first, h, next;
  bool haveFirst = false, inJunk = false;
  uint64_t framed = 0;  // frames found by their headers, whole or not
  while (const uint8_t* b = window.At(at, 4)) {
    bool frame = ParseHeader(b, h) && (!haveFirst || h.SameStream(first));
    if (frame && at + h.length > end) break;  // the last frame, cut short: the end of the music
    if (frame && (inJunk || !haveFirst)) {
      // Where the walk has lost its way (or not yet found it), a frame is only trusted when
      // the next starts right after it, or the file ends there.
      const uint8_t* after = window.At(at + h.length, 4);
      frame = !after || (ParseHeader(after, next) && next.SameStream(h));
    }
    if (!frame) {
      if (!inJunk) ++found.damaged;
      inJunk = true;
      ++at;
      continue;
    }
    inJunk = false;
    ++framed;
    if (!haveFirst) first = h, haveFirst = true;
    const uint8_t* whole = h.layer == 3 ? window.At(at, h.length) : nullptr;
    if (h.layer == 3 && !(whole && SideInfoHolds(whole, h))) {
      ++found.damaged;
    } else {
      ++found.whole;
    }
    at += h.length;
  }
  if (framed == 0) found.damaged = 0;
  return found;
}
