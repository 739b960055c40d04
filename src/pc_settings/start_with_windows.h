#pragma once
// Starting with Windows: the current user's Run entry "Tavlo", as the Task
// Manager's start-up list shows and switches it, and the shortcuts of the
// Startup folder that users made by hand before. A setting of this PC: none
// of it is in the program folder.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/services.h"

namespace tavlo::pc_settings {

inline constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Where the Task Manager keeps which Run entries the user switched off.
inline constexpr char kStartupApprovedKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
inline constexpr char kRunValueName[] = "Tavlo";

// The program a Run entry's command line starts: the quoted path without its
// quotes, or an unquoted one up to ".exe", without arguments.
std::string CommandProgram(std::string_view command);
// Whether two full paths are one name as Windows compares file names: the
// letters in either case (Latin, full-width, Greek, Cyrillic), '/' as '\\'.
bool SamePath(std::string_view a, std::string_view b);
// The Task Manager's mark on an entry the user switched off: its first byte 03.
bool SwitchedOff(const std::optional<std::string>& approved);

// How Windows starts this program at sign-in, asked afresh each time.
class StartWithWindows {
 public:
  // exePath: the running program's. startupFolder may be none.
  StartWithWindows(os::UserRegistry& registry, os::StartupFolder* startupFolder,
                   os::FileSystem& files, const std::string& exePath);

  // The check box: the Run entry starts this very program and the user did
  // not switch it off, or a shortcut of the Startup folder starts it.
  bool On();
  // On: the Run entry starts this program (an entry that named another copy
  // replaced), is not switched off, and the shortcuts to it are gone, so that
  // it never starts twice. Off: neither the entry (when it is this program's;
  // another copy's is left alone) nor a shortcut starts it. False when a
  // change could not be made; every other change is made all the same.
  bool Set(bool on);

 private:
  bool RunStartsThis();
  std::vector<std::string> ShortcutsToThis();

  os::UserRegistry& registry_;
  os::StartupFolder* startupFolder_;
  os::FileSystem& files_;
  std::string exe_;  // full and long
};

}  // namespace tavlo::pc_settings
