#pragma once
// The program's texts are Shift-JIS; Windows takes UTF-16. Code page 932 is
// named explicitly, so Japanese is right whatever the system's ANSI code page.
#include <string>
#include <string_view>

namespace tavlo::win32 {

std::wstring Widen(std::string_view sjis);
std::string Narrow(std::wstring_view wide);

}  // namespace tavlo::win32
