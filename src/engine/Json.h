#pragma once
// The serializer for plain records: compact output, members in declaration
// order, enumerations as integers. Records read back by member name.
#include <cstdint>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>

using Json = nlohmann::ordered_json;

// Compact text of a record that has to_json.
template <class T>
std::string ToJson(const T& record) {
  return Json(record).dump();
}

// Reads `key` into `out` when present; a member of the wrong type throws
// Json::type_error, which the reader of outside data turns into a fallback.
// Integers are read strictly: the plain conversion would take 2.5 as 2, true
// as 1, wrap 5000000000, and a float beyond the int range is undefined.
template <class T>
void JsonRead(const Json& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    if (!it->is_number_integer())
      throw Json::type_error::create(302, std::string("member '") + key + "' must be an integer, not " +
                                              it->type_name(), &*it);
    const bool fits = it->is_number_unsigned()
                          ? it->template get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                          : std::in_range<T>(it->template get<int64_t>());
    if (!fits) throw Json::type_error::create(302, std::string("member '") + key + "' is out of range", &*it);
    out = it->template get<T>();
  } else {
    out = it->template get<T>();
  }
}

// A record of type T from outside text (a stored value, a file): nullopt with
// `fault` set when the text is not JSON, not an object, or has a member of the
// wrong type.
template <class T>
std::optional<T> ParseJsonRecord(const std::string& text, std::string& fault) {
  const Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    fault = "not valid JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    fault = "not a JSON object";
    return std::nullopt;
  }
  try {
    return j.get<T>();
  } catch (const Json::exception& e) {
    fault = std::string("a member has the wrong type (") + e.what() + ")";
    return std::nullopt;
  }
}
