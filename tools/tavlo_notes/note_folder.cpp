#include "note_folder.h"

#include <cstdio>
#include <iterator>

#include "base/convert.h"
#include "base/date_time.h"
#include "base/errors.h"
#include "encoding.h"
#include "host.h"
#include "store/default_files.h"
#include "store/line_list.h"
#include "store/note_file_names.h"
#include "store/note_lines.h"
#include "ui/font.h"

namespace tavlo::notes {

namespace {

// The ".da2" lines by the names the tool prints them under, in line order.
constexpr const char* kLineNames[] = {"left",  "width", "top", "height",    "flags",     "timerAt",
                                      "color", "file",  "key", "iconWidth", "iconHeight"};
static_assert(std::size(kLineNames) == store::kNoteLineCount);

// The program reads layer names only from a settings file of its current
// format, on lines 11 to 17 counted from 0.
constexpr char kSettingsFile[] = "tavlo.xxx";
constexpr char kCurrentSettingsMark[] = "130";
constexpr size_t kFirstLayerLine = 11;

// What the program does instead, said after a problem.
constexpr std::u8string_view kFillsInAll = u8"プログラムは位置や色などを新しい付箋の値にします";
constexpr std::u8string_view kFillsInRest =
    u8"プログラムはここから先の項目を新しい付箋の値にします";
constexpr std::u8string_view kSetsAside =
    u8"プログラムはこの付箋を読み込まず、別の名前で残します: ";
constexpr std::u8string_view kReplaced =
    u8"にコードページ 932 (Shift-JIS) として読めないバイトがあります。";
constexpr std::u8string_view kReplacedBy = u8"U+FFFD に置き換えました。元のバイト: ";

// Days from 1899-12-30 to 0001-01-01 and to 10000-01-01.
constexpr double kFirstDay = -693593;
constexpr double kPastLastDay = 2958466;

class NoteReader {
 public:
  NoteReader(os::FileSystem& files, const std::string& folder, const std::string& datName)
      : files_(files), folder_(folder), datName_(datName) {
    note_.datName = PathForPeople(datName);
    if (int number = store::NoteNumberInName(datName)) note_.number = number;
  }

  Note Read() {
    ReadLines();
    ReadLabel();
    return std::move(note_);
  }

 private:
  void Add(ProblemKind kind, const std::string& file, int line, std::string message) {
    note_.problems.push_back({kind, file, line, std::move(message)});
  }

  // A text of the note in UTF-8; what is not code page 932 is replaced and reported.
  std::string Decode(const std::string& bytes, const std::string& file, std::u8string_view what) {
    Utf8Text decoded = Cp932ToUtf8(bytes);
    if (!decoded.clean)
      Add(ProblemKind::BadText, file, 0,
          U8(what) + U8(kReplaced) + U8(kReplacedBy) + HexBytes(bytes));
    return std::move(decoded.text);
  }

  void ReadLines() {
    std::string da2Path = store::Da2PathFor(folder_ + datName_);
    std::string da2Name = PathForPeople(ExtractFileName(da2Path));
    if (!files_.Exists(da2Path)) {
      Add(ProblemKind::MissingDa2, da2Name, 0, U8(u8"ファイルがありません。") + U8(kFillsInAll));
      return;
    }
    store::LineList lines;
    try {
      lines = store::LineList::Parse(files_.ReadAll(da2Path));
    } catch (const TavloError& e) {
      Add(ProblemKind::UnreadableDa2, da2Name, 0, Cp932ToUtf8(e.what()).text);
      return;
    }
    store::NoteRecord record;
    const int taken = store::LinesToRecord(lines, record);
    // Line by line, as LinesToRecord took them.
    if (taken > 0) note_.left = record.Left;
    if (taken > 1) note_.width = record.Width;
    if (taken > 2) note_.top = record.Top;
    if (taken > 3) note_.height = record.Height;
    if (taken > 4) note_.flags = record.Flags;
    if (taken > 5) note_.timerAt = record.TimerAt;
    if (taken > 6) note_.color = record.Color;
    if (taken > 7 && record.FileName && !record.FileName->empty())
      note_.file = Decode(*record.FileName, da2Name, u8"リンク先");
    if (taken > 8 && record.ExternalName && !record.ExternalName->empty())
      note_.key = Decode(*record.ExternalName, da2Name, u8"付箋キー");
    if (taken > 9) note_.iconWidth = record.IconWidth;
    if (taken > 10) note_.iconHeight = record.IconHeight;

    if (taken < store::kNoteLineCount) {
      const auto index = static_cast<size_t>(taken);
      const std::string rest = U8(u8"。") + U8(kFillsInRest);
      if (!lines.Has(index)) {
        Add(ProblemKind::MissingLine, da2Name, taken + 1,
            IntToStr(taken) + U8(u8" 行しかなく、") + IntToStr(taken + 1) + U8(u8" 行目 (") +
                kLineNames[index] + U8(u8") がありません") + rest);
      } else {
        Add(ProblemKind::BadLine, da2Name, taken + 1,
            "'" + Cp932ToUtf8(lines.Get(index)).text + U8(u8"' は ") + kLineNames[index] +
                U8(u8" として読めません") + rest);
      }
    }
    if (note_.timerAt && *note_.timerAt != 0 && !DateTimeText(*note_.timerAt))
      Add(ProblemKind::BadTimer, da2Name, 6,
          U8(u8"タイマーの日時 ") + FloatToStr(*note_.timerAt) +
              U8(u8" は 1 年から 9999 年までの範囲にありません"));
  }

