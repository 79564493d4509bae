// Checks the committed media files against what the game loads and draws:
// the files exist, the pictures have the sizes and cell layouts the drawing
// code relies on, and the sounds and music are in a form the mixer plays well.

#include "frame/media.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "frame/data.h"
#include "runtime/headless/headless.h"
#include "runtime/runtime.h"
#include "tests/support/light_ink.h"

namespace {

std::string MediaPath(const std::string& name) {
  return std::string(BRACKWEN_SOURCE_DIR) + "/Media/" + name;
}

// A start-up file's name in the Media folder.
std::string FileName(const MediaFile& file) {
  return std::filesystem::path(file.path).filename().string();
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Picture {
  int w = 0;
  int h = 0;
  std::vector<unsigned char> rgba;
  unsigned char Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
  const unsigned char* Pixel(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * w + x) * 4];
  }
};

Picture LoadPng(const std::string& name) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  Picture pic;
  if (!png_image_begin_read_from_file(&img, MediaPath(name).c_str())) {
    ADD_FAILURE() << name << ": " << img.message;
    return pic;
  }
  img.format = PNG_FORMAT_RGBA;
  pic.w = static_cast<int>(img.width);
  pic.h = static_cast<int>(img.height);
  pic.rgba.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, pic.rgba.data(), 0, nullptr)) {
    ADD_FAILURE() << name << ": " << img.message;
    pic = Picture{};
  }
  png_image_free(&img);
  return pic;
}

// Opaque columns a..b of a w-by-h block at (x0, y0); {-1, -1} when the block is empty.
std::pair<int, int> OpaqueColumns(const Picture& p, int x0, int y0, int w, int h) {
  int a = -1;
  int b = -1;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      if (p.Alpha(x0 + x, y0 + y) > 0) {
        if (a < 0) a = x;
        b = x;
        break;
      }
    }
  }
  return {a, b};
}

TEST(Media, EveryFileTheGameLoadsOrPlaysExists) {
  std::vector<std::string> files = {"Menu-A.mp3", "In-Game-A.mp3", "null.mp3", "LICENSE.txt"};
  for (const MediaFile& file : StartUpMedia) files.push_back(FileName(file));
  for (const std::string& f : files) {
    EXPECT_FALSE(ReadBytes(MediaPath(f)).empty()) << f;
  }
}

TEST(Media, PicturesHaveTheirSizes) {
  struct Case {
    const char* name;
    int w, h;
  } cases[] = {{"starburst.png", 640, 400}, {"platform.png", 32, 32}};
  for (const auto& c : cases) {
    Picture p = LoadPng(c.name);
    EXPECT_EQ(p.w, c.w) << c.name;
    EXPECT_EQ(p.h, c.h) << c.name;
  }
  // The ground is solid: no see-through pixel in the tile.
  Picture tile = LoadPng("platform.png");
  for (int y = 0; y < tile.h; ++y)
    for (int x = 0; x < tile.w; ++x) ASSERT_EQ(tile.Alpha(x, y), 255) << x << "," << y;
}

struct FontCase {
  const char* name;
  int cell;
};

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

class FontSheet : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontSheet, HasSixteenBySixCellsOfItsSize) {
  Picture p = LoadPng(GetParam().name);
  EXPECT_EQ(p.w, 16 * GetParam().cell);
  EXPECT_EQ(p.h, 6 * GetParam().cell);
}

