#pragma once
// The serializer for plain records: compact output, members in declaration
// order, enumerations as integers. Records read back by member name.
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

// Compact text of a record that has to_json.
template <class T>
std::string ToJson(const T& record) {
  return Json(record).dump();
}

// Reads `key` into `out` when present; a member of the wrong type throws
// Json::type_error, which the reader of outside data turns into a fallback.
template <class T>
void JsonRead(const Json& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it != j.end()) out = it->template get<T>();
}
