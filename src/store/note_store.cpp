// Notes on disk: each note is "Label" N ".da2" (place, flags, timer, colour,
// link, key, icon size) and "Label" N ".dat" (the label: text and font),
// rewritten whole after every change.
#include <algorithm>
#include <optional>
#include <set>

#include "app/main_tavlo.h"
#include "base/convert.h"
#include "base/errors.h"
#include "note/def_tavlo.h"
#include "store/note_file_names.h"
#include "store/note_label.h"
#include "store/note_lines.h"

namespace tavlo {

namespace {
constexpr char kMainFormName[] = "frmMain";
constexpr char kSetAsidePrefix[] = "Unreadable-";
}  // namespace

std::string TfrmMain::NoteFileName(int number, const char* extension) const {
  return FProgramDir + "Label" + IntToStr(number) + extension;
}

void TfrmMain::NewNoteDefaults(store::NoteRecord& record) {
  store::NewNoteInput in;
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
  store::FillNewNoteDefaults(in, record);
}

void TfrmMain::NoteToRecord(TfrmTavlo& note, store::NoteRecord& record) {
  record.Left = note.Left();
  record.Top = note.Top();
  record.Width = note.Width();
  record.Height = note.Height();
  record.Flags = note.FFlags;
  record.Font = &note.lbNaiyou.Font();
  record.Color = note.Color();
  record.TimerAt = note.FTimerAt;
  record.Text = note.lbNaiyou.Caption();
  if (note.FFileName.empty())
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

void TfrmMain::SaveNote(TfrmTavlo& note) {
  store::NoteRecord record;
  NoteToRecord(note, record);
  store::LineList lines = store::RecordToLines(record);
  Services().files.WriteAtomic(NoteFileName(note.Number(), ".da2"), lines.Serialize());
  SaveNoteLabel(note);
}

void TfrmMain::SaveNoteLabel(TfrmTavlo& note) {
  std::string menuRef = note.lbNaiyou.PopupMenu() == &PopupMenu1
                            ? std::string(kMainFormName) + ".PopupMenu1"
                            : std::string();
  Services().files.WriteAtomic(NoteFileName(note.Number(), ".dat"),
                               store::WriteNoteLabel(note.lbNaiyou, menuRef));
}

void TfrmMain::SaveAllNotes() {
  for (TfrmTavlo* note : FNoteList) SaveNote(*note);
}

void TfrmMain::EndSetUp() {
  for (TfrmTavlo* note : FNoteList) note->FSettingUp = false;
}

void TfrmMain::LoadAllNotes() {
  os::FileSystem& files = Services().files;
  FLoading = true;
  bool approved = Services().clock.TickCount() < 600000;
  bool asked = false;

  // The set of files to load is fixed here; files written during the load are
  // not loaded again.
  std::vector<std::string> paths;
  for (const std::string& name : files.List(FProgramDir, store::kNoteLabelPattern))
    paths.push_back(FProgramDir + name);

  // Old files are removed only after every note has been written under its new
  // number, so no moment of the load holds a note in memory alone.
  std::vector<std::string> oldFiles;
  for (const std::string& datPath : paths) {
    std::string da2Path = store::Da2PathFor(datPath);
    std::string labelBytes;
    try {
      labelBytes = files.ReadAll(datPath);
    } catch (const FileError&) {
      SetAsideNoteFiles(datPath, da2Path);
      continue;
    }

    store::NoteRecord record;
    NewNoteDefaults(record);
    if (files.Exists(da2Path)) {
      try {
        // A short or broken ".da2" keeps what it held up to the bad line; the
        // rest are a new note's values, never the previous note's.
        store::LinesToRecord(store::LineList::Parse(files.ReadAll(da2Path)), record);
      } catch (const FileError&) {
      }
    }
    record.Text.reset();
    record.Font = nullptr;
    record.SkipSave = 1;

    // The label is checked before the window is made, so an unreadable one makes no note.
    std::optional<store::NoteLabelStream> label;
    try {
      label = store::NoteLabelStream::Parse(labelBytes);
    } catch (const StreamError&) {
      SetAsideNoteFiles(datPath, da2Path);
      continue;
    }

    CreateNote(record);
    TfrmTavlo& note = *FNoteList.back();
    label->ApplyTo(note.lbNaiyou);
    if (label->PopupMenuRef() == std::string(kMainFormName) + ".PopupMenu1")
      note.lbNaiyou.SetPopupMenu(&PopupMenu1);
    note.lbNaiyou.SetVisible(true);
    oldFiles.push_back(datPath);
    oldFiles.push_back(da2Path);

    if (note.FFlags.AutoLaunch()) {
      if (!approved && !asked) {
        approved = App().ShowMessageBox("自動起動をしますか？", "自動起動",
                                        ui::mbYesNo | ui::mbIconQuestion) == ui::idYes;
        asked = true;
      }
      if (approved) LaunchLinkedFile(note);
    }
  }
  EndSetUp();
  SaveAllNotes();

  std::set<std::string> written;
  for (TfrmTavlo* note : FNoteList) {
    written.insert(UpperCase(NoteFileName(note->Number(), ".dat")));
    written.insert(UpperCase(NoteFileName(note->Number(), ".da2")));
  }
  for (const std::string& old : oldFiles)
    if (!written.count(UpperCase(old))) files.Delete(old);
  FLoading = false;

  if (!FSetAside.empty()) {
    std::string list;
    for (const std::string& name : FSetAside) list += "\n" + ExtractFileName(name);
    App().ShowMessageBox(
        "読み込めない付箋ファイルがありました。削除せずに次の名前で残しています:" + list, kAppTitle,
        ui::mbOK | ui::mbIconWarning);
  }
}

void TfrmMain::SetAsideNoteFiles(const std::string& datPath, const std::string& da2Path) {
  os::FileSystem& files = Services().files;
  for (const std::string& path : {datPath, da2Path}) {
    if (!files.Exists(path)) continue;
    std::string base = FProgramDir + kSetAsidePrefix + ExtractFileName(path);
    std::string target = base;
    for (int i = 2; files.Exists(target); ++i) target = base + "." + IntToStr(i);
    if (files.Rename(path, target)) {
      FSetAside.push_back(target);
    } else {
      // Left where it is: no new note may take its number in this run.
      FSetAside.push_back(path);
      FFirstFreeNumber =
          std::max(FFirstFreeNumber, store::NoteNumberInName(ExtractFileName(path)) + 1);
    }
  }
}

void TfrmMain::ReserveUnloadedNoteNumbers() {
  int highest = 0;
  for (const char* pattern : {"Label*.dat", "Label*.da2"})
    for (const std::string& name : Services().files.List(FProgramDir, pattern))
      highest = std::max(highest, store::NoteNumberInName(name));
  FFirstFreeNumber = std::max(FFirstFreeNumber, highest + 1);
}

void TfrmMain::DeleteNote(TfrmTavlo& note) {
  auto it = std::find(FNoteList.begin(), FNoteList.end(), &note);
  if (it == FNoteList.end()) return;
  os::FileSystem& files = Services().files;
  files.Delete(NoteFileName(note.Number(), ".dat"));
  files.Delete(NoteFileName(note.Number(), ".da2"));
  note.Close();
  FNoteList.erase(it);
  // A hidden note's entry goes with it, so nothing can reach the closed window.
  RemoveHiddenEntries(note);
  App().Release(note);
}

}  // namespace tavlo
