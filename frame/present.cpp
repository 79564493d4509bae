#include "frame/present.h"

void PresentFrame(bool) {}
void DrawPlayerCard(double, double, double, double) {}
