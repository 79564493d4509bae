// The runtime's own state behind the operations: slots, surfaces, the drawing target, pacing.
// Internal to the runtime: no game file includes this header.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/blit.h"
#include "runtime/font.h"
#include "runtime/platform.h"

namespace rt {

// An animation strip: its frames, cut from one picture and each copied into a picture of its
// own, numbered left to right, then top to bottom.
struct Anim {
  std::vector<std::shared_ptr<Image>> frames;
};

struct State {
  // Pictures. A surface made by CREATESCREEN is also a sprite, so both maps share the Image.
  std::map<int, std::shared_ptr<Image>> sprites;
  std::map<int, std::shared_ptr<Image>> surfaces;
  std::map<int, Anim> anims;
  std::map<int, std::shared_ptr<Font>> fonts;
  std::shared_ptr<Font> font = BuiltinFont();  // the current font
  int fontScale = 1;

  // The drawing target: the window (targetId -1) or a surface (null when it was never made).
  int targetId = -1;
  Image* target = nullptr;
  bool smooth = true;
  bool ToWindow() const { return targetId < 0; }

  // The window's drawing of this frame, and what it refers to, kept alive until shown.
  std::vector<WindowDraw> windowDraws;
  std::vector<std::shared_ptr<const Image>> windowKeep;

  // Pacing: frame n of the current run is due at base + n * period.
  double fps = 0;  // 0 until LIMITFPS: SettingFrameRate applies
  bool paced = false;
  double paceBase = 0;
  long paceCount = 0;
};

// The one state behind the operations.
State& RuntimeState();
// Draws an image (a sprite, a frame or a glyph) into the current target at (x, y), scaled to
// w by h; unscaled when w and h are the image's own size.
void DrawToTarget(const std::shared_ptr<Image>& image, int x, int y, int w, int h);

}  // namespace rt
