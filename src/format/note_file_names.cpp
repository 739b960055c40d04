#include "format/note_file_names.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <unordered_map>

#include "base/convert.h"
#include "os/file_system.h"

namespace tavlo::format {

namespace {
constexpr std::string_view kSyncConflict = ".sync-conflict-";

constexpr std::string_view kPrefix = kNoteFilePrefix;

bool StartsWithLabel(std::string_view name) {
  return name.size() >= kPrefix.size() && SameTextAscii(name.substr(0, kPrefix.size()), kPrefix);
}

bool EndsWithNoCase(std::string_view name, std::string_view tail) {
  return name.size() >= tail.size() && SameTextAscii(name.substr(name.size() - tail.size()), tail);
}

// A name's hash with its ASCII letters in one case, to find a ".da2" by any
// spelling of its name.
struct NoCaseHash {
  size_t operator()(std::string_view name) const {
    size_t h = 14695981039346656037ull;
    for (char c : name) h = (h ^ static_cast<unsigned char>(UpperCaseChar(c))) * 1099511628211ull;
    return h;
  }
};
struct NoCaseEqual {
  bool operator()(std::string_view a, std::string_view b) const { return SameTextAscii(a, b); }
};

// "<stem>.sync-conflict-YYYYMMDD-HHMMSS-<device>.<ext>", as Syncthing names
// the copy it keeps of the side that lost a clash.
struct SyncthingCopy {
  std::string stemAndDevice;  // upper-cased: the same note from the same device
  long long seconds = 0;
};

std::optional<SyncthingCopy> ParseSyncthingCopy(std::string_view name) {
  size_t at = name.find(kSyncConflict);
  size_t dot = name.rfind('.');
  if (at == std::string_view::npos || dot == std::string_view::npos || dot < at) return {};
  std::string_view rest = name.substr(at + kSyncConflict.size(), dot - at - kSyncConflict.size());
  // YYYYMMDD-HHMMSS-DEVICE
  if (rest.size() < 17 || rest[8] != '-' || rest[15] != '-') return {};
  auto digits = [&](size_t from, size_t count) -> std::optional<int> {
    int value = 0;
    for (size_t i = from; i < from + count; ++i) {
      if (rest[i] < '0' || rest[i] > '9') return {};
      value = value * 10 + (rest[i] - '0');
    }
    return value;
  };
  auto year = digits(0, 4), month = digits(4, 2), day = digits(6, 2);
  auto hour = digits(9, 2), minute = digits(11, 2), second = digits(13, 2);
  if (!year || !month || !day || !hour || !minute || !second) return {};
  using namespace std::chrono;
  year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                      std::chrono::day(static_cast<unsigned>(*day))};
  if (!date.ok()) return {};
  long long days = sys_days(date).time_since_epoch().count();
  SyncthingCopy copy;
  copy.seconds = days * 86400 + *hour * 3600 + *minute * 60 + *second;
  copy.stemAndDevice = UpperCase(std::string(name.substr(0, at)) + "|" + std::string(rest.substr(16)));
  return copy;
}

// "Label" N extension exactly, letters in any case: the digits of N as the
// program writes them, without leading zeros.
bool IsOwnName(std::string_view name, std::string_view extension) {
  int number = NoteNumberInName(name);
  if (number <= 0 || !EndsWithNoCase(name, extension)) return false;
  // The digits as the program writes them: no leading zero, nothing between
  // them and the extension.
  std::string_view digits =
      name.substr(kPrefix.size(), name.size() - kPrefix.size() - extension.size());
  char written[16];
  auto [end, failed] = std::to_chars(written, written + sizeof written, number);
  return failed == std::errc() &&
         digits == std::string_view(written, static_cast<size_t>(end - written));
}
}  // namespace

int NoteNumberInName(std::string_view name) {
  if (name.size() < kPrefix.size() + 1 || !StartsWithLabel(name)) return 0;
  size_t i = kPrefix.size();
  long long n = 0;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9' && n < 100000000)
    n = n * 10 + (name[i++] - '0');
  return i > kPrefix.size() && i < name.size() && name[i] == '.' ? static_cast<int>(n) : 0;
}

int OwnNoteNumber(std::string_view name) {
  return IsOwnName(name, kDatExtension) || IsOwnName(name, kDa2Extension) ? NoteNumberInName(name)
                                                                          : 0;
}

std::string Da2PathFor(const std::string& datPath) {
  return datPath.substr(0, datPath.size() - std::string_view(kDatExtension).size()) + kDa2Extension;
}

