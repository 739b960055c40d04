#include "os/folder_listing.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace tavlo::os {

namespace {
bool IsFile(const FolderEntry& entry) { return entry.kind != FolderEntry::Kind::Other; }

// A key's first eight bytes as one number that orders as the bytes do (a
// shorter key first): most names differ there, and are ordered by it alone.
std::uint64_t KeyHead(const std::string& key) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < 8; ++i)
    head = head << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  return head;
}

// The entries in the listing order, each name's key made once. The entries
// stay where they are while their places are sorted: a comparison then moves
// a few bytes, not two names.
void SortEntries(std::vector<FolderEntry>::iterator begin, std::vector<FolderEntry>::iterator end) {
  const auto count = static_cast<std::size_t>(end - begin);
  std::vector<std::string> keys;
  keys.reserve(count);
  for (auto it = begin; it != end; ++it) keys.push_back(ListingKey(it->name));
  struct Place {
    std::uint64_t head;
    std::uint32_t index;
  };
  std::vector<Place> order(count);
  for (std::uint32_t i = 0; i < count; ++i) order[i] = {KeyHead(keys[i]), i};
  std::sort(order.begin(), order.end(), [&](const Place& a, const Place& b) {
    if (a.head != b.head) return a.head < b.head;
    if (int byKey = keys[a.index].compare(keys[b.index])) return byKey < 0;
    return begin[a.index].name < begin[b.index].name;
  });
  std::vector<FolderEntry> sorted;
  sorted.reserve(count);
  for (const Place& place : order) sorted.push_back(std::move(begin[place.index]));
  std::move(sorted.begin(), sorted.end(), begin);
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

bool FolderListing::AnyLink(std::string_view pattern) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const FolderEntry& entry) {
    return entry.link && IsFile(entry) && MatchesPattern(entry.name, pattern);
  });
}

bool FolderListing::AnyFile(const std::function<bool(std::string_view name)>& test) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const FolderEntry& entry) { return IsFile(entry) && test(entry.name); });
}

}  // namespace tavlo::os
