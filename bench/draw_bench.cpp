// A match-like frame (background, arena, four players, 100 pebbles, the clock) composed by our
// software drawing on the headless runtime, and the same frame composed with SDL2's own
// software blitters, on synthetic pictures of the same sizes; and the bandwidth floor, one
// copy of a whole 640-by-400 picture.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/present.h"
#include "runtime/headless/headless.h"
#include "runtime/runtime.h"

namespace {

const char* const kArena[13] = {
    "XXXXXXXXXXXXXXXXXXXX", "X..................X", "X..................X", "X..................X",
    "XXXX............XXXX", "X..X...X....X...X..X", "X..XX..X....X..XX..X", "X.......XXXX.......X",
    "X..................X", "X....X........X....X", "X...XX...XX...XX...X", "X........XX........X",
    "XXXXXXXXXXXXXXXXXXXX"};

struct Picture {
  int width, height;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB
};

Picture Background() {
  Picture p{640, 400, std::vector<uint32_t>(640 * 400)};
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) {
      const auto v =
          uint32_t(std::lround(127 + 127 * std::sin((x - 320) * 0.02 + (y - 200) * 0.03)));
      p.pixels[size_t(y * 640 + x)] = 0xFF000000u | v << 16 | (255 - v) << 8 | 0x40;
    }
  }
  return p;
}

Picture Tile() {
  Picture p{32, 32, std::vector<uint32_t>(32 * 32)};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool edge = x == 0 || y == 0 || x == 31 || y == 31;
      p.pixels[size_t(y * 32 + x)] = edge ? 0xFF303030u : 0xFF806040u + uint32_t((x ^ y) & 7);
    }
  }
  return p;
}

// Ten by eight frames of 32x32: a round figure with a soft edge on transparency.
Picture Hero() {
  Picture p{320, 256, std::vector<uint32_t>(320 * 256)};
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 320; ++x) {
      const double dx = x % 32 - 15.5, dy = y % 32 - 15.5, r = std::sqrt(dx * dx + dy * dy);
      const double a = std::clamp(12.0 - r, 0.0, 1.0);
      const uint32_t alpha = uint32_t(a * 255);
      p.pixels[size_t(y * 320 + x)] = alpha << 24 | uint32_t((x / 32) * 25) << 16 | 0x8040u;
    }
  }
  return p;
}

// A 16x16-cell font page: every glyph a block of its own width with an anti-aliased side.
Picture FontPage() {
  Picture p{256, 96, std::vector<uint32_t>(256 * 96)};
  for (int c = 1; c < 96; ++c) {
    const int ox = (c % 16) * 16, oy = (c / 16) * 16, w = 6 + c % 8;
    for (int y = 2; y < 14; ++y) {
      for (int x = 1; x <= w; ++x) {
        p.pixels[size_t((oy + y) * 256 + ox + x)] = x == w ? 0x80FFFFFFu : 0xFFFFFFFFu;
      }
    }
  }
  return p;
}

void WritePng(const std::string& path, const Picture& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(p.width);
  image.height = png_uint_32(p.height);
  image.format = PNG_FORMAT_BGRA;
  png_image_write_to_file(&image, path.c_str(), 0, p.pixels.data(), 0, nullptr);
}

struct Pos {
  int x, y;
};
std::vector<Pos> Cards() { return {{100, 320}, {220, 320}, {400, 192}, {520, 96}}; }
std::vector<Pos> Pebbles() {
  std::vector<Pos> v;
  for (int i = 0; i < 100; ++i) v.push_back({40 + (i * 97) % 560, 40 + (i * 53) % 320});
  return v;
}
const char* const kText = "29.97s";

void Ours(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("brackwen_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  WritePng((dir / "bg.png").string(), Background());
  WritePng((dir / "tile.png").string(), Tile());
  WritePng((dir / "hero.png").string(), Hero());
  WritePng((dir / "font.png").string(), FontPage());
  headless::Start();
  LOADFONT((dir / "font.png").string(), 0);
  LOADANIM((dir / "hero.png").string(), 1, 32, 32);
  LOADSPRITE((dir / "bg.png").string(), 100);
  LOADSPRITE((dir / "tile.png").string(), 2);
  std::filesystem::remove_all(dir);
  CREATESCREEN(0, 0, 640, 400);
  const auto cards = Cards();
  const auto pebbles = Pebbles();
  for (auto _ : state) {
    USESCREEN(0);
    SMOOTHSHADING(0);
    DRAWSPRITE(100, 0, 0);
    for (int r = 0; r < 13; ++r) {
      for (int c = 0; c < 20; ++c) {
        if (kArena[r][c] == 'X') DRAWSPRITE(2, c * 32, r * 32);
      }
    }
    for (int i = 0; i < 4; ++i) {
      const Pos p = cards[size_t(i)];
      DRAWRECT(p.x - 2, p.y + 2, 32, 32, ShadowDark);
      DRAWRECT(p.x - 1, p.y + 1, 32, 32, ShadowLight);
      DRAWANIM(1, i * 10 + 4, p.x, p.y);
      DRAWANIM(1, i * 10 + 5, p.x, p.y);
    }
    for (const Pos& p : pebbles) {
      DRAWRECT(p.x - 2, p.y + 2, 16, 16, ShadowDark);
      DRAWRECT(p.x - 1, p.y + 1, 16, 16, ShadowLight);
      STRETCHANIM(1, 62, p.x, p.y, 16, 32);
    }
    SETFONT(0, 1);
    PRINT(kText, 320 - LEN(kText, 1) / 2, 40, 1);
    benchmark::DoNotOptimize(headless::Screen(0).pixels.data());
    benchmark::ClobberMemory();
  }
  // The background has no white; the text is white.
  const Surface& screen = headless::Screen(0);
  bool text = false;
  for (int x = 280; !screen.Empty() && x < 360; ++x) text |= screen.At(x, 48) == 0xFFFFFFFFu;
  if (screen.Empty() || screen.At(0, 0) == 0 || !text)
    state.SkipWithError("the frame was not drawn");
}
BENCHMARK(Ours)->Unit(benchmark::kMicrosecond);

SDL_Surface* ToSdl(const Picture& p) {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < p.height; ++y) {
    std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, &p.pixels[size_t(y * p.width)],
                size_t(p.width) * 4);
  }
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
  return s;
}

