// Fonts: any bytes as a font file. A readable font must print and measure every character,
// with and without kerning; an unreadable one must leave the built-in font in its slot.
#include <string>

#include "fuzz/media_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = fuzz::WriteFile(data, size);
  CREATESCREEN(0, 0, 64, 32);
  USESCREEN(0);

  headless::ClearRecordings();
  LOADFONT(path, 1);
  const bool loaded = fuzz::LoadedCleanly(path);

  std::string every;
  for (int c = 1; c < 256; ++c) every += char(c);
  const std::string words = "JUDGEMENT Ab ~?";
  // A failed load leaves the built-in 8-by-8 font, in which a space advances by 4.
  if (!loaded && LEN("        ", 1) != 8 * 4) fuzz::Broken("the built-in font is not in the slot");
  if (LEN(every, 1) < 0 || LEN(words, 1) < 0) fuzz::Broken("negative width");
  PRINT(words, -3, -2, 0);
  PRINT(words, 60, 30, 1);
  PRINT(every, 1, 1, 1);

  SETFONT(1, 3);  // a larger scale of the same font
  PRINT(words, -20, 5, 1);
  SETFONT(1, 1);
  return 0;
}
