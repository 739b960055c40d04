/*
 * Keeps one key for each row of kHotKeyRows, with its registered and refused flags in the same
 * slot of parallel arrays. Load fills the keys, Register claims them from the system, and
 * TakeUntoldRefusals reports what it refused. A key changed by SetKey takes effect only at the
 * next Register.
 */
#include "pc_settings/hot_keys.h"

#include "ui/backend.h"
#include "ui/form.h"

namespace tavlo::pc_settings {

bool UsableHotKey(const ui::ShortCut& key) {
  // Shift alone fails the last test, since Shift+N types a letter.
  return key.key > 0 && key.key < 0xFF && (key.modifiers & ~ui::ShortCut::kAllModifiers) == 0 &&
         (key.modifiers & (ui::ShortCut::kCtrl | ui::ShortCut::kAlt)) != 0;
}

HotKeys::HotKeys() {
  for (const HotKeyRow& row : kHotKeyRows) keys_[Index(row.use)] = row.defaultKey;
}

void HotKeys::Load(os::UserRegistry* registry) {
  for (const HotKeyRow& row : kHotKeyRows) {
    std::optional<std::uint32_t> word =
        registry ? registry->ReadNumber(kTavloKey, row.valueName) : std::nullopt;
    // A stored 0 passes the check below, so a key turned off stays off.
    ui::ShortCut key = word ? ui::ShortCut::FromWord(*word) : row.defaultKey;
    // A value set by hand to what no control would hold is left as it is in
    // the registry, and the default serves meanwhile.
    if (word && *word != 0 && (*word > 0xFFFF || !UsableHotKey(key))) key = row.defaultKey;
    keys_[Index(row.use)] = key;
  }
}

bool HotKeys::Save(os::UserRegistry* registry) const {
  if (!registry) return false;
  bool written = true;
  // The write comes before &&, so one failure does not skip later rows.
  for (const HotKeyRow& row : kHotKeyRows)
    written = registry->WriteNumber(kTavloKey, row.valueName, Key(row.use).Word()) && written;
  return written;
}

void HotKeys::Register(ui::Backend& backend, ui::Form& window) {
  // Also clears old refusals, which a key now off would keep.
  Unregister(backend, window);
  for (const HotKeyRow& row : kHotKeyRows) {
    size_t i = Index(row.use);
    if (keys_[i].None()) continue;
    registered_[i] = backend.RegisterHotKey(window, static_cast<int>(row.use), keys_[i]);
    refused_[i] = !registered_[i];
  }
}

void HotKeys::Unregister(ui::Backend& backend, ui::Form& window) {
  for (const HotKeyRow& row : kHotKeyRows) {
    size_t i = Index(row.use);
    if (registered_[i]) backend.UnregisterHotKey(window, static_cast<int>(row.use));
    registered_[i] = false;
    refused_[i] = false;
  }
}

std::vector<HotKeyUse> HotKeys::TakeUntoldRefusals() {
  std::vector<HotKeyUse> untold;
  for (const HotKeyRow& row : kHotKeyRows) {
    size_t i = Index(row.use);
    // Remembered by key, not use: two uses refused on one key yield only the first.
    if (refused_[i] && told_.insert(keys_[i].Word()).second) untold.push_back(row.use);
  }
  return untold;
}

}  // namespace tavlo::pc_settings
