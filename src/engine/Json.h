#pragma once
// The serializer for plain records: compact output, members in declaration
// order, enumerations as integers. Records read back by member name.
//
// Every text from outside the program (stored records, board and level
// files, indexes) is read here: ReadOutsideFile bounds what a file may be,
// ParseBoundedJson bounds the text before the parser sees it, and JsonRead
// reads members strictly, with faults in the game's own words.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/OutsideFile.h"

using Json = nlohmann::ordered_json;

// Real records nest three deep. Copying a parsed tree recurses once per
// level, so a deep one would overflow the stack.
inline constexpr int kMaxJsonDepth = 64;

// Compact text of a record that has to_json.
template <class T>
std::string ToJson(const T& record) {
  return Json(record).dump();
}

// Parses outside text, refusing before the parser runs what is larger than
// kMaxOutsideTextBytes or nests deeper than `maxDepth`; every parser failure
// (syntax, a number beyond a double) gives one "not valid JSON (...)" fault.
// nullopt with `fault` set on failure.
std::optional<Json> ParseBoundedJson(std::string_view text, std::string& fault, int maxDepth = kMaxJsonDepth);

// How a value is named in a fault: "a string", "a list", "2.5", ...
std::string JsonKind(const Json& j);

// A fault in a member of outside JSON, already in the game's words.
class JsonFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value of an integer member when it holds a whole number of T's range:
// an integer, or a number written as a fraction whose value is whole (8.0).
template <class T>
std::optional<T> JsonWholeNumber(const Json& v) {
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u <= static_cast<uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(u);
  } else if (v.is_number_integer()) {
    const int64_t i = v.get<int64_t>();
    if (std::in_range<T>(i)) return static_cast<T>(i);
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    // 2^digits is max + 1 exactly, so the bounds hold in doubles.
    const double end = std::ldexp(1.0, std::numeric_limits<T>::digits);
    const double lo = std::is_signed_v<T> ? -end : 0.0;
    if (std::isfinite(d) && d == std::floor(d) && d >= lo && d < end) return static_cast<T>(d);
  }
  return std::nullopt;
}

// An integer, or a finite number without a fraction (8.0).
bool JsonIsWhole(const Json& v);

namespace json_detail {
template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};

[[noreturn]] void WrongType(const std::string& name, const char* want, const Json& got);
[[noreturn]] void OutOfRange(const std::string& name, long long lo, long long hi, const Json& got);
// " (col C, row R)" when a list entry is a cell with whole-number coordinates.
std::string CellOf(const Json& entry);
}  // namespace json_detail

// What a record read by JsonReadValue is called when it is not an object;
// a record type may name itself ("a cell object").
template <class T>
inline constexpr const char* kJsonRecordNoun = "an object";

// Reads a value of outside JSON strictly into `out`, naming it `name` in a
// JsonFault: an integer must be a whole number within its type (8.0 is 8;
// 2.5, true, "3" and 5000000000 are faults), a list is read entry by entry,
// and a record must be an object read by its from_json.
template <class T>
void JsonReadValue(const Json& v, const std::string& name, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!v.is_boolean()) json_detail::WrongType(name, "true or false", v);
    out = v.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (auto whole = JsonWholeNumber<T>(v)) {
      out = *whole;
      return;
    }
    if (JsonIsWhole(v))
      json_detail::OutOfRange(name, static_cast<long long>(std::numeric_limits<T>::min()),
                              static_cast<long long>(std::numeric_limits<T>::max()), v);
    json_detail::WrongType(name, "a whole number", v);
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> raw{};
    JsonReadValue(v, name, raw);
    out = static_cast<T>(raw);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!v.is_number()) json_detail::WrongType(name, "a number", v);
    out = v.get<T>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!v.is_string()) json_detail::WrongType(name, "a string", v);
    out = v.get<std::string>();
  } else if constexpr (json_detail::IsVector<T>::value) {
    if (!v.is_array()) json_detail::WrongType(name, "a list", v);
    T list;
    list.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      typename T::value_type entry{};
      JsonReadValue(v[i], name + "[" + std::to_string(i) + "]" + json_detail::CellOf(v[i]), entry);
      list.push_back(std::move(entry));
    }
    out = std::move(list);
  } else {
    if (!v.is_object()) json_detail::WrongType(name, kJsonRecordNoun<T>, v);
    try {
      from_json(v, out);
    } catch (const JsonFault& f) {
      throw JsonFault(name + ": " + f.what());
    }
  }
}

// Reads member `key` into `out` when present (JsonReadValue's rules).
template <class T>
void JsonRead(const Json& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  JsonReadValue(*it, key, out);
}

// A record of type T from outside text (a stored value, a file): nullopt with
// `fault` set when the text is not bounded JSON, not an object, or has a
// member of the wrong type.
template <class T>
std::optional<T> ParseJsonRecord(std::string_view text, std::string& fault) {
  std::optional<Json> j = ParseBoundedJson(text, fault);
  if (!j) return std::nullopt;
  if (!j->is_object()) {
    fault = "not a JSON object (it is " + JsonKind(*j) + ")";
    return std::nullopt;
  }
  try {
    T record{};
    from_json(*j, record);
    return record;
  } catch (const JsonFault& e) {
    fault = e.what();
  } catch (const Json::exception&) {
    fault = "a member cannot be read";
  }
  return std::nullopt;
}
