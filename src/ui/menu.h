#pragma once
// Menu items and popup menus. Menus have no peer: the back end builds the
// platform menu from this state each time one pops up, so a menu always shows
// what its items hold at that moment.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavlo::ui {

class MenuItem {
 public:
  explicit MenuItem(std::string name = {}, std::string caption = {});
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  const std::string& Name() const { return name_; }
  // "-" makes a separator; "&" marks the access key.
  std::string Caption;
  std::intptr_t Tag = 0;
  bool Enabled = true;
  bool Visible = true;
  bool RadioItem = false;
  int GroupIndex = 0;
  std::function<void(MenuItem& sender)> OnClick;

  bool Checked() const { return checked_; }
  // Checking a radio item unchecks the radio items of its group among its siblings.
  void SetChecked(bool checked);

  bool IsSeparator() const { return Caption == "-"; }
  MenuItem* Parent() const { return parent_; }
  MenuItem& Add(std::string name, std::string caption);
  void Clear() { items_.clear(); }
  void Remove(MenuItem& item);
  size_t Count() const { return items_.size(); }
  MenuItem& Item(size_t index) const { return *items_.at(index); }
  const std::vector<std::unique_ptr<MenuItem>>& Items() const { return items_; }

  // The handler runs from a copy, so it may remove its own item.
  void Click() {
    if (!OnClick) return;
    auto handler = OnClick;
    handler(*this);
  }

 private:
  std::string name_;
  bool checked_ = false;
  MenuItem* parent_ = nullptr;
  std::vector<std::unique_ptr<MenuItem>> items_;
};

class PopupMenu : public MenuItem {
 public:
  using MenuItem::MenuItem;
  // Runs just before the menu shows.
  std::function<void(PopupMenu&)> OnPopup;
};

}  // namespace tavlo::ui
