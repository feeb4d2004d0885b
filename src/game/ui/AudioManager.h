#pragma once
// Music and sound effects, each with an on/off switch kept in the preference
// store.
#include <string>

#include "game/flow/Singleton.h"

class SoundPlayer;

class AudioManager : public Singleton<AudioManager> {
 public:
  PP_COMPONENT(AudioManager)

  static constexpr const char* KEY_SOUND = "sountsetting";
  static constexpr const char* KEY_MUSIC = "musicsetting";

  SoundPlayer* musicPlayer = nullptr;
  SoundPlayer* effectsPlayer = nullptr;
  std::string clickButton;
  std::string soundConnectFail;
  std::string soundConnectCorrect;
  std::string soundCreateFairy;
  std::string soundWin;
  std::string soundFail;
  bool soundOn = true;
  bool musicOn = true;

  bool IsSoundOn() const { return soundOn; }
  bool IsMusicOn() const { return musicOn; }

  // Reads the switches and starts the music when it is on.
  void Initialize();
  // The switches: flipped, stored and forced to disk at once.
  void ChangeSoundSetting();
  void ChangeMusicSetting();
  void PlayBackgroundMusic(const std::string& _clip);
  // Plays the clip once over what already plays, when effects are on.
  void PlaySoundEffect(const std::string& _clip);
  void PlayClickSound() { PlaySoundEffect(clickButton); }
  void PlaySoundConnectFail() { PlaySoundEffect(soundConnectFail); }
  void PlaySoundConnectCorrect() { PlaySoundEffect(soundConnectCorrect); }
  void PlaySoundEffectCreateFairy() { PlaySoundEffect(soundCreateFairy); }
  void PlaySoundWin() { PlaySoundEffect(soundWin); }
  void PlaySoundFail() { PlaySoundEffect(soundFail); }

  void onStart() override { Initialize(); }
  void VisitRefs(RefVisitor& v) override;
};

class Image;

// The switch buttons mirror the audio manager whenever they are shown; a
// press flips their switch, then clicks (so turning effects off is silent).
class AudioSwitchButton : public Component {
 public:
  Image* imgSetting = nullptr;
  std::string spriteOn;
  std::string spriteOff;

  void LoadSeeting();
  void OnClick();
  void onStart() override { LoadSeeting(); }
  void onShown() override { LoadSeeting(); }
  void VisitRefs(RefVisitor& v) override;

 protected:
  virtual bool IsOn(const AudioManager& audio) const = 0;
  virtual void Flip(AudioManager& audio) const = 0;
};

class SoundButton : public AudioSwitchButton {
 public:
  PP_COMPONENT(SoundButton)

 protected:
  bool IsOn(const AudioManager& audio) const override { return audio.IsSoundOn(); }
  void Flip(AudioManager& audio) const override { audio.ChangeSoundSetting(); }
};

class MusicButton : public AudioSwitchButton {
 public:
  PP_COMPONENT(MusicButton)

 protected:
  bool IsOn(const AudioManager& audio) const override { return audio.IsMusicOn(); }
  void Flip(AudioManager& audio) const override { audio.ChangeMusicSetting(); }
};
