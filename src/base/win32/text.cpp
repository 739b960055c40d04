/*
 * Turns the program's UTF-8 into the UTF-16 that Windows takes and back, and keeps surrogate pairs
 * whole where an offset is measured or a fixed field is filled.
 */
#include "base/win32/text.h"

#include <algorithm>

#include "base/utf.h"

namespace tavlo::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

std::wstring Widen(std::string_view utf8) {
  std::u16string wide = Utf8ToUtf16(utf8);
  return std::wstring(wide.begin(), wide.end());
}

std::string Narrow(std::wstring_view wide) {
  return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

std::size_t Utf16Offset(std::string_view utf8, std::size_t byteOffset) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    CodePoint c = NextCodePoint(utf8, i);
    // In "aあ" byte offset 2 falls inside the second character: 1 + 3 > 2 ends the loop with 1
    // unit.
    if (i + c.length > byteOffset) break;
    i += c.length;
    units += c.value >= 0x10000 ? 2 : 1;
  }
  return units;
}

void CopyWhole(wchar_t* field, std::size_t size, std::wstring_view text) {
  // With size 0, size - 1 would wrap round and the terminating zero would land outside the field.
  if (size == 0) return;
  std::size_t n = std::min(text.size(), size - 1);
  // A high surrogate whose partner does not fit is left out with it.
  if (n < text.size() && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF &&
      text[n] >= 0xDC00 && text[n] <= 0xDFFF)
    --n;
  text.copy(field, n);
  field[n] = L'\0';
}

}  // namespace tavlo::win32
