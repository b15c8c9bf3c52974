// Arithmetic for the picture makers, built from +, -, x, / and sqrt only
// (all exactly rounded in IEEE double), so that every host makes the same
// bytes: no library trigonometry, whose last bits differ between hosts.
#pragma once

#include <cmath>
#include <cstdint>

namespace tools {

inline double clamp01(double v) {
  return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}
inline double mix(double a, double b, double t) {
  return a + (b - a) * t;
}
inline double smoothstep(double edge0, double edge1, double v) {
  const double t = clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3.0 - 2.0 * t);
}
inline double fraction(double v) {
  return v - std::floor(v);
}

// Angle of (x, y) in turns, 0 to 1 (0 along +x, growing towards +y).
// A minimax polynomial for atan on [-1, 1]; error below 2e-6 turns.
inline double angle_turns(double x, double y) {
  const double ax = std::fabs(x);
  const double ay = std::fabs(y);
  if (ax == 0.0 && ay == 0.0) return 0.0;
  const bool steep = ay > ax;
  const double z = steep ? ax / ay : ay / ax;
  const double z2 = z * z;
  double a =
      z * (0.9998660 + z2 * (-0.3302995 + z2 * (0.1801410 + z2 * (-0.0851330 + z2 * 0.0208351))));
  constexpr double kHalfPi = 1.57079632679489662;
  constexpr double kPi = 3.14159265358979324;
  if (steep) a = kHalfPi - a;
  if (x < 0.0) a = kPi - a;
  if (y < 0.0) a = -a;
  const double turns = a / (2.0 * kPi);
  return turns < 0.0 ? turns + 1.0 : turns;
}

// A smooth periodic bump of period 1: 1 at whole numbers, 0 halfway.
inline double wave(double v) {
  const double t = 1.0 - std::fabs(2.0 * fraction(v) - 1.0);  // 0 at 0, 1 at 0.5
  return 1.0 - smoothstep(0.0, 1.0, t);
}

// Integer hash of a lattice point, 0 to 1.
inline double hash01(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B9u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
  h = (h ^ (h >> 13)) * 0xC2B2AE35u;
  h ^= static_cast<uint32_t>(y) * 0x27D4EB2Fu;
  h = (h ^ (h >> 15)) * 0x165667B1u;
  h ^= h >> 16;
  return static_cast<double>(h & 0xFFFFFFu) / 16777216.0;
}

// Smoothly interpolated value noise, 0 to 1, features about 1 unit apart.
inline double value_noise(double x, double y, uint32_t seed) {
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const int32_t ix = static_cast<int32_t>(fx);
  const int32_t iy = static_cast<int32_t>(fy);
  const double tx = smoothstep(0.0, 1.0, x - fx);
  const double ty = smoothstep(0.0, 1.0, y - fy);
  const double top = mix(hash01(ix, iy, seed), hash01(ix + 1, iy, seed), tx);
  const double bottom = mix(hash01(ix, iy + 1, seed), hash01(ix + 1, iy + 1, seed), tx);
  return mix(top, bottom, ty);
}

// Four octaves of value noise, 0 to 1.
inline double fractal_noise(double x, double y, uint32_t seed) {
  double sum = 0.0;
  double weight = 0.5;
  double scale = 1.0;
  for (int octave = 0; octave < 4; ++octave) {
    sum += weight * value_noise(x * scale, y * scale, seed + static_cast<uint32_t>(octave));
    weight *= 0.5;
    scale *= 2.0;
  }
  return sum / 0.9375;
}

// Ordered 4x4 dither threshold, in (0, 1).
inline double dither4(int x, int y) {
  static constexpr int kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (kBayer[y & 3][x & 3] + 0.5) / 16.0;
}

// A level 0 to 1 turned into one of `steps` indices, dithered between
// neighbours.
inline int dithered_step(double level, int steps, int x, int y) {
  const double scaled = clamp01(level) * (steps - 1);
  int step = static_cast<int>(scaled);
  if (scaled - step > dither4(x, y)) ++step;
  return step > steps - 1 ? steps - 1 : step;
}

}  // namespace tools
