#pragma once
// The notes list "付箋の一覧": every note of the folder in a row, shown,
// hidden or on any layer, in the note list's order, and a search field over
// them that narrows the rows as the user types. Enter in the field or a
// double-click on a row brings that note to the front as a timer does. One
// window at most; it is made when it opens and goes when it closes, so
// nothing of it is kept.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/dialog_controls.h"
#include "ui/form.h"
#include "ui/list_view.h"

namespace tavlo {

class TfrmMain;
class TfrmTavlo;

inline constexpr char kNotesListCaption[] = "付箋の一覧";

class TfrmIchiran : public ui::Form {
 public:
  TfrmIchiran(ui::Application& app, TfrmMain& main);

  ui::Label lbSearch;
  ui::Edit edSearch;
  ui::ListView lvNotes;

  // The rows made again from the note list, the search and the selected note
  // kept.
  void NotesChanged();
  // The same when only this note's values may have changed: its row alone
  // is made again (a note dragged by its frame changes none).
  void NoteChanged(TfrmTavlo& note);
  // The notes of the rows shown, in their order; null for one closed since.
  std::vector<TfrmTavlo*> ShownNotes() const;
  TfrmTavlo* SelectedNote() const;

  // The column of each value of a row.
  enum Column : size_t { kText, kLayer, kHidden, kTimer, kLink, kColumnCount };

 private:
  void FormResize();
  void FormShow();
  void FormClose();
  void edSearchChange();
  void SearchKeyDown(int& key);
  void ListKeyDown(int& key);
  // Brings the note of the selected row to the front.
  void BringSelectedToFront();
  void MoveSelection(int delta);
  // The rows of the notes that match the search; the note selected before is
  // selected again when it is among them, else the first row.
  void Narrow(std::intptr_t keepSelected);
  // The selected row's note, 0 for none.
  std::intptr_t SelectedReference() const;
  ui::ListView::Row RowOf(TfrmTavlo& note) const;

  struct Entry {
    std::intptr_t note;  // checked with TfrmMain::FindNote before use
    ui::ListView::Row cells;
    std::string folded;  // the note's whole text, as the search compares it
  };
  std::vector<Entry> entries_;        // every note, in the note list's order
  std::vector<std::intptr_t> shown_;  // the notes of lvNotes's rows
  TfrmMain& main_;
};

}  // namespace tavlo
