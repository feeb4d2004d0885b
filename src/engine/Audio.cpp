#include "engine/Audio.h"

void SoundPlayer::Play() {
  if (clip.empty()) return;
  playing_ = true;
  played_.push_back(clip);
}

void SoundPlayer::Pause() { playing_ = false; }

void SoundPlayer::PlayOneShot(const std::string& _clip) {
  if (_clip.empty()) return;
  played_.push_back(_clip);
}
