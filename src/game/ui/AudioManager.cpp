#include "game/ui/AudioManager.h"

#include "engine/Audio.h"
#include "engine/Prefs.h"

void AudioManager::Initialize() {
  // Anything stored other than 1 reads as off.
  soundOn = Prefs::GetInt(KEY_SOUND, 1) == 1;
  musicOn = Prefs::GetInt(KEY_MUSIC, 1) == 1;
  if (musicOn && musicPlayer) musicPlayer->Play();
}

void AudioManager::PlaySoundEffect(const std::string& _clip) {
  if (soundOn && effectsPlayer) effectsPlayer->PlayOneShot(_clip);
}

void AudioManager::VisitRefs(RefVisitor& v) {
  v("musicPlayer", musicPlayer);
  v("effectsPlayer", effectsPlayer);
}
