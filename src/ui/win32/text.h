#pragma once
// The program's texts are UTF-8; Windows takes UTF-16. Lone surrogates pass
// both ways, so a text read from a window is the text that was shown.
#include <string>
#include <string_view>

namespace tavlo::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

}  // namespace tavlo::win32
