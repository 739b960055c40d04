#pragma once
// Tests write and compare the bytes the program keeps on disk and in the
// command block; their literals are UTF-8 like every text of the program.
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/shift_jis.h"

namespace tavlo::test {

// The Shift-JIS bytes of a text that Shift-JIS holds (a test's own mistake
// otherwise, reported at once).
inline std::string Sjis(std::string_view utf8) {
  std::optional<std::string> bytes = Utf8ToShiftJis(utf8);
  if (!bytes) throw std::logic_error("no Shift-JIS form: " + std::string(utf8));
  return *bytes;
}

// The bytes EF BB BF that start a file line kept in UTF-8. Spelled out here
// rather than taken from the converter, so that a test checks the bytes on disk.
inline const std::string kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace tavlo::test
