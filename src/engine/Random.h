#pragma once
// One shared, seedable generator for the whole game. Integer ranges exclude
// the upper bound; float ranges include both bounds.
#include <cstdint>

namespace Random {
void InitState(uint64_t seed);
// min <= result < max; returns min when max <= min.
int Range(int min, int max);
// min <= result <= max.
float Range(float min, float max);
// 0 <= result <= 1.
float Value();
}  // namespace Random
