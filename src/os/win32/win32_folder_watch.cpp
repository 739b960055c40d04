/*
 * Collects the changes in one folder on a background thread and hands them over in batches. Start
 * opens the folder and starts the thread; there Watch reads the names and Report adds them to the
 * pending set, with at most one message outstanding until Take empties it. Both threads share
 * names_, overflow_ and posted_, under lock_ only. What else the thread reads is set before it
 * starts and freed after it ends, so it needs no lock.
 */
#include "os/win32/win32_folder_watch.h"

#include <vector>

#include "base/win32/text.h"

namespace tavlo::win32 {

namespace {
// Large enough for the changes of a busy moment; a larger burst is an
// overflow, after which the program compares the folder in full.
constexpr DWORD kBufferBytes = 64 * 1024;
constexpr DWORD kWatched =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;

class Locked {
 public:
  explicit Locked(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
  ~Locked() { ReleaseSRWLockExclusive(&lock_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  SRWLOCK& lock_;
};
}  // namespace

bool Win32FolderWatch::Start(const std::string& dir, std::uint32_t window, unsigned message) {
  // A running watch stays as it is: the new folder, window and message are ignored.
  if (thread_) return true;
  // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a folder; FILE_FLAG_OVERLAPPED lets Watch
  // wait for a change and for stop_ together.
  folder_.reset(CreateFileW(Widen(dir).c_str(), FILE_LIST_DIRECTORY,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED,
                            nullptr));
  if (!folder_) return false;
  stop_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!stop_) return false;
  window_ = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
  message_ = message;
  thread_.reset(CreateThread(nullptr, 0, &Win32FolderWatch::ThreadMain, this, 0, nullptr));
  if (!thread_) {
    folder_.reset();
    return false;
  }
  return true;
}

void Win32FolderWatch::Stop() {
  if (!thread_) return;
  SetEvent(stop_.get());
  // Watch uses folder_ and stop_ until it returns, so both are closed only after the thread has
  // ended.
  WaitForSingleObject(thread_.get(), INFINITE);
  thread_.reset();
  folder_.reset();
  stop_.reset();
}

os::FolderChanges Win32FolderWatch::Take() {
  Locked locked(lock_);
  os::FolderChanges changes{{names_.begin(), names_.end()}, overflow_};
  names_.clear();
  overflow_ = false;
  // Cleared under the same lock as the names, so that a change reported after this posts a new
  // message.
  posted_ = false;
  return changes;
}

void Win32FolderWatch::Report(std::set<std::string> names, bool overflow) {
  Locked locked(lock_);
  names_.merge(names);
  overflow_ = overflow_ || overflow;
  if (posted_) return;
  // A failed post leaves posted_ false, and the next report tries again.
  posted_ = PostMessageW(window_, message_, 0, 0) != FALSE;
}

DWORD WINAPI Win32FolderWatch::ThreadMain(LPVOID self) {
  static_cast<Win32FolderWatch*>(self)->Watch();
  return 0;
}

void Win32FolderWatch::Watch() {
  UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!done) {
    Report({}, true);
    return;
  }
  // DWORD-aligned, as the call requires.
  std::vector<DWORD> buffer(kBufferBytes / sizeof(DWORD));
  for (;;) {
    OVERLAPPED request{};
    request.hEvent = done.get();
    ResetEvent(done.get());
    if (!ReadDirectoryChangesW(folder_.get(), buffer.data(), kBufferBytes, FALSE, kWatched, nullptr,
                               &request, nullptr)) {
      // The folder can no longer be watched: the program compares it in full.
      Report({}, true);
      return;
    }
    HANDLE waits[] = {done.get(), stop_.get()};
    // With both events set the lower index wins: finished changes are reported first, and stop_, a
    // manual-reset event, stays set for a later round.
    DWORD woke = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    DWORD bytes = 0;
    if (woke != WAIT_OBJECT_0) {
      // The request must be over before its buffer goes.
      CancelIoEx(folder_.get(), &request);
      GetOverlappedResult(folder_.get(), &request, &bytes, TRUE);
      return;
    }
    if (!GetOverlappedResult(folder_.get(), &request, &bytes, FALSE) || bytes == 0) {
      // The system's own buffer ran over: what changed is unknown.
      Report({}, true);
      continue;
    }
    std::set<std::string> names;
    const auto* at = reinterpret_cast<const BYTE*>(buffer.data());
    for (;;) {
      const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(at);
      // FileNameLength counts bytes and the name has no terminator: 10 bytes are 5 characters.
      names.insert(Narrow(std::wstring_view(info->FileName, info->FileNameLength / sizeof(WCHAR))));
      if (info->NextEntryOffset == 0) break;
      at += info->NextEntryOffset;
    }
    Report(std::move(names), false);
  }
}

}  // namespace tavlo::win32
