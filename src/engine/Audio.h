#pragma once
// A sound player: one looping clip (music) or clips played once over what
// already plays (effects). Headless it only keeps a record of what it was
// asked to play; a backend that makes sound is told of each request through
// the sound output installed with SoundPlayer::SetOutput.
#include <string>
#include <vector>

#include "engine/Component.h"

class SoundPlayer;

// What a sound backend hears from every player.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  virtual void OnPlay(const SoundPlayer& player) = 0;
  virtual void OnPause(const SoundPlayer& player) = 0;
  virtual void OnPlayOneShot(const SoundPlayer& player, const std::string& clip) = 0;
  // The player is gone: forget it.
  virtual void OnRemoved(const SoundPlayer& player) = 0;
};

class SoundPlayer : public Component {
 public:
  PP_COMPONENT(SoundPlayer)
  SoundPlayer() = default;
  SoundPlayer(const SoundPlayer& other);
  ~SoundPlayer() override;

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

  // The backend every player reports to (nullptr: none, the default); a
  // looping player already playing is played in it at once. Returns the
  // previous one.
  static SoundOutput* SetOutput(SoundOutput* output);
  void onRemoved() override;

 private:
  bool playing_ = false;
  std::vector<std::string> played_;
};
