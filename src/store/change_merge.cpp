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
#include "note/def_tavlo.h"
#include "store/folder_follow.h"
#include "store/note_label.h"

namespace tavlo {

void TfrmMain::FollowBeforeWrite(TfrmTavlo& note) {
  os::FileSystem& files = Services().files;
  std::string datPath = NotePath(note, store::kDatExtension);
  std::string da2Path = NotePath(note, store::kDa2Extension);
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
      return files.ReadAtMost(path, store::kMaxNoteFileBytes);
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
  store::NoteRecord there;
  NoteToRecord(note, there);
  store::NoteFilesRead read = store::ReadNoteFiles(files, datPath, da2Path, there);
  there.Text.reset();
  there.Font = nullptr;
  // A broken file is written over; one half written is never met, since
  // every writer renames a whole file into place.
  if (!read.Loadable()) return;
  FFollow->Forget(store::FolderFollow::PendingKey(ExtractFileName(datPath)));
  TakeChangeFromElsewhere(note, read, there);
}

void TfrmMain::TakeChangeFromElsewhere(TfrmTavlo& note, store::NoteFilesRead& read,
                                       store::NoteRecord& there) {
  bool thereHasLines = read.linesState == store::NoteFilesRead::Lines::Read;
  store::NoteSide here;
  NoteToRecord(note, here.lines);
  here.lines.Text.reset();
  here.lines.Font = nullptr;
  here.label = LabelData(note);
  // What the program last knew: the base both sides changed from. A file it
  // did not know changed nothing here.
  store::NoteSide base = here;
  if (note.FOnDisk.da2)
    store::LinesToRecord(store::LineList::ParseHead(*note.FOnDisk.da2, store::kNoteLineCount),
                         base.lines);
  if (note.FOnDisk.dat) {
    try {
      base.label = store::ReadNoteLabel(*note.FOnDisk.dat);
    } catch (const std::exception&) {
      // Unreadable as known: every value counts as changed here.
    }
  }
  store::NoteSide thereSide{there, *read.label};
  if (!thereHasLines) thereSide.lines = base.lines;
  // A key of blanks is no key to the note (NoteToRecord), but a line of
  // blanks other than the one a file writes for none reads as that text.
  for (store::NoteRecord* lines : {&base.lines, &thereSide.lines})
    if (lines->ExternalName && Trim(*lines->ExternalName).empty()) lines->ExternalName.reset();
  store::NoteMerge merge = store::MergeNote(base, here, thereSide);

  store::NotePieces pieces = store::TakeNotePieces(std::move(read));
  ApplyFollowedNote(note, merge.merged.lines, store::NoteLabelStream::Of(merge.merged.label),
                    std::move(pieces.onDisk));
  // Its texts are written back in the form they came in, until changed here.
  note.FReadForms = std::move(pieces.forms);
  if (merge.otherText) WriteOtherTextNote(note, *merge.otherText);
  // What changed here goes on top of what came.
  if (!FLoading && merge.keepsHere) SaveNote(note);
}

void TfrmMain::WriteOtherTextNote(TfrmTavlo& beside, const store::NoteLabelData& label) {
  // Its files are written here, under a number of their own, and nothing
  // else runs meanwhile: the save that found the other text goes on with the
  // note it holds. Its window opens from the follow, as a pair another
  // writer made would, placed as 複製 places a copy.
  store::NoteRecord record;
  NoteToRecord(beside, record);
  record.Left += 10;
  record.Top += 10;
  // Where other computers make notes too, past every note file there is.
  if (FShared) ReserveUnloadedNoteNumbers();
  int number = NextNoteNumber();
  store::NoteLabelData stored = label;
  stored.tag = number;
  stored.hint = "No." + IntToStr(number);
  std::string da2 = store::RecordToLines(record, beside.FReadForms).Serialize();
  std::string dat = store::WriteNoteLabel(stored);
  os::FileSystem& files = Services().files;
  // The ".da2" first: until the ".dat" is there, no start loads a half note,
  // and the text is still in the note it came to.
  files.WriteAtomic(NoteFileName(number, store::kDa2Extension), da2);
  files.WriteAtomic(NoteFileName(number, store::kDatExtension), dat);
  // Waiting to open, its number is taken by no one else (NextNoteNumber).
  NoteFilesChanged(ExtractFileName(NoteFileName(number, store::kDatExtension)));
}

}  // namespace tavlo
