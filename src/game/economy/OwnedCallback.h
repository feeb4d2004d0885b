#pragma once
// A callback bound to a component's operation that does nothing once the
// component is gone (a video or a popup may answer after its row was destroyed).
#include <functional>

#include "game/flow/EventManager.h"

template <class O, class... Args>
std::function<void(Args...)> OwnedCallback(O* owner, void (O::*op)(Args...)) {
  return [h = EventHandler<Args...>::Bind(owner, op)](Args... a) {
    if (h.CanCall()) h(a...);
  };
}
