// What a picture may cost: a file too large to read, a picture wider or taller than the
// limit, compressed data that goes on far beyond the picture's last row, and a valid picture
// there is not enough memory to cut up. Every refusal is one error 3 that names the file and
// says which limit it broke; the slot falls back (empty sprite or strip, built-in font) and
// play goes on.
#include <gtest/gtest.h>
#include <malloc.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "runtime/headless/headless.h"
#include "runtime/limits.h"
#include "runtime/png_load.h"
#include "runtime/runtime.h"

namespace fs = std::filesystem;

namespace {

// A picture of 8-bit RGBA pixels: a pattern in which neighbours differ in every channel, so
// a pixel put in the wrong place shows; or plain opaque black, which compresses to almost
// nothing however large the picture.
struct Picture {
  int width = 0, height = 0;
  bool interlaced = false;
  bool plain = false;

  uint32_t Pixel(int x, int y) const {
    if (plain) return 0xFF000000u;
    return uint32_t(x * 37 + y * 11 + 64) << 24 | uint32_t(x * 7 + y) << 16 |
           uint32_t(x + y * 13) << 8 | uint32_t(x * y + 5);
  }
};

// The rows as the file holds them before compression, one at a time: a filter byte of 0
// (none), then R, G, B, A. An interlaced picture is seven smaller pictures, one per pass,
// each made of every stepth pixel from its starting column and row.
void ForEachRow(const Picture& p, const std::function<void(const std::vector<uint8_t>&)>& take) {
  struct Pass {
    int x0, y0, dx, dy;
  };
  static const Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  static const Pass kPlain[] = {{0, 0, 1, 1}};
  std::vector<uint8_t> row;
  for (const Pass& pass : p.interlaced ? std::vector<Pass>(std::begin(kAdam7), std::end(kAdam7))
                                       : std::vector<Pass>(std::begin(kPlain), std::end(kPlain))) {
    if (pass.x0 >= p.width) continue;  // an empty pass has no rows at all
    for (int y = pass.y0; y < p.height; y += pass.dy) {
      row.assign(1, 0);
      for (int x = pass.x0; x < p.width; x += pass.dx) {
        const uint32_t c = p.Pixel(x, y);
        row.insert(row.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)});
      }
      take(row);
    }
  }
}

void AddChunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& data,
              bool damaged = false) {
  auto be32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(uint8_t(v >> shift));
  };
  be32(uint32_t(data.size()));
  const size_t from = file.size();
  file.insert(file.end(), type, type + 4);
  file.insert(file.end(), data.begin(), data.end());
  be32(uint32_t(crc32(0, &file[from], uInt(file.size() - from))) ^ (damaged ? 1u : 0u));
}

struct Shape {
  size_t zerosAfter = 0;     // bytes of zeros in the compressed data after the last row
  bool damagedTail = false;  // ...in a chunk with a wrong checksum, and no end chunk after
  size_t rowBytesCut = 0;    // the data stops this many bytes short of the last row's end
};

// The picture's file. The rows are compressed and flushed into one chunk; whatever the shape
// adds after them follows in a chunk of its own.
std::vector<uint8_t> PngFile(const Picture& p, const Shape& shape = {}) {
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header(13);
  for (int k = 0; k < 4; ++k) {
    header[size_t(k)] = uint8_t(uint32_t(p.width) >> (24 - 8 * k));
    header[size_t(4 + k)] = uint8_t(uint32_t(p.height) >> (24 - 8 * k));
  }
  header[8] = 8;  // bits per sample
  header[9] = 6;  // RGBA
  header[12] = p.interlaced ? 1 : 0;
  AddChunk(file, "IHDR", header);

  z_stream z{};
  EXPECT_EQ(deflateInit(&z, 9), Z_OK);
  std::vector<uint8_t> compressed;
  auto squeeze = [&](const uint8_t* data, size_t size, int flush) {
    uint8_t out[65536];
    z.next_in = const_cast<uint8_t*>(data);
    z.avail_in = uInt(size);
    do {
      z.next_out = out;
      z.avail_out = sizeof out;
      deflate(&z, flush);
      compressed.insert(compressed.end(), out, out + (sizeof out - z.avail_out));
    } while (z.avail_out == 0);
  };
  std::vector<uint8_t> rows;
  ForEachRow(p, [&](const std::vector<uint8_t>& row) {
    rows.insert(rows.end(), row.begin(), row.end());
    if (rows.size() > (1u << 20)) squeeze(rows.data(), rows.size(), Z_NO_FLUSH), rows.clear();
  });
  rows.resize(rows.size() - shape.rowBytesCut);
  squeeze(rows.data(), rows.size(), Z_SYNC_FLUSH);
  AddChunk(file, "IDAT", compressed);
  compressed.clear();
  const std::vector<uint8_t> zeros(1 << 20);
  for (size_t left = shape.zerosAfter; left > 0; left -= std::min(left, zeros.size()))
    squeeze(zeros.data(), std::min(left, zeros.size()), Z_NO_FLUSH);
  squeeze(nullptr, 0, Z_FINISH);
  deflateEnd(&z);
  AddChunk(file, "IDAT", compressed, shape.damagedTail);
  if (!shape.damagedTail) AddChunk(file, "IEND", {});
  return file;
}

