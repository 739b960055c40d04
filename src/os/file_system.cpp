#include "os/file_system.h"

#include <algorithm>
#include <set>
#include <utility>

#include "base/convert.h"
#include "base/errors.h"
#include "base/shift_jis.h"
#include "base/utf.h"

namespace tavlo::os {

bool FileSystem::MoveToRecycleBin(const std::vector<std::string>&) { return false; }

FileTooLargeError TooLargeError(const std::string& path, std::uint64_t limit) {
  return FileTooLargeError("ファイルが大きすぎます", path, std::to_string(limit) + " バイトまで");
}

bool FileSystem::EntryExists(const std::string& path) {
  return !ListEntries(ExtractFilePath(path), ExtractFileName(path)).empty();
}

std::string FileSystem::ReadAtMost(const std::string& path, std::uint64_t limit) {
  if (std::optional<std::uint64_t> size = FileSize(path); size && *size > limit)
    throw TooLargeError(path, limit);
  std::string bytes = ReadAll(path);
  if (bytes.size() > limit) throw TooLargeError(path, limit);
  return bytes;
}

std::vector<std::string> ListObstacles(FileSystem& files, const std::string& dir,
                                       const std::string& pattern) {
  std::vector<std::string> listed = files.List(dir, pattern);
  std::set<std::string> regular(listed.begin(), listed.end());
  std::vector<std::string> obstacles;
  for (std::string& name : files.ListEntries(dir, pattern))
    if (!regular.count(name)) obstacles.push_back(std::move(name));
  SortListing(obstacles);
  return obstacles;
}

std::string TemporaryNameFor(const std::string& path) {
  return ExtractFilePath(path) + "~" + ExtractFileName(path) + ".tmp";
}

namespace {
char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // Iterative wildcard match with one back-track point for the last '*'. The
  // name is walked by whole characters where a wildcard takes them, so that
  // '?' takes one character and a retry never starts inside one.
  auto characterAt = [&](size_t i) { return NextCodePoint(name, i).length; };
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '?') {
      n += characterAt(n);
      ++p;
    } else if (p < pattern.size() && pattern[p] != '*' && Fold(pattern[p]) == Fold(name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      starN += characterAt(starN);
      n = starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

void SortListing(std::vector<std::string>& names) {
  // Each name folded once, not at every comparison. The key is the name's
  // Shift-JIS form, so that notes keep the order they always loaded in; names
  // that form makes alike ('?' for what it cannot hold) follow their UTF-8.
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names)
    keyed.emplace_back(Utf8ToShiftJisLossy(UpperCase(name)), std::move(name));
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 0; i < keyed.size(); ++i) names[i] = std::move(keyed[i].second);
}

}  // namespace tavlo::os
