// Deleting a note: its two files to the Recycle Bin, or into the folder of
// deleted notes where no bin keeps them.
#include "store/note_recycle.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "app/main_tavlo.h"
#include "base/convert.h"
#include "base/date_time.h"
#include "format/note_file_names.h"
#include "note/def_tavlo.h"
#include "os/folder_listing.h"

namespace tavlo {

namespace store {

std::string RecycledNoteName(int number, TDateTime when, int attempt,
                             const std::string& extension) {
  return RecycledNoteName(format::NoteFileName(number, ""), when, attempt, extension);
}

std::string RecycledNoteName(std::string_view stem, TDateTime when, int attempt,
                             const std::string& extension) {
  DateTimeParts t = DecodeDateTime(when);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  std::string name = std::string(stem) + format::kRecycledMark + stamp;
  if (attempt > 1) name += "-" + IntToStr(attempt);
  return name + extension;
}

std::optional<TDateTime> RecycledNoteStamp(const std::string& name) {
  std::optional<format::RecycledNoteName> recycled = format::ParseRecycledNoteName(name);
  if (!recycled) return std::nullopt;
  DateTimeParts t{.year = recycled->date / 10000,
                  .month = recycled->date / 100 % 100,
                  .day = recycled->date % 100,
                  .hour = recycled->time / 10000,
                  .minute = recycled->time / 100 % 100,
                  .second = recycled->time % 100};
  if (!IsValidDateTime(t)) return std::nullopt;
  return EncodeDateTime(t);
}

}  // namespace store

void TfrmMain::RecycleNoteFiles(const TfrmTavlo& note) {
  // Named after the note's own ".dat": "Label" N, or a name of its own.
  std::string datName = ExtractFileName(NotePath(note, format::kDatExtension));
  std::string stem = datName.substr(0, datName.size() - std::string_view(format::kDatExtension).size());
  os::FileSystem& files = Services().files;
  const char* const extensions[] = {format::kDatExtension, format::kDa2Extension};
  TDateTime now = Services().clock.Now();
  std::string deleted = DeletedNotesDir();
  int attempt = 1;
  auto taken = [&](int a) {
    for (const char* extension : extensions) {
      std::string name = store::RecycledNoteName(stem, now, a, extension);
      if (files.Exists(FProgramDir + name) || files.Exists(deleted + name)) return true;
    }
    return false;
  };
  while (taken(attempt)) ++attempt;

  std::vector<RecycledFile> pair;
  for (const char* extension : extensions) {
    std::string path = NotePath(note, extension);
    if (files.Exists(path))
      pair.push_back({path, store::RecycledNoteName(stem, now, attempt, extension)});
  }
  RecycleFiles(pair);
}

void TfrmMain::RecycleFiles(std::vector<RecycledFile> pair) {
  // The ".dat" first, the ".da2" after it, in every step: a stop between
  // two of them leaves a form the next start knows as a delete cut short
  // (FinishInterruptedDeletes) and finishes, never a note that loads without
  // its place and flags, nor a ".da2" that looks like an engine's copy.
  if (pair.empty()) return;
  os::FileSystem& files = Services().files;
  std::string deleted = DeletedNotesDir();
  // Where the bin would not keep them (a USB stick, a network share), a move
  // there deletes them for good and says it succeeded.
  if (files.HasRecycleBin(FProgramDir)) {
    std::vector<std::string> paths;
    for (RecycledFile& file : pair) {
      std::string renamed = FProgramDir + file.name;
      // A file that cannot be renamed goes under its own name.
      if (file.path == renamed || files.Rename(file.path, renamed)) file.path = renamed;
      paths.push_back(file.path);
    }
    if (files.MoveToRecycleBin(paths)) return;
  }
  // What did not reach a bin goes into the folder of deleted notes, where the
  // user finds it under the same name. What cannot go there stays, to load
  // again: a delete undone rather than a note lost.
  files.MakeFolder(deleted.substr(0, deleted.size() - 1));
  for (const RecycledFile& file : pair)
    if (files.Exists(file.path)) files.Rename(file.path, deleted + file.name);
}

bool TfrmMain::FinishInterruptedDeletes(const os::FolderListing& listing) {
  // A delete renames a note's ".dat", then its ".da2", then moves both to the
  // bin, or moves them one by one into the folder of deleted notes. A stop
  // between two steps leaves one of three forms, each finished here:
  //  - a deleted note's ".da2" without its ".dat": the bin took the ".dat";
  //  - a deleted note's ".dat" without its ".da2" while the note's own
  //    ".da2" ("Label" N ".da2", or a name of its own) is there alone: the
  //    ".da2" was not renamed yet;
  //  - the same, with the ".dat" already in the folder of deleted notes.
  // A pair under a deleted note's names with both files is one the user put
  // back from the bin, or a delete stopped before the bin: a whole note,
  // loaded as such.
  os::FileSystem& files = Services().files;
  std::string deleted = DeletedNotesDir();
  // Nearly always there is nothing to finish: no name is copied or looked
  // up then.
  auto recycledName = [](std::string_view name) {
    return name.find(format::kRecycledMark) != std::string_view::npos;
  };
  std::vector<std::string> inBin = files.List(deleted, format::kNoteLabelPattern);
  if (!listing.AnyFile(recycledName) && std::none_of(inBin.begin(), inBin.end(), recycledName))
    return false;
  std::vector<std::string> names = listing.Files(format::kNoteFilesPattern);
  std::set<std::string> present;
  for (const std::string& name : names) present.insert(UpperCase(name));
  auto here = [&](const std::string& name) { return present.count(UpperCase(name)) > 0; };
  // The note's own ".da2" alone, which goes with the deleted note's ".dat".
  auto loneDa2Of = [&](const std::string& ownStem) {
    std::string da2 = ownStem + format::kDa2Extension;
    bool lone = here(da2) && !here(ownStem + format::kDatExtension);
    return lone ? da2 : std::string();
  };
  bool changed = false;
  for (const std::string& name : names) {
    std::optional<format::RecycledNoteName> recycled = format::ParseRecycledNoteName(name);
    if (!recycled) continue;
    std::string other = recycled->stem + (recycled->dat ? format::kDa2Extension : format::kDatExtension);
    if (here(other)) continue;
    if (!recycled->dat) {
      RecycleFiles({{FProgramDir + name, name}});
      changed = true;
    } else if (std::string da2 = loneDa2Of(recycled->ownStem); !da2.empty()) {
      RecycleFiles({{FProgramDir + name, name}, {FProgramDir + da2, other}});
      present.erase(UpperCase(da2));
      changed = true;
    }
  }
  for (const std::string& name : inBin) {
    std::optional<format::RecycledNoteName> recycled = format::ParseRecycledNoteName(name);
    if (!recycled || files.Exists(deleted + recycled->stem + format::kDa2Extension)) continue;
    if (std::string da2 = loneDa2Of(recycled->ownStem); !da2.empty()) {
      files.Rename(FProgramDir + da2, deleted + recycled->stem + format::kDa2Extension);
      present.erase(UpperCase(da2));
      changed = true;
    }
  }
  return changed;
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
