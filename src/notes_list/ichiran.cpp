#include "notes_list/ichiran.h"

#include <algorithm>

#include "app/main_tavlo.h"
#include "note/def_tavlo.h"
#include "notes_list/note_rows.h"
#include "notes_list/search_fold.h"

namespace tavlo {

namespace {

ui::FormStyle ListStyle() {
  // A window of its own that the user may resize and close; no minimise
  // button, for it has no taskbar button to come back from.
  return {.border = ui::BorderStyle::Single,
          .sizingFrame = true,
          .minimizeBox = false,
          .systemMenu = true};
}

constexpr int kClientWidth = 620, kClientHeight = 340;
constexpr int kMargin = 8;
constexpr int kSearchTop = 8, kSearchHeight = 22;
constexpr int kSearchLabelWidth = 40;
constexpr int kListTop = kSearchTop + kSearchHeight + 8;
// The columns after the text, whose widths stay; the text takes the rest.
constexpr int kLayerWidth = 90, kHiddenWidth = 56, kTimerWidth = 120, kLinkWidth = 120;
// The list's frame and its vertical scroll bar.
constexpr int kListChrome = 4 + 17;
constexpr int kTextMinWidth = 80;

constexpr char kHiddenMark[] = "○";

}  // namespace

TfrmIchiran::TfrmIchiran(ui::Application& app, TfrmMain& main)
    : ui::Form(app, "frmIchiran", ListStyle()),
      lbSearch(*this, "lbSearch"),
      edSearch(*this, "edSearch"),
      lvNotes(*this, "lvNotes"),
      main_(main) {
  SetCaption(kNotesListCaption);
  SetColor(clBtnFace);
  SetFont(tavlo::Font{});
  SetClientSize(kClientWidth, kClientHeight);
  SetMinTrackSize(360, 200);
  // F1 opens the guide at the main window's topic: the list is one of its windows.
  SetHelpContext(2);

  lbSearch.SetCaption("検索:");
  lbSearch.SetAutoSize(false);
  lvNotes.SetColumns({{"内容", kTextMinWidth},
                      {"階層", kLayerWidth},
                      {"非表示", kHiddenWidth},
                      {"タイマー", kTimerWidth},
                      {"リンク", kLinkWidth}});
  FormResize();

  edSearch.OnChange = [this](ui::Control&) { edSearchChange(); };
  edSearch.OnKeyDown = [this](ui::Control&, int& key) { SearchKeyDown(key); };
  lvNotes.OnKeyDown = [this](ui::Control&, int& key) { ListKeyDown(key); };
  lvNotes.OnDblClick = [this](ui::Control&) { BringSelectedToFront(); };
  OnKeyDown = [this](ui::Control&, int& key) { ListKeyDown(key); };
  OnResize = [this](ui::Control&) { FormResize(); };
  OnShow = [this](ui::Form&) { FormShow(); };
  OnClose = [this](ui::Form&) { FormClose(); };

  NotesChanged();
}

void TfrmIchiran::FormResize() {
  const int width = std::max(ClientWidth() - 2 * kMargin, 0);
  lbSearch.SetBounds(kMargin, kSearchTop + 4, kSearchLabelWidth, kSearchHeight - 6);
  edSearch.SetBounds(kMargin + kSearchLabelWidth, kSearchTop,
                     std::max(width - kSearchLabelWidth, 0), kSearchHeight);
  lvNotes.SetBounds(kMargin, kListTop, width, std::max(ClientHeight() - kListTop - kMargin, 0));
  const int others = kLayerWidth + kHiddenWidth + kTimerWidth + kLinkWidth;
  lvNotes.SetColumnWidth(kText, std::max(width - kListChrome - others, kTextMinWidth));
}

void TfrmIchiran::FormShow() { edSearch.SetFocus(); }

void TfrmIchiran::FormClose() {
  // Made afresh at the next opening, at the middle of the main window's
  // monitor and with no search.
  main_.FIchiran = nullptr;
  App().Release(*this);
}

ui::ListView::Row TfrmIchiran::RowOf(TfrmTavlo& note) const {
  ui::ListView::Row cells(kColumnCount);
  cells[kText] = notes_list::ListedText(note.lbNaiyou.Caption());
  const unsigned layer = note.FFlags.Layer();
  if (layer < main_.mnuKaisouItems.size() && main_.mnuKaisouItems[layer])
    cells[kLayer] = main_.mnuKaisouItems[layer]->Caption;
  cells[kHidden] = note.FFlags.Hidden() ? kHiddenMark : "";
  cells[kTimer] = notes_list::TimerDue(note.FFlags.HasTimer(), note.FTimerAt);
  cells[kLink] = notes_list::LinkedFileName(note.FFileName);
  return cells;
}

void TfrmIchiran::NotesChanged() {
  const std::intptr_t selected = SelectedReference();
  entries_.clear();
  entries_.reserve(main_.FNoteList.size());
  for (TfrmTavlo* note : main_.FNoteList)
    entries_.push_back({reinterpret_cast<std::intptr_t>(note), RowOf(*note),
                        notes_list::FoldForSearch(note->lbNaiyou.Caption())});
  Narrow(selected);
}

void TfrmIchiran::NoteChanged(TfrmTavlo& note) {
  const auto reference = reinterpret_cast<std::intptr_t>(&note);
  auto entry = std::find_if(entries_.begin(), entries_.end(),
                            [&](const Entry& e) { return e.note == reference; });
  // A note the rows do not know yet (one being made) comes with all of them.
  if (entry == entries_.end()) return NotesChanged();
  ui::ListView::Row cells = RowOf(note);
  std::string folded = notes_list::FoldForSearch(note.lbNaiyou.Caption());
  if (cells == entry->cells && folded == entry->folded) return;
  const std::string query = notes_list::FoldForSearch(edSearch.Text());
  const bool matched = notes_list::MatchesSearch(entry->folded, query);
  const bool matches = notes_list::MatchesSearch(folded, query);
  entry->cells = std::move(cells);
  entry->folded = std::move(folded);
  if (matched != matches) return Narrow(SelectedReference());  // it comes into the rows or leaves

  auto shown = std::find(shown_.begin(), shown_.end(), reference);
  if (shown != shown_.end()) lvNotes.SetRow(static_cast<int>(shown - shown_.begin()), entry->cells);
}

void TfrmIchiran::Narrow(std::intptr_t keepSelected) {
  const std::string query = notes_list::FoldForSearch(edSearch.Text());
  std::vector<ui::ListView::Row> rows;
  shown_.clear();
  int selected = 0;
  for (const Entry& entry : entries_) {
    if (!notes_list::MatchesSearch(entry.folded, query)) continue;
    if (entry.note == keepSelected) selected = static_cast<int>(shown_.size());
    shown_.push_back(entry.note);
    rows.push_back(entry.cells);
  }
  lvNotes.SetRows(std::move(rows));
  lvNotes.SetItemIndex(selected);
}

std::vector<TfrmTavlo*> TfrmIchiran::ShownNotes() const {
  std::vector<TfrmTavlo*> notes;
  for (std::intptr_t note : shown_) notes.push_back(main_.FindNote(note));
  return notes;
}

std::intptr_t TfrmIchiran::SelectedReference() const {
  TfrmTavlo* note = SelectedNote();
  return note ? reinterpret_cast<std::intptr_t>(note) : 0;
}

TfrmTavlo* TfrmIchiran::SelectedNote() const {
  const int index = lvNotes.ItemIndex();
  if (index < 0 || index >= static_cast<int>(shown_.size())) return nullptr;
  return main_.FindNote(shown_[static_cast<size_t>(index)]);
}

void TfrmIchiran::edSearchChange() { Narrow(0); }

void TfrmIchiran::SearchKeyDown(int& key) {
  switch (key) {
    case ui::VK_UP_KEY:
      MoveSelection(-1);
      break;
    case ui::VK_DOWN_KEY:
      MoveSelection(1);
      break;
    case ui::VK_RETURN_KEY:
      BringSelectedToFront();
      break;
    case ui::VK_ESCAPE_KEY:
      Close();
      break;
    case ui::VK_TAB_KEY:
      // The window has two places for the keyboard; Tab goes between them.
      lvNotes.SetFocus();
      break;
    default:
      return;  // the field's own: typing, the caret
  }
  key = 0;
}

void TfrmIchiran::ListKeyDown(int& key) {
  // The arrows are the list's own there.
  if (key == ui::VK_RETURN_KEY)
    BringSelectedToFront();
  else if (key == ui::VK_ESCAPE_KEY)
    Close();
  else if (key == ui::VK_TAB_KEY)
    edSearch.SetFocus();
  else
    return;
  key = 0;
}

void TfrmIchiran::MoveSelection(int delta) {
  if (lvNotes.RowCount() == 0) return;
  const int index = std::clamp(lvNotes.ItemIndex() + delta, 0, lvNotes.RowCount() - 1);
  lvNotes.SetItemIndex(index);
}

void TfrmIchiran::BringSelectedToFront() {
  // Shown as a timer shows it; nothing of the note changes, so nothing is
  // written.
  if (TfrmTavlo* note = SelectedNote()) note->ShowInFront();
}

}  // namespace tavlo
