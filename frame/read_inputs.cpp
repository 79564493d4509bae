#include "frame/input.h"

void ReadInputs() {}
