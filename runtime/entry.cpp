// The program's entry: the runtime starts, calls the project settings, opens the window
// and hands over to the main program.
#include "frame/main.h"

int main() {
  ProjectDefaults();
  __MainGameSub_();
  return 0;
}
