#include "engine/Audio.h"

namespace {
SoundOutput* g_output = nullptr;
// The record is for tests and the tool; a long session keeps only the latest.
constexpr size_t kPlayedKept = 256;

void Record(std::vector<std::string>& played, const std::string& clip) {
  if (played.size() >= kPlayedKept) played.erase(played.begin(), played.begin() + kPlayedKept / 2);
  played.push_back(clip);
}
}  // namespace

SoundOutput* SoundPlayer::SetOutput(SoundOutput* output) {
  SoundOutput* previous = g_output;
  g_output = output;
  return previous;
}

void SoundPlayer::Play() {
  if (clip.empty()) return;
  playing_ = true;
  Record(played_, clip);
  if (g_output) g_output->OnPlay(*this);
}

void SoundPlayer::Pause() {
  playing_ = false;
  if (g_output) g_output->OnPause(*this);
}

void SoundPlayer::PlayOneShot(const std::string& _clip) {
  if (_clip.empty()) return;
  Record(played_, _clip);
  if (g_output) g_output->OnPlayOneShot(*this, _clip);
}

void SoundPlayer::onRemoved() {
  if (g_output) {
    if (playing_) g_output->OnPause(*this);
    g_output->OnRemoved(*this);
  }
  playing_ = false;
}
