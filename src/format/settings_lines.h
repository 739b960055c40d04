#pragma once
// The lines of the settings file: the main window's place, the size and
// button mode of new notes, the current layer, the spacing of an arrangement,
// whether the main window hides after start-up and the seven layer names.
// The program keeps the lines it read (LineList) and writes its values back
// into them, so a line it does not use (9 and 10, and those past the last)
// is saved as it was read.
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "format/line_list.h"

namespace tavlo::format {

// The first line names the form of the rest.
inline constexpr char kSettingsMark[] = "130";
// The older program's form: the defaults' width and height, then the lines of
// every note (LegacyLinesToRecord), which only that file kept.
inline constexpr char kLegacySettingsMark[] = "Ver1.10";
// The lines the program reads and writes.
inline constexpr size_t kSettingsLineCount = 18;
// Layer n (1 to 7) is named on line kFirstLayerNameLine + n - 1.
inline constexpr size_t kLayerNameCount = 7;
inline constexpr size_t kFirstLayerNameLine = 11;
inline constexpr const char* kDefaultLayerNames[kLayerNameCount] = {
    "階層１", "階層２", "階層３", "階層４", "階層５", "階層６", "階層７"};

enum class SettingsForm { Current, Legacy, Unknown };
SettingsForm SettingsFormOf(const LineList& lines);

// One value a line, in line order from line 1; as a new settings file has them.
struct SettingsValues {
  int defaultWidth = 177;
  int defaultHeight = 33;
  int left = 200;
  int top = 240;
  int buttonMode = 0;
  // 0 none chosen, 1 to 7 a layer, 8 "全層".
  int currentLayer = 0;
  int arrangeSpacing = 10;
  // Written as "1"; any line but a single blank reads as set.
  bool hideAtStartup = false;
  // Layers 1 to 7.
  std::array<std::string, kLayerNameCount> layerNames{
      kDefaultLayerNames[0], kDefaultLayerNames[1], kDefaultLayerNames[2], kDefaultLayerNames[3],
      kDefaultLayerNames[4], kDefaultLayerNames[5], kDefaultLayerNames[6]};

  bool operator==(const SettingsValues&) const = default;
};

// Lines of the current form: sets the values in line order and stops at the
// first line that is missing or does not convert, or names no layer, leaving
// the values from there on as they were. The layer names are read (as
// ReadSettingsLine hands a line out) only when every value before them was.
// Returns whether all were. Never throws.
bool ReadSettingsLines(const LineList& lines, SettingsValues& values);

// Lines of the older form: the defaults, with the width and height of new
// notes from lines 1 and 2; none when those do not convert.
std::optional<SettingsValues> ReadLegacySettingsLines(const LineList& lines);

// The layer names alone, as WriteSettingsLines puts them.
void WriteLayerNames(const std::array<std::string, kLayerNameCount>& names, LineList& lines);

// Puts values into lines read before, line by line: a line the file did not
// have stays missing, and a line given back the text it was read as keeps
// the bytes it was read from.
void WriteSettingsLines(const SettingsValues& values, LineList& lines);

// The lines of a new settings file: the mark, values, and a blank line
// (" ") for each line the program does not use.
LineList SettingsLinesOf(const SettingsValues& values);

}  // namespace tavlo::format
