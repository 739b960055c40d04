#include "os/win32/win32_services.h"

#include <shellapi.h>
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <functional>

#include "base/date_time.h"
#include "base/errors.h"
#include "base/win32/text.h"
#include "tavlo_command.h"

namespace tavlo::win32 {

namespace {

[[noreturn]] void Fail(const char* what, const std::string& path) {
  DWORD code = GetLastError();
  std::string reason;
  if (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL) reason = "ディスクがいっぱいです";
  else if (code == ERROR_ACCESS_DENIED) reason = "アクセスが拒否されました";
  else reason = "エラー " + std::to_string(code);
  throw FileError(what, path, reason);
}

// Creates or empties file, writes bytes and waits until they are on the disk.
// On failure: the message for the step that failed, with the system's error
// code kept for Fail.
const char* WriteAndFlush(const std::wstring& file, std::string_view bytes) {
  UniqueFileHandle h(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) return "ファイルを作成できません";
  bool ok = true;
  while (ok && !bytes.empty()) {
    // WriteFile takes a DWORD count: a larger text goes in pieces.
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    ok = WriteFile(h.get(), bytes.data(), chunk, &written, nullptr) != 0;
    if (ok && written == 0) {
      // Success without progress would loop for ever; no code was set.
      SetLastError(ERROR_WRITE_FAULT);
      ok = false;
    }
    bytes.remove_prefix(written);
  }
  ok = ok && FlushFileBuffers(h.get());
  DWORD code = GetLastError();
  // Closed here rather than by the owner: a close that fails is a failed write too.
  if (!CloseHandle(h.release()) && ok) {
    ok = false;
    code = GetLastError();
  }
  SetLastError(code);
  return ok ? nullptr : "ファイルに書き込めません";
}

}  // namespace

namespace {

// Every entry of dir whose name matches pattern, in the folder's own order.
std::vector<os::FolderEntry> Entries(const std::string& dir, std::string_view pattern) {
  std::vector<os::FolderEntry> entries;
  // Matched here on the long names alone: the system's own matching also
  // looks at short 8.3 names and would let "x.data" pass for "*.dat".
  WIN32_FIND_DATAW data;
  UniqueFind find(FindFirstFileW(Widen(dir + "*").c_str(), &data));
  if (!find) return entries;
  do {
    std::string name = Narrow(data.cFileName);
    if (name == "." || name == ".." || !os::MatchesPattern(name, pattern)) continue;
    DWORD attributes = data.dwFileAttributes;
    // A read-only file can be read: it is listed with the others, and its
    // attribute is the user's and stays.
    os::FolderEntry::Kind kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? os::FolderEntry::Kind::Other
                                 : (attributes & FILE_ATTRIBUTE_READONLY)
                                     ? os::FolderEntry::Kind::ReadOnlyFile
                                     : os::FolderEntry::Kind::File;
    entries.push_back({std::move(name), kind, (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
  } while (FindNextFileW(find.get(), &data));
  return entries;
}

// The names of the entries that match pattern and pass keep, in the folder's own order.
template <typename Keep>
std::vector<std::string> Listing(const std::string& dir, const std::string& pattern, Keep keep) {
  std::vector<std::string> names;
  for (os::FolderEntry& entry : Entries(dir, pattern))
    if (keep(entry.kind)) names.push_back(std::move(entry.name));
  return names;
}

}  // namespace

std::vector<std::string> Win32FileSystem::List(const std::string& dir, const std::string& pattern) {
  std::vector<std::string> names =
      Listing(dir, pattern, [](os::FolderEntry::Kind kind) { return kind != os::FolderEntry::Kind::Other; });
  os::SortListing(names);
  return names;
}

std::vector<std::string> Win32FileSystem::ListEntries(const std::string& dir,
                                                      const std::string& pattern) {
  return Listing(dir, pattern, [](os::FolderEntry::Kind) { return true; });
}

std::vector<std::string> Win32FileSystem::ListReadOnly(const std::string& dir,
                                                       const std::string& pattern) {
  return Listing(dir, pattern,
                 [](os::FolderEntry::Kind kind) { return kind == os::FolderEntry::Kind::ReadOnlyFile; });
}

std::vector<os::FolderEntry> Win32FileSystem::ListFolder(const std::string& dir) { return Entries(dir, "*"); }

std::optional<std::uint64_t> Win32FileSystem::FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::optional<std::int64_t> Win32FileSystem::ModifiedTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime)
                                    << 32) |
                                   data.ftLastWriteTime.dwLowDateTime);
}

