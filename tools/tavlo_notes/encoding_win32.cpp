// Code page 932 through the system's own table, whatever the ANSI code page.
#include <windows.h>

#include "base/convert.h"
#include "encoding.h"

namespace tavlo::notes {

namespace {
constexpr UINT kCodePage = 932;

// False when the bytes hold anything that is not a character of the code page.
bool Widen(std::string_view bytes, std::wstring& out) {
  int n = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(),
                              static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return false;
  out.resize(static_cast<size_t>(n));
  return MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(),
                             static_cast<int>(bytes.size()), out.data(), n) == n;
}
}  // namespace

Utf8Text Cp932ToUtf8(std::string_view bytes) {
  Utf8Text out;
  if (bytes.empty()) return out;
  std::wstring wide;
  if (!Widen(bytes, wide)) {
    // Character by character, so that one bad byte costs only itself.
    wide.clear();
    std::wstring piece;
    for (size_t i = 0; i < bytes.size();) {
      size_t length =
          IsLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
      if (Widen(bytes.substr(i, length), piece)) {
        wide += piece;
        i += length;
      } else {
        wide += L'\xFFFD';
        out.clean = false;
        ++i;
      }
    }
  }
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  out.text.resize(static_cast<size_t>(n > 0 ? n : 0));
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.text.data(), n,
                        nullptr, nullptr);
  return out;
}

}  // namespace tavlo::notes
