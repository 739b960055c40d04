#include "format/file_switch.h"

#include <algorithm>
#include <cstdint>

#include "base/convert.h"
#include "base/errors.h"
#include "format/line_list.h"

namespace tavlo::format {

namespace {

constexpr char kHeader[] = "Tavlo file switch 1";
constexpr char kEnd[] = "end";
constexpr char kRemove[] = "remove ";
constexpr char kReplace[] = "replace ";
constexpr char kStagedSuffix[] = ".new";
// Far more than the journal of hundreds of thousands of notes; a larger one
// is not the program's and is not trusted.
constexpr std::uint64_t kMaxJournalBytes = 64u << 20;

// The files a switch may delete: the notes.
const char* const kNotePatterns[] = {kNoteLabelPattern, kNoteLinesPattern};

// The staged names of the note files and of the settings file.
const std::string kStagedPatterns[] = {StagedName(kNoteLabelPattern), StagedName(kNoteLinesPattern),
                                       StagedName(kSettingsFileName)};
// Left behind by an atomic write of one of the program's files that was
// stopped before its rename: the notes', the settings file's and the
// journal's ("tavlo." and more), the default font's and colour's.
const std::string kTemporaryPatterns[] = {
    os::TemporaryNameFor(kNoteFilesPattern), os::TemporaryNameFor("tavlo.*"),
    os::TemporaryNameFor(kFontFileName), os::TemporaryNameFor(kColorFileName)};

template <typename Pattern, size_t N>
bool MatchesAny(std::string_view name, const Pattern (&patterns)[N]) {
  for (const Pattern& pattern : patterns)
    if (os::MatchesPattern(name, pattern)) return true;
  return false;
}

bool IsNoteFile(const std::string& name) { return MatchesAny(name, kNotePatterns); }

// A name in the program folder itself, never a path that leads elsewhere.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && ExtractFileName(name) == name;
}

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// stagedPresent: the staged files were written in this run and every one is
// there, so none needs looking for first (a look per file made up a good part
// of a start-up with thousands of notes).
void PerformSwitch(os::FileSystem& files, const std::string& dir, const FileSwitch& change,
                   bool stagedPresent) {
  for (const std::string& name : change.removed) files.Delete(dir + name);
  // When finishing the switch of an earlier run, a staged file that is gone
  // was moved in before a stop.
  for (const std::string& name : change.replaced) {
    std::string staged = dir + StagedName(name);
    if (stagedPresent || files.Exists(staged)) files.Replace(staged, dir + name);
  }
  files.Delete(dir + kJournalName);
}

}  // namespace

std::string StagedName(const std::string& name) { return name + kStagedSuffix; }

bool SameFileName(std::string_view a, std::string_view b) { return UpperCase(a) == UpperCase(b); }

std::string JournalText(const FileSwitch& change) {
  LineList lines;
  lines.Append(kHeader);
  for (const std::string& name : change.removed) lines.Append(kRemove + name);
  for (const std::string& name : change.replaced) lines.Append(kReplace + name);
  lines.Append(kEnd);
  return lines.Serialize();
}

std::optional<FileSwitch> ParseJournal(std::string_view text) {
  LineList lines = LineList::Parse(text);
  // The end mark shows that the journal was read whole.
  if (lines.Count() < 2 || lines.Get(0) != kHeader || lines.Get(lines.Count() - 1) != kEnd)
    return std::nullopt;
  FileSwitch change;
  for (size_t i = 1; i + 1 < lines.Count(); ++i) {
    const std::string& line = lines.Get(i);
    if (StartsWith(line, kRemove)) {
      std::string name = line.substr(sizeof kRemove - 1);
      if (!IsPlainName(name) || !IsNoteFile(name)) return std::nullopt;
      change.removed.push_back(name);
    } else if (StartsWith(line, kReplace)) {
      std::string name = line.substr(sizeof kReplace - 1);
      if (!IsPlainName(name) || !(IsNoteFile(name) || SameFileName(name, kSettingsFileName)))
        return std::nullopt;
      change.replaced.push_back(name);
    } else {
      return std::nullopt;
    }
  }
  for (const std::string& removed : change.removed)
    for (const std::string& replaced : change.replaced)
      if (SameFileName(removed, replaced)) return std::nullopt;
  return change;
}

void CommitSwitch(os::FileSystem& files, const std::string& dir, const FileSwitch& change) {
  if (change.replaced.empty()) {
    for (const std::string& name : change.removed) files.Delete(dir + name);
    return;
  }
  try {
    files.WriteAtomic(dir + kJournalName, JournalText(change));
  } catch (const FileError&) {
    // No journal, no switch: the old files stand.
    DiscardStaged(files, dir, change);
    throw;
  }
  PerformSwitch(files, dir, change, true);
}

void DiscardStaged(os::FileSystem& files, const std::string& dir, const FileSwitch& change) {
  for (const std::string& name : change.replaced) files.Delete(dir + StagedName(name));
}

bool LeftBySwitch(std::string_view name) {
  // Staged and temporary names all end so: one look passes over a note's
  // files, which are nearly all a folder holds.
  std::string_view end = name.substr(name.size() - std::min<size_t>(name.size(), 4));
  if (!SameTextAscii(end, kStagedSuffix) && !SameTextAscii(end, ".tmp"))
    return SameTextAscii(name, kJournalName);
  return MatchesAny(name, kStagedPatterns) || MatchesAny(name, kTemporaryPatterns);
}

std::vector<std::string> FinishInterruptedSwitch(os::FileSystem& files, const std::string& dir) {
  std::vector<std::string> staged, temporary;
  for (const std::string& name : files.List(dir, "*")) {
    if (MatchesAny(name, kStagedPatterns)) staged.push_back(name);
    if (MatchesAny(name, kTemporaryPatterns)) temporary.push_back(name);
  }
  for (const std::string& name : temporary) files.Delete(dir + name);

  if (files.Exists(dir + kJournalName)) {
    std::optional<FileSwitch> change;
    try {
      change = ParseJournal(files.ReadAtMost(dir + kJournalName, kMaxJournalBytes));
    } catch (const FileError&) {
    }
    if (!change) {
      // Without a journal that can be trusted it is unknown which of the old
      // files were already deleted: the staged files may be the only copy of
      // some notes, so nothing is deleted.
      staged.insert(staged.begin(), kJournalName);
      return staged;
    }
    // Every staged file moved in means the switch was done and only the
    // journal's removal failed. Done again, its deletions would hit files
    // made since under the old names: new notes.
    bool anyStaged = std::any_of(change->replaced.begin(), change->replaced.end(), [&](const std::string& name) {
      return files.Exists(dir + StagedName(name));
    });
    if (anyStaged)
      PerformSwitch(files, dir, *change, false);
    else
      files.Delete(dir + kJournalName);
  }
  // Whatever is still staged belongs to no committed switch.
  for (const std::string& name : staged) files.Delete(dir + name);
  return {};
}

}  // namespace tavlo::format
