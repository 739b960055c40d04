/*
 * Declares the file operations of os::FileSystem for POSIX; the class adds no data members, so
 * each call works from the paths it is given, with no state of its own to set up first.
 */
#pragma once
// Files on a POSIX system: the native tests and tools.
#include "os/file_system.h"

namespace tavlo::os {

class PosixFileSystem : public FileSystem {
 public:
  std::vector<std::string> List(const std::string& dir, const std::string& pattern) override;
  std::vector<std::string> ListEntries(const std::string& dir, const std::string& pattern) override;
  std::vector<FolderEntry> ListFolder(const std::string& dir) override;
  // None is kept apart from 0, which is a valid size for an empty file.
  std::optional<std::uint64_t> FileSize(const std::string& path) override;
  std::optional<std::int64_t> ModifiedTime(const std::string& path) override;
  bool Exists(const std::string& path) override;
  std::optional<std::string> FileIdentity(const std::string& path) override;
  bool EntryExists(const std::string& path) override;
  std::string ReadAll(const std::string& path) override;
  std::string ReadAtMost(const std::string& path, std::uint64_t limit) override;
  bool HoldsExactly(const std::string& path, std::string_view bytes) override;
  // Returns nothing, so the result tells a caller nothing of a failure, unlike the bool of Delete
  // and Rename.
  void WriteAtomic(const std::string& path, std::string_view bytes) override;
  void WriteDurable(const std::string& path, std::string_view bytes) override;
  bool Delete(const std::string& path) override;
  bool Rename(const std::string& from, const std::string& to) override;
  void Replace(const std::string& from, const std::string& to) override;
  bool MakeFolder(const std::string& path) override;
};

}  // namespace tavlo::os
