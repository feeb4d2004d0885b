/*
 * Fills one table of mixer function pointers and hands out its address. LoadMixer runs Fill on its
 * first call and keeps the outcome in the statics below, which LoadedMixer only reads. Fill takes
 * the addresses of linked functions under Emscripten; elsewhere it opens a shared library and
 * looks each function up by name.
 */
#include "engine/sdl/SdlMixer.h"

#include <SDL.h>

#include "engine/sdl/SdlError.h"

namespace sdl {

namespace {
bool loaded = false;
// Apart from loaded, so a failed load is not tried again: later calls get the same failure text.
bool tried = false;
std::string failure;
MixerApi api{};

#ifdef __EMSCRIPTEN__
bool Fill(std::string&) {
  // Filled by position, so the order must match MixerApi's members. Swapping Mix_Pause and
  // Mix_Resume would still compile, as their types are the same.
  api = MixerApi{&Mix_OpenAudio,   &Mix_CloseAudio,      &Mix_AllocateChannels, &Mix_LoadWAV_RW, &Mix_FreeChunk,
                 &Mix_PlayChannelTimed, &Mix_HaltChannel, &Mix_Pause,          &Mix_Resume,     &Mix_LoadMUSType_RW,
                 &Mix_FreeMusic,   &Mix_PlayMusic,       &Mix_HaltMusic,        &Mix_PauseMusic, &Mix_ResumeMusic,
                 &Mix_PausedMusic, &Mix_PlayingMusic};
  return true;
}
#else
// F comes from the slot, so the cast fits the table's member; nothing checks that name belongs to
// that slot.
template <typename F>
bool Bind(void* library, const char* name, F& slot, std::string& why) {
  slot = reinterpret_cast<F>(SDL_LoadFunction(library, name));
  if (!slot) why = std::string("the sound library has no ") + name;
  return slot != nullptr;
}

bool Fill(std::string& why) {
  // The library's own name first (what the package installs), then the
  // development links.
  void* library = nullptr;
  for (const char* name : {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer-2.0.so", "libSDL2_mixer.so"})
    if ((library = SDL_LoadObject(name))) break;
  if (!library) {
    why = std::string("cannot load the sound library: ") + SdlError();
    return false;
  }
  // Filled aside, so api stays untouched unless every lookup succeeds. The && chain stops at the
  // first missing function, the one why names.
  MixerApi table{};
  const bool all = Bind(library, "Mix_OpenAudio", table.OpenAudio, why) &&
                   Bind(library, "Mix_CloseAudio", table.CloseAudio, why) &&
                   Bind(library, "Mix_AllocateChannels", table.AllocateChannels, why) &&
                   Bind(library, "Mix_LoadWAV_RW", table.LoadWAV_RW, why) &&
                   Bind(library, "Mix_FreeChunk", table.FreeChunk, why) &&
                   Bind(library, "Mix_PlayChannelTimed", table.PlayChannelTimed, why) &&
                   Bind(library, "Mix_HaltChannel", table.HaltChannel, why) &&
                   Bind(library, "Mix_Pause", table.Pause, why) && Bind(library, "Mix_Resume", table.Resume, why) &&
                   Bind(library, "Mix_LoadMUSType_RW", table.LoadMUSType_RW, why) &&
                   Bind(library, "Mix_FreeMusic", table.FreeMusic, why) &&
                   Bind(library, "Mix_PlayMusic", table.PlayMusic, why) &&
                   Bind(library, "Mix_HaltMusic", table.HaltMusic, why) &&
                   Bind(library, "Mix_PauseMusic", table.PauseMusic, why) &&
                   Bind(library, "Mix_ResumeMusic", table.ResumeMusic, why) &&
                   Bind(library, "Mix_PausedMusic", table.PausedMusic, why) &&
                   Bind(library, "Mix_PlayingMusic", table.PlayingMusic, why);
  if (!all) {
    // Pointers already bound die with the library; table is dropped with them.
    SDL_UnloadObject(library);
    return false;
  }
  // Kept loaded: the mixer's decoders may still hold threads and handlers.
  api = table;
  return true;
}
#endif
}  // namespace

const MixerApi* LoadMixer(std::string& why) {
  if (!tried) {
    tried = true;
    loaded = Fill(failure);
  }
  // On success the caller's why is left as it was.
  if (!loaded) why = failure;
  return loaded ? &api : nullptr;
}

// Tests loaded, not tried, so a failed load gives nullptr too.
const MixerApi* LoadedMixer() { return loaded ? &api : nullptr; }

}  // namespace sdl