TEST_P(FontSheet, KernedWidthsAndGlyphCoverage) {
  const int cell = GetParam().cell;
  Picture p = LoadPng(GetParam().name);
  ASSERT_EQ(p.w, 16 * cell);
  auto columns = [&](char ch) {
    int i = ch - 32;
    return OpaqueColumns(p, (i % 16) * cell, (i / 16) * cell, cell, cell);
  };
  auto width = [&](char ch) {
    auto [a, b] = columns(ch);
    return a < 0 ? 0 : b - a + 1;
  };
  // The space must be empty: kerned text advances it by half a cell only then.
  EXPECT_EQ(width(' '), 0);
  for (char ch = 33; ch <= 126; ++ch) {
    EXPECT_GT(width(ch), 0) << "no glyph for '" << ch << "'";
    // A glyph that filled its cell would touch its neighbours in unkerned text.
    EXPECT_LT(width(ch), cell + 1) << ch;
  }
  // Narrow letters are narrow in kerned text.
  EXPECT_LT(width('i'), width('m'));
  EXPECT_LT(width('l'), width('W'));
  EXPECT_LT(width('1'), width('8'));
  EXPECT_LT(width('.'), width('0'));
  // The controls line uses "~" for the cursor keys: it is drawn as a wide symbol.
  EXPECT_GE(width('~'), width('M'));
  // Unkerned texts are centred by character count, so glyphs sit in the middle of their cells.
  for (char ch : {'i', 'M', '0', 'l'}) {
    auto [a, b] = columns(ch);
    EXPECT_LE(std::abs(a - (cell - 1 - b)), 2) << ch;
  }
}

INSTANTIATE_TEST_SUITE_P(Media, FontSheet,
                         ::testing::Values(FontCase{"font.png", 16}, FontCase{"font8.png", 8},
                                           FontCase{"font64.png", 64}),
                         [](const auto& info) { return std::to_string(info.param.cell); });

TEST(Media, HeroStripHoldsEveryPlayerFrame) {
  Picture p = LoadPng("hero.png");
  ASSERT_EQ(p.w % 32, 0);
  ASSERT_EQ(p.w / 32, 10) << "ten frames per row";
  ASSERT_GE(p.h / 32, 8) << "frames 0 to 79";
  auto opaqueRows = [&](int f) {
    int x0 = (f % 10) * 32;
    int y0 = (f / 10) * 32;
    int first = -1;
    int last = -1;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (p.Alpha(x0 + x, y0 + y) > 0) {
          if (first < 0) first = y;
          last = y;
        }
    return std::pair{first, last};
  };
  for (int f = 0; f < 80; ++f) EXPECT_GE(opaqueRows(f).first, 0) << "frame " << f << " is empty";
  // Outfit 1's body is the title screen's colour swatch (rows 16 pixels apart) and,
  // squeezed, the pebble on its 16-by-16 shadow: it keeps to the top half of its frame.
  for (int c = 0; c < 8; ++c)
    EXPECT_LT(opaqueRows(10 * c + 2).second, 16) << "frame " << 10 * c + 2;
}

TEST(Media, HeroColourRowsAreDistinctAndRowSixIsStone) {
  Picture p = LoadPng("hero.png");
  ASSERT_GE(p.h, 256);
  // The mean colour of each swatch (frame 10c + 2).
  std::vector<std::array<double, 3>> mean(8);
  for (int c = 0; c < 8; ++c) {
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const unsigned char* px = p.Pixel(2 * 32 + x, c * 32 + y);
        if (px[3] == 0) continue;
        for (int k = 0; k < 3; ++k) sum[k] += px[k];
        ++n;
      }
    ASSERT_GT(n, 0);
    for (int k = 0; k < 3; ++k) mean[c][k] = sum[k] / n;
  }
  for (int a = 0; a < 8; ++a)
    for (int b = a + 1; b < 8; ++b) {
      double d =
          std::hypot(mean[a][0] - mean[b][0], mean[a][1] - mean[b][1], mean[a][2] - mean[b][2]);
      EXPECT_GT(d, 40.0) << "colour rows " << a << " and " << b;
    }
  // Stone: little saturation.
  auto [lo, hi] = std::minmax({mean[6][0], mean[6][1], mean[6][2]});
  EXPECT_LT(hi - lo, 40.0);
}

struct Wav {
  int format = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::vector<int16_t> samples;
};

