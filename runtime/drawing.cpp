// Sprite, frame and rectangle drawing into the current target.
#include "runtime/runtime.h"
#include "runtime/state.h"

using rt::RuntimeState;

namespace rt {

// A null or empty image, or a width or height of zero or less, draws nothing. When drawing goes to
// the window, the whole picture is queued as a WindowDraw holding a raw pointer, and the
// shared_ptr is pushed to windowKeep so the picture lives at least as long as the queued drawing.
// Otherwise an exact-size draw uses DrawImage and any other size uses StretchImage.
void DrawToTarget(const std::shared_ptr<Image>& image, int x, int y, int w, int h) {
  if (!image || image->pic.Empty() || w <= 0 || h <= 0) return;
  State& s = RuntimeState();
  const Surface& pic = image->pic;
  if (s.ToWindow()) {
    WindowDraw d;
    d.source = &pic;
    d.sw = pic.width, d.sh = pic.height;
    d.dx = x, d.dy = y, d.dw = w, d.dh = h;
    d.smooth = s.smooth;
    s.windowDraws.push_back(d);
    s.windowKeep.push_back(image);
    return;
  }
  // With no window and no target surface there is nowhere to draw.
  if (!s.target) return;
  if (w == pic.width && h == pic.height) {
    DrawImage(s.target->pic, *image, x, y);
  } else {
    StretchImage(s.target->pic, *image, x, y, w, h, s.smooth);
  }
}

}  // namespace rt

namespace {

// Null when no sprite has this id.
std::shared_ptr<Image> Sprite(double id) {
  auto& sprites = RuntimeState().sprites;
  auto it = sprites.find(INT(id));
  return it == sprites.end() ? nullptr : it->second;
}

// Null when the id is unknown or the frame lies outside 0 to the frame count less one.
std::shared_ptr<Image> Frame(double id, double frame) {
  auto& anims = RuntimeState().anims;
  auto it = anims.find(INT(id));
  const int f = INT(frame);
  if (it == anims.end() || f < 0 || f >= int(it->second.frames.size())) return nullptr;
  return it->second.frames[size_t(f)];
}

// Draws at the picture's own size.
void Draw(const std::shared_ptr<Image>& image, double x, double y) {
  if (image) rt::DrawToTarget(image, INT(x), INT(y), image->pic.width, image->pic.height);
}

}  // namespace

void DRAWSPRITE(double id, double x, double y) { Draw(Sprite(id), x, y); }

void DRAWANIM(double id, double frame, double x, double y) { Draw(Frame(id, frame), x, y); }

// The platform hears of every call, even for a sprite that doesn't exist, before anything is
// drawn; the headless platform records these calls.
void STRETCHSPRITE(double id, double x, double y, double width, double height) {
  if (Platform* platform = InstalledPlatform()) {
    platform->Stretched(INT(id), INT(x), INT(y), INT(width), INT(height), RuntimeState().smooth);
  }
  rt::DrawToTarget(Sprite(id), INT(x), INT(y), INT(width), INT(height));
}

void STRETCHANIM(double id, double frame, double x, double y, double width, double height) {
  rt::DrawToTarget(Frame(id, frame), INT(x), INT(y), INT(width), INT(height));
}

// A rectangle of zero or negative width or height draws nothing; with a window the fill is queued
// as a WindowDraw carrying a colour, otherwise it is filled into the target.
void DRAWRECT(double x, double y, double width, double height, double colour) {
  const int w = INT(width), h = INT(height);
  if (w <= 0 || h <= 0) return;
  rt::State& s = RuntimeState();
  const uint32_t pixel = GameColourToPixel(colour);
  if (s.ToWindow()) {
    WindowDraw d;
    d.dx = INT(x), d.dy = INT(y), d.dw = w, d.dh = h;
    d.colour = pixel;
    s.windowDraws.push_back(d);
  } else if (s.target) {
    FillRect(s.target->pic, INT(x), INT(y), w, h, pixel);
  }
}