std::vector<uint32_t> Pixels(const Picture& p) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) pixels.push_back(p.Pixel(x, y));
  }
  return pixels;
}

// The file as libpng's own simple reader sees it: the check that the files made here are
// what they claim to be.
std::vector<uint32_t> ReadBySimpleReader(const std::vector<uint8_t>& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> pixels(size_t(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  return pixels;
}

// The one error line loading `path` gave, or a note of how many there were.
std::string OnlyError(const std::string& path) {
  const auto& errors = headless::Errors();
  if (errors.size() != 1) return std::to_string(errors.size()) + " error lines";
  if (errors[0].code != 3) return "error " + std::to_string(errors[0].code);
  if (errors[0].what.rfind("cannot load " + path + " (", 0) != 0) return "not naming the file";
  return errors[0].what;
}

class PictureBudget : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("brackwen_budget_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    headless::Start();
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }

  // What sprite 7 draws onto a transparent surface of w by h.
  static std::vector<uint32_t> SpriteDrawn(int w, int h) {
    CREATESCREEN(5, 50, w, h);
    USESCREEN(5);
    DRAWSPRITE(7, 0, 0);
    return headless::Screen(5).pixels;
  }

  fs::path dir_;
};

std::string Ending(const std::string& line, size_t n) {
  return line.size() < n ? line : line.substr(line.size() - n);
}

TEST_F(PictureBudget, DecodingStopsAtTheLastRowWhateverFollowsIt) {
  const Picture pictures[] = {
      {12, 10, false}, {12, 10, true}, {1, 1, true},  {1, 9, true},
      {9, 1, true},    {5, 5, true},   {3, 17, true}, {17, 3, false},
  };
  for (const Picture& p : pictures) {
    SCOPED_TRACE(std::to_string(p.width) + "x" + std::to_string(p.height) +
                 (p.interlaced ? " interlaced" : ""));
    const std::vector<uint32_t> want = Pixels(p);
    const std::vector<uint8_t> clean = PngFile(p);
    ASSERT_EQ(ReadBySimpleReader(clean), want);
    Surface out;
    EXPECT_TRUE(DecodePng(clean, out));
    EXPECT_EQ(out.pixels, want);

    // 16 MiB more of compressed data after the last row, then a damaged chunk and no end:
    // none of it is inflated or read.
    Surface bombed;
    std::string why;
    EXPECT_TRUE(DecodePng(PngFile(p, {16u << 20, true, 0}), bombed, &why)) << why;
    EXPECT_EQ(bombed.pixels, want);

    // Data that ends properly, but one byte short of the last row, is no picture.
    Surface cut;
    EXPECT_FALSE(DecodePng(PngFile(p, {0, false, 1}), cut, &why));
    EXPECT_EQ(why, "bad PNG data: the picture data ends before its last row");
    EXPECT_TRUE(cut.Empty());
  }
}

TEST_F(PictureBudget, AFileLargerThanAPictureMayBeIsRefusedUnread) {
  const std::vector<uint8_t> picture = PngFile({4, 4, false});
  // The picture, then zeros up to the limit (sparse: no disk space). The zeros lie after the
  // picture's end, so the file loads; one byte more and it is refused before it is read.
  const std::string atLimit = Write("at_limit.png", picture);
  fs::resize_file(atLimit, limits::kMaxPictureFileBytes);
  const std::string over = Write("over.png", picture);
  fs::resize_file(over, limits::kMaxPictureFileBytes + 1);

  LOADSPRITE(atLimit, 7);
  EXPECT_TRUE(headless::Errors().empty());
  EXPECT_EQ(SpriteDrawn(4, 4), Pixels({4, 4, false}));

  LOADSPRITE(over, 7);
  const std::string line = OnlyError(over);
  const std::string want =
      std::to_string(limits::kMaxPictureFileBytes + 1) + " bytes, more than the " +
      std::to_string(limits::kMaxPictureFileBytes >> 20) + " MiB a picture file may have";
  EXPECT_EQ(Ending(line, want.size()), want) << line;
  EXPECT_EQ(SpriteDrawn(4, 4), std::vector<uint32_t>(16, 0u));
}

TEST_F(PictureBudget, APictureBeyondTheSideLimitIsRefusedNamingBothSizes) {
  const int side = int(limits::kMaxPictureSide);
  const std::string limit =
      "larger than the " + std::to_string(side) + " by " + std::to_string(side) + " pixels";
  struct Case {
    int width, height;
  } cases[] = {{5000, 400}, {400, 5000}, {side + 1, 1}, {1, side + 1}};
  for (const Case& c : cases) {
    const Picture p{c.width, c.height, false, true};
    const std::string path = Write("big.png", PngFile(p));
    SCOPED_TRACE(path);
    headless::ClearRecordings();
    LOADSPRITE(path, 7);
    const std::string line = OnlyError(path);
    const std::string want = std::to_string(c.width) + " by " + std::to_string(c.height) +
                             " pixels, " + limit + " a picture may have";
    EXPECT_EQ(Ending(line, want.size()), want) << line;
  }
  // The limit itself is no refusal.
  headless::ClearRecordings();
  LOADSPRITE(Write("wide.png", PngFile({side, 1, true, true})), 7);
  EXPECT_TRUE(headless::Errors().empty());
}

// ---- Running out of memory ----

// Address space is limited in a child process to what it uses now plus `headroom`, so the
// sanitizer's shadow memory, which needs far more, rules that build out.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

size_t VirtualBytesInUse() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  char line[256];
  size_t kb = 0;
  while (status && std::fgets(line, sizeof line, status)) {
    if (std::sscanf(line, "VmSize: %zu kB", &kb) == 1) break;
  }
  if (status) std::fclose(status);
  return kb * 1024;
}

