#include "frame/main.h"

#include "frame/data.h"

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

void StartUp() {
  CreateGameData();
  GameState = GameStateTitle;
}

void ScreenLoop() {}

double __MainGameSub_() {
  StartUp();
  ScreenLoop();
  return 0;
}
