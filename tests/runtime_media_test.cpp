// Pictures, animation strips and fonts from PNG files, good and bad, and what is said of bad
// media files.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "runtime/headless/headless.h"
#include "runtime/png_load.h"
#include "runtime/runtime.h"
#include "tests/support/fifo.h"
#include "tests/support/wave_file.h"

namespace fs = std::filesystem;

namespace {

uint32_t Argb(int a, int r, int g, int b) {
  return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

struct PngSpec {
  int width, height, colour, depth;
  std::vector<std::vector<uint8_t>> rows;  // packed as the file holds them
  std::vector<png_color> palette;
  std::vector<png_byte> paletteAlpha;  // tRNS for palettes
  bool keyed = false;                  // tRNS for grey and RGB
  png_color_16 key{};
  bool interlaced = false;
};

void WritePng(const fs::path& path, const PngSpec& spec) {
  FILE* f = std::fopen(path.string().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.depth,
               spec.colour, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
  if (!spec.paletteAlpha.empty()) {
    png_set_tRNS(png, info, spec.paletteAlpha.data(), int(spec.paletteAlpha.size()), nullptr);
  }
  if (spec.keyed) png_set_tRNS(png, info, nullptr, 0, &spec.key);
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  for (const auto& r : spec.rows) rows.push_back(const_cast<png_bytep>(r.data()));
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// An RGBA picture given as 0xAARRGGBB pixels.
PngSpec Rgba(int w, int h, const std::vector<uint32_t>& pixels) {
  PngSpec spec{w, h, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, {}, {}, false, {}, false};
  for (int y = 0; y < h; ++y) {
    std::vector<uint8_t> row;
    for (int x = 0; x < w; ++x) {
      uint32_t p = pixels[size_t(y * w + x)];
      row.insert(row.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
    }
    spec.rows.push_back(row);
  }
  return spec;
}

class RuntimeMedia : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("brackwen_media_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    headless::Start();
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  // The sprite drawn onto a transparent surface of its own size: exactly its pixels.
  std::vector<uint32_t> Drawn(double sprite, int w, int h) {
    CREATESCREEN(5, 50, w, h);
    USESCREEN(5);
    DRAWSPRITE(sprite, 0, 0);
    return headless::Screen(5).pixels;
  }

  fs::path dir_;
};

TEST_F(RuntimeMedia, EveryPngFormatLoadsToTheSamePixels) {
  const uint32_t kOpaqueGrey = Argb(255, 0x40, 0x40, 0x40);
  struct Case {
    const char* name;
    PngSpec spec;
    std::vector<uint32_t> want;
  } cases[] = {
      {"grey8",
       {2, 1, PNG_COLOR_TYPE_GRAY, 8, {{0x40, 0xFF}}, {}, {}, false, {}, false},
       {kOpaqueGrey, 0xFFFFFFFFu}},
      {"grey1",
       {3, 1, PNG_COLOR_TYPE_GRAY, 1, {{0b10100000}}, {}, {}, false, {}, false},
       {0xFFFFFFFFu, Argb(255, 0, 0, 0), 0xFFFFFFFFu}},
      {"grey4 keyed",
       {2, 1, PNG_COLOR_TYPE_GRAY, 4, {{0x3F}}, {}, {}, true, {0, 0, 0, 0, 3}, false},
       {0, 0xFFFFFFFFu}},
      {"grey alpha",
       {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{0x40, 0x80}}, {}, {}, false, {}, false},
       {Argb(0x80, 0x40, 0x40, 0x40)}},
      {"grey16",
       {1, 1, PNG_COLOR_TYPE_GRAY, 16, {{0x40, 0xEE}}, {}, {}, false, {}, false},
       {kOpaqueGrey}},
      {"rgb keyed",
       {2, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 10, 20, 30}}, {}, {}, true, {0, 1, 2, 3, 0}, false},
       {0, Argb(255, 10, 20, 30)}},
      {"rgba16",
       {1,
        1,
        PNG_COLOR_TYPE_RGB_ALPHA,
        16,
        {{0xAB, 0xCD, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}},
        {},
        {},
        false,
        {},
        false},
       {Argb(0x9A, 0xAB, 0x12, 0x56)}},
      {"palette2 with tRNS",
       {4,
        1,
        PNG_COLOR_TYPE_PALETTE,
        2,
        {{0b00011011}},
        {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
        {0, 128},
        false,
        {},
        false},
       {0, Argb(128, 255, 0, 0), Argb(255, 0, 255, 0), Argb(255, 0, 0, 255)}},
      {"palette8",
       {1, 2, PNG_COLOR_TYPE_PALETTE, 8, {{1}, {0}}, {{9, 8, 7}, {1, 2, 3}}, {}, false, {}, false},
       {Argb(255, 1, 2, 3), Argb(255, 9, 8, 7)}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    WritePng(File("p.png"), c.spec);
    headless::ClearRecordings();
    LOADSPRITE(File("p.png"), 3);
    EXPECT_TRUE(headless::Errors().empty());
    EXPECT_EQ(Drawn(3, c.spec.width, c.spec.height), c.want);
  }
  // Interlacing changes nothing.
  std::vector<uint32_t> pixels;
  for (int i = 0; i < 9 * 7; ++i) pixels.push_back(Argb(255, i, 255 - i, i * 3 % 256));
  PngSpec spec = Rgba(9, 7, pixels);
  spec.interlaced = true;
  WritePng(File("i.png"), spec);
  LOADSPRITE(File("i.png"), 4);
  EXPECT_EQ(Drawn(4, 9, 7), pixels);
}

TEST_F(RuntimeMedia, AnimationStripsAreCutLeftToRightThenDown) {
  // Three by two frames of 2x2, each its own colour, with a ragged edge that is no frame.
  std::vector<uint32_t> pixels(7 * 5, Argb(255, 9, 9, 9));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) pixels[size_t(y * 7 + x)] = Argb(255, (y / 2) * 3 + x / 2, 0, 0);
  }
  WritePng(File("strip.png"), Rgba(7, 5, pixels));
  LOADANIM(File("strip.png"), 1, 2, 2);
  CREATESCREEN(0, 0, 2, 2);
  USESCREEN(0);
  for (int f = 0; f < 6; ++f) {
    DRAWANIM(1, f, 0, 0);
    EXPECT_EQ(headless::Screen(0).At(1, 1), Argb(255, f, 0, 0)) << f;
  }
  DRAWRECT(0, 0, 2, 2, 0xABCDEF);
  DRAWANIM(1, 6, 0, 0);  // beyond the strip: nothing
  EXPECT_EQ(headless::Screen(0).At(0, 0), GameColourToPixel(0xABCDEF));
  SMOOTHSHADING(0);
  STRETCHANIM(1, 4, 0, 0, 1, 2);
  EXPECT_EQ(headless::Screen(0).At(0, 0), Argb(255, 4, 0, 0));
  EXPECT_EQ(headless::Screen(0).At(1, 0), GameColourToPixel(0xABCDEF));
}

TEST_F(RuntimeMedia, BadFilesAreErrorThreeAndFallBack) {
  std::vector<uint32_t> pixels(16 * 6, 0xFFFFFFFFu);
  WritePng(File("good.png"), Rgba(16, 6, pixels));
  std::ifstream in(File("good.png"), std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), {});
  std::ofstream(File("empty.png")).close();
  std::ofstream(File("truncated.png"), std::ios::binary) << good.substr(0, good.size() / 2);
  std::ofstream(File("garbage.png"), std::ios::binary) << "\x89PNG\r\n\x1a\n"
                                                       << std::string(300, 'x');
  std::ofstream(File("text.png")) << "hello";
  std::string corrupt = good;
  corrupt[good.size() / 2] ^= 0x55;  // inside the image data: the checksum fails
  std::ofstream(File("corrupt.png"), std::ios::binary) << corrupt;
  fs::create_directories(dir_ / "folder.png");
  WritePng(File("oddfont.png"), Rgba(17, 6, std::vector<uint32_t>(17 * 6, 0xFFFFFFFFu)));
  // A few hundred bytes that would decode to more than the largest picture we accept.
  WritePng(File("huge.png"), Rgba(4097, 1, std::vector<uint32_t>(4097, 0xFFFFFFFFu)));

  const int builtinWidthOfH = 5;  // five columns; no gap after the last glyph
  for (const char* name : {"missing.png", "empty.png", "truncated.png", "garbage.png", "text.png",
                           "corrupt.png", "folder.png", "huge.png"}) {
    SCOPED_TRACE(name);
    headless::ClearRecordings();
    LOADSPRITE(File(name), 7);
    LOADANIM(File(name), 2, 4, 4);
    LOADFONT(File(name), 1);
    ASSERT_EQ(headless::Errors().size(), 3u);
    for (const auto& e : headless::Errors()) {
      EXPECT_EQ(e.code, 3);
      EXPECT_NE(e.what.find(name), std::string::npos) << e.what;
    }
    EXPECT_EQ(Drawn(7, 4, 4), std::vector<uint32_t>(16, 0u));
    USESCREEN(5);
    DRAWANIM(2, 0, 0, 0);
    EXPECT_EQ(headless::Screen(5).pixels, std::vector<uint32_t>(16, 0u));
    EXPECT_EQ(LEN("H", 1), builtinWidthOfH);
  }
  headless::ClearRecordings();
  LOADFONT(File("oddfont.png"), 1);  // 17 pixels do not split into 16 cells
  EXPECT_EQ(headless::Errors().size(), 1u);
  EXPECT_EQ(LEN("H", 1), builtinWidthOfH);
  LOADFONT(File("good.png"), 1);  // cells of 1 by 1, all opaque
  EXPECT_EQ(LEN("H", 1), 1);
  SETFONT(9, 1);  // never loaded: the built-in font
  EXPECT_EQ(LEN("H", 1), builtinWidthOfH);
}

// Every refusal says why and where the program looked: the file as the game named it, then its
// full path from the working folder, then the reason.
TEST_F(RuntimeMedia, ErrorLinesNameTheFileTheFullPathAndTheReason) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  fs::create_directories("folder.png");
  ASSERT_TRUE(testfifo::Make("fifo.png"));
  fs::create_symlink("loop.png", "loop.png");
  std::ofstream("text.png") << "hello";
  WritePng("odd.png", Rgba(17, 6, std::vector<uint32_t>(17 * 6, 0xFFFFFFFFu)));
  WritePng("tiny.png", Rgba(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu)));
  std::ofstream("text.wav") << "hello";
  std::ofstream("cut.wav", std::ios::binary) << std::string("RIFF\x24\0\0\0WAVEfmt ", 16);
  testwave::WriteSparse("huge.wav", 9u << 20);  // far longer than any effect, and still valid
  ASSERT_TRUE(testfifo::Make("fifo.wav"));

  const std::string notFound = std::strerror(ENOENT), loop = std::strerror(ELOOP);
  const std::function<void(const char*)> sprite = [](const char* f) { LOADSPRITE(f, 7); };
  const std::function<void(const char*)> anim = [](const char* f) { LOADANIM(f, 2, 4, 4); };
  const std::function<void(const char*)> font = [](const char* f) { LOADFONT(f, 1); };
  const std::function<void(const char*)> sound = [](const char* f) { LOADSOUND(f, 3, 4); };
  const struct {
    const char* file;
    std::function<void(const char*)> load;
    std::string reason;
  } cases[] = {
      {"missing.png", sprite, notFound},
      {"folder.png", anim, "not a regular file"},
      {"fifo.png", font, "not a regular file"},
      {"loop.png", sprite, loop},
      {"text.png", sprite, "not a PNG file"},
      {"odd.png", font, "17 by 6 pixels do not fit the font grid of 16 by 6 cells"},
      {"missing.wav", sound, notFound},
      {"fifo.wav", sound, "not a regular file"},
      {"text.wav", sound, "not a WAV file"},
      {"cut.wav", sound, "no sound data"},
      {"huge.wav", sound, "larger than 8 MiB"},
  };
  for (const auto& c : cases) {
    headless::ClearRecordings();
    EXPECT_TRUE(testfifo::ReturnsInTime([&] { c.load(c.file); }, {"fifo.png", "fifo.wav"}))
        << c.file << " blocked";
    ASSERT_EQ(headless::Errors().size(), 1u) << c.file;
    const auto& e = headless::Errors()[0];
    EXPECT_EQ(e.code, 3);
    EXPECT_EQ(e.what, std::string("cannot load ") + c.file + " (" + (dir_ / c.file).string() +
                          "): " + c.reason);
  }

  // The decoder's own words for a picture it cannot read.
  std::ofstream("bad.png", std::ios::binary) << "\x89PNG\r\n\x1a\n" << std::string(30, 'x');
  headless::ClearRecordings();
  LOADSPRITE("bad.png", 7);
  ASSERT_EQ(headless::Errors().size(), 1u);
  EXPECT_NE(headless::Errors()[0].what.find("): bad PNG data: "), std::string::npos)
      << headless::Errors()[0].what;
  fs::current_path(before);
}

