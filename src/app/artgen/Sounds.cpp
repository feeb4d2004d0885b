#include "app/artgen/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace art {
namespace {

constexpr double kTau = 6.283185307179586;

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

size_t Samples(double seconds) { return static_cast<size_t>(seconds * kSampleRate + 0.5); }

// A soft triangle: its first three odd harmonics, so it stays round and alias free.
double Tri(double phase) {
  return (std::sin(phase) - std::sin(3 * phase) / 9 + std::sin(5 * phase) / 25) * 0.81;
}

enum class Voice { Sine, Bell, Triangle, Buzz };

struct Note {
  double start, freq, length;  // seconds, Hz, seconds until the release starts
  double gain;
  Voice voice;
  double attack = 0.006, release = 0.12;
};

// A partial above the Nyquist frequency would fold back as a harsh tone: leave it out.
double Partial(double ratio, double freq, double phase) {
  return ratio * freq < 0.45 * kSampleRate ? std::sin(ratio * phase) : 0.0;
}

double VoiceSample(Voice v, double phase, double t, double freq) {
  switch (v) {
    case Voice::Sine:
      return std::sin(phase) + 0.12 * Partial(2, freq, phase);
    case Voice::Bell:
      // A bright partial that dies faster than the fundamental.
      return std::sin(phase) + 0.35 * Partial(2.76, freq, phase) * std::exp(-t * 18) +
             0.15 * Partial(4, freq, phase) * std::exp(-t * 10);
    case Voice::Triangle:
      return Tri(phase);
    case Voice::Buzz: {
      double s = 0;
      for (int k = 1; k <= 7; k += 2) s += Partial(k, freq, phase) / (k * k * 0.6 + 0.4);
      return s * 0.8;
    }
  }
  return 0;
}

// Adds the note into `out`; with `wrap` the samples past the end continue at
// the start, so a loop's tails ring into its beginning without a seam.
void Render(std::vector<float>& out, const Note& n, bool wrap, double decay = 0) {
  const size_t start = Samples(n.start);
  const size_t len = Samples(n.length + n.release);
  for (size_t i = 0; i < len; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    double env = std::min(1.0, t / n.attack);
    if (t > n.length) env *= std::max(0.0, 1.0 - (t - n.length) / n.release);
    if (decay > 0) env *= std::exp(-t / decay);
    const double s = VoiceSample(n.voice, kTau * n.freq * t, t, n.freq) * env * n.gain;
    size_t at = start + i;
    if (at >= out.size()) {
      if (!wrap) break;
      at %= out.size();
    }
    out[at] += static_cast<float>(s);
  }
}

void Normalise(std::vector<float>& s, double peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  if (m <= 0) return;
  for (float& v : s) v = static_cast<float>(v * peak / m);
}

// Short fades at both ends of an effect, so it never starts or stops on a click.
void Fade(std::vector<float>& s, double in, double out) {
  const size_t a = std::min(s.size(), Samples(in)), b = std::min(s.size(), Samples(out));
  for (size_t i = 0; i < a; ++i) s[i] *= static_cast<float>(i) / a;
  for (size_t i = 0; i < b; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / b;
}

std::vector<float> Click() {
  std::vector<float> s(Samples(0.010));
  uint32_t seed = 7;
  float lp = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    seed = seed * 1664525u + 1013904223u;
    const float noise = ((seed >> 9) / 4194304.0f) - 1.0f;
    lp += (noise - lp) * 0.35f;  // a soft, filtered tick
    s[i] = static_cast<float>((std::sin(kTau * 1900 * t) * 0.7 + lp * 0.5) * std::exp(-t / 0.0025));
  }
  Normalise(s, 0.45);
  Fade(s, 0.0005, 0.002);
  return s;
}

std::vector<float> Connect() {
  std::vector<float> s(Samples(0.34));
  Render(s, {0.0, Midi(84), 0.02, 1.0, Voice::Bell, 0.006, 0.2}, false, 0.12);   // C6
  Render(s, {0.07, Midi(91), 0.02, 1.0, Voice::Bell, 0.008, 0.2}, false, 0.12);  // G6
  Normalise(s, 0.6);
  Fade(s, 0.001, 0.02);
  return s;
}

std::vector<float> ConnectFail() {
  std::vector<float> s(Samples(0.15));
  Render(s, {0.0, 98, 0.1, 1.0, Voice::Buzz, 0.008, 0.05}, false, 0.09);
  Render(s, {0.0, 103.5, 0.1, 0.6, Voice::Buzz, 0.008, 0.05}, false, 0.09);  // a slight beat makes it a "no"
  // Muted: a gentle low-pass.
  float lp = 0;
  for (float& v : s) v = lp += (v - lp) * 0.25f;
  Normalise(s, 0.45);
  Fade(s, 0.002, 0.02);
  return s;
}

std::vector<float> Fairy() {
  std::vector<float> s(Samples(0.9));
  const int notes[] = {84, 88, 91, 96, 100, 103};  // C6 E6 G6 C7 E7 G7
  for (int i = 0; i < 6; ++i)
    Render(s, {i * 0.05, Midi(notes[i]), 0.02, 1.0 - i * 0.08, Voice::Bell, 0.006, 0.35}, false, 0.18);
  uint32_t seed = 99;
  for (int i = 0; i < 10; ++i) {  // shimmer
    seed = seed * 1664525u + 1013904223u;
    Render(s, {0.15 + (seed >> 16) % 500 / 1000.0, Midi(96 + (seed >> 8) % 12), 0.01, 0.25, Voice::Sine, 0.006, 0.1},
           false, 0.05);
  }
  Normalise(s, 0.5);
  Fade(s, 0.001, 0.05);
  return s;
}

std::vector<float> Win() {
  std::vector<float> s(Samples(1.5));
  const int notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
  for (int i = 0; i < 4; ++i) Render(s, {i * 0.1, Midi(notes[i]), 0.08, 1.0, Voice::Bell, 0.004, 0.3}, false, 0.3);
  for (int n : {72, 76, 79, 84, 88}) Render(s, {0.42, Midi(n), 0.5, 0.55, Voice::Triangle, 0.01, 0.5}, false, 0.6);
  Normalise(s, 0.65);
  Fade(s, 0.001, 0.08);
  return s;
}

std::vector<float> Fail() {
  std::vector<float> s(Samples(1.1));
  const int notes[] = {67, 63, 60};  // G4 Eb4 C4: down a minor triad
  for (int i = 0; i < 3; ++i)
    Render(s, {i * 0.22, Midi(notes[i]), i == 2 ? 0.4 : 0.16, 1.0, Voice::Triangle, 0.01, 0.25}, false, 0.5);
  Normalise(s, 0.55);
  Fade(s, 0.002, 0.08);
  return s;
}

// A calm loop: twelve bars at 90 beats a minute (32 s), C - Am - F - G twice
// and an Am - Em - F - G turn that leads back to the start; a pentatonic
// melody on a sine voice over soft triangle chords and a round bass.
std::vector<float> Music() {
  constexpr double beat = 60.0 / 90;
  constexpr int bars = 12;
  std::vector<float> s(Samples(bars * 4 * beat));
  struct M {
    double at, len;
    int note;
  };
  static const M melody[] = {
      {0, 1, 79},      {1, 1, 76},    {2, 1.5, 79},  {3.5, 0.5, 81},  {4, 2, 84},     {6, 1, 81},    {7, 1, 79},
      {8, 1, 81},      {9, 1, 79},    {10, 2, 76},   {12, 1.5, 74},   {13.5, 0.5, 76}, {14, 2, 74},  {16, 1, 76},
      {17, 1, 79},     {18, 1.5, 84}, {19.5, 0.5, 86}, {20, 2, 88},   {22, 1, 86},    {23, 1, 84},   {24, 1, 81},
      {25, 1, 84},     {26, 1, 81},   {27, 1, 79},   {28, 2, 74},     {30, 1, 76},    {31, 1, 74},   {32, 1.5, 81},
      {33.5, 0.5, 79}, {34, 1, 76},   {35, 1, 79},   {36, 2, 76},     {38, 1, 74},    {39, 1, 76},   {40, 1, 72},
      {41, 1, 74},     {42, 1, 76},   {43, 1, 79},   {44, 1.5, 81},   {45.5, 0.5, 79}, {46, 1, 76},  {47, 1, 74}};
  for (const M& m : melody)
    Render(s, {m.at * beat, Midi(m.note), m.len * beat * 0.85, 0.32, Voice::Sine, 0.02, 0.35}, true, 1.2);
  // C, Am, F, G, Em: chord tones around middle C and the bass an octave and more below.
  static const int chords[5][3] = {{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {59, 62, 67}, {59, 64, 67}};
  static const int bass[5] = {48, 45, 41, 43, 40};
  static const int progression[bars] = {0, 1, 2, 3, 0, 1, 2, 3, 1, 4, 2, 3};
  for (int bar = 0; bar < bars; ++bar) {
    const int c = progression[bar];
    for (int n : chords[c])
      Render(s, {bar * 4 * beat, Midi(n), 4 * beat - 0.2, 0.13, Voice::Triangle, 0.35, 0.6}, true);
    for (int half = 0; half < 2; ++half)
      Render(s, {(bar * 4 + half * 2) * beat, Midi(bass[c]), 1.6 * beat, 0.3, Voice::Sine, 0.02, 0.3}, true, 1.0);
    // A quiet broken chord on the off beats keeps it moving.
    for (int k = 0; k < 4; ++k)
      Render(s, {(bar * 4 + k + 0.5) * beat, Midi(chords[c][k % 3] + 12), 0.1, 0.09, Voice::Bell, 0.012, 0.25}, true, 0.3);
  }
  Normalise(s, 0.3);  // well under the effects
  return s;
}

}  // namespace

std::vector<SoundDef> AllSounds() {
  return {{"click", Click()},          {"connect", Connect()}, {"connect_fail", ConnectFail()},
          {"fairy", Fairy()},          {"win", Win()},         {"fail", Fail()},
          {"music", Music()}};
}

bool SaveWav(const std::vector<float>& samples, int rate, const std::string& path, std::string& error) {
  std::ofstream out(path, std::ios::binary);
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](uint16_t v) {
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
  };
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + data);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * 2));
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data);
  for (float v : samples) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))));
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace art
