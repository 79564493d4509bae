#include "match/stages.h"

void DrawMatch() {}
