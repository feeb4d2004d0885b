/*
 * Keeps the chains of simple-event handlers in one shared map keyed by the event's integer value;
 * connecting appends to a chain, and sending calls it in connection order.
 */
#include "game/flow/EventManager.h"

const char* EventName(Events e) {
  switch (e) {
    case Events::Unknown: return "Unknown";
    case Events::UpdateInventory: return "UpdateInventory";
    case Events::PauseTimer: return "PauseTimer";
    case Events::ContinueTimer: return "ContinueTimer";
    case Events::UpdateFairy: return "UpdateFairy";
  }
  return "Unknown";
}

std::map<int, HandlerChain<SimpleHandler>>& HolderSimple::s_eventMap() {
  // Built on the first call, so a handler connected during static initialisation still finds a
  // constructed map.
  static std::map<int, HandlerChain<SimpleHandler>> map;
  return map;
}

void EventManager::Connect(Events e, const SimpleHandler& h) {
  auto& map = HolderSimple::s_eventMap();
  auto it = map.find(static_cast<int>(e));
  // An empty handler still creates the entry, with an empty chain.
  if (it == map.end())
    map.emplace(static_cast<int>(e), h.IsEmpty() ? HandlerChain<SimpleHandler>{} : HandlerChain<SimpleHandler>{h});
  else if (!h.IsEmpty())
    it->second.push_back(h);
}

void EventManager::Disconnect(Events e, const SimpleHandler& h) {
  auto& map = HolderSimple::s_eventMap();
  auto it = map.find(static_cast<int>(e));
  if (it == map.end()) {
    Log::Warning(std::string("Fail to Disconnect handler for event: ") + EventName(e));
    return;
  }
  // Takes out one match, the newest: a handler connected twice needs two disconnects.
  detail::RemoveLast(it->second, h);
  if (it->second.empty()) map.erase(it);
}

void EventManager::SendSimpleEvent(Events e) {
  auto& map = HolderSimple::s_eventMap();
  auto it = map.find(static_cast<int>(e));
  if (it == map.end() || it->second.empty()) return;
  // Iterates over a copy: a handler disconnected mid-send is still called this time, and one added
  // waits for the next send.
  const auto chain = it->second;
  for (const auto& h : chain)
    if (h.CanCall()) h();
}
