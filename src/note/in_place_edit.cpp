// Editing a note's text inside the note: the label gives way to the editor,
// and the editor's lines come back into the label.
#include "app/main_tavlo.h"
#include "format/note_reader.h"
#include "note/def_tavlo.h"

namespace tavlo {

void TfrmMain::StartEdit(TfrmTavlo& note) {
  // Only LF separates lines; a CR before it stays at the end of its line.
  std::vector<std::string> lines;
  const std::string& text = note.lbNaiyou.Caption();
  size_t start = 0;
  for (size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
    lines.push_back(text.substr(start, lf - start));
  if (start < text.size()) lines.push_back(text.substr(start));

  note.reNaiyou.SetLines(lines);
  note.lbNaiyou.SetVisible(false);
  note.reNaiyou.SetAlign(Align::Client);
  note.reNaiyou.SetVisible(true);
  note.reNaiyou.SelectAll();
  note.reNaiyou.SetFocus();
}

void TfrmMain::CommitEdit(TfrmTavlo& note) {
  // Every line ends with LF; an empty last editor line is not a line.
  std::string text;
  for (const std::string& line : note.reNaiyou.Lines()) text += line + "\n";
  if (!store::FitsInNote(text)) {
    // The editor stays open with everything the user wrote.
    App().ShowMessageBox("付箋に書ける文字は " + std::to_string(store::kMaxNoteTextBytes / 1024) +
                             " KB までです。短くしてください。",
                         kAppTitle, ui::mbOK | ui::mbIconWarning);
    return;
  }
  note.lbNaiyou.SetCaption(text);
  note.lbNaiyou.SetVisible(true);
  // Closed before the save, so that a failed save does not leave the note stuck in editing.
  note.reNaiyou.SetVisible(false);
  SaveNote(note);
}

}  // namespace tavlo
