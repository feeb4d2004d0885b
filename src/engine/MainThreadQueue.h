#pragma once
// Work raised on another thread (the ad SDKs report on theirs) is posted here
// and runs on the game thread inside the next Scene::Tick.
#include <functional>

namespace MainThreadQueue {
void Post(std::function<void()> work);
// Runs everything posted so far; called by Scene::Tick.
void Drain();
}  // namespace MainThreadQueue
