#pragma once
// Arithmetic on values that may come from outside (stored counts, scores,
// clocks): sums stop at the int limits and conversions from floating point
// clamp instead of being undefined.
#include <cmath>
#include <limits>

inline int SaturatingAdd(int a, int b) {
  int sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
  return sum;
}

// v truncated towards zero as an int, clamped to the int range; NaN is 0.
inline int ClampedInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}
