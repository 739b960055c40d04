#pragma once
// One look at a folder, asked many questions. A start asks which note files
// there are, which of them are read-only, what blocks a note's name and
// whether a marker is there; in a folder of thousands of notes each listing
// and each sort of it cost more than reading a note, so the folder is listed
// and sorted once. Nothing follows the folder: a snapshot is only good until
// the program itself changes the folder.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "os/file_system.h"

namespace tavlo::os {

class FolderListing {
 public:
  FolderListing() = default;
  FolderListing(FileSystem& files, const std::string& dir);

  // As FileSystem::List: regular files, read-only ones too, in the listing order.
  std::vector<std::string> Files(std::string_view pattern) const;
  // As FileSystem::ListReadOnly, in the listing order.
  std::vector<std::string> ReadOnlyFiles(std::string_view pattern) const;
  // What is there but is no file that Files gives: folders, links to
  // nothing, pipes, devices; in the listing order.
  std::vector<std::string> Obstacles(std::string_view pattern) const;
  // Anything at all under a name that matches.
  bool HasEntry(std::string_view pattern) const;
  // Whether a file that Files would give under a name that matches is reached
  // through a link.
  bool AnyLink(std::string_view pattern) const;
  // Whether test says yes to a file that Files would give.
  bool AnyFile(const std::function<bool(std::string_view name)>& test) const;

 private:
  // Every entry, files in the listing order first, then the others in theirs.
  std::vector<FolderEntry> entries_;
};

}  // namespace tavlo::os
