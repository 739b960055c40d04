#pragma once
// The controls of the program's dialog: one-line edits, check boxes, radio
// buttons and groups of them, up-downs, pages with tabs, panels, scroll boxes
// and speed buttons. Like every control they hold their state; what the user
// changes the back end writes in first, then the event follows.
//
// Events: OnClick of a check box, radio button, radio group or speed button
// means the user clicked it; setting the state from the program raises none.
// OnChange of an edit follows every change of its text, by the user or by the
// program (an up-down writing its number included), as the system's edit does.
#include <memory>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/short_cut.h"

namespace tavlo::ui {

class UpDown;
class PageControl;

class Edit : public Control {
 public:
  Edit(Control& parent, std::string name);
  ~Edit() override;
  const std::string& Text() const { return Caption(); }
  void SetText(const std::string& text);
  NotifyEvent OnChange;

  // Back end: the user changed the text.
  void NotifyEdited(const std::string& text);

 private:
  friend class UpDown;
  void TextChanged();
  UpDown* buddy_ = nullptr;
};

// An edit with an input mask; the mask is kept for the form's layout only,
// nothing in the program reads such a field.
class MaskEdit : public Edit {
 public:
  using Edit::Edit;
  std::string EditMask;
};

class CheckBox : public Control {
 public:
  CheckBox(Control& parent, std::string name);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // The user's click turns the box over, then OnClick runs.
  void NotifyClick() override;

 private:
  bool checked_ = false;
};

// Radio buttons with the same parent form one group: checking one unchecks
// the others.
class RadioButton : public Control {
 public:
  RadioButton(Control& parent, std::string name);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // The user's click checks the button, then OnClick runs (also when it was
  // checked already).
  void NotifyClick() override;

 private:
  bool checked_ = false;
};

// A framed group with a caption whose items are radio buttons of its own,
// placed in columns and spread over its height.
class RadioGroup : public Control {
 public:
  RadioGroup(Control& parent, std::string name);
  ~RadioGroup() override;
  void SetItems(const std::vector<std::string>& items);
  size_t Count() const { return buttons_.size(); }
  RadioButton& Button(size_t index) const { return *buttons_.at(index); }
  int Columns() const { return columns_; }
  void SetColumns(int columns);
  // -1: no item selected.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);

 protected:
  void Resized() override;

 private:
  void Arrange();
  std::vector<std::unique_ptr<RadioButton>> buttons_;
  int columns_ = 1;
  int itemIndex_ = -1;
};

// Steps a number up and down within a range and writes it into its edit.
class UpDown : public Control {
 public:
  UpDown(Control& parent, std::string name);
  ~UpDown() override;
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetRange(int min, int max);
  // The last whole number within the range that the edit held (in ASCII or
  // full-width digits) or the up-down wrote; other texts typed into the edit
  // do not count.
  int Position() const { return position_; }
  // Kept within the range; written into the edit.
  void SetPosition(int position);
  Edit* Associate() const { return associate_; }
  // Sits just right of the edit from now on, as high as it.
  void SetAssociate(Edit* edit);

  // Back end: the user pressed an arrow; up is positive. No wrap-around.
  void NotifyStep(int delta);

 private:
  friend class Edit;
  void AssociateChanged(const std::string& text);
  int min_ = 0, max_ = 100, position_ = 0;
  Edit* associate_ = nullptr;
};

class TabSheet : public Control {
 public:
  TabSheet(PageControl& parent, std::string name);
  ~TabSheet() override;
  ui::PageControl& Pages() const;
  // False takes the sheet's tab away; the page can still be the active one.
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool visible);

 private:
  bool tabVisible_ = true;
};

// Pages with tabs: only the active page is visible. The first sheet added
// starts as the active one.
class PageControl : public Control {
 public:
  PageControl(Control& parent, std::string name);
  TabSheet* ActivePage() const { return active_; }
  void SetActivePage(TabSheet* sheet);
  const std::vector<TabSheet*>& Sheets() const { return sheets_; }
  // The sheets whose tabs show, in order.
  std::vector<TabSheet*> VisibleTabs() const;
  // Where a sheet sits: the page control's area below its row of tabs.
  static constexpr int kTabHeight = 24;
  NotifyEvent OnChange;

  // Back end: the user chose the tab at this position among the visible tabs.
  void NotifyTabSelected(int index);

 protected:
  void Resized() override;

 private:
  friend class TabSheet;
  void SheetAdded(TabSheet& sheet);
  void SheetRemoved(TabSheet& sheet);
  void TabsChanged() { Tell(Change::Selection); }
  void PlaceSheet(TabSheet& sheet);
  std::vector<TabSheet*> sheets_;
  TabSheet* active_ = nullptr;
};

enum class Bevel { None, Raised, Lowered };

class Panel : public Control {
 public:
  Panel(Control& parent, std::string name);
  Bevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(Bevel bevel);

 private:
  Bevel bevelOuter_ = Bevel::Raised;
};

// Shows scroll bars when its children reach past its client area.
class ScrollBox : public Control {
 public:
  ScrollBox(Control& parent, std::string name);
};

// The system's hot-key control: the user presses a key with its modifiers,
// and the control holds and shows them ("Ctrl + Alt + N"); Backspace empties
// it ("なし"). OnChange follows the user's changes only, as the system's
// control tells only those.
class HotKey : public Control {
 public:
  HotKey(Control& parent, std::string name);
  const ShortCut& Value() const { return value_; }
  void SetValue(const ShortCut& value);
  NotifyEvent OnChange;

  // Back end: the user pressed a key (or emptied the control).
  void NotifyEdited(const ShortCut& value);

 private:
  ShortCut value_;
};

// A button that never takes the keyboard: Enter, Esc and Space do not press it.
class SpeedButton : public Control {
 public:
  SpeedButton(Control& parent, std::string name);
};

}  // namespace tavlo::ui
