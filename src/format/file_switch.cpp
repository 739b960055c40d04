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
std::vector<std::string> StagedPatterns(const SwitchOwner& owner) {
  return {StagedName(kNoteLabelPattern, owner), StagedName(kNoteLinesPattern, owner),
          StagedName(kSettingsFileName, owner)};
}
// Left behind by an atomic write of one of the program's files that was
// stopped before its rename: the notes', the settings file's and the
// journal's ("tavlo." and more), the default font's and colour's, and the
// journal of the PC's own switch.
std::vector<std::string> TemporaryPatterns(const SwitchOwner& owner) {
  std::vector<std::string> patterns = {
      os::TemporaryNameFor(kNoteFilesPattern), os::TemporaryNameFor("tavlo.*"),
      os::TemporaryNameFor(kFontFileName), os::TemporaryNameFor(kColorFileName)};
  if (!owner.computerTag.empty()) patterns.push_back(os::TemporaryNameFor(JournalName(owner)));
  return patterns;
}

bool MatchesAny(std::string_view name, const std::vector<std::string>& patterns) {
  for (const std::string& pattern : patterns)
    if (os::MatchesPattern(name, pattern)) return true;
  return false;
}

bool IsNoteFile(const std::string& name) {
  for (const char* pattern : kNotePatterns)
    if (os::MatchesPattern(name, pattern)) return true;
  return false;
}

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
                   const SwitchOwner& owner, bool stagedPresent) {
  for (const std::string& name : change.removed) files.Delete(dir + name);
  // When finishing the switch of an earlier run, a staged file that is gone
  // was moved in before a stop.
  for (const std::string& name : change.replaced) {
    std::string staged = dir + StagedName(name, owner);
    if (stagedPresent || files.Exists(staged)) files.Replace(staged, dir + name);
  }
  files.Delete(dir + JournalName(owner));
}

// The folder's switch, or one PC's: finished when its journal is there, its
// staged files (of staged, which it takes) thrown away otherwise. A journal
// that cannot be trusted is returned with them, deleting nothing.
std::vector<std::string> FinishSwitchOf(os::FileSystem& files, const std::string& dir,
                                        const SwitchOwner& owner, std::vector<std::string> staged) {
  std::string journal = JournalName(owner);
  if (files.Exists(dir + journal)) {
    std::optional<FileSwitch> change;
    try {
      change = ParseJournal(files.ReadAtMost(dir + journal, kMaxJournalBytes));
    } catch (const FileError&) {
    }
    if (!change) {
      // Without a journal that can be trusted it is unknown which of the old
      // files were already deleted: the staged files may be the only copy of
      // some notes, so nothing is deleted.
      staged.insert(staged.begin(), journal);
      return staged;
    }
    // Every staged file moved in means the switch was done and only the
    // journal's removal failed. Done again, its deletions would hit files
    // made since under the old names: new notes.
    bool anyStaged =
        std::any_of(change->replaced.begin(), change->replaced.end(),
                    [&](const std::string& name) { return files.Exists(dir + StagedName(name, owner)); });
    if (anyStaged)
      PerformSwitch(files, dir, *change, owner, false);
    else
      files.Delete(dir + journal);
  }
  // Whatever is still staged belongs to no committed switch.
  for (const std::string& name : staged) files.Delete(dir + name);
  return {};
}

}  // namespace

std::string StagedName(const std::string& name, const SwitchOwner& owner) {
  if (owner.computerTag.empty()) return name + kStagedSuffix;
  return name + "@" + owner.computerTag + kStagedSuffix;
}

std::string JournalName(const SwitchOwner& owner) {
  if (owner.computerTag.empty()) return kJournalName;
  return "tavlo@" + owner.computerTag + ".jnl";
}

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

void CommitSwitch(os::FileSystem& files, const std::string& dir, const FileSwitch& change,
                  const SwitchOwner& owner) {
  if (change.replaced.empty()) {
    for (const std::string& name : change.removed) files.Delete(dir + name);
    return;
  }
  try {
    files.WriteAtomic(dir + JournalName(owner), JournalText(change));
  } catch (const FileError&) {
    // No journal, no switch: the old files stand.
    DiscardStaged(files, dir, change, owner);
    throw;
  }
  PerformSwitch(files, dir, change, owner, true);
}

void DiscardStaged(os::FileSystem& files, const std::string& dir, const FileSwitch& change,
                   const SwitchOwner& owner) {
  for (const std::string& name : change.replaced) files.Delete(dir + StagedName(name, owner));
}

bool LeftBySwitch(std::string_view name, const SwitchOwner& owner) {
  // Staged and temporary names all end so: one look passes over a note's
  // files, which are nearly all a folder holds.
  std::string_view end = name.substr(name.size() - std::min<size_t>(name.size(), 4));
  if (!SameTextAscii(end, kStagedSuffix) && !SameTextAscii(end, ".tmp"))
    return SameTextAscii(name, kJournalName) ||
           (!owner.computerTag.empty() && name.size() == owner.computerTag.size() + 10 &&
            SameTextAscii(name, JournalName(owner)));
  std::vector<SwitchOwner> owners = {SwitchOwner{}};
  if (!owner.computerTag.empty()) owners.push_back(owner);
  for (const SwitchOwner& whose : owners)
    if (MatchesAny(name, StagedPatterns(whose)) || MatchesAny(name, TemporaryPatterns(whose)))
      return true;
  return false;
}

std::vector<std::string> FinishInterruptedSwitch(os::FileSystem& files, const std::string& dir,
                                                 const SwitchOwner& owner) {
  std::vector<SwitchOwner> owners = {SwitchOwner{}};
  if (!owner.computerTag.empty()) owners.push_back(owner);
  std::vector<std::vector<std::string>> staged(owners.size());
  std::vector<std::string> temporary;
  std::vector<std::string> temporaryPatterns = TemporaryPatterns(owner);
  std::vector<std::vector<std::string>> stagedPatterns;
  for (const SwitchOwner& whose : owners) stagedPatterns.push_back(StagedPatterns(whose));
  for (const std::string& name : files.List(dir, "*")) {
    for (size_t i = 0; i < owners.size(); ++i)
      if (MatchesAny(name, stagedPatterns[i])) staged[i].push_back(name);
    if (MatchesAny(name, temporaryPatterns)) temporary.push_back(name);
  }
  for (const std::string& name : temporary) files.Delete(dir + name);
  std::vector<std::string> untrusted;
  for (size_t i = 0; i < owners.size(); ++i) {
    std::vector<std::string> kept = FinishSwitchOf(files, dir, owners[i], std::move(staged[i]));
    untrusted.insert(untrusted.end(), kept.begin(), kept.end());
  }
  return untrusted;
}

}  // namespace tavlo::format
