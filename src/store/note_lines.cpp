/*
 * Turns a note's record into text lines and back. A line carries no field name, only its position,
 * so both functions must keep the same order of fields.
 */
#include "store/note_lines.h"

#include "base/convert.h"
#include "base/errors.h"

namespace tavlo::store {

namespace {
std::string NameLine(const std::optional<std::string>& name) {
  // Unset and empty names are both written as kNoName, so an empty name comes back unset.
  return name && !name->empty() ? *name : kNoName;
}
std::optional<std::string> NameFromLine(const std::string& line) {
  if (line == kNoName) return std::nullopt;
  return line;
}
}  // namespace

LineList RecordToLines(NoteRecord& record) {
  LineList lines;
  lines.Append(IntToStr(record.Left));
  lines.Append(IntToStr(record.Width));
  lines.Append(IntToStr(record.Top));
  lines.Append(IntToStr(record.Height));
  lines.Append(IntToStr(record.Flags.Signed()));
  lines.Append(FloatToStr(record.TimerAt));
  lines.Append(IntToStr(record.Color));
  lines.Append(NameLine(record.FileName));
  lines.Append(NameLine(record.ExternalName));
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
    auto next = [&]() -> const std::string& {
      if (!lines.Has(static_cast<size_t>(taken))) throw ConvertError("line missing");
      return lines.Get(static_cast<size_t>(taken));
    };
    // The comma runs ++taken only after the conversion and the assignment have succeeded, so taken
    // is both the index of the next line and the count of good ones. If the third line is bad,
    // Left and Width are already set, Top and the later fields keep their old values, and 2 is
    // returned.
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

}  // namespace tavlo::store
