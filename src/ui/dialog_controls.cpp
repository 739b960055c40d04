#include "ui/dialog_controls.h"

#include <algorithm>
#include <cstdlib>

#include "base/convert.h"
#include "ui/application.h"

namespace tavlo::ui {

// ---- Edit ----

Edit::Edit(Control& parent, std::string name)
    : Control(parent.App(), &parent, ControlKind::Edit, std::move(name)) {
  // No peer exists yet, so the colour is simply part of the state it is created with.
  SetColor(clWindow);
  CreatePeer();
}

Edit::~Edit() {
  if (buddy_) buddy_->associate_ = nullptr;
}

// The way for the program to change the text: SetCaption alone would neither move the up-down nor
// raise OnChange.
void Edit::SetText(const std::string& text) {
  if (text == Caption()) return;
  SetCaption(text);
  TextChanged();
}

void Edit::NotifyEdited(const std::string& text) {
  // The system reports the program's own changes too; those are known already.
  if (text == Caption()) return;
  NotifyText(text);
  TextChanged();
}

void Edit::TextChanged() {
  // The up-down follows first, so an OnChange handler already reads the new position.
  if (buddy_) buddy_->AssociateChanged(Caption());
  if (OnChange) App().Guard([&] { OnChange(*this); });
}

// ---- CheckBox ----

CheckBox::CheckBox(Control& parent, std::string name)
    : Control(parent.App(), &parent, ControlKind::CheckBox, std::move(name)) {
  CreatePeer();
}

void CheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Tell(Change::Selection);
}

void CheckBox::NotifyClick() {
  if (!Enabled()) return;
  // Flipped before the base class raises OnClick, so the handler reads the new state.
  SetChecked(!checked_);
  Control::NotifyClick();
}

// ---- RadioButton ----

RadioButton::RadioButton(Control& parent, std::string name)
    : Control(parent.App(), &parent, ControlKind::RadioButton, std::move(name)) {
  CreatePeer();
}

void RadioButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Tell(Change::Selection);
  if (!checked || !Parent()) return;
  // All radio buttons under one parent form one group. Clearing a sibling cannot recurse further,
  // since SetChecked(false) returns before this loop.
  for (Control* sibling : Parent()->Children())
    if (sibling != this && sibling->Kind() == ControlKind::RadioButton)
      static_cast<RadioButton*>(sibling)->SetChecked(false);
}

void RadioButton::NotifyClick() {
  if (!Enabled()) return;
  // Clicking the button that is already checked changes nothing here, but OnClick is still raised.
  SetChecked(true);
  Control::NotifyClick();
}

// ---- RadioGroup ----

RadioGroup::RadioGroup(Control& parent, std::string name)
    : Control(parent.App(), &parent, ControlKind::RadioGroup, std::move(name)) {
  CreatePeer();
}

// Each button takes itself off the group's child list, which still exists at this point.
RadioGroup::~RadioGroup() { buttons_.clear(); }

void RadioGroup::SetItems(const std::vector<std::string>& items) {
  // The old buttons and their handlers are destroyed here, so this must not be called from within
  // an item's click.
  buttons_.clear();
  itemIndex_ = -1;
  for (size_t i = 0; i < items.size(); ++i) {
    auto button = std::make_unique<RadioButton>(*this, Name() + "Item" + std::to_string(i));
    button->SetCaption(items[i]);
    // The button has checked itself and cleared the others by now; only the index is left to store
    // before the group's own OnClick. The position i is captured by value, as the loop variable is
    // gone when a click comes.
    button->OnClick = [this, i](Control&) {
      itemIndex_ = static_cast<int>(i);
      if (OnClick) App().Guard([&] { OnClick(*this); });
    };
    buttons_.push_back(std::move(button));
  }
  Arrange();
}

void RadioGroup::SetColumns(int columns) {
  // At least 1, because Arrange divides by it.
  columns_ = std::max(columns, 1);
  Arrange();
}

// An index outside the items, such as -1, means no choice and clears every button. A valid one
// checks its button, which clears the others.
void RadioGroup::SetItemIndex(int index) {
  if (index < 0 || index >= static_cast<int>(buttons_.size())) {
    itemIndex_ = -1;
    for (auto& button : buttons_) button->SetChecked(false);
    return;
  }
  itemIndex_ = index;
  buttons_[static_cast<size_t>(index)]->SetChecked(true);
}

