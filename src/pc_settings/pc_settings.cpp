// The main window's side of this PC's own settings: its hot keys, and the
// properties dialog's fields of this PC (the hot keys, starting with Windows).
#include <string>

#include "app/main_tavlo.h"
#include "dialogs/prop_tavlo.h"
#include "format/note_record.h"
#include "note/def_tavlo.h"
#include "pc_settings/hot_keys.h"
#include "pc_settings/start_with_windows.h"

namespace tavlo {

using pc_settings::HotKeyUse;

void TfrmMain::RegisterHotKeys() { FHotKeys->Register(App().GetBackend(), *this); }

void TfrmMain::UnregisterHotKeys() { FHotKeys->Unregister(App().GetBackend(), *this); }

void TfrmMain::TellRefusedHotKeys() {
  std::vector<HotKeyUse> refused = FHotKeys->TakeUntoldRefusals();
  if (refused.empty()) return;
  std::string keys;
  for (const pc_settings::HotKeyRow& row : pc_settings::kHotKeyRows)
    for (HotKeyUse use : refused)
      if (use == row.use) {
        const ui::ShortCut& key = FHotKeys->Key(use);
        keys += "　" + ui::ShortCutText(key, App().GetBackend().KeyName(key.key)) + "（" +
                row.what + "）\n";
      }
  // In front also at sign-in, where the program starts behind whatever the
  // user opened first.
  App().ShowMessageBox("次のホットキーはほかのプログラムが使っているため、使えません。\n\n" + keys +
                           "\n「設」の「付箋の設定」で別のキーにできます。",
                       kAppTitle, ui::mbOK | ui::mbIconWarning | ui::mbSetForeground);
}

void TfrmMain::WMHotKey(int id) {
  // What is pressed while the program ends makes nothing any more.
  if (FExited) return;
  if (id == static_cast<int>(HotKeyUse::NewNote)) NewNoteFromHotKey();
  if (id == static_cast<int>(HotKeyUse::NotesList)) OpenNotesList();
}

void TfrmMain::NewNoteFromHotKey() {
  format::NoteRecord record;
  NewNoteDefaults(record);
  TfrmTavlo* note = MakeNote(record);
  if (!note) return;
  // The program holding the key may take the foreground; the editor then
  // takes the keyboard, so the user types into the note at once.
  note->SetForeground();
  StartEdit(*note);
}

void TfrmMain::ShowPcSettings(TfrmPropTavlo& dialog) {
  os::UserRegistry* registry = Services().registry;
  dialog.hkNewNote.SetValue(FHotKeys->Key(HotKeyUse::NewNote));
  dialog.hkNotesList.SetValue(FHotKeys->Key(HotKeyUse::NotesList));
  // Where nothing can be kept for this PC, nothing of it can be changed.
  for (ui::Control* control : std::initializer_list<ui::Control*>{
           &dialog.hkNewNote, &dialog.hkNotesList, &dialog.lbHotKeyNew, &dialog.lbHotKeyList,
           &dialog.cbWindowsStart})
    control->SetEnabled(registry != nullptr);
  if (!registry) return;
  // Read each time: the Task Manager, another copy or the user may have
  // changed it since.
  pc_settings::StartWithWindows start(*registry, Services().startupFolder, Services().files,
                                      Services().exePath);
  dialog.cbWindowsStart.SetChecked(start.On());
}

void TfrmMain::TakePcSettings(TfrmPropTavlo& dialog) {
  os::UserRegistry* registry = Services().registry;
  if (!registry) return;
  FHotKeys->SetKey(HotKeyUse::NewNote, dialog.hkNewNote.Value());
  FHotKeys->SetKey(HotKeyUse::NotesList, dialog.hkNotesList.Value());
  bool written = FHotKeys->Save(registry);
  pc_settings::StartWithWindows start(*registry, Services().startupFolder, Services().files,
                                      Services().exePath);
  written = start.Set(dialog.cbWindowsStart.Checked()) && written;
  if (!written)
    App().ShowMessageBox(
        "この PC の設定（ホットキー、Windowsの起動時に開始する）を書き込めませんでした。"
        "ほかの設定は保存されます。",
        kAppTitle, ui::mbOK | ui::mbIconError);
}

}  // namespace tavlo
