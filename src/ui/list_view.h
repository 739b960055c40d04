#pragma once
// A list of rows in columns with a heading, one row selected at most (the
// system's report view). The rows are texts the program sets whole; the back
// end shows as many as fit and scrolls the rest, and cuts a text too long
// for its column.
//
// Events: OnSelect follows a selection the user made (a click, an arrow key
// in the list); OnDblClick a double-click on a row, which selects it first.
// Setting the rows or the selection from the program raises none.
#include <string>
#include <vector>

#include "ui/control.h"

namespace tavlo::ui {

struct ListColumn {
  std::string caption;
  int width = 0;
  bool operator==(const ListColumn&) const = default;
};

class ListView : public Control {
 public:
  using Row = std::vector<std::string>;

  ListView(Control& parent, std::string name);

  const std::vector<ListColumn>& Columns() const { return columns_; }
  void SetColumns(std::vector<ListColumn> columns);
  void SetColumnWidth(size_t column, int width);

  const std::vector<Row>& Rows() const { return rows_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // The text of a cell; "" past the end of its row.
  const std::string& Cell(int row, size_t column) const;
  // The selection stays on its index, within the new rows.
  void SetRows(std::vector<Row> rows);
  // One row's texts; an index outside the rows changes nothing.
  void SetRow(int index, Row row);

  // -1: no row selected.
  int ItemIndex() const { return itemIndex_; }
  // An index outside the rows selects none.
  void SetItemIndex(int index);

  NotifyEvent OnSelect;

  // Back end: the user selected a row (-1: none), or double-clicked one.
  void NotifySelected(int index);
  void NotifyRowDblClick(int index);

 private:
  std::vector<ListColumn> columns_;
  std::vector<Row> rows_;
  int itemIndex_ = -1;
};

}  // namespace tavlo::ui
