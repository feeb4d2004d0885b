/*
 * Plays one-shot clips from a cache of decoded chunks and one looping clip as streamed music. The
 * constructor registers the object as the sound output even when no device opens, so the playing
 * and pausing calls test open_ before touching the mixer. The music reads from musicBytes_ while
 * it exists, so it must be freed before that buffer changes. musicPlayer_ remembers which player
 * started the loop, and decides who may pause it and whether it resumes after the background.
 */
#include "engine/sdl/SdlAudio.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"
#include "engine/OutsideFile.h"
#include "engine/sdl/SdlError.h"
#include "engine/sdl/SdlMixer.h"

namespace sdl {

namespace {
// Opening audio where there is no sound server and no sound card makes the
// system's sound library print pages of errors; look first.
bool AudioDeviceLikely(std::string& why) {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  if (driver && *driver) return true;
  if (std::getenv("PULSE_SERVER")) return true;
  std::error_code ec;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::filesystem::path dir(runtime);
    if (std::filesystem::exists(dir / "pulse" / "native", ec) || std::filesystem::exists(dir / "pipewire-0", ec))
      return true;
  }
  // A missing /dev/snd sets ec and gives an empty loop. Only PCM nodes count, such as pcmC0D0p; a
  // lone controlC0 does not.
  for (const auto& e : std::filesystem::directory_iterator("/dev/snd", ec))
    if (e.path().filename().string().rfind("pcm", 0) == 0) return true;
  why = "no sound server and no sound card";
  return false;
}
}  // namespace

// Each step runs only if the one before it succeeded, and any failure leaves open_ false. The
// buffer of 1024 sample frames at 44100 Hz adds about 23 ms before a sound is heard.
SdlAudio::SdlAudio(AssetPaths paths) : paths_(std::move(paths)) {
  std::string why;
  if (!AudioDeviceLikely(why)) {
    Log::Info("No audio device (" + why + "): the game runs silent");
  } else if (mix_ = LoadMixer(why); !mix_) {
    Log::Info("No sound (" + why + "): the game runs silent");
  } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info(std::string("No audio device (") + SdlError() + "): the game runs silent");
  } else if (mix_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Info(std::string("No audio device (") + SdlError() + "): the game runs silent");
    // Balanced here because the destructor returns early when open_ is false.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    open_ = true;
    mix_->AllocateChannels(16);
  }
  previous_ = SoundPlayer::SetOutput(this);
}

SdlAudio::~SdlAudio() {
  // Comes before the open_ test, since a silent object was registered too.
  SoundPlayer::SetOutput(previous_);
  if (!open_) return;
  mix_->HaltChannel(-1);
  mix_->HaltMusic();
  // Clips that failed to load are cached as null and skipped.
  for (auto& [name, chunk] : chunks_)
    if (chunk) mix_->FreeChunk(chunk);
  if (music_) mix_->FreeMusic(music_);
  mix_->CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::SetAppPaused(bool paused) {
  if (!open_) return;
  if (paused) {
    mix_->Pause(-1);
    mix_->PauseMusic();
  } else {
    mix_->Resume(-1);
    // Music the game had paused itself before going to the background stays paused.
    if (musicPlayer_ && musicPlayer_->IsPlaying()) mix_->ResumeMusic();
  }
}

Mix_Chunk* SdlAudio::Chunk(const std::string& clip) {
  if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
  const auto file = paths_.Sound(clip);
  Mix_Chunk* chunk = nullptr;
  std::string bytes, fault = "not a sound name";
  if (!file.empty() && ReadOutsideFile(file.string(), bytes, fault, kMaxSoundFileBytes)) {
    // Decoded from the bytes read: the file is read once, to its bounded end.
    chunk = mix_->LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) fault = SdlError();
  }
  if (!chunk)
    ReportAssetOnce(file.empty() ? clip : file.string(), "cannot load the sound (" + fault + "); it is not heard");
  // Failures are stored too, so a missing clip is read from disk once, not at every play.
  chunks_[clip] = chunk;
  return chunk;
}

void SdlAudio::PlayChunk(const std::string& clip) {
  if (!open_) return;
  // Takes the first free channel, without repeats or time limit; when all 16 are busy the clip is
  // dropped.
  if (Mix_Chunk* chunk = Chunk(clip)) mix_->PlayChannelTimed(-1, chunk, 0, -1);
}

void SdlAudio::OnPlay(const SoundPlayer& player) {
  if (!player.loop) {
    PlayChunk(player.clip);
    return;
  }
  musicPlayer_ = &player;
  if (!open_) return;
  // The same clip again keeps its loaded music: paused music continues where it stopped, and since
  // PlayingMusic also counts paused music, only halted music starts from the beginning.
  if (music_ && musicClip_ == player.clip) {
    if (mix_->PausedMusic()) mix_->ResumeMusic();
    if (!mix_->PlayingMusic()) mix_->PlayMusic(music_, -1);
    return;
  }
  if (music_) {
    mix_->HaltMusic();
    mix_->FreeMusic(music_);
    music_ = nullptr;
  }
  // Set even if loading then fails; the reuse test above also needs music_, so the next OnPlay
  // tries the file again.
  musicClip_ = player.clip;
  const auto file = paths_.Sound(player.clip);
  std::string fault = "not a sound name";
  musicBytes_.clear();
  if (!file.empty() && ReadOutsideFile(file.string(), musicBytes_, fault, kMaxSoundFileBytes)) {
    // The music streams from the bytes read, which it keeps while it plays;
    // its kind is its name's (the browser's music is Ogg Vorbis), never sniffed.
    const Mix_MusicType type = file.extension() == ".ogg" ? MUS_OGG : MUS_WAV;
    music_ = mix_->LoadMUSType_RW(SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size())),
                                type, 1);
    if (!music_) fault = SdlError();
  }
  if (!music_) {
    ReportAssetOnce(file.empty() ? player.clip : file.string(),
                    "cannot load the music (" + fault + "); it is not heard");
    return;
  }
  mix_->PlayMusic(music_, -1);
}

void SdlAudio::OnPause(const SoundPlayer& player) {
  // A player whose loop was replaced by another's cannot pause the new music.
  if (&player != musicPlayer_ || !open_) return;
  if (mix_->PlayingMusic()) mix_->PauseMusic();
}

void SdlAudio::OnPlayOneShot(const SoundPlayer&, const std::string& clip) { PlayChunk(clip); }

void SdlAudio::OnRemoved(const SoundPlayer& player) {
  // SetAppPaused calls through this pointer, so it must not outlive the player.
  if (&player == musicPlayer_) musicPlayer_ = nullptr;
}

}  // namespace sdl
