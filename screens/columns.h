// The title and judgement screens split the picture into four columns of 160 pixels, one per
// player slot, and show a player the same way in both: the card, the name above it, and
// texts centred on the column.
#pragma once

#include "frame/present.h"

inline double ColumnLeft(double p) { return 160 * p; }
inline double ColumnCentre(double p) { return ColumnLeft(p) + 80; }

// Where a text without kerning in the main font (16-pixel cells) of `chars` characters starts
// so that it stands centred on x = c.
inline double CentredOn(double c, double chars) { return c - 8 * chars; }

constexpr double ColumnCardY = 160;
constexpr double ColumnNameY = 136;

// The player's card, 64 pixels into its column.
inline void DrawColumnCard(double p, double amplitude) {
  DrawPlayerCard(p, ColumnLeft(p) + 64, ColumnCardY, amplitude);
}