void RadioGroup::Resized() {
  // OnResize runs in here, before the buttons are placed for the new size.
  Control::Resized();
  Arrange();
}

void RadioGroup::Arrange() {
  if (buttons_.empty()) return;
  // Below the caption line the rows share the height evenly; each button sits
  // in the middle of its row.
  const int captionHeight = std::abs(Font().Height) + 2;
  const int buttonHeight = 17;
  int count = static_cast<int>(buttons_.size());
  // Rounded up, and the items fill column by column: 5 items in 2 columns give 3 rows, with items
  // 0 to 2 in the first column and 3 and 4 in the second.
  int rows = (count + columns_ - 1) / columns_;
  // With height 105 and a caption height of 13, three rows get 88 / 3 = 29 each, and a button 17
  // high sits 6 below its row's top. The lower limit of 1 keeps sizes positive in a group too
  // small for its items.
  int rowHeight = std::max((Height() - captionHeight - 4) / rows, 1);
  int columnWidth = std::max((Width() - 16) / columns_, 1);
  int height = std::min(buttonHeight, rowHeight);
  for (int i = 0; i < count; ++i) {
    int column = i / rows, row = i % rows;
    buttons_[static_cast<size_t>(i)]->SetBounds(
        8 + column * columnWidth, captionHeight + row * rowHeight + (rowHeight - height) / 2,
        columnWidth, height);
  }
}

// ---- UpDown ----

UpDown::UpDown(Control& parent, std::string name)
    : Control(parent.App(), &parent, ControlKind::UpDown, std::move(name)) {
  CreatePeer();
}

UpDown::~UpDown() {
  if (associate_) associate_->buddy_ = nullptr;
}

void UpDown::SetRange(int min, int max) {
  min_ = min;
  // A maximum below the minimum is raised to it, because clamp needs an ordered range. The edit's
  // text is not rewritten here.
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
  Tell(Change::Selection);
}

void UpDown::SetPosition(int position) {
  position_ = std::clamp(position, min_, max_);
  Tell(Change::Selection);
  // SetText comes back through AssociateChanged, which only stores the position and does not write
  // the text again, so the two do not call each other endlessly.
  if (associate_) associate_->SetText(std::to_string(position_));
}

void UpDown::SetAssociate(Edit* edit) {
  // Keeps the link one to one: the old edit is let go, and the new edit is taken from any up-down
  // that held it. A null edit only undoes the link.
  if (associate_) associate_->buddy_ = nullptr;
  associate_ = edit;
  if (!edit) return;
  if (edit->buddy_) edit->buddy_->associate_ = nullptr;
  edit->buddy_ = this;
  const int width = 16;
  // Placed once, against the edit's right edge; moving the edit later does not move the up-down.
  SetBounds(edit->Left() + edit->Width(), edit->Top(), width, edit->Height());
  AssociateChanged(edit->Text());
}

void UpDown::NotifyStep(int delta) {
  if (!Enabled() || delta == 0) return;
  // Added in the wider type so the sum cannot overflow. From 98 a step of 5 with a maximum of 100
  // ends at 100. The step also replaces any text that was not a number.
  long long wanted = static_cast<long long>(position_) + delta;
  SetPosition(static_cast<int>(std::clamp<long long>(wanted, min_, max_)));
}

void UpDown::AssociateChanged(const std::string& typed) {
  // Plain decimal only, the way the up-down itself writes its numbers, also
  // when typed in full-width digits with the IME on.
  const std::string text = FoldTypedDigits(typed);
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size() || text.size() - i > 9) return;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return;
    value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  if (value < min_ || value > max_) return;
  position_ = static_cast<int>(value);
  Tell(Change::Selection);
}

// ---- HotKey ----

HotKey::HotKey(Control& parent, std::string name)
    : Control(parent.App(), &parent, ControlKind::HotKey, std::move(name)) {
  SetColor(clWindow);
  CreatePeer();
}

void HotKey::SetValue(const ShortCut& value) {
  if (value == value_) return;
  value_ = value;
  Tell(Change::Selection);
}

