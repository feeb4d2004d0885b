#pragma once
// The SDL2_mixer functions the game's sound uses, as one table. On the
// desktop the library (with the decoders and sound servers it pulls in) is
// loaded when audio opens, after the first frame, so none of it loads before
// the window shows; the browser build links it in and fills the table
// directly.
#include <SDL_mixer.h>

#include <string>

namespace sdl {

struct MixerApi {
  decltype(&Mix_OpenAudio) OpenAudio;
  decltype(&Mix_CloseAudio) CloseAudio;
  decltype(&Mix_AllocateChannels) AllocateChannels;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
  decltype(&Mix_FreeChunk) FreeChunk;
  decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
  decltype(&Mix_HaltChannel) HaltChannel;
  decltype(&Mix_Pause) Pause;
  decltype(&Mix_Resume) Resume;
  decltype(&Mix_LoadMUSType_RW) LoadMUSType_RW;
  decltype(&Mix_FreeMusic) FreeMusic;
  decltype(&Mix_PlayMusic) PlayMusic;
  decltype(&Mix_HaltMusic) HaltMusic;
  decltype(&Mix_PauseMusic) PauseMusic;
  decltype(&Mix_ResumeMusic) ResumeMusic;
  decltype(&Mix_PausedMusic) PausedMusic;
  decltype(&Mix_PlayingMusic) PlayingMusic;
};

// The mixer, loaded at the first call and kept for the life of the process;
// nullptr, with why, when the library or one of its functions is missing.
const MixerApi* LoadMixer(std::string& why);
// The mixer if it was loaded already, else nullptr (never loads it).
const MixerApi* LoadedMixer();

}  // namespace sdl
