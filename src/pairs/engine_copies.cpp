// A copy an engine keeps of a note's file holds the version that lost a
// clash. The PC that wrote that version knows it by its bytes (its own
// writes since it last took the note) and only that PC acts on it, so that
// two PCs never act on one copy differently: it merges the copy into the
// note three-way, value by value, against the version it took before that
// write. A value one side changed takes that side; a value both changed
// keeps the kept file's, but for a text both changed, which becomes a note
// of its own. The merged note is written first, then the copy goes to the
// Recycle Bin. A copy that holds exactly the kept file goes on any PC.
//
// A note made on two PCs under one number may lose one file on each: the
// kept pair then mixes the two notes. The PC whose ".dat" lost puts its
// note, the ".dat" copy with the kept ".da2", under a new number first; then
// the kept ".da2" takes the ".da2" copy.
#include "app/main_tavlo.h"
#include "base/convert.h"
#include "format/note_file_names.h"
#include "format/note_label_data.h"
#include "format/note_lines.h"
#include "format/note_merge.h"
#include "format/note_reader.h"
#include "format/program_folder.h"
#include "knowledge/folder_knowledge.h"
#include "note/def_tavlo.h"
#include "pairs/engine_copies.h"
#include "store/folder_follow.h"
#include "store/note_label.h"

