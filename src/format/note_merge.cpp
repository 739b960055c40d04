#include "format/note_merge.h"

#include <cstdint>
#include <tuple>

namespace tavlo::format {

namespace {
// The flag fields that change together; every bit outside them is a field of
// its own.
constexpr std::uint32_t kFlagFields[] = {
    0x00000001u,  // auto-launch
    0x0000000Eu,  // argument mode
    0x00007FE0u,  // timer: action, repeat, reserved bit, weekday
    0x00008000u,  // button mode
    0x00070000u,  // layer
    0x00080000u,  // hidden
};
// The timer's bits go with its time.
constexpr std::uint32_t kTimerBits = 0x00007FE0u;

std::uint32_t MergeFlags(std::uint32_t base, std::uint32_t here, std::uint32_t there) {
  std::uint32_t out = here;
  std::uint32_t fields = 0;
  auto take = [&](std::uint32_t mask) {
    if ((here & mask) == (base & mask)) out = (out & ~mask) | (there & mask);
  };
  for (std::uint32_t mask : kFlagFields) {
    if (mask != kTimerBits) take(mask);
    fields |= mask;
  }
  for (std::uint32_t bit = 1; bit != 0; bit <<= 1)
    if (!(fields & bit)) take(bit);
  return out;
}
// A label written by another tool may leave out what the program always
// stores (its place, hint, colour, font name ...); the program's side then
// holds a value the known file lacked without anyone changing it. A field
// the known file leaves out counts as unchanged here.
NoteLabelData WithHereForUnset(NoteLabelData base, const NoteLabelData& here) {
  auto fill = [](auto& field, const auto& value) {
    if (!field) field = value;
  };
  fill(base.tag, here.tag);
  fill(base.left, here.left);
  fill(base.top, here.top);
  fill(base.width, here.width);
  fill(base.height, here.height);
  fill(base.hint, here.hint);
  fill(base.align, here.align);
  fill(base.autoSize, here.autoSize);
  fill(base.color, here.color);
  fill(base.parentColor, here.parentColor);
  fill(base.parentFont, here.parentFont);
  fill(base.parentShowHint, here.parentShowHint);
  fill(base.showHint, here.showHint);
  fill(base.transparent, here.transparent);
  fill(base.visible, here.visible);
  fill(base.wordWrap, here.wordWrap);
  // A font's name and height are always stored; its other fields are left
  // out for their usual values, alike by every writer.
  fill(base.font.name, here.font.name);
  fill(base.font.height, here.font.height);
  return base;
}
}  // namespace

NoteMerge MergeNote(const NoteSide& knownBase, const NoteSide& here, const NoteSide& there) {
  NoteSide base = knownBase;
  base.label = WithHereForUnset(knownBase.label, here.label);
  NoteMerge result;
  NoteSide& out = result.merged;
  out = here;
  // A group of values taken whole from the other side when this side left
  // it as it was.
  auto take = [&](auto values) {
    if (values(here) == values(base))
      values(out) = values(there);
    else if (values(here) != values(there))
      result.keepsHere = true;
  };

  take([](auto& s) { return std::tie(s.lines.Left, s.lines.Top); });
  take([](auto& s) { return std::tie(s.lines.Width, s.lines.Height); });
  take([](auto& s) { return std::tie(s.lines.Color); });
  take([](auto& s) { return std::tie(s.lines.FileName); });
  take([](auto& s) { return std::tie(s.lines.ExternalName); });
  take([](auto& s) { return std::tie(s.lines.IconWidth, s.lines.IconHeight); });
  // The timer: its time and its flag bits, as one value.
  auto timerBits = [](const NoteSide& s) { return s.lines.Flags.Word() & kTimerBits; };
  bool timerHere = here.lines.TimerAt != base.lines.TimerAt || timerBits(here) != timerBits(base);
  std::uint32_t flags =
      MergeFlags(base.lines.Flags.Word(), here.lines.Flags.Word(), there.lines.Flags.Word());
  const NoteSide& timerSide = timerHere ? here : there;
  out.lines.TimerAt = timerSide.lines.TimerAt;
  out.lines.Flags = NoteFlags((flags & ~kTimerBits) | timerBits(timerSide));
  if (out.lines.Flags != there.lines.Flags || out.lines.TimerAt != there.lines.TimerAt)
    result.keepsHere = true;

  take([](auto& s) { return std::tie(s.label.name, s.label.tag); });
  take([](auto& s) {
    return std::tie(s.label.left, s.label.top, s.label.width, s.label.height, s.label.align,
                    s.label.autoSize);
  });
  take([](auto& s) { return std::tie(s.label.hint); });
  take([](auto& s) { return std::tie(s.label.color, s.label.parentColor); });
  take([](auto& s) { return std::tie(s.label.font, s.label.parentFont); });
  take([](auto& s) { return std::tie(s.label.parentShowHint, s.label.showHint); });
  take([](auto& s) { return std::tie(s.label.popupMenu); });
  take([](auto& s) { return std::tie(s.label.transparent, s.label.visible, s.label.wordWrap); });

  bool textHere = here.label.caption != base.label.caption;
  bool textThere = there.label.caption != base.label.caption;
  if (!textHere) {
    out.label.caption = there.label.caption;
    out.label.captionForm = there.label.captionForm;
  } else if (here.label.caption != there.label.caption) {
    result.keepsHere = true;
    if (textThere) result.otherText = there.label;
  }
  return result;
}

namespace {
// No text and a text of blanks alone are alike no name.
bool SameName(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  auto blank = [](const std::optional<std::string>& name) {
    return !name || name->find_first_not_of(' ') == std::string::npos;
  };
  return blank(a) ? blank(b) : (!blank(b) && *a == *b);
}
}  // namespace

bool SameLineValues(const NoteRecord& known, const NoteRecord& here) {
  return known.Left == here.Left && known.Top == here.Top && known.Width == here.Width &&
         known.Height == here.Height && known.Flags == here.Flags && known.Color == here.Color &&
         known.TimerAt == here.TimerAt && SameName(known.FileName, here.FileName) &&
         SameName(known.ExternalName, here.ExternalName) && known.IconWidth == here.IconWidth &&
         known.IconHeight == here.IconHeight;
}

bool SameLabelValues(const NoteLabelData& known, const NoteLabelData& here) {
  NoteLabelData filled = WithHereForUnset(known, here);
  Font knownFont, hereFont;
  filled.font.ApplyTo(knownFont);
  here.font.ApplyTo(hereFont);
  return filled.caption == here.caption && knownFont == hereFont &&
         std::tie(filled.color, filled.parentColor, filled.parentFont) ==
             std::tie(here.color, here.parentColor, here.parentFont);
}

}  // namespace tavlo::format
