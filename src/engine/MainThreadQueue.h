#pragma once
// Work raised on another thread (the ad SDKs report on theirs) is posted here
// and runs on the game thread inside the next Scene::Tick.
#include <functional>
#include <memory>
#include <type_traits>

namespace MainThreadQueue {
void Post(std::function<void()> work);
// Called (on the posting thread) after each Post, so a sleeping frame loop
// wakes to run it; must be safe on any thread.
void SetWakeHook(void (*wake)());
// Whether anything is waiting to run.
bool Pending();
// Runs everything posted so far; called by Scene::Tick.
void Drain();

// A handler for reports raised on any thread: each call posts `handler`
// with its arguments, and it runs on the main thread only if `life` (its
// owner's life token) has not expired by then.
template <class... Args>
std::function<void(Args...)> Relay(std::weak_ptr<void> life,
                                   std::type_identity_t<std::function<void(Args...)>> handler) {
  return [life = std::move(life), handler = std::move(handler)](Args... args) {
    Post([life, handler, args...] {
      if (!life.expired()) handler(args...);
    });
  };
}
}  // namespace MainThreadQueue
