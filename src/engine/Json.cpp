/*
 * Turns outside text into a JSON tree, or into a short fault phrase when that fails.
 * ParseBoundedJson checks the size, then the nesting, and only then parses, so the parser never
 * sees text that failed the cheaper checks. The json_detail helpers supply the wording for the
 * faults JsonReadValue throws, and JsonKind describes the offending value in them.
 */
#include "engine/Json.h"

#include <cstring>

namespace {
std::string TooLarge(uint64_t bytes, bool atLeast, size_t limit) {
  return std::string("too large (") + (atLeast ? "more than " : "") + std::to_string(bytes) +
         " bytes; the limit is " + std::to_string(limit) + ")";
}

// True when brackets outside strings nest deeper than maxDepth. Strings are
// told exactly as the parser tells them, so on any prefix the parser accepts
// both see the same nesting.
bool NestsTooDeep(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // An escape takes the next character with it, so an escaped quote does not end the string. A
      // backslash as the last character simply ends the loop.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With maxDepth 2, "[[1]]" passes, while "[[[" is refused at its third bracket.
      if (++depth > maxDepth) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A stray closing bracket at depth 0 is not counted, so depth never goes negative; the
      // parser rejects such text later.
      --depth;
    }
  }
  return false;
}

// The quoted part of a parser message ("... parsing '1e999'"), shortened.
std::string QuotedToken(const char* what) {
  const char* a = std::strchr(what, '\'');
  const char* b = std::strrchr(what, '\'');
  // A message with a single quote mark leaves both pointers equal, which counts as no token.
  if (!a || b <= a) return {};
  std::string token(a + 1, b);
  if (token.size() > 32) token = token.substr(0, 32) + "...";
  return token;
}
}  // namespace

std::optional<Json> ParseBoundedJson(std::string_view text, std::string& fault, int maxDepth) {
  if (text.size() > kMaxOutsideTextBytes) {
    fault = TooLarge(text.size(), false, kMaxOutsideTextBytes);
    return std::nullopt;
  }
  if (NestsTooDeep(text, maxDepth)) {
    fault = "nested more than " + std::to_string(maxDepth) + " deep, which no record of the game is";
    return std::nullopt;
  }
  // The handlers for parse_error and out_of_range must stand before the one for Json::exception,
  // their base class, which would otherwise catch both and lose the detail.
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    fault = "not valid JSON (syntax error at byte " + std::to_string(e.byte) + ")";
  } catch (const Json::out_of_range& e) {
    const std::string token = QuotedToken(e.what());
    fault = "not valid JSON (" + (token.empty() ? std::string("a number") : "the number " + token) +
            " is too large)";
  } catch (const Json::exception&) {
    fault = "not valid JSON";
  }
  return std::nullopt;
}

std::string JsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return j.dump();
    default: return "not a value";
  }
}

// Range plays no part here: 1e30 is whole although JsonWholeNumber<int> refuses it. JsonReadValue
// relies on that difference to tell a number out of range from a value of the wrong type.
bool JsonIsWhole(const Json& v) {
  if (v.is_number_integer()) return true;
  if (!v.is_number_float()) return false;
  const double d = v.get<double>();
  return std::isfinite(d) && d == std::floor(d);
}

namespace json_detail {

void WrongType(const std::string& name, const char* want, const Json& got) {
  throw JsonFault(name + " has the wrong type (must be " + want + ", is " + JsonKind(got) + ")");
}

void OutOfRange(const std::string& name, long long lo, long long hi, const Json& got) {
  throw JsonFault(name + " is out of range (must be a whole number from " + std::to_string(lo) + " to " +
                  std::to_string(hi) + ", is " + JsonKind(got) + ")");
}

// Gives an empty string instead of a fault when anything is absent or not whole, since the result
// only decorates a name. An entry with col 3 and row 2.0 gives " (col 3, row 2)"; with row 2.5 it
// gives nothing.
std::string CellOf(const Json& entry) {
  if (!entry.is_object()) return {};
  auto col = entry.find("col"), row = entry.find("row");
  if (col == entry.end() || row == entry.end()) return {};
  auto c = JsonWholeNumber<int>(*col), r = JsonWholeNumber<int>(*row);
  if (!c || !r) return {};
  return " (col " + std::to_string(*c) + ", row " + std::to_string(*r) + ")";
}
}  // namespace json_detail
