#pragma once
// The four flag bytes of a note, as one 32-bit word. Every field is read and
// written through its own bits only; every other bit keeps its value, so values
// the program never makes itself (set by another program or an older file)
// survive untouched.
#include <cstdint>

namespace tavlo::format {

class NoteFlags {
 public:
  constexpr NoteFlags() = default;
  constexpr explicit NoteFlags(std::uint32_t word) : word_(word) {}
  static constexpr NoteFlags FromSigned(std::int32_t value) {
    return NoteFlags(static_cast<std::uint32_t>(value));
  }

  constexpr std::uint32_t Word() const { return word_; }
  constexpr std::int32_t Signed() const { return static_cast<std::int32_t>(word_); }

  // Bit 0: launch the linked file when the notes are loaded at start-up.
  constexpr bool AutoLaunch() const { return Get(0, 1) != 0; }
  constexpr void SetAutoLaunch(bool on) { Set(0, 1, on ? 1 : 0); }
  // Bits 1-3: how dropped files and the note's text reach the linked program.
  constexpr unsigned ArgumentMode() const { return Get(1, 3); }
  constexpr void SetArgumentMode(unsigned mode) { Set(1, 3, mode); }
  // Bits 5-7: what a due timer does; 0 means the note has no timer.
  constexpr unsigned TimerAction() const { return Get(5, 3); }
  constexpr void SetTimerAction(unsigned action) { Set(5, 3, action); }
  constexpr bool HasTimer() const { return TimerAction() != 0; }
  // Bits 8-10: one-shot, monthly, daily, weekly, hourly.
  constexpr unsigned RepeatKind() const { return Get(8, 3); }
  constexpr void SetRepeatKind(unsigned kind) { Set(8, 3, kind); }
  // Bit 11: reserved, cleared by the timer setting.
  constexpr void ClearBit11() { Set(11, 1, 0); }
  // Bits 12-14: weekday of a weekly timer, 1 Monday ... 7 Sunday.
  constexpr unsigned RepeatWeekday() const { return Get(12, 3); }
  constexpr void SetRepeatWeekday(unsigned day) { Set(12, 3, day); }
  // Bit 15: a linked note shows a launch button instead of its icon.
  constexpr bool ButtonMode() const { return Get(15, 1) != 0; }
  constexpr void SetButtonMode(bool on) { Set(15, 1, on ? 1 : 0); }
  // Bits 16-18: 0 all layers, 1-7 that layer.
  constexpr unsigned Layer() const { return Get(16, 3); }
  constexpr void SetLayer(unsigned layer) { Set(16, 3, layer); }
  // Bit 19: hidden with the note menu.
  constexpr bool Hidden() const { return Get(19, 1) != 0; }
  constexpr void SetHidden(bool on) { Set(19, 1, on ? 1 : 0); }

  constexpr bool operator==(const NoteFlags&) const = default;

 private:
  constexpr unsigned Get(unsigned shift, unsigned width) const {
    return (word_ >> shift) & ((1u << width) - 1);
  }
  constexpr void Set(unsigned shift, unsigned width, unsigned value) {
    std::uint32_t mask = ((1u << width) - 1) << shift;
    word_ = (word_ & ~mask) | ((static_cast<std::uint32_t>(value) << shift) & mask);
  }

  std::uint32_t word_ = 0;
};

}  // namespace tavlo::format
