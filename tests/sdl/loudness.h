// Loudness as a listener hears it, the way broadcast meters measure it (LUFS): both channels
// K-weighted (a high shelf for the head, a high-pass), mean square over 400-ms windows a tenth
// of a second apart. bench/loudness.py measures the same way in numpy.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace loudness {

constexpr double kRate = 44100;

struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double operator()(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// The two stages from their analogue design, so that 44100 Hz gets the meters' curve.
inline std::vector<Biquad> KWeighting() {
  const double pi = 3.14159265358979323846;
  double k = std::tan(pi * 1681.974450955533 / kRate);
  const double q = 0.7071752369554196;
  const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1.0 + k / q + k * k;
  Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
               (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
               (1.0 - k / q + k * k) / a0};
  k = std::tan(pi * 38.13547087602444 / kRate);
  const double qh = 0.5003270373238773;
  a0 = 1.0 + k / qh + k * k;
  Biquad highpass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / qh + k * k) / a0};
  return {shelf, highpass};
}

inline double Lufs(double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare + 1e-20); }

// Loudness of every 400-ms window of interleaved stereo, one window every 100 ms.
inline std::vector<double> Momentary(const std::vector<int16_t>& out) {
  const size_t frames = out.size() / 2;
  std::vector<double> power(frames, 0.0);
  for (int c = 0; c < 2; ++c) {
    std::vector<Biquad> filters = KWeighting();
    for (size_t i = 0; i < frames; ++i) {
      double v = out[2 * i + size_t(c)] / 32768.0;
      for (Biquad& f : filters) v = f(v);
      power[i] += v * v;
    }
  }
  const size_t size = size_t(0.4 * kRate), hop = size_t(0.1 * kRate);
  std::vector<double> windows;
  double sum = 0;
  for (size_t i = 0; i < size && i < frames; ++i) sum += power[i];
  for (size_t at = 0; at + size <= frames; at += hop) {
    windows.push_back(Lufs(sum / double(size)));
    for (size_t i = at; i < at + hop && i + size < frames; ++i) sum += power[i + size] - power[i];
  }
  return windows;
}

// The loudness of the whole: windows under -70 LUFS are silence, and windows more than 10 LU
// under the mean of the rest do not count.
inline double Integrated(const std::vector<double>& windows) {
  auto mean = [&](double floor) {
    double sum = 0;
    long n = 0;
    for (double w : windows) {
      if (w > floor) sum += std::pow(10.0, (w + 0.691) / 10.0), ++n;
    }
    return n ? Lufs(sum / double(n)) : -200.0;
  };
  return mean(std::max(-70.0, mean(-70.0) - 10.0));
}

}  // namespace loudness
