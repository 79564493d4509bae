// A WAV file far larger than any sound effect, without the disk space: a valid header for
// 8-bit mono at 8 kHz claiming `bytes` of samples, and the rest of the file a hole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace testwave {

inline void WriteSparse(const std::filesystem::path& path, uint32_t bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1), u16(1), u32(8000), u32(8000), u16(1), u16(8);
  out.write("data", 4);
  u32(bytes);
  out.close();
  std::filesystem::resize_file(path, 44 + uintmax_t(bytes));
}

}  // namespace testwave
