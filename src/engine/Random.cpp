#include "engine/Random.h"

#include <random>

namespace {
std::mt19937_64& Engine() {
  static std::mt19937_64 engine(0x5eed5eedULL);
  return engine;
}
}  // namespace

namespace Random {
void InitState(uint64_t seed) { Engine().seed(seed); }

int Range(int min, int max) {
  if (max <= min) return min;
  // Written out rather than std::uniform_int_distribution so that a seed plays
  // the same game with every standard library.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t v;
  do v = Engine()(); while (v >= limit);
  return static_cast<int>(min + static_cast<int64_t>(v % span));
}

float Value() {
  // 24 random bits mapped onto [0, 1] with both ends reachable.
  const uint32_t bits = static_cast<uint32_t>(Engine()() >> 40);
  return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Range(float min, float max) { return min + (max - min) * Value(); }
}  // namespace Random