uint32_t Le32(const std::vector<unsigned char>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Le16(const std::vector<unsigned char>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

Wav ReadWav(const std::string& name) {
  Wav w;
  auto b = ReadBytes(MediaPath(name));
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
    ADD_FAILURE() << name << " is not a RIFF WAVE file";
    return w;
  }
  for (size_t at = 12; at + 8 <= b.size();) {
    std::string id(b.begin() + at, b.begin() + at + 4);
    size_t len = Le32(b, at + 4);
    size_t body = at + 8;
    if (body + len > b.size()) break;
    if (id == "fmt ") {
      w.format = Le16(b, body);
      w.channels = Le16(b, body + 2);
      w.rate = static_cast<int>(Le32(b, body + 4));
      w.bits = Le16(b, body + 14);
    } else if (id == "data") {
      for (size_t i = 0; i + 1 < len; i += 2)
        w.samples.push_back(static_cast<int16_t>(Le16(b, body + i)));
    }
    at = body + len + (len & 1);
  }
  return w;
}

TEST(Media, SoundEffectsAreShortAndClean) {
  for (const MediaFile& file : StartUpMedia) {
    if (file.kind != MediaKind::Sound) continue;
    const std::string name = FileName(file);
    SCOPED_TRACE(name);
    Wav w = ReadWav(name);
    EXPECT_EQ(w.format, 1) << "PCM";
    EXPECT_EQ(w.bits, 16);
    EXPECT_TRUE(w.rate == 44100 || w.rate == 22050) << w.rate;
    ASSERT_GE(w.channels, 1);
    ASSERT_FALSE(w.samples.empty());
    double seconds = static_cast<double>(w.samples.size()) / w.channels / w.rate;
    EXPECT_LT(seconds, 2.0);
    int peak = 0;
    for (int16_t s : w.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LT(peak, 32767) << "clipped";
    // Levels are the mix's business (the SDL mix tests); here only that it is no silence.
    EXPECT_GT(peak, 1000) << "(nearly) silent";
    // Faded in and out: no click at either end.
    EXPECT_LT(std::abs(static_cast<int>(w.samples.front())), 300);
    EXPECT_LT(std::abs(static_cast<int>(w.samples.back())), 300);
  }
}

TEST(Media, JumpsAndPickupsDifferBetweenPlayers) {
  for (double first : {SndJump1, SndPickup1}) {
    std::vector<std::vector<int16_t>> s(4);
    for (const MediaFile& file : StartUpMedia) {
      const double k = file.slot - first;
      if (file.kind == MediaKind::Sound && k >= 0 && k < 4)
        s[size_t(k)] = ReadWav(FileName(file)).samples;
    }
    for (int a = 0; a < 4; ++a) ASSERT_FALSE(s[a].empty()) << "sound " << first + a;
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b)
        EXPECT_NE(s[a], s[b]) << "sounds " << first + a << " and " << first + b;
  }
}

// Length of an MPEG audio file in seconds, from its frame headers.
double Mp3Seconds(const std::string& name) {
  auto b = ReadBytes(MediaPath(name));
  size_t at = 0;
  if (b.size() > 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')
    at = 10 + ((b[6] & 0x7f) << 21 | (b[7] & 0x7f) << 14 | (b[8] & 0x7f) << 7 | (b[9] & 0x7f));
  static const int kBitrates[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                    112, 128, 160, 192, 224, 256, 320, 0};
  static const int kRates[4] = {44100, 48000, 32000, 0};
  int frames = 0;
  int rate = 0;
  while (at + 4 <= b.size()) {
    // MPEG-1 Layer III headers only: what lame writes at 44100 Hz.
    if (b[at] != 0xff || (b[at + 1] & 0xfe) != 0xfa) {
      ADD_FAILURE() << name << ": lost frame sync at byte " << at;
      return 0;
    }
    int kbps = kBitrates[b[at + 2] >> 4];
    rate = kRates[(b[at + 2] >> 2) & 3];
    if (kbps == 0 || rate == 0) {
      ADD_FAILURE() << name << ": bad frame header at byte " << at;
      return 0;
    }
    at += 144 * kbps * 1000 / rate + ((b[at + 2] >> 1) & 1);
    ++frames;
  }
  // The first frame holds lame's header (delay and padding), not sound.
  return rate ? (frames - 1) * 1152.0 / rate : 0;
}

TEST(Media, MusicLengths) {
  EXPECT_GE(Mp3Seconds("In-Game-A.mp3"), 34.0) << "outlasts the 33.4-second match";
  double menu = Mp3Seconds("Menu-A.mp3");
  EXPECT_GT(menu, 8.0);
  EXPECT_LT(menu, 60.0);
  double silence = Mp3Seconds("null.mp3");
  EXPECT_GT(silence, 0.0);
  EXPECT_LT(silence, 2.0);
}

// The runtime reads every picture and font we ship, and the big words the game centres
// on the screen fit in its 640 pixels.
TEST(Media, RuntimeLoadsThemAndTheBigTextsFit) {
  headless::Start({.workingFolder = BRACKWEN_SOURCE_DIR});
  ResetGameData();
  CreateGameData();
  for (const MediaFile& file : StartUpMedia) {
    if (file.kind != MediaKind::Sound) LoadMediaFile(file);
  }
  for (const auto& e : headless::Errors()) ADD_FAILURE() << "error " << e.code << ": " << e.what;

  SETFONT(Font64, 1);
  std::vector<std::string> words = {"JUDGEMENT", "WINNER", "READY", "STEADY",
                                    "GO!!!",     "30.0s",  "3.0s"};
  for (int i = 0; i < 25; ++i) words.push_back(Names_Str[i] + "!!!");
  for (const auto& w : words) EXPECT_LE(LEN(w, 1), 600) << w;
  // The running clock in the main font stays a short line under the top wall.
  SETFONT(FontMain, 1);
  EXPECT_LE(LEN("29.97s", 1), 96);
}

// The ink of one character as PRINT draws it alone at the top left of a cell-sized picture.
std::vector<bool> Ink(char ch, int cell, double kerning) {
  return PrintedInk(std::string(1, ch), cell, cell, 0, 0, kerning).at;
}

// Letters that players mistake for each other when their glyphs are too alike. Two glyphs
// differ by |A xor B| / |A or B| of their inks A and B, compared pixel by pixel as the game
// draws them: unkerned (centred in the cell, as the title and judgement screens print) and
// kerned (from the glyph's first column, as the big words are printed).
TEST(Media, LookAlikeCharactersDifferInAtLeast15PercentOfTheirInk) {
  headless::Start({.workingFolder = BRACKWEN_SOURCE_DIR});
  const struct {
    const char* file;
    int cell;
  } fonts[] = {{"Media/font8.png", 8}, {"Media/font.png", 16}, {"Media/font64.png", 64}};
  const char* pairs[] = {"DO", "0O", "S5", "B8", "G6", "2Z", "1I", "1l", "Il"};
  for (const auto& f : fonts) {
    LOADFONT(f.file, 0);
    ASSERT_TRUE(headless::Errors().empty()) << f.file;
    for (const char* pair : pairs) {
      for (double kerning : {0.0, 1.0}) {
        std::vector<bool> a = Ink(pair[0], f.cell, kerning), b = Ink(pair[1], f.cell, kerning);
        int both = 0, either = 0;
        for (size_t i = 0; i < a.size(); ++i) {
          both += a[i] && b[i];
          either += a[i] || b[i];
        }
        ASSERT_GT(either, 0) << f.file << ": no ink in " << pair;
        double differ = double(either - both) / either;
        EXPECT_GE(differ, 0.15) << f.file << ": " << pair[0] << " and " << pair[1]
                                << (kerning ? " kerned" : " unkerned") << ": " << differ;
      }
    }
  }
}

}  // namespace
