#include "frame/main.h"

#include <cmath>

#include "frame/data.h"
#include "match/match.h"
#include "screens/screens.h"

void ProjectDefaults() {
  SettingResX = 640;
  SettingResY = 480;
  SettingFullScreen = 0;
  SettingMultiSample = 0;
  SettingFrameRate = 60;
  SettingDebug = 0;
  SettingWantMouse = 0;
  ProgramName = "Brackwen";
}

namespace {

// Fits the display rectangle to 90 % of the desktop width at a ratio of 1.6 and sizes the window.
void FitWindow() {
  GETDESKTOPSIZE(DisplayW, DisplayH);
  TargetScreenRatio = 1.6;
  DisplayW = DisplayW + DisplayW * (-0.1);
  DisplayH = DisplayW / TargetScreenRatio;
  SETSCREEN(INT(DisplayW), INT(DisplayH), 0);
  SYSTEMPOINTER(1);

  // The rectangle already has the target ratio by construction; the two quotients can only
  // differ from it in their last bits (a desktop of 1152 gives one unit below 1). Counting
  // that as "too wide" or "too high" would shift the picture by a fraction of a pixel, so a
  // difference within rounding error counts as exactly 1 and the offsets stay 0.
  ScreenRatio = DisplayW / DisplayH;
  ScreenRatioDiff = TargetScreenRatio / ScreenRatio;
  const double rounding = 1e-12;
  if (std::fabs(ScreenRatioDiff - 1) <= rounding) return;
  if (ScreenRatioDiff < 1) {
    double oldW = DisplayW;
    DisplayW = DisplayH * TargetScreenRatio;
    DisplayWOff = (oldW - DisplayW) * 0.5;
    DisplayHOff = 0;
  } else {
    DisplayWOff = 0;
    double oldH = DisplayH;
    DisplayH = DisplayW / TargetScreenRatio;
    DisplayHOff = (oldH - DisplayH) * 0.5;
  }
}

void LoadMedia() {
  LOADFONT("Media/font.png", FontMain);
  SETFONT(FontMain, 1);
  LOADFONT("Media/font8.png", Font8);
  LOADFONT("Media/font64.png", Font64);
  LOADANIM("Media/hero.png", AnimHero, 32, 32, AnimHeroFrames);
  LOADSPRITE("Media/starburst.png", SpriteBackground);
  LOADSPRITE("Media/platform.png", SpritePlatform);
  struct Sound {
    const char* path;
    double id;
  };
  const Sound sounds[] = {
      {"Media/BW UI LR.wav", 1},      {"Media/BW UI UpDown.wav", 2}, {"Media/BW Countdown.wav", 3},
      {"Media/BW VO.wav", 4},         {"Media/BW Jump1.wav", 10},    {"Media/BW Jump2.wav", 11},
      {"Media/BW Jump3.wav", 12},     {"Media/BW Jump4.wav", 13},    {"Media/BW Pickup1.wav", 20},
      {"Media/BW Pickup2.wav", 21},   {"Media/BW Pickup3.wav", 22},  {"Media/BW Pickup4.wav", 23},
      {"Media/BW PebbleDrop.wav", 30}};
  for (const Sound& s : sounds) LOADSOUND(s.path, s.id, 4);
}

}  // namespace

void StartUp() {
  SETORIENTATION(0);
  FitWindow();
  LIMITFPS(30, 0);
  // An application bundle keeps its media under Contents/Resources.
  if (DOESFILEEXIST("font.png") == 0) SETCURRENTDIR("Contents/Resources");
  LoadMedia();
  CreateGameData();
  GameState = GameStateTitle;
}

void ScreenLoop() {
  do {
    if (GameState == GameStateTitle) {
      TitleScreen();
    } else if (GameState == GameStateMatch) {
      MainGame();
    } else if (GameState == GameStateJudgement) {
      Judgement();
    }
    // The screen has shown its last frame; this one shows black between two screens.
    SHOWSCREEN();
  } while (GameState > 0);
}

double __MainGameSub_() {
  StartUp();
  ScreenLoop();
  return 0;
}