void Sdl(benchmark::State& state) {
  SDL_Surface* bg = ToSdl(Background());
  // Argument 1: the opaque background and tiles copied without blending, SDL's best case.
  if (state.range(0) == 1) {
    SDL_SetSurfaceBlendMode(bg, SDL_BLENDMODE_NONE);
  }
  SDL_Surface* tile = ToSdl(Tile());
  if (state.range(0) == 1) SDL_SetSurfaceBlendMode(tile, SDL_BLENDMODE_NONE);
  SDL_Surface* hero = ToSdl(Hero());
  const Picture fontPicture = FontPage();
  SDL_Surface* font = ToSdl(fontPicture);
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 640, 400, 32, SDL_PIXELFORMAT_ARGB8888);
  const Uint32 dark = SDL_MapRGB(screen->format, 0x30, 0x30, 0x30);
  const Uint32 light = SDL_MapRGB(screen->format, 0x70, 0x70, 0x70);
  // The same kerned layout as ours, worked out once.
  std::vector<std::pair<SDL_Rect, int>> glyphs;
  int pen = 0;
  for (const char* t = kText; *t; ++t) {
    const int c = *t - 32, ox = (c % 16) * 16, oy = (c / 16) * 16, w = 6 + c % 8;
    glyphs.push_back({{ox + 1, oy, w, 16}, pen});
    pen += w + 2;
  }
  const int textX = 320 - pen / 2;
  const auto cards = Cards();
  const auto pebbles = Pebbles();
  auto frameRect = [](int f) { return SDL_Rect{(f % 10) * 32, (f / 10) * 32, 32, 32}; };
  for (auto _ : state) {
    SDL_BlitSurface(bg, nullptr, screen, nullptr);
    for (int r = 0; r < 13; ++r) {
      for (int c = 0; c < 20; ++c) {
        SDL_Rect d{c * 32, r * 32, 32, 32};
        if (kArena[r][c] == 'X') SDL_BlitSurface(tile, nullptr, screen, &d);
      }
    }
    for (int i = 0; i < 4; ++i) {
      const Pos p = cards[size_t(i)];
      SDL_Rect a{p.x - 2, p.y + 2, 32, 32}, b{p.x - 1, p.y + 1, 32, 32};
      SDL_FillRect(screen, &a, dark);
      SDL_FillRect(screen, &b, light);
      SDL_Rect f1 = frameRect(i * 10 + 4), f2 = frameRect(i * 10 + 5);
      SDL_Rect d1{p.x, p.y, 32, 32}, d2{p.x, p.y, 32, 32};
      SDL_BlitSurface(hero, &f1, screen, &d1);
      SDL_BlitSurface(hero, &f2, screen, &d2);
    }
    for (const Pos& p : pebbles) {
      SDL_Rect a{p.x - 2, p.y + 2, 16, 16}, b{p.x - 1, p.y + 1, 16, 16};
      SDL_FillRect(screen, &a, dark);
      SDL_FillRect(screen, &b, light);
      SDL_Rect f = frameRect(62), d{p.x, p.y, 16, 32};
      SDL_BlitScaled(hero, &f, screen, &d);
    }
    for (auto& [src, x] : glyphs) {
      SDL_Rect s = src, d{textX + x, 40, src.w, src.h};
      SDL_BlitSurface(font, &s, screen, &d);
    }
    benchmark::DoNotOptimize(screen->pixels);
    benchmark::ClobberMemory();
  }
  if (*static_cast<const uint32_t*>(screen->pixels) == 0) state.SkipWithError("nothing was drawn");
  for (SDL_Surface* s : {bg, tile, hero, font, screen}) SDL_FreeSurface(s);
}
BENCHMARK(Sdl)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// No frame can be composed faster than its pixels can be written once. The two pictures lie
// half a page apart in their pages: at the same offset, every store would wait on the load
// of the same offset in the other picture (the processor matches them on the low 12 bits of
// the address), which made the copy half as slow again.
void MemcpyFloor(benchmark::State& state) {
  constexpr size_t kPixels = 640 * 400, kHalfPage = 2048 / sizeof(uint32_t);
  std::vector<uint32_t> both(2 * kPixels + kHalfPage);
  uint32_t* from = both.data();
  uint32_t* to = both.data() + kPixels + kHalfPage;
  std::fill(from, from + kPixels, 0xFF204060u);
  for (auto _ : state) {
    std::memcpy(to, from, kPixels * sizeof(uint32_t));
    benchmark::DoNotOptimize(to);
    benchmark::ClobberMemory();
  }
  if (state.iterations() > 0 && std::memcmp(to, from, kPixels * sizeof(uint32_t)) != 0) {
    state.SkipWithError("the copy did not arrive");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * sizeof(uint32_t)));
}
BENCHMARK(MemcpyFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
