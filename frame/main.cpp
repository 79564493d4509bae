#include "frame/main.h"

#include <cmath>

#include "frame/data.h"
#include "frame/media.h"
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
  for (const MediaFile& file : StartUpMedia) {
    LoadMediaFile(file);
    // The main font is made current as soon as it is there.
    if (file.kind == MediaKind::Font && file.slot == FontMain) SETFONT(FontMain, 1);
  }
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
