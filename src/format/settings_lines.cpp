#include "format/settings_lines.h"

#include "base/convert.h"
#include "base/errors.h"

namespace tavlo::format {

namespace {
constexpr size_t kDefaultWidthLine = 1, kDefaultHeightLine = 2, kLeftLine = 3, kTopLine = 4,
                 kButtonModeLine = 5, kCurrentLayerLine = 6, kArrangeSpacingLine = 7,
                 kHideAtStartupLine = 8;
// A line the program does not use, and hideAtStartup unset.
constexpr char kBlankLine[] = " ";
constexpr int kAllLayers = 8;
}  // namespace

SettingsForm SettingsFormOf(const LineList& lines) {
  const std::string mark = ReadSettingsLine(lines, 0);
  if (mark == kSettingsMark) return SettingsForm::Current;
  if (mark == kLegacySettingsMark) return SettingsForm::Legacy;
  return SettingsForm::Unknown;
}

// Fills values as it goes: on false, the fields read before the bad line have already been
// overwritten.
bool ReadSettingsLines(const LineList& lines, SettingsValues& values) {
  auto read = [&](size_t line, int& value) {
    try {
      value = StrToInt(ReadSettingsLine(lines, line));
      return true;
    } catch (const ConvertError&) {
      return false;
    }
  };
  if (!read(kDefaultWidthLine, values.defaultWidth) ||
      !read(kDefaultHeightLine, values.defaultHeight) || !read(kLeftLine, values.left) ||
      !read(kTopLine, values.top) || !read(kButtonModeLine, values.buttonMode))
    return false;
  int layer = 0;
  // Read into a local first, so that a number outside 0 to 8 never reaches values.
  if (!read(kCurrentLayerLine, layer) || layer < 0 || layer > kAllLayers) return false;
  values.currentLayer = layer;
  if (!read(kArrangeSpacingLine, values.arrangeSpacing)) return false;
  // Anything but a single space counts as set, even "0"; the writer stores "1" or that space.
  values.hideAtStartup = ReadSettingsLine(lines, kHideAtStartupLine) != kBlankLine;
  for (size_t i = 0; i < kLayerNameCount; ++i)
    values.layerNames[i] = ReadSettingsLine(lines, kFirstLayerNameLine + i);
  return true;
}

// Takes only the default width and height; every other field keeps its SettingsValues default.
// Either one failing to convert gives no result at all.
std::optional<SettingsValues> ReadLegacySettingsLines(const LineList& lines) {
  SettingsValues values;
  try {
    values.defaultWidth = StrToInt(ReadSettingsLine(lines, kDefaultWidthLine));
    values.defaultHeight = StrToInt(ReadSettingsLine(lines, kDefaultHeightLine));
  } catch (const ConvertError&) {
    return std::nullopt;
  }
  return values;
}

void WriteSettingsLines(const SettingsValues& values, LineList& lines) {
  lines.Replace(kDefaultWidthLine, IntToStr(values.defaultWidth));
  lines.Replace(kDefaultHeightLine, IntToStr(values.defaultHeight));
  lines.Replace(kLeftLine, IntToStr(values.left));
  lines.Replace(kTopLine, IntToStr(values.top));
  lines.Replace(kButtonModeLine, IntToStr(values.buttonMode));
  lines.Replace(kCurrentLayerLine, IntToStr(values.currentLayer));
  lines.Replace(kArrangeSpacingLine, IntToStr(values.arrangeSpacing));
  lines.Replace(kHideAtStartupLine, values.hideAtStartup ? "1" : kBlankLine);
  WriteLayerNames(values.layerNames, lines);
}

void WriteLayerNames(const std::array<std::string, kLayerNameCount>& names, LineList& lines) {
  for (size_t i = 0; i < kLayerNameCount; ++i) lines.Replace(kFirstLayerNameLine + i, names[i]);
}

LineList SettingsLinesOf(const SettingsValues& values) {
  LineList lines;
  lines.Append(kSettingsMark);
  while (lines.Count() < kSettingsLineCount) lines.Append(kBlankLine);
  WriteSettingsLines(values, lines);
  return lines;
}

}  // namespace tavlo::format
