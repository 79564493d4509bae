#include "frame/particles.h"

#include <cmath>

#include "frame/data.h"

namespace {

// The lowest 8 bits of the channel truncated toward zero, also for values beyond the int range
// (a double is exact under fmod, so nothing is lost on the way).
int LowByte(double channel) {
  double low = std::fmod(std::trunc(channel), 256);
  if (low < 0) low += 256;
  return INT(low);
}

}  // namespace

void AddParticle(double PosX, double PosY, double Amount, double Red, double Green, double Blue) {
  if (Amount < 1) return;
  for (double c = 1; c <= Amount; ++c) {
    ParticleCount = ParticleCount + 1;
    if (ParticleCount == ParticleMax) ParticleCount = 0;
    TYPEparticle& p = Particle[ParticleCount];
    p.X = PosX;
    p.Y = PosY;
    p.Life = RND(63) + 192;
    p.Red = Red;
    p.Green = Green;
    p.Blue = Blue;
    p.XSpeed = 0;
    p.YSpeed = 0;
    // No particle stands still: roll again only while both speeds came out 0.
    while (p.XSpeed == 0 && p.YSpeed == 0) {
      p.XSpeed = RND(256) - 128;
      p.YSpeed = RND(256) - 128;
    }
  }
}

void DrawParticles() {
  for (double i = 0; i <= ParticleMax - 1; ++i) {
    TYPEparticle& p = Particle[i];
    if (p.Life <= 0) continue;
    p.X = p.X + p.XSpeed * 0.03125;
    p.Y = p.Y + p.YSpeed * 0.03125;
    if (p.XSpeed < 0) p.XSpeed = p.XSpeed + 0.25;
    if (p.XSpeed > 0) p.XSpeed = p.XSpeed - 0.25;
    p.Life = p.Life - 4;
    if (p.Life <= 128) p.Life = 0;
    DRAWRECT(INT(p.X), INT(p.Y), 2, 2,
             LowByte(p.Red) + LowByte(p.Green) * 256 + LowByte(p.Blue) * 65536);
  }
}
