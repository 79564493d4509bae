// Temporary bodies for every operation, so the game links while the runtime is written.
// Drawing, sound and input do nothing; RND is a plain generator.
#include <cstdio>
#include <cstdlib>
#include <random>

#include "runtime/runtime.h"

// As globals, every setting starts at zero until something assigns it.
int SettingResX, SettingResY, SettingFullScreen, SettingMultiSample, SettingFrameRate, SettingDebug,
    SettingWantMouse;
std::string ProgramName;
bool ArrayRangeThrows = false;

// Builds a message such as "grid: index (3, 7) outside sizes (4, 5)", with indexes first and sizes
// second. When ArrayRangeThrows is set it throws ArrayRangeError carrying that text; otherwise it
// prints it to stderr and exits with status 1.
void ArrayRangeFailure(const char* name, int dims, const int* sizes, const int* indexes) {
  std::string msg = std::string(name) + ": index (";
  for (int d = 0; d < dims; ++d) msg += (d ? ", " : "") + std::to_string(indexes[d]);
  msg += ") outside sizes (";
  for (int d = 0; d < dims; ++d) msg += (d ? ", " : "") + std::to_string(sizes[d]);
  msg += ")";
  if (ArrayRangeThrows) throw ArrayRangeError(msg);
  std::fprintf(stderr, "%s\n", msg.c_str());
  std::exit(1);
}

void SETORIENTATION(double) {}
void GETDESKTOPSIZE(double& w, double& h) { w = 1280, h = 1024; }
void SETSCREEN(double, double, double) {}
void SYSTEMPOINTER(double) {}
void LIMITFPS(double, double) {}
void SHOWSCREEN() {}
void CREATESCREEN(double, double, double, double) {}
void USESCREEN(double) {}
void SMOOTHSHADING(double) {}
void LOADFONT(const std::string&, double) {}
void SETFONT(double, double) {}
void LOADSPRITE(const std::string&, double) {}
void LOADANIM(const std::string&, double, double, double) {}
void LOADSOUND(const std::string&, double, double) {}
int DOESFILEEXIST(const std::string&) { return 0; }
int SETCURRENTDIR(const std::string&) { return 0; }
void DRAWSPRITE(double, double, double) {}
void DRAWANIM(double, double, double, double) {}
void STRETCHSPRITE(double, double, double, double, double) {}
void STRETCHANIM(double, double, double, double, double, double) {}
void DRAWRECT(double, double, double, double, double) {}
void PRINT(const std::string&, double, double, double) {}
// With a non-zero kerning each character counts 8, so "abc" gives 24; with zero kerning it gives
// the character count, 3.
int LEN(const std::string& text, double kerning) { return kerning ? int(text.size()) * 8 : int(text.size()); }
void PLAYSOUND(double, double, double) {}
void PLAYMUSIC(const std::string&, double) {}
void STOPMUSIC() {}
int KEY(double) { return 0; }
int GETNUMJOYSTICKS() { return 0; }
double GETJOYBUTTON(double, double) { return 0; }
double GETJOYX(double) { return 0; }
double GETJOYY(double) { return 0; }
double GETJOYRX(double) { return 0; }
double GETJOYRY(double) { return 0; }
double GETDIGIX(double) { return 0; }
double GETDIGIY(double) { return 0; }
int RND(double n) {
  // Seeded with 1 and static, so every run yields the same sequence, shared by all calls.
  static std::mt19937 gen(1);
  int k = INT(n);
  if (k <= 0) return 0;
  // The result runs from 0 to k inclusive: RND(3) takes gen() % 4, giving 0 to 3.
  return int(gen() % unsigned(k + 1));
}
// Each value goes through INT before comparing, and boxes whose edges only touch do not collide:
// x1=0, w1=10, x2=10 tests 10 < 10, which is false.
int BOXCOLL(double x1, double y1, double w1, double h1, double x2, double y2, double w2, double h2) {
  return INT(x1) < INT(x2) + INT(w2) && INT(x2) < INT(x1) + INT(w1) && INT(y1) < INT(y2) + INT(h2) &&
         INT(y2) < INT(y1) + INT(h1);
}
// Prints INT(v), so no fractional digits appear.
std::string STR(double v) { return std::to_string(INT(v)); }
