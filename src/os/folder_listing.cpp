#include "os/folder_listing.h"

#include <algorithm>
#include <utility>

namespace tavlo::os {

namespace {
bool IsFile(const FolderEntry& entry) { return entry.kind != FolderEntry::Kind::Other; }

// The entries in the listing order, each name's key made once.
void SortEntries(std::vector<FolderEntry>::iterator begin, std::vector<FolderEntry>::iterator end) {
  std::vector<std::pair<std::string, FolderEntry>> keyed;
  keyed.reserve(static_cast<size_t>(end - begin));
  for (auto it = begin; it != end; ++it) keyed.emplace_back(ListingKey(it->name), std::move(*it));
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.name < b.second.name;
  });
  for (auto& [key, entry] : keyed) *begin++ = std::move(entry);
}
}  // namespace

FolderListing::FolderListing(FileSystem& files, const std::string& dir) : entries_(files.ListFolder(dir)) {
  auto others = std::stable_partition(entries_.begin(), entries_.end(), IsFile);
  SortEntries(entries_.begin(), others);
  SortEntries(others, entries_.end());
}

std::vector<std::string> FolderListing::Files(std::string_view pattern) const {
  std::vector<std::string> names;
  for (const FolderEntry& entry : entries_)
    if (IsFile(entry) && MatchesPattern(entry.name, pattern)) names.push_back(entry.name);
  return names;
}

std::vector<std::string> FolderListing::ReadOnlyFiles(std::string_view pattern) const {
  std::vector<std::string> names;
  for (const FolderEntry& entry : entries_)
    if (entry.kind == FolderEntry::Kind::ReadOnlyFile && MatchesPattern(entry.name, pattern))
      names.push_back(entry.name);
  return names;
}

std::vector<std::string> FolderListing::Obstacles(std::string_view pattern) const {
  std::vector<std::string> names;
  for (const FolderEntry& entry : entries_)
    if (!IsFile(entry) && MatchesPattern(entry.name, pattern)) names.push_back(entry.name);
  return names;
}

bool FolderListing::HasEntry(std::string_view pattern) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const FolderEntry& entry) { return MatchesPattern(entry.name, pattern); });
}

}  // namespace tavlo::os
