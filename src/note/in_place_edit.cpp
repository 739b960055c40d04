// Editing a note's text inside the note: the label gives way to the editor,
// and the editor's lines come back into the label.
#include <algorithm>
#include <exception>

#include "app/main_tavlo.h"
#include "format/note_reader.h"
#include "note/def_tavlo.h"
#include "format/note_text.h"

namespace tavlo {

namespace {

// The editor's lines of a text. Only LF separates lines; a CR before it
// stays at the end of its line.
std::vector<std::string> EditorLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
    lines.push_back(text.substr(start, lf - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Every line ends with LF; an empty last editor line is not a line.
std::string CommittedText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string EditedText(const TfrmTavlo& note) { return CommittedText(note.reNaiyou.Lines()); }

// An edit may not make a text longer than a note may hold. A text that is
// longer already (read from a file made elsewhere) may be kept or shortened:
// no text the note held may keep its editor open.
bool MayCommit(const TfrmTavlo& note, const std::string& text) {
  return text.size() <=
         std::max(format::kMaxNoteTextBytes, format::CommittedSize(note.lbNaiyou.Caption()));
}

}  // namespace

void TfrmMain::StartEdit(TfrmTavlo& note) {
  note.FEditBase = note.lbNaiyou.Caption();
  note.reNaiyou.SetLines(EditorLines(*note.FEditBase));
  note.lbNaiyou.SetVisible(false);
  note.reNaiyou.SetAlign(Align::Client);
  note.reNaiyou.SetVisible(true);
  note.reNaiyou.SelectAll();
  note.reNaiyou.SetFocus();
}

void TfrmMain::CommitEdit(TfrmTavlo& note) {
  std::string text = EditedText(note);
  if (!MayCommit(note, text)) {
    // The editor stays open with everything the user wrote.
    App().ShowMessageBox("付箋に書ける文字は " + std::to_string(format::kMaxNoteTextBytes / 1024) +
                             " KB までです。短くしてください。",
                         kAppTitle, ui::mbOK | ui::mbIconWarning);
    return;
  }
  CloseEditor(note, text);
}

void TfrmMain::CommitEditInFull(TfrmTavlo& note) {
  std::string text = EditedText(note);
  if (MayCommit(note, text)) {
    CloseEditor(note, text);
    return;
  }
  // No one is left to shorten the text: the note keeps what fits, and the
  // rest goes on in new notes beside it, with its look and on its layer.
  std::vector<std::string> pieces = format::SplitToFit(text, format::kMaxNoteTextBytes);
  // Made on the screen first and written with the note as one step
  // (SaveSplitNotes): a stop leaves the text of the last commit alone, or
  // all of the new text, never the old one with the rest beside it.
  std::vector<TfrmTavlo*> rest;
  for (size_t k = 1; k < pieces.size(); ++k) {
    format::NoteRecord record;
    NewNoteDefaults(record);
    int step = 10 * static_cast<int>(k);
    record.Left = note.Left() + step;
    record.Top = note.Top() + step;
    record.Width = note.Width();
    record.Height = note.Height();
    record.Font = &note.lbNaiyou.Font();
    record.Color = note.Color();
    record.Flags.SetLayer(note.FFlags.Layer());
    record.Text = std::move(pieces[k]);
    record.SkipSave = 1;
    if (TfrmTavlo* made = MakeNote(record)) {
      made->FSettingUp = false;
      rest.push_back(made);
    }
  }
  SaveSplitNotes(note, pieces[0], rest);
}

void TfrmMain::CloseEditor(TfrmTavlo& note, const std::string& text) {
  PutEditedText(note, text);
  SaveNote(note);
}

void TfrmMain::PutEditedText(TfrmTavlo& note, const std::string& text) {
  // While the editor was open, a text another writer set went into the
  // hidden label (and onto the disk). Each side that changed the text from
  // the one the editor opened with keeps it; when both did, the user's
  // stays in the note and the other becomes a note of its own.
  std::string base = note.FEditBase.value_or(note.lbNaiyou.Caption());
  note.FEditBase.reset();
  bool typed = text != CommittedText(EditorLines(base));
  bool followed = note.lbNaiyou.Caption() != base;
  if (typed && followed) {
    format::NoteLabelData other = LabelData(note);
    other.visible.reset();  // shown when opened, as any note
    WriteOtherTextNote(note, other);
  }
  if (typed || !followed) note.lbNaiyou.SetCaption(text);
  note.lbNaiyou.SetVisible(true);
  // Closed before the save, so that a failed save does not leave the note stuck in editing.
  note.reNaiyou.SetVisible(false);
}

}  // namespace tavlo
