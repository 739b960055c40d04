// Deleting a note: its two files to the Recycle Bin, or into the folder of
// deleted notes where no bin keeps them.
#include "store/note_recycle.h"

#include <cstdio>

#include "app/main_tavlo.h"
#include "base/convert.h"
#include "base/date_time.h"
#include "note/def_tavlo.h"

namespace tavlo {

namespace store {

namespace {
// Between a deleted note's number and when it was deleted.
constexpr char kDeletedMark[] = "-削除-";
}  // namespace

std::string RecycledNoteName(int number, TDateTime when, int attempt,
                             const std::string& extension) {
  DateTimeParts t = DecodeDateTime(when);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  std::string name = format::NoteFileName(number, kDeletedMark + std::string(stamp));
  if (attempt > 1) name += "-" + IntToStr(attempt);
  return name + extension;
}

std::optional<TDateTime> RecycledNoteStamp(const std::string& name) {
  // "Label" N "-削除-" YYYYMMDD "-" HHMMSS, then "-" attempt or nothing, then
  // ".dat" or ".da2".
  std::string_view rest = name;
  auto digits = [&](size_t count) {
    size_t n = 0;
    while (n < rest.size() && (count == 0 || n < count) && rest[n] >= '0' && rest[n] <= '9') ++n;
    if (n == 0 || (count != 0 && n != count)) return std::optional<int>();
    int value = StrToInt(rest.substr(0, n));
    rest.remove_prefix(n);
    return std::optional<int>(value);
  };
  auto skip = [&](std::string_view text) {
    if (!rest.starts_with(text)) return false;
    rest.remove_prefix(text.size());
    return true;
  };
  if (!skip(format::kNoteFilePrefix) || !digits(0) || !skip(kDeletedMark)) return std::nullopt;
  std::optional<int> date = digits(8);
  if (!date || !skip("-")) return std::nullopt;
  std::optional<int> time = digits(6);
  if (!time) return std::nullopt;
  if (skip("-") && !digits(0)) return std::nullopt;
  if (rest != format::kDatExtension && rest != format::kDa2Extension) return std::nullopt;
  DateTimeParts t{.year = *date / 10000,
                  .month = *date / 100 % 100,
                  .day = *date % 100,
                  .hour = *time / 10000,
                  .minute = *time / 100 % 100,
                  .second = *time % 100};
  if (!IsValidDateTime(t)) return std::nullopt;
  return EncodeDateTime(t);
}

}  // namespace store

void TfrmMain::RecycleNoteFiles(const TfrmTavlo& note) {
  int number = note.Number();
  os::FileSystem& files = Services().files;
  const char* const extensions[] = {format::kDatExtension, format::kDa2Extension};
  TDateTime now = Services().clock.Now();
  std::string deleted = DeletedNotesDir();
  int attempt = 1;
  auto taken = [&](int a) {
    for (const char* extension : extensions) {
      std::string name = store::RecycledNoteName(number, now, a, extension);
      if (files.Exists(FProgramDir + name) || files.Exists(deleted + name)) return true;
    }
    return false;
  };
  while (taken(attempt)) ++attempt;

  // Until the files are gone, a stop leaves the note to load again at the
  // next start: a deleted note back, never a note lost. The ".dat" goes
  // first, so that a stop between the two renames leaves the ".da2" under
  // its old number, which the next note of that number writes over.
  struct Going {
    std::string path, name;
  };
  std::vector<Going> pair;
  for (const char* extension : extensions) {
    std::string path = NotePath(note, extension);
    if (files.Exists(path))
      pair.push_back({path, store::RecycledNoteName(number, now, attempt, extension)});
  }
  if (pair.empty()) return;
  // Where the bin would not keep them (a USB stick, a network share), a move
  // there deletes them for good and says it succeeded.
  if (files.HasRecycleBin(FProgramDir)) {
    std::vector<std::string> paths;
    for (Going& file : pair) {
      std::string renamed = FProgramDir + file.name;
      // A file that cannot be renamed goes under its own name.
      if (files.Rename(file.path, renamed)) file.path = renamed;
      paths.push_back(file.path);
    }
    if (files.MoveToRecycleBin(paths)) return;
  }
  // What did not reach a bin goes into the folder of deleted notes, where the
  // user finds it under the same name. What cannot go there stays, to load
  // again: a delete undone rather than a note lost.
  files.MakeFolder(deleted.substr(0, deleted.size() - 1));
  for (const Going& file : pair)
    if (files.Exists(file.path)) files.Rename(file.path, deleted + file.name);
}

std::string TfrmMain::DeletedNotesDir() const {
  // With the separator the program folder's path ends with.
  return FProgramDir + format::kDeletedNotesFolder + FProgramDir.back();
}

void TfrmMain::PurgeOldDeletedNotes() {
  os::FileSystem& files = Services().files;
  std::string deleted = DeletedNotesDir();
  TDateTime now = Services().clock.Now();
  for (const std::string& name : files.List(deleted, format::kNoteFilesPattern)) {
    std::optional<TDateTime> stamp = store::RecycledNoteStamp(name);
    if (stamp && now - *stamp > store::kDeletedNoteDays) files.Delete(deleted + name);
  }
}

}  // namespace tavlo
