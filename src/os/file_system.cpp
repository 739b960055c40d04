#include "os/file_system.h"

#include <algorithm>
#include <cstdint>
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

std::vector<FolderEntry> FileSystem::ListFolder(const std::string& dir) {
  std::vector<std::string> files = List(dir, "*");
  std::set<std::string> regular(files.begin(), files.end());
  std::vector<std::string> readOnlyNames = ListReadOnly(dir, "*");
  std::set<std::string> readOnly(readOnlyNames.begin(), readOnlyNames.end());
  std::vector<FolderEntry> entries;
  for (std::string& name : ListEntries(dir, "*")) {
    FolderEntry::Kind kind = !regular.count(name)   ? FolderEntry::Kind::Other
                             : readOnly.count(name) ? FolderEntry::Kind::ReadOnlyFile
                                                    : FolderEntry::Kind::File;
    entries.push_back({std::move(name), kind});
  }
  return entries;
}

std::string ReadToEnd(std::uint64_t measured, std::uint64_t limit,
                      const std::function<size_t(char*, size_t)>& read, const std::string& path) {
  if (measured > limit) throw TooLargeError(path, limit);
  // Never more than limit + 1 bytes: enough to know a file is too large.
  const std::uint64_t most = limit < SIZE_MAX ? limit + 1 : SIZE_MAX;
  std::string data(static_cast<size_t>(measured) + 1, '\0');
  size_t have = 0;
  for (;;) {
    size_t n = read(data.data() + have, data.size() - have);
    if (n == 0) break;
    have += n;
    if (have > limit) throw TooLargeError(path, limit);
    // Stopped short at the size measured: the end. A read stopped short of
    // that size is asked again, and ends only when a read finds nothing.
    if (have == measured && have < data.size()) break;
    if (have == data.size())
      data.resize(static_cast<size_t>(std::min<std::uint64_t>(most, data.size() + std::max<size_t>(data.size(), 65536))));
  }
  data.resize(have);
  return data;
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

bool FileSystem::HoldsExactly(const std::string& path, std::string_view bytes) {
  try {
    return ReadAtMost(path, bytes.size()) == bytes;
  } catch (const FileError&) {
    return false;
  }
}

std::string TemporaryNameFor(const std::string& path) {
  const std::string dir = ExtractFilePath(path);
  const std::string_view name = std::string_view(path).substr(dir.size());
  std::string temporary;
  temporary.reserve(path.size() + 5);
  temporary.append(dir).append("~").append(name).append(".tmp");
  return temporary;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // The literal start, up to the first wildcard, is compared at once: a
  // name without wildcards ("tavlo.jnl"), and a start and one star at the
  // end ("Label*"), as the start asks of every name in the folder, need no
  // more.
  size_t literal = 0;
  while (literal < pattern.size() && pattern[literal] != '*' && pattern[literal] != '?') ++literal;
  if (literal == pattern.size()) return SameTextAscii(name, pattern);
  if (name.size() < literal || !SameTextAscii(name.substr(0, literal), pattern.substr(0, literal)))
    return false;
  if (literal + 1 == pattern.size() && pattern[literal] == '*') return true;
  // Iterative wildcard match with one back-track point for the last '*'. The
  // name is walked by whole characters where a wildcard takes them, so that
  // '?' takes one character and a retry never starts inside one.
  auto characterAt = [&](size_t i) { return NextCodePoint(name, i).length; };
  size_t n = literal, p = literal, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '?') {
      n += characterAt(n);
      ++p;
    } else if (p < pattern.size() && pattern[p] != '*' &&
               UpperCaseChar(pattern[p]) == UpperCaseChar(name[n])) {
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

std::string ListingKey(std::string_view name) {
  // The name's Shift-JIS form, so that notes keep the order they always
  // loaded in; names that form makes alike ('?' for what it cannot hold)
  // follow their UTF-8.
  std::string key = UpperCase(name);
  // Shift-JIS keeps ASCII as it is: most names need no conversion.
  return IsAscii(key) ? key : Utf8ToShiftJisLossy(key);
}

void SortListing(std::vector<std::string>& names) {
  // Each name folded once, not at every comparison.
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) keyed.emplace_back(ListingKey(name), std::move(name));
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 0; i < keyed.size(); ++i) names[i] = std::move(keyed[i].second);
}

}  // namespace tavlo::os
