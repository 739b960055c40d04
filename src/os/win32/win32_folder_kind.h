#pragma once
// What kind of folder the program folder is, on Windows: a share (by its
// name or its drive's type) or under a cloud engine's sync root.
#include <string>

#include "os/services.h"

namespace tavlo::win32 {

class Win32FolderKind : public os::FolderKind {
 public:
  bool IsShared(const std::string& dir) override;
};

}  // namespace tavlo::win32
