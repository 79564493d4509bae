#include "frame/particles.h"

void AddParticle(double, double, double, double, double, double) {}
void DrawParticles() {}