NoteFilePairs PairNoteFiles(const std::vector<std::string>& names) {
  // Views into names, which outlive them here.
  std::vector<std::string_view> dats, da2s;
  // Each ".da2" by its name in any case: its place in da2s.
  std::unordered_map<std::string_view, size_t, NoCaseHash, NoCaseEqual> da2Index;
  da2Index.reserve(names.size() / 2 + 1);
  for (const std::string& name : names) {
    if (!StartsWithLabel(name)) continue;
    if (EndsWithNoCase(name, kDatExtension)) dats.push_back(name);
    if (EndsWithNoCase(name, kDa2Extension)) {
      da2Index.emplace(name, da2s.size());
      da2s.push_back(name);
    }
  }
  NoteFilePairs result;
  result.notes.reserve(dats.size());
  std::vector<bool> taken(da2s.size());  // gone with a ".dat"
  for (std::string_view dat : dats) {
    NoteFilePair pair;
    pair.dat = dat;
    pair.da2 = Da2PathFor(pair.dat);
    auto found = da2Index.find(pair.da2);
    pair.da2Found = found != da2Index.end();
    if (pair.da2Found) taken[found->second] = true;
    pair.ownName = IsOwnName(dat, kDatExtension);
    pair.number = pair.ownName ? NoteNumberInName(dat) : 0;
    result.notes.push_back(std::move(pair));
  }
  // A Syncthing copy whose ".da2" carries another second: the nearest copy
  // of the same note and device, within a minute, that no ".dat" has taken.
  // Each ".da2" copy's name is parsed once, whatever the number of copies.
  constexpr long long kPairWindowSeconds = 60;
  std::unordered_map<std::string, std::vector<std::pair<long long, size_t>>> copiesByStem;
  bool anyUnpaired = std::any_of(result.notes.begin(), result.notes.end(),
                                 [](const NoteFilePair& pair) { return !pair.da2Found; });
  if (anyUnpaired)
    for (size_t i = 0; i < da2s.size(); ++i)
      if (!taken[i])
        if (std::optional<SyncthingCopy> other = ParseSyncthingCopy(da2s[i]))
          copiesByStem[other->stemAndDevice].emplace_back(other->seconds, i);
  for (NoteFilePair& pair : result.notes) {
    if (pair.da2Found) continue;
    std::optional<SyncthingCopy> copy = ParseSyncthingCopy(pair.dat);
    if (!copy) continue;
    auto candidates = copiesByStem.find(copy->stemAndDevice);
    if (candidates == copiesByStem.end()) continue;
    std::optional<size_t> best;
    long long bestGap = kPairWindowSeconds + 1;
    for (const auto& [seconds, i] : candidates->second) {
      if (taken[i]) continue;
      long long gap = std::llabs(seconds - copy->seconds);
      if (gap < bestGap) {
        bestGap = gap;
        best = i;
      }
    }
    if (!best) continue;
    pair.da2 = std::string(da2s[*best]);
    pair.da2Found = true;
    taken[*best] = true;
  }
  for (size_t i = 0; i < da2s.size(); ++i)
    if (!taken[i] && !IsOwnName(da2s[i], kDa2Extension)) result.loneDa2Copies.emplace_back(da2s[i]);
  return result;
}

std::optional<EngineCopy> EngineCopyOf(std::string_view name) {
  EngineCopy copy;
  if (EndsWithNoCase(name, kDatExtension))
    copy.dat = true;
  else if (!EndsWithNoCase(name, kDa2Extension))
    return std::nullopt;
  if (!StartsWithLabel(name)) return std::nullopt;
  size_t at = kPrefix.size(), digitsEnd = at;
  while (digitsEnd < name.size() && name[digitsEnd] >= '0' && name[digitsEnd] <= '9') ++digitsEnd;
  if (digitsEnd == at || name[at] == '0' || digitsEnd - at > 8) return std::nullopt;
  int number = 0;
  std::from_chars(name.data() + at, name.data() + digitsEnd, number);
  std::string_view rest = name.substr(digitsEnd, name.size() - digitsEnd - 4);
  // Letters in any case: the follow knows a pair by its upper-cased key.
  if (rest.size() > kSyncConflict.size() &&
      SameTextAscii(rest.substr(0, kSyncConflict.size()), kSyncConflict)) {
    // YYYYMMDD-HHMMSS-DEVICE
    std::string_view stamp = rest.substr(kSyncConflict.size());
    auto digits = [&](size_t from, size_t count) {
      return std::all_of(stamp.begin() + static_cast<std::ptrdiff_t>(from),
                         stamp.begin() + static_cast<std::ptrdiff_t>(from + count),
                         [](char c) { return c >= '0' && c <= '9'; });
    };
    if (stamp.size() < 17 || !digits(0, 8) || stamp[8] != '-' || !digits(9, 6) || stamp[15] != '-')
      return std::nullopt;
    copy.device = UpperCase(std::string(stamp.substr(16)));
  } else if (rest.size() > 1 && rest[0] == '-') {
    // A deleted pair restored ("-削除-" and a stamp) is the user's, no copy.
    if (rest.substr(1).starts_with("削除-")) return std::nullopt;
    copy.device = UpperCase(std::string(rest.substr(1)));
  } else if (rest.size() > 3 && rest.starts_with(" (") && rest.back() == ')' &&
             UpperCase(std::string(rest)).find("CONFLICTED COPY") != std::string::npos) {
    std::string upper = UpperCase(std::string(rest));
    size_t owner = upper.find("'S ");
    copy.device = upper.substr(2, owner == std::string::npos ? 0 : owner - 2);
  } else {
    return std::nullopt;
  }
  copy.number = number;
  return copy;
}

std::string NoteFileKey(std::string_view name) {
  // "Label" and an extension at the least.
  if (name.size() < kPrefix.size() + 4 || !StartsWithLabel(name)) return {};
  if (EndsWithNoCase(name, kDatExtension)) return std::string(name);
  if (!EndsWithNoCase(name, kDa2Extension)) return {};
  if (ParseSyncthingCopy(name)) return std::string(name);
  return std::string(name.substr(0, name.size() - std::string_view(kDa2Extension).size())) +
         kDatExtension;
}

}  // namespace tavlo::format
