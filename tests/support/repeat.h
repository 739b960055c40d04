#pragma once
// Long inputs made of one piece: a text or bytes over and over.
#include <string>
#include <string_view>

namespace tavlo::test {

inline std::string Repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace tavlo::test
