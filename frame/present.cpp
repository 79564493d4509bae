#include "frame/present.h"

#include "frame/data.h"
#include "frame/particles.h"

void PresentFrame(bool shake) {
  DrawParticles();
  USESCREEN(-1);
  double w = INT(DisplayW);
  double h = INT(DisplayH);
  double px;
  double py;
  if (shake) {
    double S = ScreenShake;
    py = INT(RND(2 * S) - S + DisplayHOff);
    px = INT(RND(2 * S) - S + DisplayWOff);
  } else {
    px = INT(DisplayWOff);
    py = INT(DisplayHOff);
  }
  STRETCHSPRITE(VirtualScreen, px, py, w, h);
  if (shake && ScreenShake > 0) ScreenShake = ScreenShake - 1;
  SHOWSCREEN();
  USESCREEN(0);
  SMOOTHSHADING(0);
}

namespace {

// A fresh jitter offset for one drawing call; 0 without a roll when the card is plain.
double Jitter(double amplitude) { return amplitude > 0 ? RND(2 * amplitude) - amplitude : 0; }

}  // namespace

void DrawPlayerCard(double slot, double px, double py, double amplitude) {
  const TYPEplyr& p = Plyr[slot];
  double dy = Jitter(amplitude);
  double dx = Jitter(amplitude);
  DRAWRECT(px - 2 + dx, py + 2 + dy, 32, 32, 0x303030);
  dy = Jitter(amplitude);
  dx = Jitter(amplitude);
  DRAWRECT(px - 1 + dx, py + 1 + dy, 32, 32, 0x707070);
  dy = Jitter(amplitude);
  dx = Jitter(amplitude);
  DRAWANIM(AnimHero, p.Colour1 * 10 + p.Outfit * 2, px + dx, py + dy);
  dy = Jitter(amplitude);
  dx = Jitter(amplitude);
  DRAWANIM(AnimHero, p.Colour2 * 10 + p.Outfit * 2 + 1, px + dx, py + dy);
}
