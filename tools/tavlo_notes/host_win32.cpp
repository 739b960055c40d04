// The console, the command line and folders of Windows.
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <algorithm>

#include "base/convert.h"
#include "base/win32/text.h"
#include "encoding.h"
#include "host.h"
#include "os/win32/unique_handle.h"
#include "os/win32/win32_services.h"

namespace tavlo::notes {

namespace {
void WriteTo(DWORD which, std::string_view utf8) {
  HANDLE handle = GetStdHandle(which);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || utf8.empty()) return;
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    // In pieces: older consoles refuse very long writes. A piece never ends
    // between the two halves of a surrogate pair.
    constexpr size_t kPiece = 8192;
    for (size_t at = 0; at < wide.size();) {
      size_t length = std::min(kPiece, wide.size() - at);
      if (at + length < wide.size() && wide[at + length - 1] >= 0xD800 &&
          wide[at + length - 1] <= 0xDBFF)
        --length;
      DWORD written = 0;
      if (!WriteConsoleW(handle, wide.data() + at, static_cast<DWORD>(length), &written, nullptr))
        return;
      at += length;
    }
    return;
  }
  // Redirected to a file or a pipe: the UTF-8 bytes as they are.
  while (!utf8.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) ||
        written == 0)
      return;
    utf8.remove_prefix(written);
  }
}
}  // namespace

std::vector<std::string> CommandLineArguments(int, char**) {
  // The narrow argv is in the ANSI code page, which may not hold Japanese.
  std::vector<std::string> args;
  int count = 0;
  win32::UniqueLocal<LPWSTR> wide(CommandLineToArgvW(GetCommandLineW(), &count));
  if (!wide) return args;
  for (int i = 1; i < count; ++i) args.push_back(win32::Narrow(wide.get()[i]));
  return args;
}

os::FileSystem& SystemFiles() {
  static win32::Win32FileSystem files;
  return files;
}

bool IsFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesW(win32::Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string AsFolderPath(std::string path) {
  // "C:" stays the current folder of drive C.
  if (!path.empty() && !ExtractFileName(path).empty()) path += '\\';
  return path;
}

std::string PathForPeople(std::string_view path) { return Printable(path).text; }

std::string FolderName(const std::string& path) {
  std::wstring wide = win32::Widen(path);
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  // "C:\Tavlo\" names Tavlo; "C:\" is a root and has no name but itself.
  while (full.size() > 1 && (full.back() == L'\\' || full.back() == L'/') &&
         full[full.size() - 2] != L':')
    full.pop_back();
  std::string name = ExtractFileName(win32::Narrow(full));
  return name.empty() ? win32::Narrow(full) : name;
}

void WriteOutput(std::string_view utf8) { WriteTo(STD_OUTPUT_HANDLE, utf8); }
void WriteError(std::string_view utf8) { WriteTo(STD_ERROR_HANDLE, utf8); }

}  // namespace tavlo::notes