void HotKey::NotifyEdited(const ShortCut& value) {
  if (!Enabled() || value == value_) return;
  value_ = value;
  if (OnChange) App().Guard([&] { OnChange(*this); });
}

// ---- PageControl and TabSheet ----

TabSheet::TabSheet(ui::PageControl& parent, std::string name)
    : Control(parent.App(), &parent, ControlKind::TabSheet, std::move(name)) {
  CreatePeer();
  // Comes after CreatePeer, since the page control places the sheet and sets its visibility at
  // once.
  parent.SheetAdded(*this);
}

// The page control must still exist here, so sheets are destroyed before it.
TabSheet::~TabSheet() { Pages().SheetRemoved(*this); }

ui::PageControl& TabSheet::Pages() const { return *static_cast<ui::PageControl*>(Parent()); }

void TabSheet::SetTabVisible(bool visible) {
  if (visible == tabVisible_) return;
  tabVisible_ = visible;
  Pages().TabsChanged();
}

PageControl::PageControl(Control& parent, std::string name)
    : Control(parent.App(), &parent, ControlKind::PageControl, std::move(name)) {
  CreatePeer();
}

void PageControl::SheetAdded(TabSheet& sheet) {
  sheets_.push_back(&sheet);
  PlaceSheet(sheet);
  // The first sheet becomes the active page and later ones start hidden. After the active sheet
  // was removed, the next one added takes its place.
  if (!active_) active_ = &sheet;
  sheet.SetVisible(active_ == &sheet);
  TabsChanged();
}

void PageControl::SheetRemoved(TabSheet& sheet) {
  sheets_.erase(std::remove(sheets_.begin(), sheets_.end(), &sheet), sheets_.end());
  // No other sheet is chosen; the page control has no active page until one is set or added.
  if (active_ == &sheet) active_ = nullptr;
  TabsChanged();
}

void PageControl::SetActivePage(TabSheet* sheet) {
  // A sheet of another page control is ignored, while null is accepted and hides every sheet.
  if (sheet && std::find(sheets_.begin(), sheets_.end(), sheet) == sheets_.end()) return;
  active_ = sheet;
  for (TabSheet* s : sheets_) s->SetVisible(s == active_);
  TabsChanged();
}

std::vector<TabSheet*> PageControl::VisibleTabs() const {
  std::vector<TabSheet*> tabs;
  for (TabSheet* s : sheets_)
    if (s->TabVisible()) tabs.push_back(s);
  return tabs;
}

void PageControl::NotifyTabSelected(int index) {
  // The index counts only the tabs shown: with the second of three hidden, index 1 means the third
  // sheet. OnChange is raised here and not in SetActivePage, so only the user's choice reports it.
  std::vector<TabSheet*> tabs = VisibleTabs();
  if (index < 0 || index >= static_cast<int>(tabs.size())) return;
  SetActivePage(tabs[static_cast<size_t>(index)]);
  if (OnChange) App().Guard([&] { OnChange(*this); });
}

void PageControl::Resized() {
  Control::Resized();
  // Hidden sheets are placed too, so they have the right size when they become active.
  for (TabSheet* s : sheets_) PlaceSheet(*s);
}

void PageControl::PlaceSheet(TabSheet& sheet) {
  // Leaves 4 at the left, right and bottom, so a width of 300 gives a sheet 292 wide; a control
  // too small for its margins gives a size of zero, not a negative one.
  sheet.SetBounds(4, kTabHeight, std::max(Width() - 8, 0), std::max(Height() - kTabHeight - 4, 0));
}

// ---- Panel, ScrollBox, SpeedButton ----

Panel::Panel(Control& parent, std::string name)
    : Control(parent.App(), &parent, ControlKind::Panel, std::move(name)) {
  CreatePeer();
}

void Panel::SetBevelOuter(Bevel bevel) {
  if (bevel == bevelOuter_) return;
  bevelOuter_ = bevel;
  Tell(Change::Appearance);
}

ScrollBox::ScrollBox(Control& parent, std::string name)
    : Control(parent.App(), &parent, ControlKind::ScrollBox, std::move(name)) {
  CreatePeer();
}

SpeedButton::SpeedButton(Control& parent, std::string name)
    : Control(parent.App(), &parent, ControlKind::SpeedButton, std::move(name)) {
  CreatePeer();
}

}  // namespace tavlo::ui
