// recorder.exe: a stand-in for a program that a note launches, for the
// end-to-end tests. It appends one JSON line per run to a record file and
// exits at once, without a window, so a test can see exactly what the shell
// handed over:
//
//   {"command_line": "...", "args": ["...", ...], "cwd": "...", "exe": "..."}
//
// The record file is the one named by the environment variable
// TAVLO_RECORDER_OUT, or "record.txt" beside recorder.exe. Texts are read with
// the wide APIs and written as UTF-8, so Japanese paths and texts arrive
// unchanged whatever the code page.

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>
#include <string>
#include <vector>

#include "os/win32/unique_handle.h"
#include "utf8_json.h"

namespace {

using tavlo::e2e::Quote;
using tavlo::e2e::Utf8;

std::wstring ModulePath() {
  std::vector<wchar_t> buffer(32768);
  DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  return std::wstring(buffer.data(), n);
}

std::wstring CurrentDirectory() {
  DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring out(size, L'\0');
  DWORD n = GetCurrentDirectoryW(size, out.data());
  out.resize(n);
  return out;
}

std::wstring RecordPath(const std::wstring& exe) {
  wchar_t buffer[32768];
  DWORD n = GetEnvironmentVariableW(L"TAVLO_RECORDER_OUT", buffer, 32768);
  if (n > 0 && n < 32768) return std::wstring(buffer, n);
  size_t slash = exe.find_last_of(L"\\/");
  return (slash == std::wstring::npos ? std::wstring() : exe.substr(0, slash + 1)) + L"record.txt";
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const wchar_t* commandLine = GetCommandLineW();
  std::string args = "[";
  int argc = 0;
  if (tavlo::win32::UniqueLocal<wchar_t*> argv(CommandLineToArgvW(commandLine, &argc)); argv) {
    for (int i = 0; i < argc; ++i) {
      if (i > 0) args += ',';
      args += Quote(Utf8(argv.get()[i]));
    }
  }
  args += ']';

  std::wstring exe = ModulePath();
  std::string line = "{\"command_line\":" + Quote(Utf8(commandLine)) + ",\"args\":" + args +
                     ",\"cwd\":" + Quote(Utf8(CurrentDirectory())) + ",\"exe\":" + Quote(Utf8(exe)) +
                     "}\n";

  // One write of the whole line in append mode, so a reader polling the file
  // sees either nothing or a complete line; the mutex keeps runs started
  // together (one per dropped file) from writing over each other.
  // Freed in the reverse order: the file, the turn, the mutex.
  tavlo::win32::UniqueHandle mutex(CreateMutexW(nullptr, FALSE, L"Local\\TavloTestRecorder"));
  tavlo::win32::HeldMutex turn;
  if (mutex) {
    WaitForSingleObject(mutex.get(), 30000);
    turn.reset(mutex.get());
  }
  tavlo::win32::UniqueFileHandle file(CreateFileW(RecordPath(exe).c_str(), FILE_APPEND_DATA,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  BOOL ok = file &&
            WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  return ok && written == line.size() ? 0 : 1;
}