// A strip that holds fewer frames than the game draws loads what it has, and says so.
TEST_F(RuntimeMedia, AStripShorterThanTheGameDrawsIsReported) {
  WritePng(File("strip.png"), Rgba(12, 8, std::vector<uint32_t>(96, 0xFF112233u)));
  LOADANIM(File("strip.png"), 1, 4, 4, 6);  // 3 by 2 frames: enough
  EXPECT_TRUE(headless::Errors().empty());
  LOADANIM(File("strip.png"), 1, 4, 4, 7);
  ASSERT_EQ(headless::Errors().size(), 1u);
  EXPECT_EQ(headless::Errors()[0].code, 3);
  EXPECT_EQ(headless::Errors()[0].what,
            File("strip.png") + " (" + File("strip.png") +
                "): holds 6 frames of 4 by 4 pixels, but the game draws 7");
  CREATESCREEN(0, 0, 4, 4);
  USESCREEN(0);
  DRAWANIM(1, 5, 0, 0);  // the frames it holds still draw
  EXPECT_EQ(headless::Screen(0).At(3, 3), 0xFF112233u);
}

// Recomputes every chunk's CRC as far as the chunk lengths still make sense.
void FixChecksums(std::vector<uint8_t>& png) {
  size_t pos = 8;
  while (pos + 12 <= png.size()) {
    const size_t length = size_t(png[pos]) << 24 | size_t(png[pos + 1]) << 16 |
                          size_t(png[pos + 2]) << 8 | size_t(png[pos + 3]);
    if (length > png.size() - pos - 12) return;
    const uLong crc = crc32(0, &png[pos + 4], uInt(length + 4));
    for (int k = 0; k < 4; ++k) png[pos + 8 + length + size_t(k)] = uint8_t(crc >> (24 - 8 * k));
    pos += length + 12;
  }
}

