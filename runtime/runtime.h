// The operations the game calls, by the names and with the arguments the game uses.
//
// Every numeric argument is a game number (a double); the runtime truncates it toward
// zero where it becomes a pixel, a slot, a frame or a count. The game never sees a
// platform type: everything below is plain C++.
#pragma once

#include <string>
#include <string_view>

#include "runtime/array.h"

// ---- Project settings, written by the game's ProjectDefaults before the window opens ----
extern int SettingResX;          // width of the first window
extern int SettingResY;          // height of the first window
extern int SettingFullScreen;    // 0 windowed
extern int SettingMultiSample;   // 0 no multisampling
extern int SettingFrameRate;     // frames per second until LIMITFPS
extern int SettingDebug;         // 0 debug output off
extern int SettingWantMouse;     // 0 the mouse is not captured
extern std::string ProgramName;  // the application name, shown as the window title

// ---- Screen and frame ----
void SETORIENTATION(double orientation);  // only 0 (normal) is used
// The desktop size as found when the runtime started.
void GETDESKTOPSIZE(double& width, double& height);
// Resizes the window's drawing area; fullscreen 0 keeps it a window.
void SETSCREEN(double width, double height, double fullscreen);
void SYSTEMPOINTER(double show);
// From now on every SHOWSCREEN keeps frames 1000/fps ms apart (a running deadline).
void LIMITFPS(double fps, double vsync);
// Shows the window's picture, clears the window to black for the next frame, waits for
// the frame's deadline, takes a fresh keyboard state, ends the program with status 0 on
// a quit request (Escape, closing the window, SIGINT, SIGTERM), ends any off-screen
// target and turns smoothing back on.
void SHOWSCREEN();
// Makes surface `surface` anew as a w-by-h picture (transparent black) that is also sprite
// `sprite`.
void CREATESCREEN(double surface, double sprite, double width, double height);
// -1: later drawing goes to the window; 0 and up: to that surface.
void USESCREEN(double surface);
// 0: nearest-neighbour sampling for later sprite and frame draws; 1: linear.
void SMOOTHSHADING(double on);

// ---- Media ----
// Loads a bitmap font (layout in runtime/font.h) into the slot and makes it current at
// scale 1. A missing or unreadable file is error 3 and leaves the built-in 8-by-8 font.
void LOADFONT(const std::string& path, double slot);
void SETFONT(double slot, double scale);
// A missing or unreadable picture is error 3 and leaves an empty slot that draws nothing.
void LOADSPRITE(const std::string& path, double id);
// Cuts the picture into w-by-h frames numbered from 0, left to right, then top to bottom.
// A strip with fewer frames than `framesDrawn` (the frames the game will ask for) keeps what
// it has and is reported as error 3.
void LOADANIM(const std::string& path, double id, double frameWidth, double frameHeight,
              double framesDrawn = 0);
// A missing or unreadable sound is error 3 and leaves a silent slot.
void LOADSOUND(const std::string& path, double id, double voices);
// Non-zero when the file exists in the working folder and can be read.
int DOESFILEEXIST(const std::string& path);
// Changes the working folder relative to the current one; on failure error 3, folder unchanged.
// Returns 1 on success, 0 on failure.
int SETCURRENTDIR(const std::string& path);

// ---- Drawing, into the current target; everything is clipped at its edges ----
void DRAWSPRITE(double id, double x, double y);
void DRAWANIM(double id, double frame, double x, double y);
void STRETCHSPRITE(double id, double x, double y, double width, double height);
void STRETCHANIM(double id, double frame, double x, double y, double width, double height);
// A filled opaque rectangle; colour = red + green*256 + blue*65536.
void DRAWRECT(double x, double y, double width, double height, double colour);
// Text in the current font. kerning 0: every character takes one whole cell;
// kerning 1: every glyph takes its own width. A view, so a literal prints without a copy.
void PRINT(std::string_view text, double x, double y, double kerning);
// kerning 0: the number of characters; kerning 1: the kerned width in pixels in the current font.
int LEN(std::string_view text, double kerning = 0);

// ---- Sound ----
// Starts one voice of the slot's voices (the oldest is cut off when all are busy).
void PLAYSOUND(double id, double pan, double volume);
// Streams the music file, once (repeat 0) or repeating (repeat 1), replacing any music.
void PLAYMUSIC(const std::string& path, double repeat);
void STOPMUSIC();

// ---- Input ----
// Not 0 while the key with that PC set-1 scan code (extended keys + 128) is held.
int KEY(double code);
// The number of gamepads, counted once when the runtime started.
int GETNUMJOYSTICKS();
// 0 while the button is up, positive while it is down. Missing pads or buttons read 0.
double GETJOYBUTTON(double pad, double button);
double GETJOYX(double pad);   // first axis, -1..1, no dead zone
double GETJOYY(double pad);   // second axis
double GETJOYRX(double pad);  // fourth axis
double GETJOYRY(double pad);  // fifth axis
double GETDIGIX(double pad);  // hat: -1, 0 or 1 (1 toward the right)
double GETDIGIY(double pad);  // hat: -1, 0 or 1 (1 toward the bottom)

// ---- Numbers and text ----
// A whole number from 0 to n inclusive, each value equally likely; 0 when n is 0 or less.
int RND(double n);
// 1 when the rectangles x..x+w-1 by y..y+h-1 share at least one pixel, else 0.
int BOXCOLL(double x1, double y1, double w1, double h1, double x2, double y2, double w2, double h2);
// Number to text: whole numbers as plain digits ("17", "-3"), others with the shortest
// decimal fraction that reads back as the same number ("29.4").
std::string STR(double value);
