/*
 * Converts between a note's record and its stored lines, which carry no names: a line's position
 * alone says which field it holds. RecordToLines and LinesToRecord must therefore go through the
 * fields in the same order. LegacyLinesToRecord instead picks a note's block out of the shared
 * settings lines and lets conversion errors reach the caller.
 */
#include "format/note_lines.h"

#include "base/convert.h"
#include "base/date_time.h"
#include "base/errors.h"

namespace tavlo::format {

namespace {
std::string NameLine(const std::optional<std::string>& name) {
  return name && !name->empty() ? *name : kNoName;
}
// Undoes NameLine, except that an empty name was written as kNoName and so comes back unset.
std::optional<std::string> NameFromLine(const std::string& line) {
  if (line == kNoName) return std::nullopt;
  return line;
}
}  // namespace

LineList RecordToLines(NoteRecord& record, const NoteReadForms& forms) {
  LineList lines;
  lines.Append(IntToStr(record.Left));
  lines.Append(IntToStr(record.Width));
  lines.Append(IntToStr(record.Top));
  lines.Append(IntToStr(record.Height));
  // Written as a signed number: with bit 31 set the line is negative, and FromSigned restores the
  // same bits.
  lines.Append(IntToStr(record.Flags.Signed()));
  lines.Append(FloatToStr(record.TimerAt));
  lines.Append(IntToStr(record.Color));
  lines.Append(NameLine(record.FileName), forms.fileName);
  lines.Append(NameLine(record.ExternalName), forms.externalName);
  lines.Append(IntToStr(record.IconWidth));
  lines.Append(IntToStr(record.IconHeight));
  record.Text.reset();
  record.FileName.reset();
  record.ExternalName.reset();
  return lines;
}

int LinesToRecord(const LineList& lines, NoteRecord& record) {
  int taken = 0;
  try {
    // Does not advance by itself. The count rises only after a field is assigned, so if the fourth
    // line fails to convert, 3 is returned and Height keeps its old value.
    auto next = [&]() -> const std::string& {
      if (!lines.Has(static_cast<size_t>(taken))) throw ConvertError("line missing");
      return lines.Get(static_cast<size_t>(taken));
    };
    record.Left = StrToInt(next()), ++taken;
    record.Width = StrToInt(next()), ++taken;
    record.Top = StrToInt(next()), ++taken;
    record.Height = StrToInt(next()), ++taken;
    record.Flags = NoteFlags::FromSigned(StrToInt(next())), ++taken;
    record.TimerAt = StrToFloat(next()), ++taken;
    record.Color = StrToInt(next()), ++taken;
    record.FileName = NameFromLine(next()), ++taken;
    record.ExternalName = NameFromLine(next()), ++taken;
    record.IconWidth = StrToInt(next()), ++taken;
    record.IconHeight = StrToInt(next()), ++taken;
  } catch (const TavloError&) {
  }
  return taken;
}

void LegacyLinesToRecord(const LineList& settings, std::int64_t number, NoteRecord& record) {
  // Numbers from odd file names can put the block before the first line.
  auto line = [&](std::int64_t offset) -> std::string {
    // Note 1 starts at index 7 with offset -1; for number 0 that offset gives -1, which reads as
    // empty text.
    std::int64_t i = 8 * number + offset;
    return i < 0 ? std::string() : ReadSettingsLine(settings, static_cast<size_t>(i));
  };
  record.Left = StrToInt(line(-1));
  record.Top = StrToInt(line(0));
  record.Width = StrToInt(line(1));
  record.Height = StrToInt(line(2));
  record.FileName = line(3);
  record.Flags = Trim(line(4)).empty() ? NoteFlags() : NoteFlags::FromSigned(StrToInt(line(4)));
  // Needs Flags set just before. Without a timer the date line is not converted, so its content
  // cannot make the read fail.
  record.TimerAt = record.Flags.HasTimer() ? StrToDateTime(line(5)) : 0;
  record.IconWidth = 32;
  record.IconHeight = 32;
}

}  // namespace tavlo::format