TEST_F(RuntimeMedia, DamagedPicturesNeverCrashTheDecoder) {
  std::vector<uint32_t> pixels;
  for (int i = 0; i < 12 * 10; ++i) pixels.push_back(Argb(i * 2, i, 255 - i, i * 7 % 256));
  PngSpec spec = Rgba(12, 10, pixels);
  spec.interlaced = true;
  WritePng(File("good.png"), spec);
  std::ifstream in(File("good.png"), std::ios::binary);
  const std::vector<uint8_t> good((std::istreambuf_iterator<char>(in)), {});
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> bad = good;
    for (int k = 0, n = 1 + int(next() % 4); k < n; ++k)
      bad[8 + next() % (bad.size() - 8)] = uint8_t(next());
    if (round % 2 == 0) FixChecksums(bad);  // so the damage reaches the decoder proper
    if (round % 5 == 0) bad.resize(8 + next() % (bad.size() - 8));
    Surface out;
    if (DecodePng(bad, out)) {
      EXPECT_EQ(out.pixels.size(), size_t(out.width) * size_t(out.height));
    }
  }
}

// A font page of 4-by-2 cells: 'A' opaque in columns 1..2, 'B' in 0..3, '?' in column 3 only.
void WriteTestFont(const std::string& path) {
  std::vector<uint32_t> page(64 * 12, 0);
  auto fill = [&](char c, int from, int to, uint32_t colour) {
    const int cell = c - 32, ox = (cell % 16) * 4, oy = (cell / 16) * 2;
    for (int y = 0; y < 2; ++y) {
      for (int x = from; x <= to; ++x) page[size_t((oy + y) * 64 + ox + x)] = colour;
    }
  };
  fill('A', 1, 2, Argb(255, 255, 0, 0));
  fill('B', 0, 3, Argb(255, 0, 0, 255));
  fill('?', 3, 3, Argb(255, 0, 255, 0));
  WritePng(path, Rgba(64, 12, page));
}

