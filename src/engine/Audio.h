#pragma once
// A sound player: one looping clip (music) or clips played once over what
// already plays (effects). Headless it only keeps a record of what it was
// asked to play; a backend that makes sound reads the same record.
#include <string>
#include <vector>

#include "engine/Component.h"

class SoundPlayer : public Component {
 public:
  PP_COMPONENT(SoundPlayer)

  std::string clip;  // the clip Play starts; empty plays nothing
  bool loop = false;

  bool IsPlaying() const { return playing_; }
  void Play();
  void Pause();
  // Plays a clip once, over anything already playing.
  void PlayOneShot(const std::string& _clip);

  // Every clip started, in order: Play adds `clip`, PlayOneShot its clip.
  const std::vector<std::string>& Played() const { return played_; }
  void ClearPlayed() { played_.clear(); }

 private:
  bool playing_ = false;
  std::vector<std::string> played_;
};
