// Never writing over what the program has not seen: before a note's files
// are written, the disk is compared with what the note last knew, and a
// change made elsewhere (another PC, a backup tool) is taken first. This
// PC's change then goes on top of it, value by value (format/note_merge.h);
// a text both sides changed ends as two notes, so that neither is lost.
#include "app/main_tavlo.h"
#include "base/convert.h"
#include "format/note_file_names.h"
#include "format/note_lines.h"
#include "format/note_merge.h"
#include "format/note_reader.h"
#include "format/program_folder.h"
#include "os/folder_listing.h"
#include "note/def_tavlo.h"
#include "store/folder_follow.h"
#include "store/note_label.h"

namespace tavlo {

void TfrmMain::FollowBeforeWrite(TfrmTavlo& note) {
  os::FileSystem& files = Services().files;
  std::string datPath = NotePath(note, format::kDatExtension);
  std::string da2Path = NotePath(note, format::kDa2Extension);
  // Nearly always both files are as this note last knew them.
  if (note.FOnDisk.dat && note.FOnDisk.da2 && files.HoldsExactly(datPath, *note.FOnDisk.dat) &&
      files.HoldsExactly(da2Path, *note.FOnDisk.da2))
    return;
  // A file that cannot be read now counts as unchanged: the write says
  // whether the file can be reached. Read first, as nearly every file is
  // there: only a read that fails asks whether the file is gone.
  auto onDisk = [&](const std::string& path,
                    const std::optional<std::string>& known) -> std::optional<std::string> {
    try {
      return files.ReadAtMost(path, format::kMaxNoteFileBytes);
    } catch (const FileError&) {
      if (!files.Exists(path)) return std::nullopt;
      return known;
    }
  };
  std::optional<std::string> dat = onDisk(datPath, note.FOnDisk.dat);
  std::optional<std::string> da2 = onDisk(da2Path, note.FOnDisk.da2);
  if (dat == note.FOnDisk.dat && da2 == note.FOnDisk.da2) return;
  if (!dat) {
    // Gone elsewhere while it changed here: a change beats a delete, and
    // both files are written whole again.
    note.FOnDisk = {};
    return;
  }
  if (!note.FOnDisk.dat) {
    // Files this note never knew: another note's, made elsewhere under the
    // same number. This one moves past them.
    if (note.FOwnDat.empty()) RenumberPastFolder(note);
    return;
  }
  format::NoteRecord there;
  NoteToRecord(note, there);
  format::NoteFilesRead read = format::ReadNoteFiles(files, datPath, da2Path, there);
  there.Text.reset();
  there.Font = nullptr;
  // A broken file is written over; one half written is never met, since
  // every writer renames a whole file into place.
  if (!read.Loadable()) return;
  FFollow->Forget(store::FolderFollow::PendingKey(ExtractFileName(datPath)));
  TakeChangeFromElsewhere(note, read, there);
}

void TfrmMain::TakeChangeFromElsewhere(TfrmTavlo& note, format::NoteFilesRead& read,
                                       format::NoteRecord& there) {
  bool thereHasLines = read.linesState == format::NoteFilesRead::Lines::Read;
  format::NoteSide here;
  NoteToRecord(note, here.lines);
  here.lines.Text.reset();
  here.lines.Font = nullptr;
  here.label = LabelData(note);
  // What the program last knew: the base both sides changed from. A file it
  // did not know changed nothing here.
  format::NoteSide base = here;
  if (note.FOnDisk.da2)
    format::LinesToRecord(format::LineList::ParseHead(*note.FOnDisk.da2, format::kNoteLineCount),
                          base.lines);
  if (note.FOnDisk.dat) {
    try {
      base.label = format::ReadNoteLabel(*note.FOnDisk.dat);
    } catch (const std::exception&) {
      // Unreadable as known: every value counts as changed here.
    }
  }
  format::NoteSide thereSide{there, *read.label};
  if (!thereHasLines) thereSide.lines = base.lines;
  // A key of blanks is no key to the note (NoteToRecord), but a line of
  // blanks other than the one a file writes for none reads as that text.
  for (format::NoteRecord* lines : {&base.lines, &thereSide.lines})
    if (lines->ExternalName && Trim(*lines->ExternalName).empty()) lines->ExternalName.reset();
  format::NoteMerge merge = format::MergeNote(base, here, thereSide);

  store::NotePieces pieces = store::TakeNotePieces(std::move(read));
  ApplyFollowedNote(note, merge.merged.lines, store::NoteLabelStream::Of(merge.merged.label),
                    std::move(pieces.onDisk));
  // Its texts are written back in the form they came in, until changed here.
  note.FReadForms = std::move(pieces.forms);
  if (merge.otherText) WriteOtherTextNote(note, *merge.otherText);
  // What changed here goes on top of what came.
  if (!FLoading && merge.keepsHere) SaveNote(note);
}

void TfrmMain::WriteOtherTextNote(TfrmTavlo& beside, const format::NoteLabelData& label) {
  // Its files are written here, and nothing else runs meanwhile: the save
  // that found the other text goes on with the note it holds. Its window
  // opens from the follow, as a pair another writer made would, placed as
  // 複製 places a copy.
  format::NoteRecord record;
  NoteToRecord(beside, record);
  record.Left += 10;
  record.Top += 10;
  // Its name says beside which note and on which PC it was written: a stop
  // before that note's own write leaves the other text twice, there and in
  // this note, and only this PC's next start can tell (DropOtherTextNotes).
  os::FileSystem& files = Services().files;
  std::string besideDat = ExtractFileName(NotePath(beside, format::kDatExtension));
  std::string tag = format::ComputerTag(Services().computerName);
  std::string datName, da2Name;
  for (int attempt = 1;; ++attempt) {
    datName = format::OtherTextNoteName(besideDat, attempt, tag, format::kDatExtension);
    da2Name = format::OtherTextNoteName(besideDat, attempt, tag, format::kDa2Extension);
    if (!files.Exists(FProgramDir + datName) && !files.Exists(FProgramDir + da2Name)) break;
  }
  int number = NextNoteNumber();
  format::NoteLabelData stored = label;
  stored.tag = number;
  stored.hint = "No." + IntToStr(number);
  std::string da2 = format::RecordToLines(record, beside.FReadForms).Serialize();
  std::string dat = format::WriteNoteLabel(stored);
  // The ".dat" first: a stop before the ".da2" leaves a note that loads
  // (or is dropped, above), never a lone ".da2".
  files.WriteAtomic(FProgramDir + datName, dat);
  files.WriteAtomic(FProgramDir + da2Name, da2);
  NoteFilesChanged(store::FolderFollow::PendingKey(datName));
}

bool TfrmMain::DropOtherTextNotes(const os::FolderListing& listing) {
  // The other text of a clash is written before the note it was beside; a
  // stop in between leaves that note's file with the other text still in it,
  // and the same text in its own note. Only the PC that wrote the note can
  // know that the second is its own leftover: another PC's is a note it made
  // and may have changed since.
  os::FileSystem& files = Services().files;
  std::string tag = format::ComputerTag(Services().computerName);
  auto textOf = [&](const std::string& name) -> std::optional<std::string> {
    try {
      format::NoteLabelData label =
          format::ReadNoteLabel(files.ReadAtMost(FProgramDir + name, format::kMaxNoteFileBytes));
      return label.caption.value_or(std::string());
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
  bool dropped = false;
  if (!listing.AnyFile([](std::string_view name) {
        return name.find(format::kOtherTextMark) != std::string_view::npos;
      }))
    return false;
  for (const std::string& name : listing.Files(format::kNoteLabelPattern)) {
    std::optional<format::OtherTextNote> other = format::ParseOtherTextNoteName(name);
    if (!other || other->computerTag != tag) continue;
    std::optional<std::string> text = textOf(name);
    if (!text || textOf(other->besideDat) != text) continue;
    // The ".da2" first, so that a stop in between leaves a ".dat" this runs on again.
    files.Delete(FProgramDir + format::Da2PathFor(name));
    files.Delete(FProgramDir + name);
    dropped = true;
  }
  return dropped;
}

}  // namespace tavlo
