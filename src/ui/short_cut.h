#pragma once
// A key with its modifiers, as a hot key is set and registered: the value the
// system's hot-key control holds and the program keeps for this PC.
#include <cstdint>
#include <string>

namespace tavlo::ui {

struct ShortCut {
  // The modifier bits, as the system's hot-key control gives them.
  static constexpr std::uint8_t kShift = 0x1;
  static constexpr std::uint8_t kCtrl = 0x2;
  static constexpr std::uint8_t kAlt = 0x4;
  static constexpr std::uint8_t kAllModifiers = kShift | kCtrl | kAlt;

  // The platform's virtual-key code; 0: no key (switched off).
  std::uint16_t key = 0;
  std::uint8_t modifiers = 0;

  bool None() const { return key == 0; }
  bool operator==(const ShortCut&) const = default;

  // The word the hot-key control speaks and the registry keeps: the key in
  // the low byte, the modifiers in the high byte.
  std::uint32_t Word() const { return None() ? 0 : (std::uint32_t{modifiers} << 8) | (key & 0xFF); }
  static ShortCut FromWord(std::uint32_t word) {
    if ((word & 0xFF) == 0) return {};
    return {static_cast<std::uint16_t>(word & 0xFF), static_cast<std::uint8_t>((word >> 8) & 0xFF)};
  }
};

// "Ctrl+Alt+N": the modifiers in the order Windows names them, then the
// key's name (keyName: the name the keyboard layout gives the key).
inline std::string ShortCutText(const ShortCut& shortCut, const std::string& keyName) {
  std::string text;
  if (shortCut.modifiers & ShortCut::kCtrl) text += "Ctrl+";
  if (shortCut.modifiers & ShortCut::kShift) text += "Shift+";
  if (shortCut.modifiers & ShortCut::kAlt) text += "Alt+";
  return text + keyName;
}

}  // namespace tavlo::ui
