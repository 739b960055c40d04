#pragma once
// The system services on Windows.
#include "os/services.h"
#include "os/win32/unique_handle.h"

namespace tavlo::win32 {

class Win32FileSystem : public os::FileSystem {
 public:
  std::vector<std::string> List(const std::string& dir, const std::string& pattern) override;
  std::vector<std::string> ListEntries(const std::string& dir, const std::string& pattern) override;
  std::vector<std::string> ListReadOnly(const std::string& dir, const std::string& pattern) override;
  std::vector<os::FolderEntry> ListFolder(const std::string& dir) override;
  std::optional<std::uint64_t> FileSize(const std::string& path) override;
  std::optional<std::int64_t> ModifiedTime(const std::string& path) override;
  bool Exists(const std::string& path) override;
  std::optional<std::string> FileIdentity(const std::string& path) override;
  bool EntryExists(const std::string& path) override;
  std::string ReadAll(const std::string& path) override;
  std::string ReadAtMost(const std::string& path, std::uint64_t limit) override;
  bool HoldsExactly(const std::string& path, std::string_view bytes) override;
  void WriteAtomic(const std::string& path, std::string_view bytes) override;
  void WriteDurable(const std::string& path, std::string_view bytes) override;
  bool Delete(const std::string& path) override;
  bool Rename(const std::string& from, const std::string& to) override;
  void Replace(const std::string& from, const std::string& to) override;
  bool MoveToRecycleBin(const std::vector<std::string>& paths) override;
  bool HasRecycleBin(const std::string& path) override;
  bool MakeFolder(const std::string& path) override;
};

class Win32Clock : public os::Clock {
 public:
  TDateTime Now() override;
  std::uint32_t TickCount() override;
};

class Win32Shell : public os::Shell {
 public:
  void Execute(std::uint32_t owner, const std::string& file,
               const std::optional<std::string>& parameters,
               const std::optional<std::string>& directory) override;
};

class Win32SharedMemory : public os::SharedMemory {
 public:
  std::unique_ptr<os::SharedBlock> Create(const std::string& name, std::size_t size) override;
};

class Win32InstanceLock : public os::InstanceLock {
 public:
  bool OtherInstanceRunning(const std::string& name) override;
  void Acquire(const std::string& name) override;
  void Release() override;
  void AskRunningInstanceToShow() override;

 private:
  UniqueHandle mutex_;
  HeldMutex held_;  // given back before the handle is closed
};

// The window message, registered under a name of the program's own, by which
// a second start asks the running instance's main window to show itself. A
// registered message rather than a number of the program's range: an older
// Tavlo ignores it, where it would answer an unknown command with a box.
inline constexpr wchar_t kShowMainWindowMessage[] = L"Tavlo.ShowMainWindow";

// Full path of the running executable, in UTF-8 (any length, any characters).
std::string ExecutablePath();
// %LOCALAPPDATA%\Tavlo\ (made when missing); "" when the system names no
// such folder or it cannot be made.
std::string LocalDataFolder();
// The computer's NetBIOS name; "PC" when the system gives none.
std::string ComputerName();

}  // namespace tavlo::win32
