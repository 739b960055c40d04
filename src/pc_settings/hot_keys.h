#pragma once
// The hot keys of this PC: a new note and the notes list from anywhere on the
// desktop. They are kept in the current user's registry, not in the program
// folder: the folder may be shared by PCs that each want keys of their own
// (where Ctrl+Alt is AltGr, Ctrl+Alt+N types a letter), and a running
// program never reads its settings file again.
#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "os/services.h"
#include "ui/short_cut.h"

namespace tavlo::ui {
class Backend;
class Form;
}  // namespace tavlo::ui

namespace tavlo::pc_settings {

// What a hot key does; also the id it is registered under on the main window.
enum class HotKeyUse { NewNote = 1, NotesList = 2 };

struct HotKeyRow {
  HotKeyUse use;
  const char* valueName;  // its value under kTavloKey
  ui::ShortCut defaultKey;
  const char* what;  // what it does, as the user is told
};
inline constexpr HotKeyRow kHotKeyRows[] = {
    {HotKeyUse::NewNote, "NewNoteHotKey", {'N', ui::ShortCut::kCtrl | ui::ShortCut::kAlt},
     "新規付箋"},
    {HotKeyUse::NotesList, "NotesListHotKey", {'L', ui::ShortCut::kCtrl | ui::ShortCut::kAlt},
     "付箋の一覧"},
};
inline constexpr size_t kHotKeyCount = std::size(kHotKeyRows);

// This PC's own settings, under HKEY_CURRENT_USER.
inline constexpr char kTavloKey[] = "Software\\Tavlo";

// A key the system's hot-key control can hold and that types nothing when
// pressed: Ctrl or Alt among its modifiers.
bool UsableHotKey(const ui::ShortCut& key);

// The hot keys for one run: what this PC keeps, which of them the system
// took, and which refusals the user has been told of.
class HotKeys {
 public:
  HotKeys();
  // The keys as the registry keeps them (the word of the hot-key control, 0
  // for none): a missing value, or one no usable key, gives the default.
  void Load(os::UserRegistry* registry);
  // False when they could not be written.
  bool Save(os::UserRegistry* registry) const;
  const ui::ShortCut& Key(HotKeyUse use) const { return keys_[Index(use)]; }
  void SetKey(HotKeyUse use, const ui::ShortCut& key) { keys_[Index(use)] = key; }

  // Each key that is not off, registered on the window anew.
  void Register(ui::Backend& backend, ui::Form& window);
  // None of them reaches the window until the next Register.
  void Unregister(ui::Backend& backend, ui::Form& window);
  // The uses whose keys the system refused at the last Register, leaving out
  // keys the user was told of already in this run; they count as told now.
  std::vector<HotKeyUse> TakeUntoldRefusals();

 private:
  static size_t Index(HotKeyUse use) { return static_cast<size_t>(use) - 1; }
  std::array<ui::ShortCut, kHotKeyCount> keys_;
  std::array<bool, kHotKeyCount> registered_{};
  std::array<bool, kHotKeyCount> refused_{};
  std::set<std::uint32_t> told_;  // the words of the keys told
};

}  // namespace tavlo::pc_settings
