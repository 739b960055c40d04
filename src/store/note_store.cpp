// Notes on disk: each note is "Label" N ".da2" (place, flags, timer, colour,
// link, key, icon size) and "Label" N ".dat" (the label: text and font),
// rewritten whole after every change. At start-up the notes take the numbers
// 1 ... n in listing order; the files change over to the new numbers in one
// switch (format/file_switch.h), so that no stop can lose or double a note.
#include <algorithm>
#include <optional>
#include <set>
#include <unordered_set>

#include "app/main_tavlo.h"
#include "base/convert.h"
#include "base/errors.h"
#include "format/file_switch.h"
#include "format/note_file_names.h"
#include "format/note_label_data.h"
#include "format/note_lines.h"
#include "format/note_merge.h"
#include "format/note_reader.h"
#include "format/program_folder.h"
#include "knowledge/folder_knowledge.h"
#include "note/def_tavlo.h"
#include "os/folder_listing.h"
#include "pairs/half_pairs.h"
#include "store/folder_follow.h"
#include "store/note_label.h"
#include "store/note_numbers.h"
#include "store/save_failures.h"

namespace tavlo {

namespace {
constexpr char kMainFormName[] = "frmMain";
constexpr char kSetAsidePrefix[] = "Unreadable-";
constexpr char kSetAsideHeading[] =
    "読み込めない付箋ファイルがありました。削除せずに次の名前で残しています:";
using format::kDa2Extension, format::kDatExtension, format::kNoteFilesPattern;
}  // namespace

std::string TfrmMain::NoteFileName(int number, const char* extension) const {
  return format::NoteFileNameIn(FProgramDir, number, extension);
}

std::string TfrmMain::NotePath(const TfrmTavlo& note, const char* extension) const {
  bool dat = std::string_view(extension) == kDatExtension;
  if (!note.FOwnDat.empty()) return FProgramDir + (dat ? note.FOwnDat : note.FOwnDa2);
  // While the notes load, a note's files are those it was read from: the
  // files under its new number may still be another note's.
  if (!note.FLoadedFrom.empty()) return FProgramDir + (dat ? note.FLoadedFrom : note.FLoadedFromDa2);
  return NoteFileName(note.Number(), extension);
}

void TfrmMain::NewNoteDefaults(format::NoteRecord& record) {
  format::NewNoteInput in;
  ui::Size screen = App().ScreenSize();
  in.screenWidth = screen.width;
  in.screenHeight = screen.height;
  in.defaultWidth = FDefaultWidth;
  in.defaultHeight = FDefaultHeight;
  in.lastNoteNumber = FNoteList.empty() ? 0 : FNoteList.back()->Number();
  in.defaultButtonMode = FDefaultButtonMode;
  in.currentLayer = FCurrentLayer;
  in.defaultFont = &FontDialog1.Font;
  in.defaultColor = ColorDialog1.Color;
  format::FillNewNoteDefaults(in, record);
}

void TfrmMain::NoteToRecord(TfrmTavlo& note, format::NoteRecord& record) {
  // Its own place, not where this PC's monitors made it show.
  record.Left = note.FStoredBounds.left;
  record.Top = note.FStoredBounds.top;
  record.Width = note.FStoredBounds.width;
  record.Height = note.FStoredBounds.height;
  record.Flags = note.FFlags;
  record.Font = &note.lbNaiyou.Font();
  record.Color = note.Color();
  record.TimerAt = note.FTimerAt;
  record.Text = note.lbNaiyou.Caption();
  if (note.FFileName.empty() || note.FFileName == format::kNoName)
    record.FileName.reset();
  else
    record.FileName = note.FFileName;
  if (Trim(note.FExternalName).empty())
    record.ExternalName.reset();
  else
    record.ExternalName = note.FExternalName;
  if (note.FIconImage) {
    ui::Button* button = note.FIconButton.get();
    record.IconWidth = button && button->Visible() ? button->Width() : note.FIconImage->Width();
    record.IconHeight = note.Height();
  } else {
    record.IconWidth = 32;
    record.IconHeight = 32;
  }
}

void TfrmMain::ApplyRecord(TfrmTavlo& note, format::NoteRecord& record) {
  note.SetColor(record.Color);
  note.lbNaiyou.SetColor(record.Color);
  note.lbNaiyou.SetParentColor(false);
  if (record.Font) {
    note.lbNaiyou.SetFont(*record.Font);
    note.lbNaiyou.SetParentFont(false);
  }
  // A note shown elsewhere for this PC's monitors stays where it shows while
  // its own place stays the same.
  if (TfrmTavlo::Bounds{record.Left, record.Top, record.Width, record.Height} !=
      note.FStoredBounds) {
    note.SetBounds(record.Left, record.Top, record.Width, record.Height);
    note.StoreShownBounds();
  }
  note.FExternalName = record.ExternalName ? *record.ExternalName : format::kNoName;
  if (record.Text) note.lbNaiyou.SetCaption(*record.Text);
  // The flags first: the link's controls follow its button mode.
  bool buttonMode = note.FFlags.ButtonMode();
  note.FFlags = record.Flags;
  std::string file = record.FileName ? *record.FileName : format::kNoName;
  if (note.FFileName != file || note.FIconWidth != record.IconWidth ||
      note.FIconHeight != record.IconHeight || buttonMode != record.Flags.ButtonMode()) {
    note.FIconWidth = record.IconWidth;
    note.FIconHeight = record.IconHeight;
    UnlinkFile(note);
    LinkFile(note, file);
  }
  if (note.FFlags.HasTimer()) {
    note.FTimerAt = record.TimerAt;
    Timer1.SetEnabled(true);
  } else {
    note.FTimerAt = 0;
  }
  record.Text.reset();
  record.FileName.reset();
  record.ExternalName.reset();
}

void TfrmMain::SaveFailed(const FileError& error, int number) {
  bool told = FSaveFailures->NoteFailed(error.Cause(), number);
  // The file system's own report names the file and the cause; the user first
  // needs to hear that the note was not saved and is still there.
  std::string message =
      "付箋を保存できませんでした。付箋は開いたままです。\n" + std::string(error.what());
  if (told) throw RepeatedFileError(message);
  throw FileError(message);
}

bool TfrmMain::PassesSaveGate(TfrmTavlo& note) {
  // A closed note is written by no one: its files are in the bin, or gone
  // elsewhere, and a late save would bring it back.
  if (note.FClosed) return false;
  if (FLoading) {
    // Its number may still name a note not yet read: the end of the load
    // writes it.
    note.FSaveHeld = true;
    return false;
  }
  // A pair that lost a file is the engine's to finish until it settles, or
  // until the user changes it here.
  if (HalfPairHolds(note)) return false;
  // What another writer put in its files goes under this PC's change.
  if (FFollow->Following()) FollowBeforeWrite(note);
  return !note.FClosed;
}

void TfrmMain::SaveNote(TfrmTavlo& note) {
  // Every change to a note ends here, whether or not it can be written now.
  NotesChanged(&note);
  if (!PassesSaveGate(note)) return;
  try {
    WriteNoteFiles(note, NotePath(note, kDa2Extension), NotePath(note, kDatExtension));
  } catch (const FileError& error) {
    SaveFailed(error, note.Number());
  }
  note.FSaveHeld = false;
  FSaveFailures->Succeeded();
}

void TfrmMain::SaveHeldNotes() {
  // A save may open or move a note: the notes are taken from a copy.
  std::vector<TfrmTavlo*> notes = FNoteList;
  for (TfrmTavlo* note : notes)
    if (note->FSaveHeld && FindNote(reinterpret_cast<std::intptr_t>(note)))
      App().Guard([&] { SaveNote(*note); });
}

void TfrmMain::SaveNoteLabel(TfrmTavlo& note) {
  NotesChanged(&note);
  if (!PassesSaveGate(note)) return;
  try {
    format::NoteFileBytes bytes{{}, LabelBytes(note)};
    if (!FilesHoldValues(note, bytes, false)) {
      Services().files.WriteAtomic(NotePath(note, kDatExtension), bytes.dat);
      KnowWritten(note, bytes.dat);
      note.FOnDisk.dat = std::move(bytes.dat);
      note.FOnDisk.datOurs = true;
    }
  } catch (const FileError& error) {
    SaveFailed(error, note.Number());
  }
  FSaveFailures->Succeeded();
}

namespace {
// How a note's label names the main form's menu in its stream.
const std::string& MainPopupMenuRef() {
  static const std::string ref = std::string(kMainFormName) + ".PopupMenu1";
  return ref;
}
}  // namespace

format::NoteLabelData TfrmMain::LabelData(TfrmTavlo& note) {
  static const std::string none;
  const std::string& menuRef = note.lbNaiyou.PopupMenu() == &PopupMenu1 ? MainPopupMenuRef() : none;
  return store::NoteLabelDataOf(note.lbNaiyou, menuRef, note.FReadForms);
}

std::string TfrmMain::LabelBytes(TfrmTavlo& note) {
  return note.FDatMemo.Of(LabelData(note), [](const format::NoteLabelData& label) {
    return format::WriteNoteLabel(label);
  });
}

void TfrmMain::PutStoredLabel(TfrmTavlo& note, const store::NoteLabelStream& label) {
  label.ApplyTo(note.lbNaiyou);
  if (label.PopupMenuRef() == MainPopupMenuRef()) note.lbNaiyou.SetPopupMenu(&PopupMenu1);
  note.lbNaiyou.SetVisible(true);
}

format::NoteFileBytes TfrmMain::NoteBytes(TfrmTavlo& note) {
  format::NoteRecord record;
  NoteToRecord(note, record);
  std::string da2 =
      note.FDa2Memo.Of(format::RecordToLines(record, note.FReadForms),
                       [](const format::LineList& lines) { return lines.Serialize(); });
  return {std::move(da2), LabelBytes(note)};
}

format::NoteFileBytes TfrmMain::WriteNoteFiles(TfrmTavlo& note, const std::string& da2Path,
                                               const std::string& datPath, bool staged) {
  format::NoteFileBytes bytes = NoteBytes(note);
  os::FileSystem& files = Services().files;
  if (staged) {
    files.WriteDurable(da2Path, bytes.da2);
    files.WriteDurable(datPath, bytes.dat);
    return bytes;
  }
  // A file whose values would not change is not written: on a synced folder
  // every write is a new version that may clash with another PC's. Bytes
  // the program wrote tell that by themselves; a file another writer wrote
  // may hold the same values in a form of its own, and keeps it.
  // The ".dat" first: a new note stopped between the two is a note that
  // loads (at a new note's place), where a ".da2" alone would be a file of
  // no note, left behind for good.
  if (!FilesHoldValues(note, bytes, false)) {
    files.WriteAtomic(datPath, bytes.dat);
    KnowWritten(note, bytes.dat);
    note.FOnDisk.dat = bytes.dat;
    note.FOnDisk.datOurs = true;
  }
  if (!FilesHoldValues(note, bytes, true)) {
    files.WriteAtomic(da2Path, bytes.da2);
    KnowWritten(note, bytes.da2);
    note.FOnDisk.da2 = bytes.da2;
    note.FOnDisk.da2Ours = true;
  }
  return bytes;
}

bool TfrmMain::FilesHoldValues(TfrmTavlo& note, const format::NoteFileBytes& bytes, bool da2) {
  const std::optional<std::string>& known = da2 ? note.FOnDisk.da2 : note.FOnDisk.dat;
  if (!known) return false;
  if (*known == (da2 ? bytes.da2 : bytes.dat)) return true;
  if (da2 ? note.FOnDisk.da2Ours : note.FOnDisk.datOurs) return false;
  return da2 ? KnownLinesHold(*known, note) : KnownLabelHolds(*known, note);
}

bool TfrmMain::ChangedHere(TfrmTavlo& note) {
  format::NoteFileBytes bytes = NoteBytes(note);
  return !FilesHoldValues(note, bytes, true) || !FilesHoldValues(note, bytes, false);
}

bool TfrmMain::KnownLinesHold(const std::string& known, TfrmTavlo& note) {
  format::NoteRecord read, now;
  if (format::LinesToRecord(format::LineList::ParseHead(known, format::kNoteLineCount), read) !=
      format::kNoteLineCount)
    return false;
  NoteToRecord(note, now);
  return format::SameLineValues(read, now);
}

bool TfrmMain::KnownLabelHolds(const std::string& known, TfrmTavlo& note) {
  try {
    return format::SameLabelValues(format::ReadNoteLabel(known), LabelData(note));
  } catch (const std::exception&) {
    return false;
  }
}

void TfrmMain::SaveAllNotes() {
  // A save may open a note (a text another PC changed too) or move one to
  // another number: the notes are taken from a copy of the list.
  std::vector<TfrmTavlo*> notes = FNoteList;
  for (TfrmTavlo* note : notes) SaveNote(*note);
}

void TfrmMain::EndSetUp() {
  for (TfrmTavlo* note : FNoteList) note->FSettingUp = false;
}

void TfrmMain::AutoLaunchAtStart(TfrmTavlo& note, bool& approved, bool& asked) {
  if (!note.FFlags.AutoLaunch()) return;
  // Near system start every auto-launch note launches; later the user is
  // asked once, and the answer holds for the rest of this start.
  if (!approved && !asked) {
    approved = App().ShowMessageBox("自動起動をしますか？", "自動起動", ui::mbYesNo) == ui::idYes;
    asked = true;
  }
  if (approved) LaunchLinkedFile(note);
}

void TfrmMain::LoadAllNotes(const os::FolderListing& listing) {
  os::FileSystem& files = Services().files;
  FLoading = true;
  bool approved = Services().clock.TickCount() < 600000;
  bool asked = false;

  // The set of files to load is fixed here; files written during the load are
  // not loaded again.
  std::vector<std::string> names = listing.Files(kNoteFilesPattern);
  format::NoteFilePairs pairs = format::PairNoteFiles(names);
  // Whether this PC has known the folder before: without that knowledge a
  // half pair is made whole from what it shows, and nothing is let go.
  bool knewFolder = FKnowledge->HighestNumberSeen() > 0;
  // Where other computers write the folder too, nothing is renumbered: a
  // note keeps the number of its files, and one under a name of its own (an
  // engine's copy of a clash) keeps that name, past every number in use.
  if (FShared) ReserveNumbersOf(names);
  std::unordered_set<int> numbersTaken;
  numbersTaken.reserve(pairs.notes.size());
  // Every file a note was read from; they go when the notes are on disk under
  // their new numbers.
  std::vector<std::string> readFiles;
  // A note whose file the system keeps from being replaced (read-only)
  // stays in its own files, under their names: no other name could be
  // written for it, nor its old one removed, and a copy made under a number
  // would load beside it at every start.
  auto readOnly = [&](const format::NoteFilePair& pair) {
    return FNumbers->ReadOnly(pair.dat) || FNumbers->ReadOnly(pair.da2);
  };
  // A link among the note files may be a second name for a note's file:
  // each file is loaded under its first name only. Without a link no file
  // is asked which it is.
  std::vector<bool> secondName(pairs.notes.size(), false);
  bool links = listing.AnyLink(kNoteFilesPattern);
  if (links) {
    std::set<std::string> identities;
    for (size_t at = 0; at < pairs.notes.size(); ++at) {
      const std::string& dat = pairs.notes[at].dat;
      secondName[at] = !identities.insert(files.FileIdentity(FProgramDir + dat).value_or(dat)).second;
    }
  }
  auto skip = [&](const format::NoteFilePair& pair) {
    return secondName[static_cast<size_t>(&pair - pairs.notes.data())];
  };
  format::NoteFilesReadAhead readAhead(
      files, FProgramDir, pairs.notes,
      links ? std::function<bool(const format::NoteFilePair&)>(skip) : nullptr);
  // Made again for each note in the same room.
  std::string datPath, da2Path;
  for (size_t at = 0; at < pairs.notes.size(); ++at) {
    const format::NoteFilePair& pair = pairs.notes[at];
    const std::string& datName = pair.dat;
    const std::string& da2Name = pair.da2;
    datPath.assign(FProgramDir).append(datName);
    da2Path.assign(FProgramDir).append(da2Name);

    int ownNumber = format::NoteNumberInName(datName);
    if (secondName[at]) {
      // No note takes its number either: its name stays the link it is.
      FSecondNames.push_back(datName);
      if (int number = format::OwnNoteNumber(datName); number > 0) FNumbers->Block(number);
      continue;
    }
    bool keepsNames = FShared || readOnly(pair);
    bool inPlace = keepsNames && pair.ownName && numbersTaken.insert(ownNumber).second;
    bool ownNames = keepsNames && !inPlace;

    format::NoteRecord record;
    NewNoteDefaults(record);
    // The label is checked before the window is made, so an unreadable one
    // makes no note; nor does a ".da2" that is there but cannot be read, whose
    // place, link, key and timer a new note's values would otherwise replace.
    format::NoteFilesRead read = format::ParseNoteFiles(readAhead.Take(at), record);
    if (read.ReadableLater()) {
      // Locked, refused or not downloaded now: the note waits under its own
      // name for a start that can read it. Renamed, it would be gone from
      // every computer a synced folder reaches.
      std::vector<std::string> unread;
      if (read.labelState != format::NoteFilesRead::Label::Read) unread.push_back(datName);
      if (read.linesState == format::NoteFilesRead::Lines::Unreadable) unread.push_back(da2Name);
      LeaveNoteFiles(datName, unread);
      continue;
    }
    if (!read.Loadable()) {
      SetAsideNoteFiles(datPath, da2Path);
      continue;
    }
    record.Text.reset();
    record.Font = nullptr;
    record.SkipSave = 1;
    // Only a ".da2" that is a file of the note's own goes with it; a folder
    // under that name is no note's and never a target.
    store::NotePieces pieces = store::TakeNotePieces(std::move(read));

    if (!RoomForNote()) {
      // The system's windows are spent: the note waits in its files, and no
      // note made before it takes its number.
      LeaveNoteFiles(datName, {});
      continue;
    }
    TfrmTavlo* made = MakeNote(record, inPlace ? ownNumber : 0, &pieces.label);
    if (!made) continue;  // closed at once: its files stay for the next start
    TfrmTavlo& note = *made;
    if (ownNames) {
      note.FOwnDat = datName;
      note.FOwnDa2 = da2Name;
    }
    note.FLoadedFrom = datName;
    note.FLoadedFromDa2 = da2Name;
    note.FReadForms = std::move(pieces.forms);
    note.FOnDisk = std::move(pieces.onDisk);
    if (FShared) {
      if (pieces.ownDa2)
        KnowTaken(note);
      else
        LoadedHalfPair(note, knewFolder);
      if (ownNames) TellCopyOpened(datName);
    }
    if (!inPlace && !ownNames) {
      readFiles.push_back(datName);
      if (pieces.ownDa2) readFiles.push_back(da2Name);
    }
    AutoLaunchAtStart(note, approved, asked);
  }
  EndSetUp();
  TellLoneDa2Copies(pairs.loneDa2Copies);
  if (FShared) LoadedLoneDa2Files(names);
  if (FShared) {
    // Every note is under the names it was read from: only what the user
    // changed while the notes loaded is written.
    ForgetLoadedNames();
    FLoading = false;
    SaveHeldNotes();
    // Engines' copies this PC can merge, now that every note is open.
    for (const std::string& name : names) EngineCopyFound(name);
    // What this start took, for the next one to compare with.
    FKnowledge->KeepIndex();
    return;
  }
  try {
    SaveLoadedNotes(readFiles, nullptr);
  } catch (const FileError& error) {
    if (Services().files.Exists(FProgramDir + format::kJournalName)) {
      // The switch is under way and the next start finishes it: the notes
      // are closed again and wait on disk; the settings were read well and stay.
      CloseLoadedNotes();
      StopFollowingFolder();
      ReserveUnloadedNoteNumbers();
      App().ShowMessageBox("付箋を書き込めませんでした。付箋は次回の起動時に読み込みます。\n" +
                               std::string(error.what()),
                           kAppTitle, ui::mbOK | ui::mbIconError);
    } else {
      // Nothing changed on disk: a folder that cannot be written (a read-only
      // share, a folder the user may not write). The notes stay open under
      // the numbers of the files they came from, so that a save can only ever
      // reach a note's own files.
      KeepNotesWhereTheyAre();
      FSaveFailures->FolderUnwritable(error.Cause());
      App().ShowMessageBox(
          "このフォルダーには書き込めません。付箋は表示しますが、変更は保存されません。"
          "書き込めるフォルダーに置いて起動し直してください。\n" +
              std::string(error.what()),
          kAppTitle, ui::mbOK | ui::mbIconError);
    }
  }
  FLoading = false;
}

void TfrmMain::KeepNotesWhereTheyAre() {
  std::set<int> taken;
  for (size_t i = 0; i < FNoteList.size();) {
    TfrmTavlo& note = *FNoteList[i];
    // In files of its own (a read-only pair): where it is already.
    if (!note.FOwnDat.empty()) {
      ForgetLoadedName(note);
      ++i;
      continue;
    }
    int number = format::NoteNumberInName(note.FLoadedFrom);
    // A name the program would not write ("Label01.dat") cannot be saved
    // back to; its note waits on disk for a start that can renumber it.
    if (number <= 0 || note.FLoadedFrom != format::NoteFileName(number, kDatExtension) ||
        !taken.insert(number).second) {
      CloseNote(note);
      continue;
    }
    RenumberNote(note, number);
    ForgetLoadedName(note);
    ++i;
  }
  // New notes go past every file under a note's name.
  ReserveUnloadedNoteNumbers();
}

void TfrmMain::SaveLoadedNotes(const std::vector<std::string>& readFiles,
                               const std::string* settings) {
  os::FileSystem& files = Services().files;
  format::FileSwitch change;
  // Names rewritten in place; like the replaced ones, they must stay.
  std::vector<std::string> rewritten;
  // What the staged files hold, the notes' files once the switch is done.
  std::vector<std::pair<TfrmTavlo*, format::NoteFileBytes>> staged;
  try {
    for (TfrmTavlo* note : FNoteList) {
      // Under names of its own (a read-only pair): it stays in them.
      if (!note->FOwnDat.empty()) continue;
      std::string datName = format::NoteFileName(note->Number(), kDatExtension);
      std::string da2Name = format::NoteFileName(note->Number(), kDa2Extension);
      if (format::SameFileName(note->FLoadedFrom, datName)) {
        // Its files are its own already and stay. Only a note the user
        // changed while the notes loaded is written, so a folder numbered
        // 1 ... n is not written at all, whatever form another writer left
        // its files in.
        std::string readDat = note->FLoadedFrom;
        std::string readDa2 = format::Da2PathFor(readDat);
        rewritten.push_back(readDat);
        rewritten.push_back(readDa2);
        // Files that cannot be replaced stay as they were read.
        if (!note->FSaveHeld || FNumbers->ReadOnly(readDat) || FNumbers->ReadOnly(readDa2))
          continue;
        WriteNoteFiles(*note, FProgramDir + readDa2, FProgramDir + readDat);
        continue;
      }
      // Its new names may still hold another note: it waits beside them.
      change.replaced.push_back(da2Name);
      change.replaced.push_back(datName);
      staged.emplace_back(note, WriteNoteFiles(*note, FProgramDir + format::StagedName(da2Name),
                                               FProgramDir + format::StagedName(datName), true));
    }
    if (settings) {
      change.replaced.push_back(format::kSettingsFileName);
      files.WriteDurable(FProgramDir + format::StagedName(format::kSettingsFileName), *settings);
    }
  } catch (const FileError&) {
    format::DiscardStaged(files, FProgramDir, change);
    throw;
  }

  // Compared as format::SameFileName compares.
  std::set<std::string> staying;
  for (const auto* names : {&rewritten, &change.replaced})
    for (const std::string& name : *names) staying.insert(UpperCase(name));
  for (const std::string& name : readFiles)
    if (!staying.count(UpperCase(name))) change.removed.push_back(name);
  // Throws when nothing changed, or with the journal on disk for the next
  // start to finish the switch.
  format::CommitSwitch(files, FProgramDir, change);
  ForgetLoadedNames();
  for (TfrmTavlo* note : FNoteList) note->FSaveHeld = false;
  for (auto& [note, bytes] : staged)
    note->FOnDisk = {std::move(bytes.da2), std::move(bytes.dat), true, true};
}

void TfrmMain::CloseLoadedNotes() {
  // Notes whose files could not be written under their numbers are closed
  // again: their files are as they were, or finish their switch at the next
  // start, and no later save may write over another note's file.
  while (!FNoteList.empty()) CloseNote(*FNoteList.back());
  FLoading = false;
}

void TfrmMain::SetAsideNoteFiles(const std::string& datPath, const std::string& da2Path) {
  // The ".dat" last: until it goes, a stopped start finds the note again.
  for (const std::string& path : {da2Path, datPath})
    if (Services().files.Exists(path)) SetAsideFile(path);
}

void TfrmMain::SetAsideFile(const std::string& path) {
  os::FileSystem& files = Services().files;
  std::string base = FProgramDir + kSetAsidePrefix + ExtractFileName(path);
  std::string target = base;
  for (int i = 2; files.Exists(target); ++i) target = base + "." + IntToStr(i);
  if (files.Rename(path, target)) {
    FSetAside.push_back(target);
  } else {
    // Left where it is: no note may take its number in this run.
    FSetAside.push_back(path);
    // (A copy under a name of its own keeps no note from its number.)
    if (int number = format::OwnNoteNumber(ExtractFileName(path)); number > 0)
      FNumbers->Block(number);
  }
}

void TfrmMain::LeaveNoteFiles(const std::string& datName, const std::vector<std::string>& unread) {
  FLeftInPlace.insert(FLeftInPlace.end(), unread.begin(), unread.end());
  int number = format::OwnNoteNumber(datName);
  if (number <= 0) return;
  // No note may take its number in this run, not even one made before it
  // was met: that one moves on to a free number, before anything is written.
  FNumbers->Block(number);
  // It keeps its place in the list, and its stored hint.
  if (TfrmTavlo* moved = NoteByNumber(number)) RenumberNote(*moved, NextNoteNumber());
}

void TfrmMain::BlockObstacleNumbers(const os::FolderListing& listing) {
  auto noteNumber = [](const std::string& name) {
    bool noteName = os::MatchesPattern(name, format::kNoteLabelPattern) ||
                    os::MatchesPattern(name, format::kNoteLinesPattern);
    return noteName ? format::NoteNumberInName(name) : 0;
  };
  // A folder, a pipe or a link to nothing under a note's name: no note may be
  // written there, so its number stays out of use for the whole run and
  // nothing under that name is touched.
  for (const std::string& name : listing.Obstacles(kNoteFilesPattern))
    if (int number = noteNumber(name); number > 0) FNumbers->Block(number);
  // A note file the system keeps from being replaced (read-only on Windows)
  // is read like any other, but its note keeps its files and their names,
  // whatever they are; under a number's own name, no other note takes that
  // number, and the file stays as it is.
  for (const std::string& name : listing.ReadOnlyFiles(kNoteFilesPattern)) {
    if (noteNumber(name) == 0 && format::NoteFileKey(name).empty()) continue;
    FNumbers->MarkReadOnly(name);
    if (int number = format::OwnNoteNumber(name); number > 0) FNumbers->Block(number);
  }
}

void TfrmMain::ReportUnreadNoteFiles() {
  std::string message;
  auto part = [&](const char* heading, const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    if (!message.empty()) message += "\n\n";
    message += heading;
    for (const std::string& path : paths) message += "\n" + ExtractFileName(path);
  };
  part(kSetAsideHeading, FSetAside);
  part("今は読み込めない付箋ファイルがありました。名前も番号もそのままにしてあり、"
       "次回の起動時に読み込みます:",
       FLeftInPlace);
  part("ほかの付箋ファイルの別名 (リンク) になっている付箋ファイルがありました。"
       "同じ付箋を二度表示しないよう、読み込まずにそのまま残しています:",
       FSecondNames);
  if (!message.empty()) App().ShowMessageBox(message, kAppTitle, ui::mbOK | ui::mbIconWarning);
}

void TfrmMain::ReserveUnloadedNoteNumbers() {
  // Staged files count too: a switch left for the next start moves them in.
  ReserveNumbersOf(Services().files.List(FProgramDir, kNoteFilesPattern));
}

void TfrmMain::ReserveNumbersOf(const std::vector<std::string>& names) {
  int highest = 0;
  for (const std::string& name : names) highest = std::max(highest, format::NoteNumberInName(name));
  FNumbers->ReservePast(highest);
  // Where other PCs make notes too, a number this PC has seen there may be
  // another PC's note not yet here, or a note deleted and still travelling.
  if (FShared) {
    FKnowledge->SawNumber(highest);
    FNumbers->ReservePast(FKnowledge->HighestNumberSeen());
  }
}

void TfrmMain::DeleteNote(TfrmTavlo& note) {
  if (note.FClosed) return;
  // Also while the notes load: its files are then those it was read from
  // (NotePath), and they go to the bin as every deleted note's do.
  RecycleNoteFiles(note);
  FKnowledge->Forget(PairKey(note));
  FHalfPairs->End(PairKey(note));
  CloseNote(note);
}

void TfrmMain::CloseNote(TfrmTavlo& note) {
  note.FClosed = true;
  FNumbers->GaveUp(note.Number());
  note.Close();
  auto it = std::find(FNoteList.begin(), FNoteList.end(), &note);
  if (it != FNoteList.end()) FNoteList.erase(it);
  // A hidden note's entry goes with it, so nothing can reach the closed window.
  RemoveHiddenEntries(note);
  App().Release(note);
  NotesChanged();
}

void TfrmMain::ForgetLoadedNames() {
  for (TfrmTavlo* note : FNoteList) ForgetLoadedName(*note);
}

void TfrmMain::ForgetLoadedName(TfrmTavlo& note) {
  note.FLoadedFrom.clear();
  note.FLoadedFromDa2.clear();
}

}  // namespace tavlo
