#pragma once
#include <string>
#include <typeinfo>

// Class name without namespace, as written in the source ("GameManager").
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string ShortTypeName() {
  return ShortTypeName(typeid(T));
}
