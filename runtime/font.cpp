// Cutting a font page into glyph cells, and the built-in font.
#include "runtime/font.h"

#include <algorithm>

#include "runtime/font_builtin.h"

// Examples: a cell width of 24 gives 3, and any width under 16 gives the minimum of 1.
int Font::Gap() const { return std::max(1, cellWidth / 8); }

// Example: a glyph with ink in columns 2..5 of a 16-wide cell advances 4 + 2 = 6 when kerned; a
// blank glyph advances 8, and without kerning every glyph advances 16.
int Font::Advance(const Glyph& g, bool kerning) const {
  if (!kerning) return cellWidth;
  if (g.first < 0) return cellWidth / 2;
  return (g.last - g.first + 1) + Gap();
}

// Example: a 128-by-48 page gives 8-by-8 cells; a 130-wide page is refused because 130 is not a
// multiple of 16.
std::shared_ptr<Font> MakeFont(const Surface& page) {
  if (page.width < FontGridColumns || page.height < FontGridRows ||
      page.width % FontGridColumns != 0 || page.height % FontGridRows != 0)
    return nullptr;
  auto font = std::make_shared<Font>();
  font->cellWidth = page.width / FontGridColumns;
  font->cellHeight = page.height / FontGridRows;
  const int cw = font->cellWidth, ch = font->cellHeight;
  // 96 cells fill the 16-by-6 grid exactly.
  for (int i = 0; i < 96; ++i) {
    Surface cell(cw, ch);
    const int ox = (i % FontGridColumns) * cw, oy = (i / FontGridColumns) * ch;
    Font::Glyph& g = font->glyphs[size_t(i)];
    for (int y = 0; y < ch; ++y) {
      for (int x = 0; x < cw; ++x) {
        uint32_t p = page.At(ox + x, oy + y);
        cell.At(x, y) = p;
        // Any nonzero alpha counts as ink; first and last end up as the leftmost and rightmost
        // inked columns over all rows of the cell.
        if (p >> 24) {
          if (g.first < 0 || x < g.first) g.first = x;
          g.last = std::max(g.last, x);
        }
      }
    }
    // Building the Image works out the cell's spans once, here.
    g.cell = std::make_shared<Image>(std::move(cell));
  }
  return font;
}

// Built once on first call; the 128-by-48 page always fits the grid, so MakeFont does not refuse
// it.
std::shared_ptr<Font> BuiltinFont() {
  static const std::shared_ptr<Font> font = [] {
    Surface page(16 * 8, 6 * 8);
    for (int i = 0; i < 96; ++i) {
      for (int y = 0; y < 8; ++y) {
        uint8_t bits = kBuiltinGlyphs[i][y];
        for (int x = 0; x < 8; ++x) {
          // Bit 0x80 is the leftmost pixel, so column x tests bit 0x80 >> x.
          if (bits & (0x80 >> x)) page.At((i % 16) * 8 + x, (i / 16) * 8 + y) = 0xFFFFFFFFu;
        }
      }
    }
    return MakeFont(page);
  }();
  return font;
}
