/*
 * Defines the shared arrays and globals that frame/data.h declares, plus two routines.
 * ResetGameData calls Undim on every array and sets every plain global to 0. CreateGameData sets
 * ParticleMax, calls DIM on each array and then fills three of them: the name table, the five
 * option rows and the arena. Each array is written only after its own DIM call. Arena is indexed
 * as (layout, column, row), giving 5 layouts of 20 columns by 13 rows.
 */
#include "frame/data.h"

GameArray<TYPEplyr, 4> Plyr("Plyr");
GameArray<TYPEinp, 6> Inp("Inp");
GameArray<TYPEpebble, 100> Pebble("Pebble");
GameArray<TYPEparticle, 512> Particle("Particle");
GameArray<TYPEscorefloat, 16> ScoreFloat("ScoreFloat");
GameArray<double, 4> Option("Option");
GameArray<double, 5> OptionY("OptionY");
GameArray<std::string, 25> Names_Str("Names_Str");
GameArray3<double, 5, 20, 13> Arena("Arena");

double GameState;
double DisplayW, DisplayH, DisplayWOff, DisplayHOff;
double TargetScreenRatio, ScreenRatio, ScreenRatioDiff;
double ScreenShake;
double ParticleMax, ParticleCount;
double Time, TimeSplit;
double PebC;
double PlayPickup1, PlayPickup2, PlayPickup3, PlayPickup4, PlayHit;
double ReadyGoTime, OptionFlash;
double n, j, x, y, z;

namespace {

// Distinct first names of two to seven letters, in ascending alphabetical order.
const char* const kNames[25] = {"Ada",  "Bram", "Cleo",  "Dax",  "Edda", "Finn",  "Greta",
                                "Hugo", "Ida",  "Jonas", "Kira", "Lars", "Mona",  "Nils",
                                "Olga", "Pim",  "Quinn", "Rosa", "Sven", "Tilda", "Ugo",
                                "Vera", "Wim",  "Xena",  "Yara"};

// Platforms of layout 0, (column, row), in the order they are set.
const int kPlatforms[30][2] = {
    {1, 4},  {2, 4},   {3, 4}, {3, 5},  {3, 6},  {4, 6},  {16, 4},  {17, 4},  {18, 4}, {16, 5},
    {15, 6}, {16, 6},  {5, 9}, {4, 10}, {5, 10}, {14, 9}, {14, 10}, {15, 10}, {9, 10}, {10, 10},
    {9, 11}, {10, 11}, {7, 5}, {12, 5}, {7, 6},  {12, 6}, {8, 7},   {9, 7},   {10, 7}, {11, 7}};

}  // namespace

void ResetGameData() {
  Plyr.Undim();
  Inp.Undim();
  Pebble.Undim();
  Particle.Undim();
  ScoreFloat.Undim();
  Option.Undim();
  OptionY.Undim();
  Names_Str.Undim();
  Arena.Undim();
  GameState = 0;
  DisplayW = DisplayH = DisplayWOff = DisplayHOff = 0;
  TargetScreenRatio = ScreenRatio = ScreenRatioDiff = 0;
  ScreenShake = 0;
  ParticleMax = ParticleCount = 0;
  Time = TimeSplit = 0;
  PebC = 0;
  PlayPickup1 = PlayPickup2 = PlayPickup3 = PlayPickup4 = PlayHit = 0;
  ReadyGoTime = OptionFlash = 0;
  n = j = x = y = z = 0;
}

void CreateGameData() {
  // AddParticle wraps ParticleCount to 0 when it reaches ParticleMax, so this value must match the
  // 512 records of Particle.
  ParticleMax = 512;
  Particle.DIM();
  Inp.DIM();
  Plyr.DIM();
  Option.DIM();
  Names_Str.DIM();
  for (int i = 0; i < 25; ++i) Names_Str[i] = kNames[i];
  Pebble.DIM();
  OptionY.DIM();
  // There is one row per option index, OptionName (0) to OptionReady (4), 16 apart. Ready sits 32
  // below the last colour row.
  const double rows[5] = {224, 240, 256, 272, 304};
  for (int i = 0; i < 5; ++i) OptionY[i] = rows[i];
  Arena.DIM();
  // Every layout gets a solid border of rows 0 and 12 and columns 0 and 19. The four corners are
  // written twice.
  for (int layout = 0; layout < 5; ++layout) {
    for (int c = 0; c < 20; ++c) {
      Arena(layout, c, 0) = 1;
      Arena(layout, c, 12) = 1;
    }
    for (int r = 0; r < 13; ++r) {
      Arena(layout, 0, r) = 1;
      Arena(layout, 19, r) = 1;
    }
  }
  // The platforms are written into layout 0 only, so {3, 4} sets Arena(0, 3, 4).
  for (const auto& tile : kPlatforms) Arena(0, tile[0], tile[1]) = 1;
  ScoreFloat.DIM();
}
