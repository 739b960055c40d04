#include "ui/list_view.h"

#include <algorithm>

#include "ui/application.h"

namespace tavlo::ui {

ListView::ListView(Control& parent, std::string name)
    : Control(parent.App(), &parent, ControlKind::ListView, std::move(name)) {
  SetColor(clWindow);
  CreatePeer();
}

void ListView::SetColumns(std::vector<ListColumn> columns) {
  if (columns == columns_) return;
  columns_ = std::move(columns);
  Tell(Change::Appearance);
}

void ListView::SetColumnWidth(size_t column, int width) {
  if (column >= columns_.size() || columns_[column].width == width) return;
  columns_[column].width = width;
  Tell(Change::Appearance);
}

const std::string& ListView::Cell(int row, size_t column) const {
  static const std::string none;
  if (row < 0 || row >= RowCount()) return none;
  const Row& cells = rows_[static_cast<size_t>(row)];
  return column < cells.size() ? cells[column] : none;
}

void ListView::SetRows(std::vector<Row> rows) {
  rows_ = std::move(rows);
  if (itemIndex_ >= RowCount()) itemIndex_ = RowCount() - 1;
  Tell(Change::Text);
  Tell(Change::Selection);
}

void ListView::SetRow(int index, Row row) {
  if (index < 0 || index >= RowCount() || rows_[static_cast<size_t>(index)] == row) return;
  rows_[static_cast<size_t>(index)] = std::move(row);
  Tell(Change::Text);
}

void ListView::SetItemIndex(int index) {
  if (index < 0 || index >= RowCount()) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Tell(Change::Selection);
}

void ListView::NotifySelected(int index) {
  if (index < -1 || index >= RowCount() || index == itemIndex_) return;
  itemIndex_ = index;
  if (OnSelect) App().Guard([&] { OnSelect(*this); });
}

void ListView::NotifyRowDblClick(int index) {
  if (index < 0 || index >= RowCount()) return;
  NotifySelected(index);
  NotifyDblClick();
}

}  // namespace tavlo::ui
