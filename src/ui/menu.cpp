/*
 * Keeps a tree of menu items in which a parent owns its children and Add gives each child a link
 * back, which SetChecked follows to reach the siblings of a radio item.
 */
#include "ui/menu.h"

#include <algorithm>

namespace tavlo::ui {

MenuItem::MenuItem(std::string name, std::string caption)
    : Caption(std::move(caption)), name_(std::move(name)) {}

void MenuItem::SetChecked(bool checked) {
  checked_ = checked;
  if (!checked || !RadioItem || !parent_) return;
  for (auto& sibling : parent_->items_) {
    if (sibling.get() != this && sibling->RadioItem && sibling->GroupIndex == GroupIndex)
      sibling->checked_ = false;
  }
}

MenuItem& MenuItem::Add(std::string name, std::string caption) {
  items_.push_back(std::make_unique<MenuItem>(std::move(name), std::move(caption)));
  items_.back()->parent_ = this;
  return *items_.back();
}

// Destroys the item with its whole subtree, so the reference is dead afterwards; an item that is
// not a direct child stays untouched.
void MenuItem::Remove(MenuItem& item) {
  items_.erase(std::remove_if(items_.begin(), items_.end(),
                              [&](const std::unique_ptr<MenuItem>& p) { return p.get() == &item; }),
               items_.end());
}

}  // namespace tavlo::ui
