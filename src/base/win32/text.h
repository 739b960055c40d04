#pragma once
// The program's texts are UTF-8; Windows takes UTF-16. Lone surrogates pass
// both ways, so a text read from a window is the text that was shown.
#include <cstddef>
#include <string>
#include <string_view>

namespace tavlo::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// The UTF-16 offset of a byte offset into a UTF-8 text: the units of the
// characters wholly before it. An offset inside a character counts that
// character out, so a selection never starts or ends inside a pair.
std::size_t Utf16Offset(std::string_view utf8, std::size_t byteOffset);

// Copies as much of text as fits into a fixed field of size units with its
// terminating zero, and never half of a surrogate pair.
void CopyWhole(wchar_t* field, std::size_t size, std::wstring_view text);

}  // namespace tavlo::win32