bool Win32FileSystem::EntryExists(const std::string& path) {
  return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::string> Win32FileSystem::FileIdentity(const std::string& path) {
  // Opened for no access at all: another program's lock does not stand in the way.
  UniqueFileHandle file(CreateFileW(Widen(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file || !GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
  return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) +
         ":" + std::to_string(info.nFileIndexLow);
}

bool Win32FileSystem::Exists(const std::string& path) {
  DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// Opened to read while other programs may read, write and rename it.
UniqueFileHandle OpenForReading(const std::string& path) {
  return UniqueFileHandle(CreateFileW(Widen(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Reads of the open file for ReadToEnd: at most count bytes each.
std::function<size_t(char*, size_t)> ReaderOf(HANDLE file, const std::string& path) {
  return [file, &path](char* into, size_t count) {
    DWORD read = 0;
    DWORD asked = static_cast<DWORD>(std::min<size_t>(count, 1u << 30));
    if (!ReadFile(file, into, asked, &read, nullptr)) Fail("ファイルを読めません", path);
    return static_cast<size_t>(read);
  };
}

// A file on the disk, whole, when it holds at most limit bytes.
std::string ReadFileAtMost(const std::string& path, std::uint64_t limit) {
  UniqueFileHandle file = OpenForReading(path);
  if (!file) Fail("ファイルを開けません", path);
  // A pipe or a device under the name is no file of the program's.
  if (GetFileType(file.get()) != FILE_TYPE_DISK)
    throw FileError("ファイルを読めません", path, "通常のファイルではありません");
  // Without its size the file is still read, on to its end.
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) size.QuadPart = 0;
  return os::ReadToEnd(static_cast<std::uint64_t>(size.QuadPart), limit, ReaderOf(file.get(), path),
                       path);
}

}  // namespace

std::string Win32FileSystem::ReadAll(const std::string& path) {
  return ReadFileAtMost(path, UINT64_MAX);
}

std::string Win32FileSystem::ReadAtMost(const std::string& path, std::uint64_t limit) {
  return ReadFileAtMost(path, limit);
}

bool Win32FileSystem::HoldsExactly(const std::string& path, std::string_view bytes) {
  UniqueFileHandle file = OpenForReading(path);
  if (!file) return false;
  // A pipe could keep the reader waiting.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return false;
  // Read as a file of the known size and no larger: one that grew is too
  // large, one that shrank reads short.
  try {
    return os::ReadToEnd(bytes.size(), bytes.size(), ReaderOf(file.get(), path), path) == bytes;
  } catch (const FileError&) {
    return false;
  }
}

void Win32FileSystem::WriteAtomic(const std::string& path, std::string_view bytes) {
  std::wstring target = Widen(path);
  std::wstring temp = Widen(os::TemporaryNameFor(path));
  if (const char* failed = WriteAndFlush(temp, bytes)) {
    DWORD code = GetLastError();
    DeleteFileW(temp.c_str());
    SetLastError(code);
    Fail(failed, path);
  }
  if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DWORD code = GetLastError();
    DeleteFileW(temp.c_str());
    SetLastError(code);
    Fail("ファイルを置き換えられません", path);
  }
}

void Win32FileSystem::WriteDurable(const std::string& path, std::string_view bytes) {
  if (const char* failed = WriteAndFlush(Widen(path), bytes)) Fail(failed, path);
}

bool Win32FileSystem::Delete(const std::string& path) {
  return DeleteFileW(Widen(path).c_str()) != 0;
}

bool Win32FileSystem::Rename(const std::string& from, const std::string& to) {
  return MoveFileW(Widen(from).c_str(), Widen(to).c_str()) != 0;
}

void Win32FileSystem::Replace(const std::string& from, const std::string& to) {
  if (!MoveFileExW(Widen(from).c_str(), Widen(to).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    Fail("ファイルを置き換えられません", to);
}

bool Win32FileSystem::MoveToRecycleBin(const std::vector<std::string>& paths) {
  if (paths.empty()) return true;
  // Full paths, each ended by a zero, the list by another; a deletion that
  // may be undone goes to the bin of the files' drive, with no question and
  // no window.
  std::wstring from;
  for (const std::string& path : paths) {
    from += Widen(path);
    from.push_back(L'\0');
  }
  from.push_back(L'\0');
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  if (SHFileOperationW(&operation) != 0 || operation.fAnyOperationsAborted) return false;
  // A drive without a bin may have deleted them for good, which is no failure;
  // a file still there is one.
  for (const std::string& path : paths)
    if (Exists(path)) return false;
  return true;
}

bool Win32FileSystem::HasRecycleBin(const std::string& path) {
  // The bin is the drive's: asked of the root of the volume the path is on.
  wchar_t root[MAX_PATH + 1];
  if (!GetVolumePathNameW(Widen(path).c_str(), root, MAX_PATH + 1)) return false;
  if (GetDriveTypeW(root) != DRIVE_FIXED) return false;
  SHQUERYRBINFO info{};
  info.cbSize = sizeof info;
  return SHQueryRecycleBinW(root, &info) == S_OK;
}

bool Win32FileSystem::MakeFolder(const std::string& path) {
  std::wstring wide = Widen(path);
  if (CreateDirectoryW(wide.c_str(), nullptr)) return true;
  DWORD attributes = GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TDateTime Win32Clock::Now() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return EncodeDateTime({t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds});
}

std::uint32_t Win32Clock::TickCount() { return GetTickCount(); }

void Win32Shell::Execute(std::uint32_t owner, const std::string& file,
                         const std::optional<std::string>& parameters,
                         const std::optional<std::string>& directory) {
  // A window handle travels as its low 32 bits; the rest is their sign.
  HWND ownerWindow =
      reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(owner)));
  // The exact UTF-16 path, parameters and folder, whatever the display
  // language: nothing passes through the ANSI code page.
  std::wstring wideFile = Widen(file);
  std::wstring wideParameters = parameters ? Widen(*parameters) : std::wstring();
  std::wstring wideDirectory = directory ? Widen(*directory) : std::wstring();
  ShellExecuteW(ownerWindow, nullptr, wideFile.c_str(), parameters ? wideParameters.c_str() : nullptr,
                directory ? wideDirectory.c_str() : nullptr, SW_SHOWNORMAL);
}

namespace {

// A mapping backed by the paging file and its one view, released together
// (the view first: it is declared last).
class Win32SharedBlock : public os::SharedBlock {
 public:
  Win32SharedBlock(UniqueHandle mapping, UniqueView<std::uint8_t> view, std::size_t size)
      : mapping_(std::move(mapping)), view_(std::move(view)), size_(size) {}
  std::span<std::uint8_t> Bytes() override { return {view_.get(), size_}; }

 private:
  UniqueHandle mapping_;
  UniqueView<std::uint8_t> view_;
  std::size_t size_;
};

}  // namespace

std::unique_ptr<os::SharedBlock> Win32SharedMemory::Create(const std::string& name,
                                                           std::size_t size) {
  UniqueHandle mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                          static_cast<DWORD>(size), Widen(name).c_str()));
  if (!mapping) return nullptr;
  UniqueView<std::uint8_t> view(
      static_cast<std::uint8_t*>(MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, size)));
  if (!view) return nullptr;
  return std::make_unique<Win32SharedBlock>(std::move(mapping), std::move(view), size);
}

bool Win32InstanceLock::OtherInstanceRunning(const std::string& name) {
  // Opened only to see that it is there.
  UniqueHandle existing(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, Widen(name).c_str()));
  return static_cast<bool>(existing);
}

void Win32InstanceLock::Acquire(const std::string& name) {
  Release();  // the ownership of a handle goes before the handle
  mutex_.reset(CreateMutexW(nullptr, TRUE, Widen(name).c_str()));
  held_.reset(mutex_.get());
}

void Win32InstanceLock::Release() {
  held_.reset();
  mutex_.reset();
}

void Win32InstanceLock::AskRunningInstanceToShow() {
  // The main window is found as other programs find it.
  HWND main = FindWindowW(Widen(TAVLO_MAIN_WINDOW_CLASS).c_str(), Widen(TAVLO_MAIN_WINDOW_TITLE).c_str());
  if (!main) return;
  // The user started this process, which may therefore come to the front; it
  // hands that right on to the running one before it ends.
  DWORD pid = 0;
  if (GetWindowThreadProcessId(main, &pid) && pid) AllowSetForegroundWindow(pid);
  PostMessageW(main, RegisterWindowMessageW(kShowMainWindowMessage), 0, 0);
}

std::string ExecutablePath() {
  // A path longer than the buffer comes back cut to its size (and with no
  // terminator on older systems): the buffer grows until the path fits,
  // up to the longest path the system has.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size() || path.size() >= 65536) {
      path.resize(std::min<size_t>(n, path.size()));
      return Narrow(path);
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace tavlo::win32

namespace tavlo::win32 {

std::string LocalDataFolder() {
  PWSTR known = nullptr;
  std::wstring dir;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &known)))
    dir = known;
  CoTaskMemFree(known);
  if (dir.empty()) return "";
  dir += L"\\Tavlo";
  if (!CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return "";
  return Narrow(dir) + "\\";
}

std::string ComputerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(name, &size) || size == 0) return "PC";
  return Narrow(std::wstring(name, size));
}

}  // namespace tavlo::win32