TEST_F(RuntimeMedia, PrintAndLenWithAndWithoutKerning) {
  WriteTestFont(File("font.png"));
  LOADFONT(File("font.png"), 0);
  EXPECT_TRUE(headless::Errors().empty());
  struct Case {
    const char* text;
    int kerning;
    int len;
    const char* row;  // what row 0 of a 16-wide picture shows from x 1: R, B, G or .
  } cases[] = {
      // The width runs from the first glyph's ink to the last one's: no gap after it.
      {"AB", 0, 2, ".RR.BBBB........"},    {"AB", 1, 7, "RR.BBBB........."},
      {"A B", 1, 9, "RR...BBBB......."},    // the space advances half a cell
      {"A ", 1, 5, "RR.............."},     // and is no glyph: the gap before it counts
      {"A\tA", 1, 7, "RR.G.RR........."},   // a control character is drawn as '?'
      {"A\xC3", 0, 2, ".RR....G........"},  // so is a byte above 126
      {"", 1, 0, "................"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CREATESCREEN(0, 0, 17, 2);
    USESCREEN(0);
    PRINT(c.text, 1, 0, c.kerning);
    EXPECT_EQ(LEN(c.text, c.kerning), c.kerning ? c.len : int(std::string(c.text).size()));
    std::string row;
    for (int x = 1; x < 17; ++x) {
      const uint32_t p = headless::Screen(0).At(x, 0);
      row += p == 0 ? '.' : p == Argb(255, 255, 0, 0) ? 'R' : p == Argb(255, 0, 0, 255) ? 'B' : 'G';
    }
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(headless::Screen(0).At(1, 1) != 0, c.row[0] != '.');  // the cell's full height
  }
  // Text runs off every edge without harm.
  for (auto [x, y] : {std::pair{-3, 0}, {15, 1}, {0, -1}, {-100000, 5}, {2147483000, 0}}) {
    PRINT("ABABABAB", x, y, 1);
    PRINT("ABABABAB", x, y, 0);
  }
}

TEST_F(RuntimeMedia, TheBuiltInFontDrawsWhiteGlyphsInEightByEightCells) {
  LOADFONT(File("missing.png"), 0);
  CREATESCREEN(0, 0, 24, 8);
  USESCREEN(0);
  PRINT("H-", 0, 0, 0);
  const Surface& s = headless::Screen(0);
  std::string h;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      EXPECT_TRUE(s.At(x, y) == 0 || s.At(x, y) == 0xFFFFFFFFu);
      h += s.At(x, y) ? '#' : '.';
    }
    h += '\n';
  }
  EXPECT_EQ(h,
            ".#...#.........."
            "\n.#...#.........."
            "\n.#...#.........."
            "\n.#####...#####.."
            "\n.#...#.........."
            "\n.#...#.........."
            "\n.#...#.........."
            "\n................\n");
  EXPECT_EQ(LEN("H-", 0), 2);
  EXPECT_EQ(LEN("H H", 1), 6 + 4 + 5);
  // Two of a glyph stand a gap of one apart; two blanks would only add up.
  for (int c = 33; c < 127; ++c) {
    const std::string one(1, char(c));
    EXPECT_EQ(LEN(one + one, 1), 2 * LEN(one, 1) + 1) << "character " << c << " has a glyph";
  }
}

}  // namespace