namespace tavlo {

namespace {
// The lines of a ".da2" over the values of record; false when they do not
// read whole.
bool ReadLines(const std::string& bytes, format::NoteRecord& record) {
  bool whole = format::LinesToRecord(format::LineList::ParseHead(bytes, format::kNoteLineCount),
                                     record) == format::kNoteLineCount;
  record.Text.reset();
  record.Font = nullptr;
  // A key of blanks is no key (NoteToRecord has it so).
  if (record.ExternalName && Trim(*record.ExternalName).empty()) record.ExternalName.reset();
  return whole;
}

std::optional<format::NoteLabelData> ReadLabel(const std::string& bytes) {
  try {
    return format::ReadNoteLabel(bytes);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}
}  // namespace

void TfrmMain::EngineCopyFound(const std::string& name) {
  std::optional<format::EngineCopy> copy = format::EngineCopyOf(name);
  if (!copy || !FShared) return;
  FCopies->Waits(copy->number, name);
  ResolveCopiesOf(copy->number);
}

void TfrmMain::ResolveCopiesOf(int number) {
  for (const std::string& name : FCopies->Of(number))
    App().Guard([&] { ResolveEngineCopy(name); });
}

void TfrmMain::ResolveEngineCopy(const std::string& name) {
  os::FileSystem& files = Services().files;
  std::optional<format::EngineCopy> copy = format::EngineCopyOf(name);
  if (!copy) return;
  std::string path = FProgramDir + name;
  std::string bytes;
  try {
    bytes = files.ReadAtMost(path, format::kMaxNoteFileBytes);
  } catch (const FileError&) {
    FCopies->Done(copy->number, name);  // gone, or not to be read now
    return;
  }
  // The note under the copy's number in its own files: the kept pair.
  TfrmTavlo* kept = NoteByNumber(copy->number);
  if (!kept || !kept->FOwnDat.empty() || kept->Editing()) return;
  const std::optional<std::string>& keptBytes = copy->dat ? kept->FOnDisk.dat : kept->FOnDisk.da2;
  // Until the note took the file that won, the copy waits.
  if (!keptBytes ||
      !files.HoldsExactly(NotePath(*kept, copy->dat ? format::kDatExtension : format::kDa2Extension),
                          *keptBytes))
    return;
  TfrmTavlo* copyNote = copy->dat ? NoteOfFile(name) : nullptr;
  // A ".da2" copy that goes with a ".dat" copy is merged with it.
  if (!copy->dat && NoteOfFile(name)) return;
  std::optional<std::string> copyDa2;
  if (copyNote) {
    try {
      copyDa2 = files.ReadAtMost(NotePath(*copyNote, format::kDa2Extension),
                                 format::kMaxNoteFileBytes);
    } catch (const FileError&) {
    }
  }
  std::string key = PairKey(*kept);
  if (bytes == *keptBytes && (!copyDa2 || copyDa2 == kept->FOnDisk.da2)) {
    // The same version twice: no one loses anything.
    DropEngineCopy(*copy, name, copyNote);
    return;
  }
  std::optional<knowledge::TakenFiles> base = FKnowledge->BaseOfOwnWrite(key, bytes);
  if (!base) return;  // another PC's version: that PC merges it
  const knowledge::NoteKnown* known = FKnowledge->Of(key);
  if (copy->dat && !copyDa2 && (!known || !known->priorDat) && !base->dat) {
    SplitClash(*kept, *copy, name, bytes, copyNote);
    return;
  }
  // Without the version it came from, nothing is merged.
  if (copy->dat ? !base->dat : !base->da2) return;
  MergeEngineCopy(*kept, *copy, bytes, copyDa2, *base);
  DropEngineCopy(*copy, name, copyNote);
}

void TfrmMain::MergeEngineCopy(TfrmTavlo& kept, const format::EngineCopy& copy,
                               const std::string& bytes, const std::optional<std::string>& copyDa2,
                               const knowledge::TakenFiles& base) {
  format::NoteSide keptSide;
  NoteToRecord(kept, keptSide.lines);
  keptSide.lines.Text.reset();
  keptSide.lines.Font = nullptr;
  keptSide.label = LabelData(kept);
  format::NoteSide copySide = keptSide, baseSide = keptSide;
  if (copy.dat) {
    if (std::optional<format::NoteLabelData> label = ReadLabel(bytes)) copySide.label = *label;
    if (std::optional<format::NoteLabelData> label = ReadLabel(*base.dat)) baseSide.label = *label;
    if (copyDa2) ReadLines(*copyDa2, copySide.lines);
  } else {
    ReadLines(bytes, copySide.lines);
  }
  if (base.da2 && (!copy.dat || copyDa2)) ReadLines(*base.da2, baseSide.lines);
  // Both changed: the kept file's (this side's in MergeNote), the text aside.
  format::NoteMerge merge = format::MergeNote(baseSide, keptSide, copySide);
  ApplyFollowedNote(kept, merge.merged.lines, store::NoteLabelStream::Of(merge.merged.label),
                    kept.FOnDisk);
  if (merge.otherText) WriteOtherTextNote(kept, *merge.otherText);
  SaveNote(kept);
}

void TfrmMain::SplitClash(TfrmTavlo& kept, const format::EngineCopy& copy, const std::string& name,
                          const std::string& bytes, TfrmTavlo* copyNote) {
  // The ".da2" copy of this number from another device: the place of the
  // note whose text is kept.
  std::string da2Copy;
  std::string da2CopyBytes;
  for (const std::string& other : FCopies->Of(copy.number)) {
    std::optional<format::EngineCopy> candidate = format::EngineCopyOf(other);
    if (!candidate || candidate->dat || candidate->device == copy.device) continue;
    try {
      da2CopyBytes = Services().files.ReadAtMost(FProgramDir + other, format::kMaxNoteFileBytes);
      da2Copy = other;
      break;
    } catch (const FileError&) {
    }
  }
  if (da2Copy.empty() || !kept.FOnDisk.da2) return;
  os::FileSystem& files = Services().files;
  // This PC's note, its ".dat" copy with the kept ".da2", under a number
  // past every note file; its window opens from the follow. A split stopped
  // before its end finds that note already there, and does not make it twice.
  bool made = false;
  for (const TfrmTavlo* note : FNoteList)
    made = made || (note != copyNote && note != &kept && note->FOnDisk.dat == bytes);
  if (!made) {
    ReserveUnloadedNoteNumbers();
    int number = NextNoteNumber();
    files.WriteAtomic(NoteFileName(number, format::kDa2Extension), *kept.FOnDisk.da2);
    files.WriteAtomic(NoteFileName(number, format::kDatExtension), bytes);
    NoteFilesChanged(ExtractFileName(NoteFileName(number, format::kDatExtension)));
  }
  // Only then the kept pair becomes the other note whole.
  std::string keptDa2 = NotePath(kept, format::kDa2Extension);
  if (!files.HoldsExactly(keptDa2, da2CopyBytes)) files.WriteAtomic(keptDa2, da2CopyBytes);
  NoteFilesChanged(PairKey(kept));
  DropEngineCopy(copy, name, copyNote);
  if (std::optional<format::EngineCopy> other = format::EngineCopyOf(da2Copy))
    DropEngineCopy(*other, da2Copy, nullptr);
}

void TfrmMain::DropEngineCopy(const format::EngineCopy& copy, const std::string& name,
                              TfrmTavlo* copyNote) {
  FCopies->Done(copy.number, name);
  if (copyNote) {
    DeleteNote(*copyNote);
    return;
  }
  RecycleLoneFile(FProgramDir + name, copy.number);
}

}  // namespace tavlo
