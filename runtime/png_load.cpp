// PNG decoding with libpng's progressive reader: the file is handed over a piece at a time and
// decoding stops as soon as the picture's last row has arrived, so nothing after it (more
// compressed data, more chunks, however much) is ever read or inflated. libpng reports errors
// by longjmp: everything the decoder owns is made before the setjmp, and the error handler
// jumps back without printing, so no file can crash or spam.
#include "runtime/png_load.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <new>
#include <utility>

#include "runtime/limits.h"
#include "runtime/media_file.h"

namespace {

constexpr png_uint_32 kMaxSide = limits::kMaxPictureSide;
constexpr png_alloc_size_t kMaxChunk = limits::kMaxPngChunkBytes;
constexpr uint64_t kMaxFileBytes = limits::kMaxPictureFileBytes;

// What the decoder fills, owned by the caller: nothing with a destructor lives in the frame
// that calls setjmp.
struct Decoded {
  Surface picture;
  bool interlaced = false;
  uint64_t rowsLeft = 0;  // rows the picture still lacks, over all its passes
  bool ended = false;     // the file's end chunk was reached
  std::string why;        // libpng's message
  std::string refusal;    // our own reason, given as it is
};

// The decoder's message, kept for the error line; nothing is printed.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  if (auto* why = static_cast<std::string*>(png_get_error_ptr(png))) *why = message;
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

std::string PictureSize(png_uint_32 width, png_uint_32 height) {
  return std::to_string(width) + " by " + std::to_string(height) + " pixels";
}

// The rows that arrive, one call each: every row of a plain picture, or every row of each
// non-empty pass of an interlaced one.
uint64_t RowsToCome(png_uint_32 width, png_uint_32 height, bool interlaced) {
  if (!interlaced) return height;
  uint64_t rows = 0;
  for (int pass = 0; pass < 7; ++pass) {
    if (PNG_PASS_COLS(width, pass) > 0) rows += PNG_PASS_ROWS(height, pass);
  }
  return rows;
}

// Sets the picture up once its header is known; false, with the refusal said, for a picture
// too large or one there is no memory for. libpng's own failures jump out from here, before
// anything is made.
bool Prepare(png_structp png, png_infop info, Decoded& d) {
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  if (width > kMaxSide || height > kMaxSide) {
    d.refusal = PictureSize(width, height) + ", larger than the " +
                PictureSize(kMaxSide, kMaxSide) + " a picture may have";
    return false;
  }
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_strip_16(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  png_set_bgr(png);  // bytes B, G, R, A: a little-endian 0xAARRGGBB
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  // Interlaced rows arrive pass by pass, each as its own narrow picture; OnRow puts their
  // pixels in place, so every row that arrives is counted once.
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected layout");

  d.interlaced = interlace != PNG_INTERLACE_NONE;
  d.rowsLeft = RowsToCome(width, height, d.interlaced);
  try {
    d.picture = Surface(int(width), int(height));
  } catch (const std::bad_alloc&) {
    d.refusal = "out of memory for a picture of " + PictureSize(width, height);
    return false;
  }
  return true;
}

void OnInfo(png_structp png, png_infop info) {
  auto* d = static_cast<Decoded*>(png_get_progressive_ptr(png));
  bool ready = false;
  try {
    ready = Prepare(png, info, *d);
  } catch (const std::bad_alloc&) {  // even the refusal's words found no memory
  }
  if (!ready) png_error(png, d->refusal.empty() ? "out of memory" : "refused");
}

void OnRow(png_structp png, png_bytep row, png_uint_32 rowNumber, int pass) {
  auto* d = static_cast<Decoded*>(png_get_progressive_ptr(png));
  Surface& picture = d->picture;
  const png_uint_32 width = png_uint_32(picture.width);
  const png_uint_32 y = d->interlaced ? PNG_ROW_FROM_PASS_ROW(rowNumber, pass) : rowNumber;
  if (!row || d->rowsLeft == 0 || y >= png_uint_32(picture.height)) return;
  uint32_t* out = &picture.pixels[size_t(y) * width];
  if (!d->interlaced) {
    std::memcpy(out, row, size_t(width) * 4);
  } else {
    for (png_uint_32 x = 0, n = PNG_PASS_COLS(width, pass); x < n; ++x)
      std::memcpy(&out[PNG_COL_FROM_PASS_COL(x, pass)], row + size_t(x) * 4, 4);
  }
  // The last row: leave at once, so that nothing after it is inflated or even looked at.
  if (--d->rowsLeft == 0) png_longjmp(png, 1);
}

bool Complete(const Decoded& d) { return !d.picture.Empty() && d.rowsLeft == 0; }

void OnEnd(png_structp png, png_infop) {
  static_cast<Decoded*>(png_get_progressive_ptr(png))->ended = true;
}

std::string FileTooLarge(uint64_t bytes) {
  return std::to_string(bytes) + " bytes, more than the " + std::to_string(kMaxFileBytes >> 20) +
         " MiB a picture file may have";
}

// The file as the decoder takes it: a piece at a time, from memory or from a descriptor,
// never more than a picture file may hold.
struct Source {
  const uint8_t* data = nullptr;  // the file in memory,
  size_t size = 0;
  int fd = -1;  // or, when not -1, the file to read into the buffer
  uint8_t* buffer = nullptr;
  size_t pieceSize = 65536;
  uint64_t given = 0;
  const uint8_t* pending = nullptr;  // the first piece, once looked at
  size_t pendingSize = 0;
  std::string why;

  // The next piece; 0 at the end of the file or on failure (why is then set).
  size_t Next(const uint8_t*& piece) {
    if (pendingSize > 0) {
      piece = pending;
      return std::exchange(pendingSize, 0);
    }
    size_t n = 0;
    if (fd < 0) {
      n = std::min(size - size_t(given), pieceSize);
      piece = data + given;
    } else {
      ssize_t got;
      do got = read(fd, buffer, pieceSize);
      while (got < 0 && errno == EINTR);
      if (got < 0) {
        why = std::strerror(errno);
        return 0;
      }
      n = size_t(got);
      piece = buffer;
    }
    if (given + n > kMaxFileBytes) {  // a file that grew since its size was looked at
      why = FileTooLarge(given + n);
      return 0;
    }
    given += n;
    return n;
  }

  bool StartsAsPng() {
    pendingSize = Next(pending);
    return pendingSize >= 8 && png_sig_cmp(pending, 0, 8) == 0;
  }
};

// Hands the file to the decoder piece by piece, until its end or a jump out. Kept out of the
// frame that calls setjmp, which must hold nothing a jump could leave half-changed.
[[gnu::noinline]] void Feed(png_structp png, png_infop info, Source& source) {
  const uint8_t* piece = nullptr;
  for (size_t n; (n = source.Next(piece)) > 0;)
    png_process_data(png, info, const_cast<png_bytep>(piece), n);
}

bool Decode(Source& source, Decoded* const d) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d->why, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    d->why = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {  // an error, or the picture's last row
    png_destroy_read_struct(&png, &info, nullptr);
    return Complete(*d);
  }
  // Our own side limit is checked once the header is read, where the refusal can say what it
  // is; libpng's only guards against sizes no PNG may have.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  // Only the pixels matter here, so every ancillary chunk but tRNS is skipped unread: libpng
  // would otherwise ask for a whole text chunk's claimed length (up to 2 GB, from a few bytes
  // of file) before finding it cut short. What is left is capped as well.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_chunk_malloc_max(png, kMaxChunk);
  png_set_progressive_read_fn(png, d, OnInfo, OnRow, OnEnd);
  Feed(png, info, source);
  png_destroy_read_struct(&png, &info, nullptr);
  return false;  // the file ended first
}

bool Decode(Source& source, Surface& out, std::string& why) {
  Decoded decoded;
  if (Decode(source, &decoded)) {
    out = std::move(decoded.picture);
    return true;
  }
  if (!decoded.refusal.empty()) {
    why = decoded.refusal;
  } else if (!source.why.empty()) {
    why = source.why;
  } else if (!decoded.why.empty()) {
    why = "bad PNG data: " + decoded.why;
  } else if (decoded.ended) {
    why = "bad PNG data: the picture data ends before its last row";
  } else {
    why = "bad PNG data: truncated";
  }
  return false;
}

// A file of `size` bytes, refused before it is read when it is too large.
bool Load(Source& source, uint64_t size, Surface& out, std::string& why) {
  if (size > kMaxFileBytes) {
    why = FileTooLarge(size);
    return false;
  }
  if (!source.StartsAsPng()) {
    why = source.why.empty() ? "not a PNG file" : source.why;
    return false;
  }
  return Decode(source, out, why);
}

}  // namespace

bool DecodePng(const std::vector<uint8_t>& data, Surface& out, std::string* why) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
                "pixels are read as little-endian words");
  Source source;
  source.data = data.data();
  source.size = data.size();
  std::string reason;
  if (Load(source, data.size(), out, reason)) return true;
  if (why) *why = reason;
  return false;
}

bool LoadPng(const std::string& path, Surface& out, std::string& why) {
  Source source;
  source.fd = OpenMediaFile(path, why);
  if (source.fd < 0) return false;
  uint8_t buffer[65536];
  source.buffer = buffer;
  source.pieceSize = sizeof buffer;
  struct stat st {};
  bool ok = false;
  if (fstat(source.fd, &st) != 0) {
    why = std::strerror(errno);
  } else {
    ok = Load(source, uint64_t(st.st_size), out, why);
  }
  close(source.fd);
  return ok;
}
