// Turning a note record into a note on the desktop.
#include <algorithm>
#include <string>

#include "app/main_tavlo.h"
#include "base/convert.h"
#include "format/note_record.h"
#include "format/program_folder.h"
#include "note/def_tavlo.h"
#include "store/folder_follow.h"
#include "store/note_label.h"
#include "store/note_numbers.h"
#include "ui/backend.h"

namespace tavlo {

int TfrmMain::CreateNote(format::NoteRecord& record) {
  MakeNote(record);
  return 0;
}

bool TfrmMain::RoomForNote() {
  ui::WindowBudget& windows = App().GetBackend().Windows();
  if (windows.HasRoomFor(1)) return true;
  if (std::string told = windows.RefusalToTell(); !told.empty())
    App().ShowMessageBox(told, kAppTitle, ui::mbOK | ui::mbIconWarning);
  return false;
}

int TfrmMain::NextNoteNumber() const {
  // One past the highest number of an open note; the folder is not searched
  // for a free one.
  if (!FNumbers->HighestKnown()) {
    int highest = 0;
    for (const TfrmTavlo* note : FNoteList) highest = std::max(highest, note->Number());
    FNumbers->KnowHighest(highest);
  }
  int number = FNumbers->Highest() + 1;
  if (number < FNumbers->FirstFree()) number = FNumbers->FirstFree();
  // Nor a number whose files came from elsewhere and wait to be followed.
  // Only files that are there wait: the watch reports the renames of a
  // delete made here too.
  auto waiting = [&](int n) {
    if (!FFollow->AnyWaiting() || !FFollow->Waiting(store::FolderFollow::PendingKey(n)))
      return false;
    os::FileSystem& files = Services().files;
    return files.Exists(NoteFileName(n, format::kDatExtension)) ||
           files.Exists(NoteFileName(n, format::kDa2Extension));
  };
  while (FNumbers->Blocked(number) || waiting(number)) ++number;
  return number;
}

int TfrmMain::NumberClearOfFiles() {
  os::FileSystem& files = Services().files;
  int number = NextNoteNumber();
  while (files.Exists(NoteFileName(number, format::kDatExtension)) ||
         files.Exists(NoteFileName(number, format::kDa2Extension))) {
    FNumbers->Block(number);
    number = NextNoteNumber();
  }
  return number;
}

void TfrmMain::NumberNote(TfrmTavlo& note, int number) {
  if (note.Number() != number) RenumberNote(note, number);
  note.lbNaiyou.SetTag(number);
  note.lbNaiyou.SetHint("No." + IntToStr(number));
}

void TfrmMain::RenumberNote(TfrmTavlo& note, int number) {
  FNumbers->GaveUp(note.Number());
  note.SetTag(number);
  FNumbers->Took(number);
}

TfrmTavlo* TfrmMain::MakeNote(format::NoteRecord& record, int ownNumber,
                              const store::NoteLabelStream* label) {
  // Where other computers make notes too, a note made here goes past every
  // note file there is now, theirs included. A note that arrives in files of
  // their own names (a copy) keeps them: its number is only how this run
  // names it, kept clear of the files there by asking for the number it
  // would take, not by listing the folder again for every such note.
  if (!RoomForNote()) return nullptr;
  bool arrived = label && FShared && !FLoading;
  if (ownNumber <= 0 && FShared && !FLoading && !arrived) ReserveUnloadedNoteNumbers();
  TfrmTavlo& note = App().CreateForm<TfrmTavlo>(*this);
  int number = ownNumber > 0 ? ownNumber : arrived ? NumberClearOfFiles() : NextNoteNumber();
  RenumberNote(note, number);
  // The list keeps the order the notes were made in, whatever their numbers.
  FNoteList.push_back(&note);

  // A stored label that holds its text puts it on below: not made twice.
  if (!label || !label->HoldsCaption()) {
    if (!record.Text) record.Text = kDefaultNoteText;
  } else {
    record.Text.reset();
  }
  note.lbNaiyou.SetAlign(Align::Client);
  ApplyRecord(note, record);

  NumberNote(note, number);
  if (label) PutStoredLabel(note, *label);

  auto finish = [&] {
    // A note read from its files never takes the focus: at start-up the main
    // window is shown and activated after them anyway (and thousands of
    // activations would slow the start), and one that another writer brings
    // while the program runs must not take the keyboard from what the user
    // is typing into.
    if (LayerShown(note.FFlags.Layer())) {
      if (FLoading || label)
        note.ShowInactive();
      else
        note.Show();
    }
    // Each note is painted the moment it is made, also during a bulk load.
    if (!FHoldEvents) App().ProcessMessages();
    if (record.SkipSave == 0) note.FSettingUp = false;
  };
  if (record.SkipSave == 0) {
    try {
      SaveNote(note);
    } catch (...) {
      // The user is told; the note stays on the screen and is saved at its next change.
      finish();
      throw;
    }
  }
  finish();
  // Pending events ran meanwhile: the user may have made another note, or
  // closed this one.
  TfrmTavlo* made = FindNote(reinterpret_cast<std::intptr_t>(&note));
  // Also a note made without a save (one another writer brought).
  if (made) NotesChanged();
  return made;
}

void TfrmMain::BindNotePopup(TfrmTavlo& note) {
  PopupMenu1.Tag = reinterpret_cast<std::intptr_t>(&note);
  note.lbNaiyou.SetPopupMenu(&PopupMenu1);
  if (TimerOn1) TimerOn1->SetChecked(note.FFlags.HasTimer());
  unsigned layer = note.FFlags.Layer();
  if (layer < mnuKaisouItems.size() && mnuKaisouItems[layer])
    mnuKaisouItems[layer]->SetChecked(true);
}

}  // namespace tavlo
