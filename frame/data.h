// The shared game data: every record, array and global that passes from start-up to a
// screen, from one stage of a frame to the next, or from one screen to the next.
// Every number is a double and starts at 0; arrays are checked (runtime/array.h).
#pragma once

#include <string>

#include "runtime/runtime.h"

// ---- Constants ----
constexpr double GameStateTitle = 1;
constexpr double GameStateMatch = 2;
constexpr double GameStateJudgement = 3;

constexpr double PlyrAbsent = 0;
constexpr double PlyrJoined = 1;    // on the title screen
constexpr double PlyrOnGround = 1;  // in the match: the same value under its match name
constexpr double PlyrRising = 2;
constexpr double PlyrFalling = 3;

constexpr double InpNotPressed = 0;
constexpr double InpJustPressed = 1;
constexpr double InpHeld = 2;
constexpr double InpFree = 99;

constexpr double InpPad0 = 0;
constexpr double InpPad1 = 1;
constexpr double InpPad2 = 2;
constexpr double InpPad3 = 3;
constexpr double InpArrowKeys = 4;
constexpr double InpWasdKeys = 5;

constexpr double PebFree = 0;
constexpr double PebThrown = 1;
constexpr double PebResting = 2;
constexpr double PebLoose = 3;
constexpr double PebNoOwner = 999;

constexpr double OptionName = 0;
constexpr double OptionOutfit = 1;
constexpr double OptionColour1 = 2;
constexpr double OptionColour2 = 3;
constexpr double OptionReady = 4;

constexpr double TallyDone = 101;

// Media slots.
constexpr double FontMain = 0;
constexpr double Font8 = 1;
constexpr double Font64 = 2;
constexpr double AnimHero = 1;
constexpr double SpriteBackground = 100;
constexpr double SpritePlatform = 2;
constexpr double VirtualScreen = 0;

// Sound slots.
constexpr double SndUiLR = 1;
constexpr double SndUiUpDown = 2;
constexpr double SndCountdown = 3;
constexpr double SndVO = 4;
constexpr double SndJump1 = 10;
constexpr double SndPickup1 = 20;
constexpr double SndPebbleDrop = 30;

// ---- Records ----
struct TYPEplyr {
  double State, X, Y, Speed, YSpeed, Facing, Pebbles, HitTime;
  double Spare1, Spare2, Spare3;  // declared by the record, never read or written
  double InpNum, Colour1, Colour2, Outfit, NameNum;
};

struct TYPEinp {
  double Up, Down, Left, Right, Fire1, Fire2;
  double Spare1, Spare2;  // declared by the record, never read or written
  double Owner;
};

struct TYPEpebble {
  double State, X, Y, XSpeed, YSpeed, Owner;
};

struct TYPEparticle {
  double Life, X, Y, XSpeed, YSpeed, Red, Green, Blue;
};

struct TYPEscorefloat {
  double Active, X, Y, Value, Life;
};

// ---- Arrays ----
extern GameArray<TYPEplyr, 4> Plyr;
extern GameArray<TYPEinp, 6> Inp;
extern GameArray<TYPEpebble, 100> Pebble;
extern GameArray<TYPEparticle, 512> Particle;
extern GameArray<TYPEscorefloat, 16> ScoreFloat;
extern GameArray<double, 4> Option;
extern GameArray<double, 5> OptionY;
extern GameArray<std::string, 25> Names_Str;
extern GameArray3<double, 5, 20, 13> Arena;

// ---- Plain globals ----
extern double GameState;
extern double DisplayW, DisplayH, DisplayWOff, DisplayHOff;
extern double TargetScreenRatio, ScreenRatio, ScreenRatioDiff;
extern double ScreenShake;
extern double ParticleMax, ParticleCount;
extern double Time, TimeSplit;
extern double PebC;
extern double PlayPickup1, PlayPickup2, PlayPickup3, PlayPickup4, PlayHit;
extern double ReadyGoTime, OptionFlash;
// Shared scratch: n joined players, j best count, x/y/z tile tests, title flag, tally.
extern double n, j, x, y, z;

// Every global and array back to its value when the program starts (arrays unsized).
void ResetGameData();

// Part of start-up, once the media are loaded: sizes every array and fills the name table,
// the title rows and the arena.
void CreateGameData();
