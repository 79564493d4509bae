// BOXCOLL and STR.
#include <charconv>
#include <cmath>

#include "runtime/runtime.h"

int BOXCOLL(double x1, double y1, double w1, double h1, double x2, double y2, double w2,
            double h2) {
  const int64_t ax = INT(x1), ay = INT(y1), aw = INT(w1), ah = INT(h1);
  const int64_t bx = INT(x2), by = INT(y2), bw = INT(w2), bh = INT(h2);
  return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah ? 1 : 0;
}

std::string STR(double value) {
  if (value == 0) return "0";  // also for -0
  char buffer[400];
  // Fixed notation with the fewest digits that read back as the same number: "17", "29.4".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
  return std::string(buffer, result.ptr);
}
