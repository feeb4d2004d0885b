#pragma once
// Sound through SDL2_mixer (loaded when the sound opens, see SdlMixer.h): the
// looping player is the music, every other clip plays once on a free channel
// over what already plays. Without an audio device or the library the game
// runs silent (one info line).
#include <SDL_mixer.h>

#include <string>
#include <unordered_map>

#include "engine/Audio.h"
#include "engine/sdl/SdlAssets.h"

namespace sdl {

struct MixerApi;

class SdlAudio : public SoundOutput {
 public:
  explicit SdlAudio(AssetPaths paths);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool Open() const { return open_; }
  // Everything falls quiet while the game is in the background.
  void SetAppPaused(bool paused);

  void OnPlay(const SoundPlayer& player) override;
  void OnPause(const SoundPlayer& player) override;
  void OnPlayOneShot(const SoundPlayer& player, const std::string& clip) override;
  void OnRemoved(const SoundPlayer& player) override;

 private:
  Mix_Chunk* Chunk(const std::string& clip);
  void PlayChunk(const std::string& clip);

  AssetPaths paths_;
  const MixerApi* mix_ = nullptr;
  bool open_ = false;
  SoundOutput* previous_ = nullptr;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  Mix_Music* music_ = nullptr;
  std::string musicBytes_;  // what music_ streams from
  std::string musicClip_;
  const SoundPlayer* musicPlayer_ = nullptr;
};

}  // namespace sdl
