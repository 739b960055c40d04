// A note is whole or gone. A sync engine settles each file of a pair on its
// own: a delete made on one PC and an edit made on another may leave one file
// of the pair (the edit beats the delete for the file it changed), on every
// PC. Such a half pair waits, shown and unwritten, for the engine to finish;
// then this PC makes it whole when it holds a change (made elsewhere since
// this PC last took it, or made here), writing back the missing file with the
// very bytes it last knew, which every PC knows alike, so that no engine sees
// a clash; a half pair that holds no change was deleted, and goes here too.
//
// What this PC knew of a note (knowledge/folder_knowledge.h) is fed here: the
// files it took from the folder and the files it wrote.
#include <algorithm>
#include <set>

#include "app/main_tavlo.h"
#include "base/convert.h"
#include "format/note_file_names.h"
#include "format/note_lines.h"
#include "format/note_reader.h"
#include "format/note_record.h"
#include "format/program_folder.h"
#include "knowledge/folder_knowledge.h"
#include "note/def_tavlo.h"
#include "os/file_system.h"
#include "pairs/files_to_tell.h"
#include "pairs/half_pairs.h"
#include "store/folder_follow.h"
#include "store/note_recycle.h"

namespace tavlo {

namespace {
// What the program did with a file it tells of.
constexpr char kLoneDa2Told[] =
    "対になる .dat がないため、どの付箋のものか分かりません。読み込まずにそのまま残しています。";
constexpr char kCopyOpenedTold[] =
    "同期ソフトが残した写しです。元の付箋とは別の付箋として開いています。";
}  // namespace

void TfrmMain::OpenKnowledge() {
  // Only a folder other PCs write too needs what this PC knows to outlive
  // its run; elsewhere this run's knowledge is enough.
  FKnowledge = std::make_unique<knowledge::FolderKnowledge>(
      Services().files, FShared ? Services().localDataDir : std::string(), FProgramDir);
}

std::string TfrmMain::PairKey(const TfrmTavlo& note) const {
  return store::FolderFollow::PendingKey(ExtractFileName(NotePath(note, format::kDatExtension)));
}

void TfrmMain::KnowTaken(const TfrmTavlo& note) {
  FKnowledge->Saw(PairKey(note), note.FOnDisk.dat, note.FOnDisk.da2);
}

void TfrmMain::KnowWritten(const TfrmTavlo& note, const std::string& bytes) {
  FKnowledge->Wrote(PairKey(note), bytes);
  if (FShared && note.FOwnDat.empty()) FKnowledge->SawNumber(note.Number());
}

void TfrmMain::HalfPairSeen(TfrmTavlo& note, bool mayWrite) {
  os::FileSystem& files = Services().files;
  pairs::HalfPairs::Waiting waiting;
  std::string datPath = NotePath(note, format::kDatExtension);
  std::string da2Path = NotePath(note, format::kDa2Extension);
  waiting.datThere = files.Exists(datPath);
  try {
    waiting.remaining = files.ReadAtMost(waiting.datThere ? datPath : da2Path,
                                         format::kMaxNoteFileBytes);
  } catch (const FileError&) {
    // Read again when it settles.
  }
  waiting.shown = NoteBytes(note);
  waiting.mayWrite = mayWrite;
  std::uint32_t now = Services().clock.TickCount();
  if (FHalfPairs->Half(PairKey(note), std::move(waiting), now)) SetFollowTimer(now, FLoading);
}

void TfrmMain::HalfPairWithoutNote(int number, std::string remaining) {
  // A ".da2" whose ".dat" this PC knows: made whole, or let go, as a note's.
  pairs::HalfPairs::Waiting waiting;
  waiting.datThere = false;
  waiting.remaining = std::move(remaining);
  std::uint32_t now = Services().clock.TickCount();
  if (FHalfPairs->Half(format::PairKeyOf(number), std::move(waiting), now))
    SetFollowTimer(now, FLoading);
}

bool TfrmMain::HalfPairChangedHere(TfrmTavlo& note) {
  const pairs::HalfPairs::Waiting* waiting = FHalfPairs->Of(PairKey(note));
  if (!waiting) return ChangedHere(note);
  // Both made by this program from the note's values: other bytes are other values.
  format::NoteFileBytes now = NoteBytes(note);
  return now.dat != waiting->shown.dat || now.da2 != waiting->shown.da2;
}

bool TfrmMain::HalfPairHolds(TfrmTavlo& note) {
  std::string key = PairKey(note);
  if (!FHalfPairs->IsWaiting(key)) return false;
  // Nothing changed here: the pair is the engine's to finish. A value the
  // user changed makes it this PC's note, written whole.
  if (!HalfPairChangedHere(note)) return true;
  FHalfPairs->End(key);
  return false;
}

void TfrmMain::SettleHalfPair(const std::string& key) {
  if (FLoading) return;
  os::FileSystem& files = Services().files;
  TfrmTavlo* note = NoteOfFile(key);
  FHalfPairs->End(key);
  std::string datPath, da2Path;
  int number = format::OwnNoteNumber(key);
  if (note) {
    datPath = NotePath(*note, format::kDatExtension);
    da2Path = NotePath(*note, format::kDa2Extension);
  } else if (number > 0) {
    datPath = NoteFileName(number, format::kDatExtension);
    da2Path = NoteFileName(number, format::kDa2Extension);
  } else {
    return;
  }
  bool datThere = files.Exists(datPath), da2There = files.Exists(da2Path);
  if (datThere == da2There) {
    // Whole again, or gone: the follow takes it as any change.
    NoteFilesChanged(key);
    return;
  }
  std::string remaining;
  try {
    remaining = files.ReadAtMost(datThere ? datPath : da2Path, format::kMaxNoteFileBytes);
  } catch (const FileError&) {
    NoteFilesChanged(key);  // looked at again once it can be read
    return;
  }
  const knowledge::NoteKnown* known = FKnowledge->Of(key);
  // Without knowledge of it, the safe side: made whole.
  bool holdsChange = !known || remaining != (datThere ? known->dat : known->da2) ||
                     FKnowledge->WroteHere(key, remaining);
  if (!holdsChange) {
    // Deleted elsewhere, and nothing changed since this PC took it: it goes
    // here too, as a delete here would take it.
    FKnowledge->Forget(key);
    if (note) DeleteNote(*note);
    else RecycleLoneFile(datThere ? datPath : da2Path, number);
    return;
  }
  // The missing file as this PC last knew it: the same bytes on every PC
  // that knew the note, so that their writes are one version.
  std::optional<std::string> missing;
  if (note) missing = datThere ? note->FOnDisk.da2 : note->FOnDisk.dat;
  if (!missing && known) missing = datThere ? known->da2 : known->dat;
  if (!missing && note) {
    format::NoteFileBytes shown = NoteBytes(*note);
    missing = datThere ? shown.da2 : shown.dat;
  }
  if (!missing) return;  // nothing to make it whole from: it stays as it is
  std::string missingPath = datThere ? da2Path : datPath;
  // Not over something else under that name (a folder).
  if (files.EntryExists(missingPath)) return;
  try {
    files.WriteAtomic(missingPath, *missing);
  } catch (const FileError& error) {
    App().Guard([&] { SaveFailed(error, number); });
    return;
  }
  FKnowledge->Wrote(key, *missing);
  if (note) {
    if (datThere) {
      note->FOnDisk.da2 = missing;
      note->FOnDisk.da2Ours = false;
    } else {
      note->FOnDisk.dat = missing;
      note->FOnDisk.datOurs = false;
    }
  }
  // What the remaining file brought is taken as any change is, or the pair
  // opens as a note.
  NoteFilesChanged(key);
}

void TfrmMain::RecycleLoneFile(const std::string& path, int number) {
  os::FileSystem& files = Services().files;
  // Under its own name, in one move: a stop leaves it where it was or in the
  // bin, and no file under another name that a start would load.
  if (files.HasRecycleBin(FProgramDir) && files.MoveToRecycleBin({path})) return;
  if (!files.Exists(path)) return;
  // Where no bin keeps it, into the folder of deleted notes, under a name no
  // file holds there (two copies of one note may go in the same second).
  std::string extension = path.substr(path.size() - std::string_view(format::kDa2Extension).size());
  std::string deleted = DeletedNotesDir();
  TDateTime now = Services().clock.Now();
  std::string name;
  for (int attempt = 1;; ++attempt) {
    name = store::RecycledNoteName(number, now, attempt, extension);
    if (!files.EntryExists(deleted + name)) break;
  }
  files.MakeFolder(deleted.substr(0, deleted.size() - 1));
  files.Rename(path, deleted + name);
}

void TfrmMain::WriteHalfPairsWhole() {
  // At exit a half pair that holds a change made here is written whole: no
  // later run of this PC may be there to finish it.
  for (const std::string& key : FHalfPairs->Keys()) {
    TfrmTavlo* note = NoteOfFile(key);
    const pairs::HalfPairs::Waiting* waiting = FHalfPairs->Of(key);
    if (!note || !waiting || !waiting->mayWrite || !waiting->remaining ||
        !FKnowledge->WroteHere(key, *waiting->remaining))
      continue;
    std::optional<std::string> missing = waiting->datThere ? note->FOnDisk.da2 : note->FOnDisk.dat;
    if (!missing) continue;
    Services().files.WriteAtomic(
        NotePath(*note, waiting->datThere ? format::kDa2Extension : format::kDatExtension),
        *missing);
    FKnowledge->Wrote(key, *missing);
    FHalfPairs->End(key);
  }
}

void TfrmMain::LoadedHalfPair(TfrmTavlo& note, bool knewFolder) {
  // Something under the .da2's name that is no note file (a folder): the
  // note keeps it as it is, and is never made whole over it.
  if (Services().files.EntryExists(NotePath(note, format::kDa2Extension))) return;
  // An engine's copy of one file is no note that lost the other: it stays as
  // it is, told once, for the PC that made it to merge.
  if (!note.FOwnDat.empty() && format::EngineCopyOf(note.FOwnDat)) return;
  const knowledge::NoteKnown* known = FKnowledge->Of(PairKey(note));
  // Without knowledge of it (a new PC, a lost cache), the safe side: made
  // whole from what it shows. A pair this PC never held waits for its .da2.
  bool mayWrite = !knewFolder || FKnowledge->Lost(PairKey(note));
  if (known && known->da2) {
    // Its lines as this PC last knew them: its place, colour, flags, timer
    // and link, not a new note's.
    format::NoteRecord record;
    NoteToRecord(note, record);
    if (format::LinesToRecord(format::LineList::ParseHead(*known->da2, format::kNoteLineCount),
                              record) == format::kNoteLineCount) {
      note.FSettingUp = true;
      record.Text.reset();
      record.Font = nullptr;
      ApplyRecord(note, record);
      note.FSettingUp = false;
      note.FOnDisk.da2 = known->da2;
      note.FOnDisk.da2Ours = false;
      mayWrite = true;
    }
  }
  HalfPairSeen(note, mayWrite);
}

void TfrmMain::LoadedLoneDa2Files(const std::vector<std::string>& names) {
  // A ".da2" under a note's own name whose ".dat" is not there: this PC
  // knows the ".dat" of that note, or cannot tell whose it is.
  std::set<int> withDat;
  for (const std::string& name : names)
    if (int number = format::OwnNoteNumber(name);
        number > 0 && os::MatchesPattern(name, format::kNoteLabelPattern))
      withDat.insert(number);
  for (const std::string& name : names) {
    int number = format::OwnNoteNumber(name);
    if (number <= 0 || withDat.count(number) || !os::MatchesPattern(name, format::kNoteLinesPattern))
      continue;
    const knowledge::NoteKnown* known = FKnowledge->Of(format::PairKeyOf(number));
    std::string bytes;
    try {
      bytes = Services().files.ReadAtMost(FProgramDir + name, format::kMaxNoteFileBytes);
    } catch (const FileError&) {
      continue;
    }
    if (known && known->dat)
      HalfPairWithoutNote(number, std::move(bytes));
    else
      TellFile(name, kLoneDa2Told);
  }
}

void TfrmMain::TellLoneDa2Copies(const std::vector<std::string>& names) {
  // Once in a run, whatever comes into it; at a later start again only
  // when it is no longer the file told of.
  for (const std::string& name : names)
    if (FFollow->toldLoneCopies.insert(store::FolderFollow::PendingKey(name)).second)
      TellFile(name, kLoneDa2Told);
}

void TfrmMain::TellCopyOpened(const std::string& datName) {
  // A pair restored from the Recycle Bin is the user's own doing.
  if (format::EngineCopyOf(datName)) TellFile(datName, kCopyOpenedTold);
}

void TfrmMain::TellFile(const std::string& name, const std::string& what) {
  os::FileSystem& files = Services().files;
  std::string path = FProgramDir + name;
  knowledge::ToldFile file{name, files.FileSize(path).value_or(0),
                           files.ModifiedTime(path).value_or(0)};
  if (FKnowledge->Told(file)) return;
  if (!FToTell->Add({name, what})) return;
  if (!FToTell->timer) {
    FToTell->timer = std::make_unique<ui::Timer>(App(), pairs::FilesToTell::kDelayMs);
    FToTell->timer->OnTimer = [this](ui::Timer&) { App().Guard([this] { TellFilesNow(); }); };
  }
  // Begun again: what comes together is told together.
  FToTell->timer->SetEnabled(false);
  FToTell->timer->SetEnabled(true);
}

void TfrmMain::TellFilesNow() {
  // Never in the way: not before the main window is shown, not while the
  // notes load, not over a dialog or a menu.
  if (!FToTell->windowShown || FLoading || App().InNestedLoop()) return;
  FToTell->timer->SetEnabled(false);
  os::FileSystem& files = Services().files;
  std::vector<pairs::FileToTell> pending = FToTell->Take();
  std::vector<knowledge::ToldFile> told;
  std::string list;
  for (const pairs::FileToTell& file : pending) {
    std::string path = FProgramDir + file.name;
    if (!files.Exists(path)) continue;  // gone meanwhile
    // A note's own .da2 whose .dat came meanwhile is a note again.
    if (int number = format::OwnNoteNumber(file.name);
        number > 0 && files.Exists(NoteFileName(number, format::kDatExtension)))
      continue;
    told.push_back({file.name, files.FileSize(path).value_or(0), files.ModifiedTime(path).value_or(0)});
    list += "\n" + file.name + "\n    " + file.what;
  }
  FKnowledge->RememberTold(told, [&](const std::string& name) { return files.Exists(FProgramDir + name); });
  if (list.empty()) return;
  App().ShowMessageBox("同期ソフトが残した付箋ファイルがあります (場所: " + FProgramDir + "):" + list,
                       kAppTitle, ui::mbOK | ui::mbIconWarning);
}

}  // namespace tavlo
