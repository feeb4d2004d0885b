#pragma once
// The process-wide publish/subscribe bus: simple events named by `Events`,
// and typed events named by their record type. Handlers are operations bound
// to an owner; two handlers are equal when owner and operation are equal.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/TypeName.h"

enum class Events { Unknown = 0, UpdateInventory = 1, PauseTimer = 2, ContinueTimer = 3, UpdateFairy = 4 };
const char* EventName(Events e);

class Node;
struct SelectNodeEvent {
  Node* node = nullptr;
};

namespace detail {
// Identity of an operation: its class and the bytes of the member pointer.
template <class M>
std::string OperationKey(M op) {
  std::string key = typeid(M).name();
  key.append(reinterpret_cast<const char*>(&op), sizeof(M));
  return key;
}
template <class O>
std::weak_ptr<void> OwnerToken(O* owner) {
  if constexpr (std::is_base_of_v<Component, O>)
    return owner ? owner->LifeToken() : std::weak_ptr<void>();
  else
    return {};
}
}  // namespace detail

// A handler taking Args... (nothing for simple events, one record for typed).
template <class... Args>
class EventHandler {
 public:
  EventHandler() = default;
  template <class O>
  static EventHandler Bind(O* owner, void (O::*op)(Args...)) {
    EventHandler h;
    h.owner_ = owner;
    h.op_ = detail::OperationKey(op);
    h.ownerAlive_ = detail::OwnerToken(owner);
    h.ownerIsComponent_ = std::is_base_of_v<Component, O>;
    h.fn_ = [owner, op](Args... a) { (owner->*op)(a...); };
    return h;
  }
  bool IsEmpty() const { return !fn_; }
  bool operator==(const EventHandler& o) const { return owner_ == o.owner_ && op_ == o.op_ && IsEmpty() == o.IsEmpty(); }
  // A handler whose owner component's memory is gone is skipped rather than
  // called (it stays in its chain until disconnected).
  bool CanCall() const { return fn_ && (!ownerIsComponent_ || !ownerAlive_.expired()); }
  void operator()(Args... a) const { fn_(a...); }

 private:
  const void* owner_ = nullptr;
  std::string op_;
  std::weak_ptr<void> ownerAlive_;
  bool ownerIsComponent_ = false;
  std::function<void(Args...)> fn_;
};

using SimpleHandler = EventHandler<>;
template <class T>
using TypedHandler = EventHandler<T>;

template <class Handler>
using HandlerChain = std::vector<Handler>;

struct HolderSimple {
  static std::map<int, HandlerChain<SimpleHandler>>& s_eventMap();
};

template <class T>
struct Holder {
  static std::map<std::type_index, HandlerChain<TypedHandler<T>>>& s_eventMap() {
    static std::map<std::type_index, HandlerChain<TypedHandler<T>>> map;
    return map;
  }
};

namespace detail {
template <class Chain, class Handler>
void RemoveLast(Chain& chain, const Handler& h) {
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (*it == h) {
      chain.erase(std::next(it).base());
      return;
    }
}
}  // namespace detail

class EventManager {
 public:
  static void Connect(Events e, const SimpleHandler& h);
  static void Disconnect(Events e, const SimpleHandler& h);
  static void SendSimpleEvent(Events e);

  template <class T>
  static void Connect(const TypedHandler<T>& h) {
    auto& map = Holder<T>::s_eventMap();
    auto it = map.find(typeid(T));
    if (it == map.end())
      map.emplace(typeid(T), h.IsEmpty() ? HandlerChain<TypedHandler<T>>{} : HandlerChain<TypedHandler<T>>{h});
    else if (!h.IsEmpty())
      it->second.push_back(h);
  }

  template <class T>
  static void Disconnect(const TypedHandler<T>& h) {
    auto& map = Holder<T>::s_eventMap();
    auto it = map.find(typeid(T));
    if (it == map.end()) {
      Log::Warning("Fail to Disconnect handler! Can't find event handler for type " + ShortTypeName<T>());
      return;
    }
    detail::RemoveLast(it->second, h);
    if (it->second.empty()) map.erase(it);
  }

  template <class T>
  static void SendEvent(const T& record) {
    auto& map = Holder<T>::s_eventMap();
    auto it = map.find(typeid(T));
    if (it == map.end()) return;
    if (it->second.empty()) {
      Log::Warning("Event handler of " + ShortTypeName<T>() + " was destroyed without removing from EventManager!");
      return;
    }
    const auto chain = it->second;  // handlers may connect or disconnect while it runs
    for (const auto& h : chain)
      if (h.CanCall()) h(record);
  }
};
