// libpng reports errors by longjmp: everything the decoder owns is made before the setjmp,
// and the error handler jumps back without printing, so no file can crash or spam.
#include "runtime/png_load.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "runtime/limits.h"
#include "runtime/media_file.h"

namespace {

constexpr png_uint_32 kMaxSide = limits::kMaxPictureSide;
constexpr png_alloc_size_t kMaxChunk = limits::kMaxPngChunkBytes;

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  if (length > r->size - r->pos) png_error(png, "truncated");
  std::memcpy(out, r->data + r->pos, length);
  r->pos += length;
}

// The decoder's message, kept for the error line; nothing is printed.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  if (auto* why = static_cast<std::string*>(png_get_error_ptr(png))) *why = message;
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

}  // namespace

namespace {

// What the decoder fills, owned by the caller: nothing with a destructor lives in the frame
// that calls setjmp.
struct Decoded {
  Surface picture;
  std::vector<png_bytep> rows;
  std::string why;
};

bool Decode(const std::vector<uint8_t>& data, Decoded* const d) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d->why, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  Reader reader{data.data(), data.size(), 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, ReadFromMemory);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  // Only the pixels matter here, so every ancillary chunk but tRNS is skipped unread: libpng
  // would otherwise ask for a whole text chunk's claimed length (up to 2 GB, from a few bytes
  // of file) before finding it cut short. What is left is capped as well.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_chunk_malloc_max(png, kMaxChunk);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_strip_16(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  png_set_bgr(png);  // bytes B, G, R, A: a little-endian 0xAARRGGBB
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected layout");

  d->picture = Surface(int(width), int(height));
  d->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    d->rows[y] = reinterpret_cast<png_bytep>(&d->picture.pixels[size_t(y) * width]);
  }
  png_read_image(png, d->rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool DecodePng(const std::vector<uint8_t>& data, Surface& out, std::string* why) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
                "pixels are read as little-endian words");
  if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) {
    if (why) *why = "not a PNG file";
    return false;
  }
  Decoded decoded;
  if (!Decode(data, &decoded)) {
    if (why) *why = "bad PNG data: " + (decoded.why.empty() ? "out of memory" : decoded.why);
    return false;
  }
  out = std::move(decoded.picture);
  return true;
}

bool LoadPng(const std::string& path, Surface& out, std::string& why) {
  std::vector<uint8_t> data;
  return ReadWholeFile(path, data, why) && DecodePng(data, out, &why);
}
