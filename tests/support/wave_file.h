// WAV files for tests, written byte by byte so a test controls every field.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace testwave {

// The 44-byte header of a PCM file whose data chunk holds `bytes`.
inline void WriteHeader(std::ofstream& out, uint32_t rate, uint16_t bits, uint32_t bytes,
                        uint16_t channels = 1) {
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint16_t frame = uint16_t(channels * bits / 8);
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(channels);
  u32(rate);
  u32(rate * frame);
  u16(frame);
  u16(bits);
  out.write("data", 4);
  u32(bytes);
}

// A WAV file far larger than any sound effect, without the disk space: 8-bit mono at 8 kHz
// unless told otherwise, claiming `bytes` of samples, and the rest of the file a hole.
inline void WriteSparse(const std::filesystem::path& path, uint32_t bytes, uint32_t rate = 8000,
                        uint16_t bits = 8, uint16_t channels = 1) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  WriteHeader(out, rate, bits, bytes, channels);
  out.close();
  std::filesystem::resize_file(path, 44 + uintmax_t(bytes));
}

}  // namespace testwave