  void ReadLabel() {
    const std::string& datDisplay = note_.datName;
    const std::string setAside = U8(u8"。") + U8(kSetsAside) + "Unreadable-" + datDisplay;
    std::string bytes;
    try {
      bytes = files_.ReadAll(folder_ + datName_);
    } catch (const TavloError& e) {
      Add(ProblemKind::UnreadableDat, datDisplay, 0, Cp932ToUtf8(e.what()).text + setAside);
      return;
    }
    store::NoteLabelData label;
    try {
      label = store::ReadNoteLabel(bytes);
    } catch (const TavloError& e) {
      Add(ProblemKind::BadStream, datDisplay, 0, Cp932ToUtf8(e.what()).text + setAside);
      return;
    }
    note_.text = Decode(label.caption.value_or(""), datDisplay, u8"本文");
    // A loaded note starts with its window's font; the stored fields go over it.
    ui::Font font;
    label.font.ApplyTo(font);
    note_.font = NoteFont{Decode(font.Name, datDisplay, u8"フォント名"), font.Height, font.Charset,
                          font.Color, font.Style};
  }

  os::FileSystem& files_;
  const std::string& folder_;
  const std::string& datName_;
  Note note_;
};

std::array<std::optional<std::string>, 7> ReadLayerNames(os::FileSystem& files,
                                                         const std::string& folder) {
  std::array<std::optional<std::string>, 7> names;
  store::LineList settings;
  try {
    if (!files.Exists(folder + kSettingsFile)) return names;
    settings = store::LineList::Parse(files.ReadAll(folder + kSettingsFile));
  } catch (const TavloError&) {
    return names;
  }
  if (settings.Get(0) != kCurrentSettingsMark) return names;
  for (size_t layer = 0; layer < names.size(); ++layer)
    names[layer] = Cp932ToUtf8(settings.Get(kFirstLayerLine + layer)).text;
  return names;
}

}  // namespace

const char* ProblemKindName(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::MissingDa2:
      return "missing-da2";
    case ProblemKind::UnreadableDa2:
      return "unreadable-da2";
    case ProblemKind::MissingLine:
      return "missing-line";
    case ProblemKind::BadLine:
      return "bad-line";
    case ProblemKind::UnreadableDat:
      return "unreadable-dat";
    case ProblemKind::BadStream:
      return "bad-stream";
    case ProblemKind::BadText:
      return "bad-text";
    case ProblemKind::BadTimer:
      return "bad-timer";
  }
  return "unknown";
}

NoteFolder ReadNoteFolder(os::FileSystem& files, const std::string& folder) {
  NoteFolder result;
  for (const std::string& name : files.List(folder, store::kNoteLabelPattern))
    result.notes.push_back(NoteReader(files, folder, name).Read());
  result.layerNames = ReadLayerNames(files, folder);
  return result;
}

std::optional<std::string> DateTimeText(TDateTime value) {
  if (value == 0 || !(value >= kFirstDay && value < kPastLastDay)) return std::nullopt;
  DateTimeParts p = DecodeDateTime(value);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  std::string out = text;
  if (p.millisecond != 0) {
    std::snprintf(text, sizeof text, ".%03d", p.millisecond);
    out += text;
  }
  return out;
}

}  // namespace tavlo::notes
