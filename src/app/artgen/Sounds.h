#pragma once
// The game's synthesised sound effects and its music loop.
#include <string>
#include <vector>

namespace art {

constexpr int kSampleRate = 22050;

struct SoundDef {
  std::string name;
  std::vector<float> samples;  // mono, -1..1
};

std::vector<SoundDef> AllSounds();

// 16-bit PCM mono WAV; false with `error` set on failure.
bool SaveWav(const std::vector<float>& samples, int rate, const std::string& path, std::string& error);

}  // namespace art
