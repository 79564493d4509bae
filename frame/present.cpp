/*
 * PresentFrame draws the particles and stretches the virtual screen into the window at the
 * letterbox offsets. When shaken, the position is rolled up to ScreenShake pixels off on each
 * axis, and ScreenShake drops by 1 per shaken frame. The frame is then shown and drawing returns
 * to surface 0. DrawPlayerCard jitters each of its four draws separately through RollJitter.
 */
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

Jitter RollJitter(double amplitude) {
  // Written as !(amplitude > 0), the test also turns negative and NaN amplitudes into no offset,
  // without a roll.
  if (!(amplitude > 0)) return {0, 0};
  Jitter j;
  j.dy = RND(2 * amplitude) - amplitude;
  j.dx = RND(2 * amplitude) - amplitude;
  return j;
}

void DrawPlayerCard(double slot, double px, double py, double amplitude) {
  const TYPEplyr& p = Plyr[slot];
  Jitter j = RollJitter(amplitude);
  DRAWRECT(px - 2 + j.dx, py + 2 + j.dy, 32, 32, ShadowDark);
  j = RollJitter(amplitude);
  DRAWRECT(px - 1 + j.dx, py + 1 + j.dy, 32, 32, ShadowLight);
  j = RollJitter(amplitude);
  DRAWANIM(AnimHero, p.Colour1 * 10 + p.Outfit * 2, px + j.dx, py + j.dy);
  j = RollJitter(amplitude);
  DRAWANIM(AnimHero, p.Colour2 * 10 + p.Outfit * 2 + 1, px + j.dx, py + j.dy);
}
