// Pictures for tests: reading and writing PNG files, comparing surfaces, and a set of small
// synthetic media whose every pixel a test can predict, so pixel tests don't depend on how
// the game's own artwork looks.
#pragma once

#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "runtime/surface.h"

namespace testpics {

inline bool WritePng(const std::string& path, const Surface& s) {
  std::vector<uint8_t> rgba(size_t(s.width) * size_t(s.height) * 4);
  for (size_t i = 0; i < s.pixels.size(); ++i) {
    uint32_t p = s.pixels[i];
    rgba[i * 4 + 0] = uint8_t(p >> 16);
    rgba[i * 4 + 1] = uint8_t(p >> 8);
    rgba[i * 4 + 2] = uint8_t(p);
    rgba[i * 4 + 3] = uint8_t(p >> 24);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(s.width);
  image.height = png_uint_32(s.height);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

// An empty surface when the file can't be read.
inline Surface ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
  Surface s(int(image.width), int(image.height));
  for (size_t i = 0; i < s.pixels.size(); ++i) {
    s.pixels[i] = uint32_t(rgba[i * 4 + 3]) << 24 | uint32_t(rgba[i * 4]) << 16 |
                  uint32_t(rgba[i * 4 + 1]) << 8 | uint32_t(rgba[i * 4 + 2]);
  }
  return s;
}

// Empty when the two pictures are alike, else where they first differ and how many differ.
inline std::string Difference(const Surface& got, const Surface& want) {
  if (got.width != want.width || got.height != want.height) {
    std::ostringstream out;
    out << "size " << got.width << "x" << got.height << ", expected " << want.width << "x"
        << want.height;
    return out.str();
  }
  long count = 0;
  std::ostringstream out;
  for (int y = 0; y < got.height; ++y) {
    for (int x = 0; x < got.width; ++x) {
      if (got.At(x, y) == want.At(x, y)) continue;
      if (count++ == 0) {
        out << std::hex << "first at (" << std::dec << x << ", " << y << "): 0x" << std::hex
            << got.At(x, y) << ", expected 0x" << want.At(x, y);
      }
    }
  }
  if (count == 0) return {};
  out << std::dec << "; " << count << " pixels differ";
  return out.str();
}

// ---- Synthetic media ----
// Every pixel is opaque unless said otherwise.
constexpr uint32_t Background = 0xFF102030;
constexpr uint32_t Platform = 0xFF405060;
constexpr uint32_t PebbleTop = 0xFFE0C000;     // frame 62, rows 0 to 15
constexpr uint32_t PebbleBottom = 0xFF00C0E0;  // frame 62, rows 16 to 31
constexpr uint32_t ShadowDark = 0xFF303030;
constexpr uint32_t ShadowLight = 0xFF707070;

// Frame f of the strip (other than 62): one colour that names the frame.
inline uint32_t FrameColour(int f) { return 0xFF000000u | uint32_t(f + 1) << 16 | 0x8040u; }

// A glyph of a synthetic font fills columns 0 to (c % (cell - 1)) of its cell, so glyphs
// differ in width; its colour names the character and the font. The space is empty.
inline uint32_t GlyphColour(int c, int fontSlot) {
  return 0xFF0000FFu | uint32_t(c) << 16 | uint32_t(0x40 + 0x40 * fontSlot) << 8;
}

inline Surface FontPicture(int cell, int fontSlot) {
  Surface s(cell * 16, cell * 6);
  for (int c = 33; c < 128; ++c) {
    int cx = (c - 32) % 16 * cell, cy = (c - 32) / 16 * cell;
    int width = 1 + c % (cell - 1);
    for (int y = 0; y < cell; ++y) {
      for (int x = 0; x < width; ++x) s.At(cx + x, cy + y) = GlyphColour(c, fontSlot);
    }
  }
  return s;
}

inline std::string SyntheticFolder() {
  static const std::string folder = [] {
    auto dir = std::filesystem::temp_directory_path() /
               ("brackwen-synthetic-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Gone again when the test program ends.
    static struct Remover {
      std::filesystem::path dir;
      ~Remover() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
      }
    } remover{dir};
    WritePng((dir / "background.png").string(), Surface(640, 400, Background));
    WritePng((dir / "platform.png").string(), Surface(32, 32, Platform));
    Surface strip(320, 256);
    for (int f = 0; f < 80; ++f) {
      for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
          uint32_t colour = f != 62 ? FrameColour(f) : y < 16 ? PebbleTop : PebbleBottom;
          strip.At(f % 10 * 32 + x, f / 10 * 32 + y) = colour;
        }
      }
    }
    WritePng((dir / "hero.png").string(), strip);
    WritePng((dir / "font.png").string(), FontPicture(16, 0));
    WritePng((dir / "font8.png").string(), FontPicture(8, 1));
    WritePng((dir / "font64.png").string(), FontPicture(64, 2));
    return dir.string();
  }();
  return folder;
}

// Fills the game's picture and font slots with the synthetic media. Call after headless::Start.
// Without scenery the background and platform slots stay empty and draw nothing.
inline void LoadSyntheticMedia(bool scenery = true) {
  std::string dir = SyntheticFolder() + "/";
  LOADFONT(dir + "font.png", 0);
  LOADFONT(dir + "font8.png", 1);
  LOADFONT(dir + "font64.png", 2);
  LOADANIM(dir + "hero.png", 1, 32, 32);
  if (scenery) {
    LOADSPRITE(dir + "background.png", 100);
    LOADSPRITE(dir + "platform.png", 2);
  }
}

}  // namespace testpics
