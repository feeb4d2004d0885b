#include "game/ui/AudioManager.h"

#include "engine/Audio.h"
#include "engine/Prefs.h"
#include "engine/Visuals.h"

void AudioManager::Initialize() {
  // Anything stored other than 1 reads as off.
  soundOn = Prefs::GetInt(KEY_SOUND, 1) == 1;
  musicOn = Prefs::GetInt(KEY_MUSIC, 1) == 1;
  if (musicOn && musicPlayer) musicPlayer->Play();
}

void AudioManager::ChangeSoundSetting() {
  soundOn = !soundOn;
  Prefs::SetInt(KEY_SOUND, soundOn ? 1 : 0);
  Prefs::Flush();
}

void AudioManager::ChangeMusicSetting() {
  musicOn = !musicOn;
  Prefs::SetInt(KEY_MUSIC, musicOn ? 1 : 0);
  Prefs::Flush();
  if (!musicPlayer) return;
  if (musicOn)
    musicPlayer->Play();
  else
    musicPlayer->Pause();
}

void AudioManager::PlayBackgroundMusic(const std::string& _clip) {
  if (!musicPlayer) return;
  musicPlayer->clip = _clip;
  if (musicOn) musicPlayer->Play();
}

void AudioManager::PlaySoundEffect(const std::string& _clip) {
  if (soundOn && effectsPlayer) effectsPlayer->PlayOneShot(_clip);
}

void AudioManager::VisitRefs(RefVisitor& v) {
  v("musicPlayer", musicPlayer);
  v("effectsPlayer", effectsPlayer);
}

namespace {
void ShowSwitch(Image* img, bool on, const std::string& spriteOn, const std::string& spriteOff) {
  if (img) img->sprite = on ? spriteOn : spriteOff;
}
}  // namespace

void SoundButton::LoadSeeting() {
  if (AudioManager* audio = AudioManager::Instance()) ShowSwitch(imgSetting, audio->IsSoundOn(), spriteOn, spriteOff);
}

// The click comes after the switch: turning effects off is silent.
void SoundButton::OnClick() {
  AudioManager* audio = AudioManager::Instance();
  if (!audio) return;
  audio->ChangeSoundSetting();
  LoadSeeting();
  audio->PlayClickSound();
}

void SoundButton::VisitRefs(RefVisitor& v) { v("imgSetting", imgSetting); }

void MusicButton::LoadSeeting() {
  if (AudioManager* audio = AudioManager::Instance()) ShowSwitch(imgSetting, audio->IsMusicOn(), spriteOn, spriteOff);
}

void MusicButton::OnClick() {
  AudioManager* audio = AudioManager::Instance();
  if (!audio) return;
  audio->ChangeMusicSetting();
  LoadSeeting();
  audio->PlayClickSound();
}

void MusicButton::VisitRefs(RefVisitor& v) { v("imgSetting", imgSetting); }
