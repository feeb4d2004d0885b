#pragma once
// An authored curve: keys of (time, value) with in and out slopes, evaluated
// by cubic Hermite pieces between neighbouring keys. Before the first key the
// curve holds the first value, after the last the last value.
#include <vector>

struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key
};

class AnimationCurve {
 public:
  std::vector<CurveKey> keys;  // in rising time order

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<CurveKey> k) : keys(std::move(k)) {}
  // A straight line from (0, 0) to (1, 1).
  static AnimationCurve Linear() { return AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}}); }

  float Evaluate(float t) const;
};
