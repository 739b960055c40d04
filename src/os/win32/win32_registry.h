#pragma once
// The current user's registry and Startup folder, on Windows.
#include <string>
#include <vector>

#include "os/services.h"

namespace tavlo::win32 {

class Win32UserRegistry : public os::UserRegistry {
 public:
  std::optional<std::string> ReadText(const std::string& key, const std::string& name) override;
  std::optional<std::uint32_t> ReadNumber(const std::string& key, const std::string& name) override;
  std::optional<std::string> ReadBytes(const std::string& key, const std::string& name) override;
  bool WriteText(const std::string& key, const std::string& name, const std::string& value) override;
  bool WriteNumber(const std::string& key, const std::string& name, std::uint32_t value) override;
  bool DeleteValue(const std::string& key, const std::string& name) override;
};

// The shortcuts of FOLDERID_Startup, read through the shell's link object.
class Win32StartupFolder : public os::StartupFolder {
 public:
  std::vector<Shortcut> Shortcuts() override;
  bool Remove(const std::string& shortcutPath) override;
};

}  // namespace tavlo::win32
