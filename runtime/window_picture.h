// A frame's window drawings composed in software, as the window shows them: over black, in
// order. The headless platform composes its window picture with it, and the SDL platform its
// window surface, so both show the same pixels.
#pragma once

#include <vector>

#include "runtime/blit.h"
#include "runtime/platform.h"

struct WindowRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
};

// What the frame's first drawing covers with opaque pixels in a window of this size (clipped
// to it), or an empty rectangle: nothing drawn after it can show what lay there before.
WindowRect OpaqueCover(const std::vector<WindowDraw>& draws, int width, int height);

// The up to four strips of the window outside `cover` (top, bottom, left, right; the whole
// window when cover is empty); gives how many.
int Outside(WindowRect cover, int width, int height, WindowRect strips[4]);

// Composes the drawings into the window's pixels: clears to black only what the first drawing
// does not cover, then draws each in turn, the picture under an opaque one copied, not
// blended.
void ComposeWindow(PixelRows window, const std::vector<WindowDraw>& draws);
