#pragma once
// The program folder's watch on Windows: ReadDirectoryChangesW with one
// request pending at a time, on a thread of its own that does nothing but
// collect the names and post one message to the program's window; the
// program takes the names on its own thread.
#include <windows.h>

#include <set>
#include <string>

#include "os/services.h"
#include "os/win32/unique_handle.h"

namespace tavlo::win32 {

class Win32FolderWatch : public os::FolderWatch {
 public:
  Win32FolderWatch() = default;
  ~Win32FolderWatch() override { Stop(); }
  Win32FolderWatch(const Win32FolderWatch&) = delete;
  Win32FolderWatch& operator=(const Win32FolderWatch&) = delete;

  bool Start(const std::string& dir, std::uint32_t window, unsigned message) override;
  os::FolderChanges Take() override;
  void Stop() override;

 private:
  static DWORD WINAPI ThreadMain(LPVOID self);
  void Watch();
  // Under the lock: the changes are kept, the window told once.
  void Report(std::set<std::string> names, bool overflow);

  UniqueFileHandle folder_;
  UniqueHandle stop_;
  UniqueHandle thread_;
  HWND window_ = nullptr;
  UINT message_ = 0;

  SRWLOCK lock_ = SRWLOCK_INIT;
  std::set<std::string> names_;
  bool overflow_ = false;
  bool posted_ = false;
};

}  // namespace tavlo::win32
