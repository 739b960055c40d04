#pragma once
// The helper programs of the end-to-end tests answer in JSON lines of UTF-8:
// texts come from the wide (W) APIs and are converted and quoted here, so the
// Python side never has to guess an encoding.
#include <windows.h>

#include <cstdio>
#include <string>

namespace tavlo::e2e {

// The UTF-8 form of a wide text; length -1: up to its terminating zero.
inline std::string Utf8(const wchar_t* text, int length = -1) {
  if (length == 0) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
  if (length < 0 && !out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

inline std::string Utf8(const std::wstring& text) {
  return Utf8(text.c_str(), static_cast<int>(text.size()));
}

// A JSON string literal of a UTF-8 text; control characters (the LF of a
// note's text among them) are escaped, so that one answer stays one line.
inline std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

}  // namespace tavlo::e2e
