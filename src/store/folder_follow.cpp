// Following the program folder while the program runs. Other writers share
// it: a sync engine bringing another PC's changes, the user restoring a pair
// from the Recycle Bin, a backup tool. What they write is shown, as the
// start-up load would show it; what the program wrote itself is known by its
// bytes (each note's FOnDisk) and passes unseen.
//
// The watch's report only names files; a pair is read once neither of its
// files has changed for a while, since engines write a temporary file and
// rename it, and bring a note's two files one after the other.
#include <algorithm>

#include "app/main_tavlo.h"
#include "base/convert.h"
#include "format/file_switch.h"
#include "format/note_file_names.h"
#include "format/note_reader.h"
#include "note/def_tavlo.h"
#include "store/note_label.h"

namespace tavlo {

namespace {
constexpr char kMainFormName[] = "frmMain";
// A note without a link: the help of the note window.
constexpr int kNoteHelpContext = 3;

// The number of a note file named exactly as the program names them
// ("Label7.dat", "Label7.da2", letters in any case); 0 for any other name.
int NoteFileNumber(const std::string& name) {
  int number = store::NoteNumberInName(name);
  if (number <= 0) return 0;
  std::string base = "Label" + IntToStr(number);
  return store::SameFileName(name, base + ".dat") || store::SameFileName(name, base + ".da2")
             ? number
             : 0;
}
}  // namespace

void TfrmMain::StartFollowingFolder() {
  // A switch left for the next start: the files under the notes' names are
  // not yet what they will be.
  if (FFollowTimer || Services().files.Exists(FProgramDir + store::kJournalName)) return;
  FFollowTimer = std::make_unique<ui::Timer>(App(), kFollowTickMs);
  FFollowTimer->OnTimer = [this](ui::Timer&) { App().Guard([this] { FollowTimerTick(); }); };
  os::FolderWatch* watch = Services().folderWatch;
  bool watched =
      watch && watch->Start(FProgramDir, App().GetBackend().WindowHandle(*this), WM_FOLDERCHANGED);
  // Without a watch, nothing tells of a change but the folder itself.
  FCompareBeforeWrite = !watched;
}

void TfrmMain::StopFollowingFolder() {
  if (!FFollowTimer) return;
  if (Services().folderWatch && !FCompareBeforeWrite) Services().folderWatch->Stop();
  FFollowTimer.reset();
  FUnsettled.clear();
}

void TfrmMain::NoteFilesChanged(int number) {
  // A change restarts the wait; nothing is read until the pair is quiet.
  FUnsettled[number] = 0;
  if (FFollowTimer) FFollowTimer->SetEnabled(true);
}

void TfrmMain::WMFolderChanged() {
  os::FolderWatch* watch = Services().folderWatch;
  if (!watch || !FFollowTimer) return;
  os::FolderChanges changes = watch->Take();
  for (const std::string& name : changes.names)
    if (int number = NoteFileNumber(name)) NoteFilesChanged(number);
  if (changes.overflow) {
    // The watch lost count: from now on the folder is compared in full
    // before each write, and once now for what was missed.
    FCompareBeforeWrite = true;
    CompareFolderInFull();
  }
}

void TfrmMain::CompareFolderInFull() {
  if (!FFollowTimer) return;
  os::FileSystem& files = Services().files;
  std::set<int> numbers;
  for (const std::string& name : files.List(FProgramDir, store::kNoteLabelPattern))
    if (int number = NoteFileNumber(name)) numbers.insert(number);
  for (TfrmTavlo* note : FNoteList) numbers.insert(note->Number());
  for (int number : numbers) {
    if (FUnsettled.count(number)) continue;  // waiting already
    TfrmTavlo* note = NoteByNumber(number);
    if (note && !NoteFilesDiffer(*note)) continue;
    NoteFilesChanged(number);
  }
}

bool TfrmMain::NoteFilesDiffer(TfrmTavlo& note) {
  os::FileSystem& files = Services().files;
  auto differs = [&](const std::optional<std::string>& known, const std::string& path) {
    if (!files.Exists(path)) return known.has_value();
    try {
      return files.ReadAtMost(path, store::kMaxNoteFileBytes) != known;
    } catch (const FileError&) {
      return true;
    }
  };
  return differs(note.FOnDisk.dat, NoteFileName(note.Number(), ".dat")) ||
         differs(note.FOnDisk.da2, NoteFileName(note.Number(), ".da2"));
}

void TfrmMain::FollowTimerTick() {
  // Inside a dialog, a message box or a menu, the code that opened it may
  // hold a note or walk the note list: the changes wait until it returns.
  if (App().InNestedLoop()) return;
  std::vector<int> settled;
  for (auto& [number, ticks] : FUnsettled)
    if (++ticks >= kFollowSettleTicks) settled.push_back(number);
  for (int number : settled) {
    FUnsettled.erase(number);
    FollowNoteFiles(number);
  }
  if (FUnsettled.empty() && FFollowTimer) FFollowTimer->SetEnabled(false);
}

TfrmTavlo* TfrmMain::NoteByNumber(int number) const {
  for (TfrmTavlo* note : FNoteList)
    if (note->Number() == number) return note;
  return nullptr;
}

void TfrmMain::FollowNoteFiles(int number) {
  // Not while the notes load: the number may still be another note's then.
  if (FLoading || FBlockedNumbers.count(number)) return;
  os::FileSystem& files = Services().files;
  std::string datPath = NoteFileName(number, ".dat");
  std::string da2Path = NoteFileName(number, ".da2");
  TfrmTavlo* note = NoteByNumber(number);
  if (!files.Exists(datPath)) {
    if (note) NoteFilesGone(*note);
    return;
  }
  // The user's edit is committed as usual, over whatever came meanwhile.
  if (note && note->reNaiyou.Visible()) return;

  store::NoteRecord record;
  if (note)
    NoteToRecord(*note, record);  // a missing ".da2" changes none of its values
  else
    NewNoteDefaults(record);
  store::NoteFilesRead read = store::ReadNoteFiles(files, datPath, da2Path, record);
  record.Text.reset();
  record.Font = nullptr;
  // Half written, or not a note at all: it is looked at again at its next change.
  if (!read.Loadable()) return;
  bool ownDa2 = read.linesState == store::NoteFilesRead::Lines::Read;
  store::NoteReadForms forms = read.Forms();
  store::NoteOnDisk onDisk{ownDa2 ? std::optional(std::move(read.da2Bytes)) : std::nullopt,
                           std::move(read.datBytes)};
  // The program's own write, seen again.
  if (note && onDisk.dat == note->FOnDisk.dat && onDisk.da2 == note->FOnDisk.da2) return;
  store::NoteLabelStream label = store::NoteLabelStream::Of(std::move(*read.label));

  if (!note) {
    OpenFollowedNote(number, record, label, std::move(onDisk));
    note = NoteByNumber(number);
  } else {
    ApplyFollowedNote(*note, record, label, std::move(onDisk));
  }
  // Its texts are written back in the form they came in, until changed here.
  if (note) note->FReadForms = std::move(forms);
}

void TfrmMain::ApplyFollowedNote(TfrmTavlo& note, store::NoteRecord& record,
                                 const store::NoteLabelStream& label, store::NoteOnDisk onDisk) {
  // Nothing is saved on the way: the note is being made what its files hold.
  note.FSettingUp = true;
  bool wasHidden = note.FFlags.Hidden();
  bool wasShown = note.Visible();
  bool linkChanged = note.FFileName != (record.FileName ? *record.FileName : store::kNoName) ||
                     note.FIconWidth != record.IconWidth || note.FIconHeight != record.IconHeight ||
                     note.FFlags.ButtonMode() != record.Flags.ButtonMode();

  note.SetColor(record.Color);
  note.lbNaiyou.SetColor(record.Color);
  note.lbNaiyou.SetParentColor(false);
  note.SetBounds(record.Left, record.Top, record.Width, record.Height);
  note.FExternalName = record.ExternalName ? *record.ExternalName : store::kNoName;
  note.FFlags = record.Flags;
  if (linkChanged) {
    note.FIconSplitter.reset();
    note.FIconImage.reset();
    note.FIconButton.reset();
    note.FIconWidth = record.IconWidth;
    note.FIconHeight = record.IconHeight;
    note.FFileName = record.FileName ? *record.FileName : store::kNoName;
    note.SetHelpContext(kNoteHelpContext);
    note.lbNaiyou.SetAlign(Align::Client);
    ShowFileLink(note);  // nothing for a note without a link
  }
  if (note.FFlags.HasTimer()) {
    note.FTimerAt = record.TimerAt;
    Timer1.SetEnabled(true);
  } else {
    note.FTimerAt = 0;
  }

  // The label as a new one, then what the stream holds, as at a start.
  note.lbNaiyou.SetFont(note.Font());
  note.lbNaiyou.SetParentFont(true);
  label.ApplyTo(note.lbNaiyou);
  if (label.PopupMenuRef() == std::string(kMainFormName) + ".PopupMenu1")
    note.lbNaiyou.SetPopupMenu(&PopupMenu1);
  note.lbNaiyou.SetVisible(true);

  // Hidden elsewhere: listed under 表示 here too; shown again elsewhere: the
  // entry goes. Whether it shows is the layer's, as at a start.
  if (note.FFlags.Hidden() && !wasHidden) {
    AddHiddenEntry(note);
  } else if (!note.FFlags.Hidden() && wasHidden) {
    RemoveHiddenEntries(note);
  }
  note.FOnDisk = std::move(onDisk);
  note.FSettingUp = false;
  // A note the user hid here stays hidden while no one shows it again.
  bool staysHidden = wasHidden && note.FFlags.Hidden() && !wasShown;
  note.SetVisible(!staysHidden && LayerShown(note.FFlags.Layer()));
}

void TfrmMain::OpenFollowedNote(int number, store::NoteRecord& record,
                                const store::NoteLabelStream& label, store::NoteOnDisk onDisk) {
  // Made without a save, under the number of its files, in its place in the
  // list by number, as a start leaves it.
  record.SkipSave = 1;
  TfrmTavlo* made = MakeNote(record, number);
  if (!made) return;
  TfrmTavlo& note = *made;
  label.ApplyTo(note.lbNaiyou);
  if (label.PopupMenuRef() == std::string(kMainFormName) + ".PopupMenu1")
    note.lbNaiyou.SetPopupMenu(&PopupMenu1);
  note.lbNaiyou.SetVisible(true);
  note.FSettingUp = false;
  note.FOnDisk = std::move(onDisk);
  // Hidden elsewhere, it is listed under 表示 as a note loaded at start is.
  if (note.FFlags.Hidden()) AddHiddenEntry(note);
  // A note opened while the program runs never launches by itself.
}

void TfrmMain::NoteFilesGone(TfrmTavlo& note) {
  // A change beats a delete, as the engines have it: a note in editing, or
  // one that changed here since its last write, writes its files back.
  bool changedHere = !note.FOnDisk.Knows(NoteBytes(note));
  if (note.reNaiyou.Visible() || changedHere) {
    note.FOnDisk = {};
    SaveNote(note);
    return;
  }
  auto it = std::find(FNoteList.begin(), FNoteList.end(), &note);
  note.Close();
  FNoteList.erase(it);
  RemoveHiddenEntries(note);
  App().Release(note);
}

}  // namespace tavlo
