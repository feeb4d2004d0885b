/*
 * Keeps the sound and music switches, stores each change, and plays clips through two players,
 * either of which may be absent. A switch button asks the manager for its state to choose a
 * picture and flips the switch through the manager when pressed.
 */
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
  // The new setting is already stored here, so the switch works even without a player.
  if (!musicPlayer) return;
  if (musicOn)
    musicPlayer->Play();
  else
    musicPlayer->Pause();
}

// The clip is set even while music is off, so switching it on later plays the latest choice.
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

void AudioSwitchButton::LoadSeeting() {
  if (AudioManager* audio = AudioManager::Instance(); audio && imgSetting)
    imgSetting->sprite = IsOn(*audio) ? spriteOn : spriteOff;
}

void AudioSwitchButton::OnClick() {
  AudioManager* audio = AudioManager::Instance();
  if (!audio) return;
  Flip(*audio);
  // Runs after the flip so that the picture shows the new state.
  LoadSeeting();
  audio->PlayClickSound();
}

void AudioSwitchButton::VisitRefs(RefVisitor& v) { v("imgSetting", imgSetting); }
