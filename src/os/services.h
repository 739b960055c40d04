#pragma once
// The system services the program calls, behind interfaces so that the tests
// can run the whole program without Windows.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/types.h"
#include "os/file_system.h"

namespace tavlo::os {

class Clock {
 public:
  virtual ~Clock() = default;
  // The local wall-clock date-time.
  virtual TDateTime Now() = 0;
  // Milliseconds since the system started.
  virtual std::uint32_t TickCount() = 0;
};

// The named mutex that keeps a second instance from starting.
class InstanceLock {
 public:
  virtual ~InstanceLock() = default;
  // True when another process holds the named mutex.
  virtual bool OtherInstanceRunning(const std::string& name) = 0;
  // Creates the mutex, owned by this process, until Release.
  virtual void Acquire(const std::string& name) = 0;
  virtual void Release() = 0;
  // Asks the running instance to show its main window, restored and in
  // front: a second start is how a user looks for a program whose window and
  // tray icon are out of sight. Returns at once; nothing waits for an answer.
  virtual void AskRunningInstanceToShow() = 0;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens or runs a file with the shell's default action. owner is the
  // window (ui::Backend::WindowHandle) to which anything the shell shows on
  // the way belongs. Parameters and directory may be left out (none) or
  // empty. The program never examines the result: what fails shows only what
  // the shell itself shows.
  virtual void Execute(std::uint32_t owner, const std::string& file,
                       const std::optional<std::string>& parameters,
                       const std::optional<std::string>& directory) = 0;
};

// A block of memory shared with other processes under a name, mapped for
// reading and writing until it is destroyed.
class SharedBlock {
 public:
  virtual ~SharedBlock() = default;
  virtual std::span<std::uint8_t> Bytes() = 0;
};

class SharedMemory {
 public:
  virtual ~SharedMemory() = default;
  // Creates the named block, or opens it when another process made it first
  // (its contents are then as that process left them). None when it can be
  // neither created nor mapped.
  virtual std::unique_ptr<SharedBlock> Create(const std::string& name, std::size_t size) = 0;
};

// What changed in a watched folder since it was last asked.
struct FolderChanges {
  // Names (without the folder) of files added, removed, modified or renamed
  // (old and new name), each once, in no particular order.
  std::vector<std::string> names;
  // More changed than the system could tell: anything may have changed.
  bool overflow = false;
};

// Reports the changes made to a folder while the program runs, whoever made
// them (the program's own writes included). The system's report comes on a
// thread of its own, which only posts a message to the program's window; the
// changes are taken on the user-interface thread.
class FolderWatch {
 public:
  virtual ~FolderWatch() = default;
  // Watches dir (with a trailing separator): after a change, message is
  // posted to window (ui::Backend::WindowHandle), once until the changes are
  // taken. False when the folder cannot be watched.
  virtual bool Start(const std::string& dir, std::uint32_t window, unsigned message) = 0;
  // The changes reported since the last call.
  virtual FolderChanges Take() = 0;
  // No message is posted after it returns.
  virtual void Stop() = 0;
};

// What kind of folder a folder is, as the system knows it; asked once at
// start-up, whether or not the folder can be watched.
class FolderKind {
 public:
  virtual ~FolderKind() = default;
  // True when other computers write dir too: a network drive, or a folder
  // under a cloud engine's sync root. (A sync engine that registers nothing
  // with the system, such as Syncthing, is found by the program from its
  // marker folder.)
  virtual bool IsShared(const std::string& dir) = 0;
};

// The current user's part of the system's registry (HKEY_CURRENT_USER), where
// a setting of this PC is kept rather than in the program folder, which
// other PCs may share. Keys are paths below the root, "Software\\Tavlo".
class UserRegistry {
 public:
  virtual ~UserRegistry() = default;
  // A text value (environment variables in it expanded); none when there is
  // no such value, or it holds no text.
  virtual std::optional<std::string> ReadText(const std::string& key, const std::string& name) = 0;
  // A 32-bit number; none when there is no such value, or it holds none.
  virtual std::optional<std::uint32_t> ReadNumber(const std::string& key,
                                                  const std::string& name) = 0;
  // The bytes of a value, whatever it holds; none when there is none.
  virtual std::optional<std::string> ReadBytes(const std::string& key, const std::string& name) = 0;
  // The key is made when missing. False when the value could not be written.
  virtual bool WriteText(const std::string& key, const std::string& name,
                         const std::string& value) = 0;
  virtual bool WriteNumber(const std::string& key, const std::string& name,
                           std::uint32_t value) = 0;
  // True when the value is gone afterwards (also when it never was there).
  virtual bool DeleteValue(const std::string& key, const std::string& name) = 0;
};

// The current user's Startup folder, whose shortcuts Windows starts when the
// user signs in.
class StartupFolder {
 public:
  virtual ~StartupFolder() = default;
  struct Shortcut {
    std::string path;    // the shortcut file's
    std::string target;  // the file it starts, a full path ("" when it names none)
  };
  // The shortcuts (".lnk") there.
  virtual std::vector<Shortcut> Shortcuts() = 0;
  // False when the shortcut is still there afterwards.
  virtual bool Remove(const std::string& shortcutPath) = 0;
};

struct Services {
  FileSystem& files;
  Clock& clock;
  Shell& shell;
  SharedMemory& sharedMemory;
  // Full path of the running executable.
  std::string exePath;
  // This PC's own folder for what the program keeps of its own, with a
  // trailing separator: not roaming, never shared with another PC
  // (%LOCALAPPDATA%\\Tavlo\\ on Windows). Empty where there is none; the
  // program then remembers nothing of its own from one start to the next.
  std::string localDataDir = "";
  // This PC's name as its users know it (the computer name), for the names
  // of files that only this PC may act on; never empty.
  std::string computerName = "PC";
  // The program folder's changes; none where the system cannot watch folders.
  FolderWatch* folderWatch = nullptr;
  // None: no folder is known to be shared but by what it holds.
  FolderKind* folderKind = nullptr;
  // None: nothing is kept for this PC alone, and Windows starts nothing.
  UserRegistry* registry = nullptr;
  StartupFolder* startupFolder = nullptr;
};

}  // namespace tavlo::os
