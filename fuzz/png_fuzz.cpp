// Pictures: any bytes as a sprite and as an animation strip. A readable picture must draw
// anywhere, clipped and scaled, without touching memory it doesn't own; an unreadable one must
// leave an empty slot that draws nothing.
#include "fuzz/media_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = fuzz::WriteFile(data, size);
  CREATESCREEN(0, 0, 40, 30);
  USESCREEN(0);

  headless::ClearRecordings();
  LOADSPRITE(path, 5);
  const bool sprite = fuzz::LoadedCleanly(path);
  DRAWSPRITE(5, -7, -5);
  DRAWSPRITE(5, 33, 21);
  STRETCHSPRITE(5, 3, 2, 17, 9);
  SMOOTHSHADING(1);
  STRETCHSPRITE(5, -4, -4, 50, 37);
  SMOOTHSHADING(0);

  headless::ClearRecordings();
  LOADANIM(path, 1, 3, 2);
  if (fuzz::LoadedCleanly(path) != sprite) fuzz::Broken("the same file read two ways");
  for (int frame = -1; frame < 4; ++frame) DRAWANIM(1, frame, frame * 5, frame * 3);
  STRETCHANIM(1, 1, 2, 2, 7, 11);

  // The picture may also reach the window, where it is stretched to the window's size.
  USESCREEN(-1);
  STRETCHSPRITE(5, 0, 0, 64, 40);
  return 0;
}
