// The commands of the note menu, and the other ways to make a note.
#include <algorithm>

#include "app/main_tavlo.h"
#include "base/shift_jis.h"
#include "format/note_record.h"
#include "note/def_tavlo.h"

namespace tavlo {

namespace {
constexpr size_t kHiddenCaptionBytes = 20;
}

TfrmTavlo* TfrmMain::FindNote(std::intptr_t reference) const {
  // A menu or entry may outlive the note it was made for: it reaches the
  // note only while the note is still open. Searched from the end, where a
  // note just made is: the start-up load asks after every note it makes.
  auto it = std::find_if(FNoteList.rbegin(), FNoteList.rend(), [&](TfrmTavlo* note) {
    return reinterpret_cast<std::intptr_t>(note) == reference;
  });
  return it == FNoteList.rend() ? nullptr : *it;
}

TfrmTavlo* TfrmMain::ServedNote() const { return FindNote(PopupMenu1.Tag); }

void TfrmMain::btNewClick() {
  format::NoteRecord record;
  NewNoteDefaults(record);
  CreateNote(record);
}

void TfrmMain::mnuNewClick() {
  TfrmTavlo* served = ServedNote();
  if (!served) return;
  format::NoteRecord record;
  NewNoteDefaults(record);
  record.Left = served->Left() + 10;
  record.Top = served->Top() + 10;
  CreateNote(record);
}

void TfrmMain::mnuCopyClick() {
  TfrmTavlo* served = ServedNote();
  if (!served) return;
  format::NoteRecord record;
  NoteToRecord(*served, record);
  // Beside the note as the user sees it, wherever its own place is.
  record.Left = served->Left() + 10;
  record.Top = served->Top() + 10;
  record.Width = served->Width();
  record.Height = served->Height();
  CreateNote(record);
}

void TfrmMain::mnuEndClick() {
  if (TfrmTavlo* served = ServedNote()) DeleteNote(*served);
}

void TfrmMain::mnuFontClick() {
  TfrmTavlo* served = ServedNote();
  if (!served) return;
  // The dialog holds the default font; it is lent to this note and given back.
  tavlo::Font defaultFont = FontDialog1.Font;
  FontDialog1.Font = served->lbNaiyou.Font();
  bool confirmed = FontDialog1.Execute(App());
  tavlo::Font chosen = FontDialog1.Font;
  FontDialog1.Font = defaultFont;
  if (!confirmed || !FindNote(reinterpret_cast<std::intptr_t>(served))) return;
  served->lbNaiyou.SetFont(chosen);
  served->lbNaiyou.SetParentFont(false);
  SaveNoteLabel(*served);
}

void TfrmMain::mnuColorClick() {
  TfrmTavlo* served = ServedNote();
  if (!served) return;
  TColor defaultColor = ColorDialog1.Color;
  ColorDialog1.Color = served->Color();
  bool confirmed = ColorDialog1.Execute(App());
  TColor chosen = ColorDialog1.Color;
  ColorDialog1.Color = defaultColor;
  if (!confirmed || !FindNote(reinterpret_cast<std::intptr_t>(served))) return;
  served->SetColor(chosen);
  served->lbNaiyou.SetColor(chosen);
  SaveNoteLabel(*served);
  SaveNote(*served);
}

std::string TfrmMain::HiddenEntryCaption(const std::string& text) {
  // Counted in Shift-JIS bytes. Committed texts end with LF: a short text
  // loses its last byte. The cut of a long text is made at byte 20 even inside
  // a double-byte character.
  size_t length = ShiftJisLength(text);
  if (length <= kHiddenCaptionBytes) return length == 0 ? text : ShiftJisHead(text, length - 1);
  return ShiftJisHead(text, kHiddenCaptionBytes) + "...";
}

void TfrmMain::mnuHideClick() {
  TfrmTavlo* served = ServedNote();
  if (!served) return;
  AddHiddenEntry(*served);
  served->FFlags.SetHidden(true);
  SaveNote(*served);
  served->SetVisible(false);
}

void TfrmMain::AddHiddenEntry(TfrmTavlo& note) {
  ui::MenuItem& entry = mnu3Visible->Add("", HiddenEntryCaption(note.lbNaiyou.Caption()));
  entry.Tag = reinterpret_cast<std::intptr_t>(&note);
  entry.OnClick = [this](ui::MenuItem& item) { ReshowNote(item); };
}

void TfrmMain::AddLoadedHiddenEntries() {
  // A note hidden in an earlier run still shows at start, and its first
  // release hides it again: without its entry nothing would bring it back.
  for (TfrmTavlo* note : FNoteList) {
    auto reference = reinterpret_cast<std::intptr_t>(note);
    bool listed = std::any_of(mnu3Visible->Items().begin(), mnu3Visible->Items().end(),
                              [&](const auto& item) { return item->Tag == reference; });
    if (note->FFlags.Hidden() && !listed) AddHiddenEntry(*note);
  }
}

void TfrmMain::ReshowNote(ui::MenuItem& entry) {
  TfrmTavlo* note = FindNote(entry.Tag);
  if (note) {
    // The bit goes first: no write from here on may keep it hidden.
    note->FFlags.SetHidden(false);
    note->SetVisible(true);
    BringOnScreen(*note);  // also when it was shown already, on its layer
    SaveNote(*note);
  }
  entry.OnClick = nullptr;
  entry.Tag = 0;
  mnu3Visible->Remove(entry);  // the entry is gone from here on; touch nothing of it
}

void TfrmMain::RemoveHiddenEntries(TfrmTavlo& note) {
  auto reference = reinterpret_cast<std::intptr_t>(&note);
  std::vector<ui::MenuItem*> entries;
  for (const auto& item : mnu3Visible->Items())
    if (item->Tag == reference) entries.push_back(item.get());
  for (ui::MenuItem* entry : entries) mnu3Visible->Remove(*entry);
}

}  // namespace tavlo
