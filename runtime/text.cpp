// Fonts and text: LOADFONT, SETFONT, PRINT and LEN.
#include <algorithm>
#include <new>

#include "runtime/media_file.h"
#include "runtime/png_load.h"
#include "runtime/runtime.h"
#include "runtime/state.h"

using rt::RuntimeState;

void LOADFONT(const std::string& path, double slot) {
  std::shared_ptr<Font> font;
  std::string why;
  try {
    Surface page;
    if (LoadPng(path, page, why)) {
      font = MakeFont(page);
      if (!font) {
        why = std::to_string(page.width) + " by " + std::to_string(page.height) +
              " pixels do not fit the font grid of " + std::to_string(FontGridColumns) + " by " +
              std::to_string(FontGridRows) + " cells";
      }
    }
  } catch (const std::bad_alloc&) {
    font = nullptr;
    why = "out of memory cutting it into glyphs";
  }
  if (!font) {
    ReportError(3, "cannot load " + AboutFile(path, why));
    font = BuiltinFont();
  }
  RuntimeState().fonts[INT(slot)] = font;
  RuntimeState().font = font;
  RuntimeState().fontScale = 1;
}

void SETFONT(double slot, double scale) {
  auto& fonts = RuntimeState().fonts;
  auto it = fonts.find(INT(slot));
  RuntimeState().font = it == fonts.end() ? BuiltinFont() : it->second;
  RuntimeState().fontScale = std::clamp(INT(scale), 1, 64);
}

void PRINT(std::string_view text, double x, double y, double kerning) {
  const Font& font = *RuntimeState().font;
  const bool kerned = INT(kerning) != 0;
  const int scale = RuntimeState().fontScale;
  int64_t pen = INT(x);
  const int top = INT(y);
  for (unsigned char c : text) {
    const Font::Glyph& g = font.For(c);
    if (pen > 1 << 30) break;  // nothing further could be on any picture
    if (g.first >= 0) {
      const int left = int(kerned ? pen - int64_t(g.first) * scale : pen);
      rt::DrawToTarget(g.cell, left, top, font.cellWidth * scale, font.cellHeight * scale);
    }
    pen += int64_t(font.Advance(g, kerned)) * scale;
  }
}

int LEN(std::string_view text, double kerning) {
  if (INT(kerning) == 0) return int(text.size());
  const Font& font = *RuntimeState().font;
  int64_t width = 0;
  for (unsigned char c : text) width += font.Advance(font.For(c), true);
  // Nothing follows the last glyph, so its gap is no part of the text: with it, every word
  // centred by its width would stand half a gap left of centre.
  if (!text.empty() && font.For(text.back()).first >= 0) width -= font.Gap();
  return int(std::min<int64_t>(width * RuntimeState().fontScale, 2147483647));
}
