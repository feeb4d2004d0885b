#include "engine/Audio.h"

#include <algorithm>

namespace {
SoundOutput* g_output = nullptr;
// The looping players now playing, told to an output installed later.
std::vector<SoundPlayer*> g_looping;

void Forget(SoundPlayer* p) { std::erase(g_looping, p); }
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
  // Music that began before there was an output goes on in it.
  if (output)
    for (SoundPlayer* p : std::vector<SoundPlayer*>(g_looping))
      if (p->playing_ && p->loop) output->OnPlay(*p);
  return previous;
}

SoundPlayer::SoundPlayer(const SoundPlayer& other)
    : Component(other), clip(other.clip), loop(other.loop), playing_(other.playing_), played_(other.played_) {
  if (playing_ && loop) g_looping.push_back(this);
}

SoundPlayer::~SoundPlayer() { Forget(this); }

void SoundPlayer::Play() {
  if (clip.empty()) return;
  playing_ = true;
  Record(played_, clip);
  if (loop && std::find(g_looping.begin(), g_looping.end(), this) == g_looping.end()) g_looping.push_back(this);
  if (g_output) g_output->OnPlay(*this);
}

void SoundPlayer::Pause() {
  playing_ = false;
  Forget(this);
  if (g_output) g_output->OnPause(*this);
}

void SoundPlayer::PlayOneShot(const std::string& _clip) {
  if (_clip.empty()) return;
  Record(played_, _clip);
  if (g_output) g_output->OnPlayOneShot(*this, _clip);
}

void SoundPlayer::onRemoved() {
  Forget(this);
  if (g_output) {
    if (playing_) g_output->OnPause(*this);
    g_output->OnRemoved(*this);
  }
  playing_ = false;
}