// A picture loaded with `headroom` bytes of address space to spare beyond what is in use.
struct LowMemoryCase {
  const char* what;
  size_t headroom;
  std::string file;
  std::function<void()> load;
  std::function<bool()> fellBack;  // the slot's fallback is in place
};

// Meant for a child process, which ends 0 when the load said once that memory ran out and its
// slot fell back. What the process has freed but still holds would be room to spare too: it
// is given back first.
void LoadWithLittleMemory(const LowMemoryCase& c) {
  malloc_trim(0);
  const rlim_t limit = rlim_t(VirtualBytesInUse() + c.headroom);
  const rlimit r{limit, limit};
  if (setrlimit(RLIMIT_AS, &r) != 0) std::_Exit(2);
  c.load();
  std::string wrong = OnlyError(c.file);
  wrong = wrong.find("): out of memory") != std::string::npos ? "" : "said: " + wrong;
  if (!c.fellBack()) wrong += " and the slot did not fall back";
  std::fprintf(stderr, "%s\n", wrong.c_str());
  std::fflush(stderr);
  std::_Exit(wrong.empty() ? 0 : 1);
}

TEST_F(PictureBudget, RunningOutOfMemoryOverAPictureIsErrorThreeAndPlayGoesOn) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "address space cannot be limited under ASan";
  const size_t MiB = 1 << 20;
  // Valid pictures of 64 MiB of pixels, in files of about 65 kB.
  const std::string strip = Write("hero.png", PngFile({4096, 4096, false, true}));
  const std::string font = Write("font64.png", PngFile({4096, 4092, false, true}));

  auto drawsNothing = [](const std::function<void()>& draw) {
    CREATESCREEN(5, 50, 32, 32);  // transparent, where the pictures are opaque
    USESCREEN(5);
    draw();
    return headless::Screen(5).pixels == std::vector<uint32_t>(32 * 32, 0u);
  };
  const LowMemoryCase cases[] = {
      {"memory for the strip's pixels, not for its 16,384 frames as well", 80 * MiB, strip,
       [&] { LOADANIM(strip, 1, 32, 32, 80); },
       [&] { return drawsNothing([] { DRAWANIM(1, 0, 0, 0); }); }},
      {"not even for the pixels: the decoder itself runs out", 32 * MiB, strip,
       [&] { LOADSPRITE(strip, 7); }, [&] { return drawsNothing([] { DRAWSPRITE(7, 0, 0); }); }},
      {"memory for the font's page, not for its 96 glyphs as well", 80 * MiB, font,
       [&] { LOADFONT(font, 2); },
       [] { return LEN("H", 1) == 5; }},  // the built-in font's H: five columns of ink
  };
  for (const LowMemoryCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(LoadWithLittleMemory(c), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
