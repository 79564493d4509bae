// The particle ring: bursts of small squares that fly out and fade.
#pragma once

void AddParticle(double PosX, double PosY, double Amount, double Red, double Green, double Blue);
// Moves, ages and draws the live particles; the first step of every frame end.
void DrawParticles();
