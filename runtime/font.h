// Bitmap fonts, as LOADFONT reads them (the media generator writes the same layout):
//
// - A PNG of any colour type; glyphs are drawn with their own colours and alpha.
// - 16 cells per row and 6 rows: the characters 32 to 127 in order, row-major (row 0 holds
//   32..47). Cell width = image width / 16, cell height = image height / 6; both must divide
//   evenly and be at least 1, otherwise the file is unreadable (error 3, built-in font).
// - Kerning 0: every character advances by the cell width; its cell is drawn at the pen.
// - Kerning 1: a glyph whose cell has opaque pixels (alpha > 0) in columns a..b is drawn with
//   column a at the pen and advances by (b - a + 1) + max(1, cell width / 8). A glyph with no
//   opaque pixel (the space) advances by cell width / 2.
// - LEN(text, 1) is the sum of the advances less the gap after the last glyph, when the text
//   ends in one: the width from the text's first opaque column to its last, so that a text
//   printed at c - LEN / 2 has its ink centred on c. Characters outside 32..126 are drawn as
//   '?'.
// - The built-in font has the same layout with 8-by-8 cells (white glyphs on transparency).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "runtime/blit.h"

// The page's grid: 16 cells a row, 6 rows.
constexpr int FontGridColumns = 16, FontGridRows = 6;

struct Font {
  int cellWidth = 0, cellHeight = 0;
  struct Glyph {
    std::shared_ptr<Image> cell;
    int first = -1, last = -1;  // opaque columns, -1 when the cell is blank
  };
  std::array<Glyph, 96> glyphs;  // characters 32..127

  // The glyph a character is drawn with ('?' for anything outside 32..126).
  const Glyph& For(unsigned char c) const { return glyphs[(c < 32 || c > 126 ? '?' : c) - 32]; }
  int Advance(const Glyph& g, bool kerning) const;
  // The blank that kerned text leaves after a glyph with ink.
  int Gap() const;
};

// Cuts a font page into its 96 cells; null when its size doesn't fit the layout.
std::shared_ptr<Font> MakeFont(const Surface& page);
// The 8-by-8 font used when no font file could be read.
std::shared_ptr<Font> BuiltinFont();
