/*
 * Builds the in-memory picture of a program folder. ReadNoteFolder lists the label files and gives
 * each name to a NoteReader, which loads the ".dat" and its ".da2" through one ReadNoteFiles call,
 * then fills a Note from the two results. The line file and the label are judged apart, so a note
 * can have its position but no text, or the reverse. What could not be taken leaves its fields
 * unset and adds a Problem. Layer names come from the settings file in a separate step, and
 * DateTimeText also serves here as the range check for timers.
 */
#include "note_folder.h"

#include <cstdio>
#include <iterator>

#include "base/convert.h"
#include "base/date_time.h"
#include "base/errors.h"
#include "base/font.h"
#include "encoding.h"
#include "format/line_list.h"
#include "format/note_file_names.h"
#include "format/note_label_data.h"
#include "format/note_lines.h"
#include "format/note_reader.h"
#include "format/program_folder.h"
#include "format/settings_lines.h"
#include "host.h"

namespace tavlo::notes {

namespace {

// The ".da2" lines by the names the tool prints them under, in line order.
constexpr const char* kLineNames[] = {"left",  "width", "top", "height",    "flags",     "timerAt",
                                      "color", "file",  "key", "iconWidth", "iconHeight"};
// ReadLines indexes this table with the number of lines taken, so a line added to the format
// without a name here would read past the end.
static_assert(std::size(kLineNames) == format::kNoteLineCount);

// What the program does instead, said after a problem.
constexpr char kFillsInAll[] = "プログラムは位置や色などを新しい付箋の値にします";
constexpr char kFillsInRest[] = "プログラムはここから先の項目を新しい付箋の値にします";
// Ends in a colon because the new name follows it directly: "Unreadable-" and the file's own name.
constexpr char kSetsAside[] = "プログラムはこの付箋を読み込まず、別の名前で残します: ";
constexpr char kReplacedBy[] = "U+FFFD に置き換えました。元のバイト: ";

// What is wrong with a text, by the form it was stored in.
const char* Unreadable(StoredForm form) {
  // Each text begins with a particle, because Decode puts the name of the field in front: "本文" and
  // the Utf8 text give "本文に UTF-8 として読めないバイトがあります。".
  switch (form) {
    case StoredForm::ShiftJis:
      return "にコードページ 932 (Shift-JIS) として読めないバイトがあります。";
    case StoredForm::Utf8:
      return "に UTF-8 として読めないバイトがあります。";
    case StoredForm::Utf16:
      return "に対のないサロゲートがあります。";
  }
  return "";
}

// Reads one note, once: Read moves note_ out, so a second call would start from an emptied note.
// The file system, folder and name are held by reference and must outlive the reader.
class NoteReader {
 public:
  NoteReader(os::FileSystem& files, const std::string& folder, const std::string& datName)
      : files_(files), folder_(folder), datName_(datName) {
    note_.datName = PathForPeople(datName);
    // A result of 0 counts as no number in the name and leaves the field unset.
    if (int number = format::NoteNumberInName(datName)) note_.number = number;
  }

  Note Read() {
    // The program's own reading of the two files: whatever it would not load
    // the tool reports, for the same reason.
    format::NoteRecord record;
    // Plain concatenation, so the folder must already end with a separator. The raw name is used
    // here; note_.datName is for display.
    std::string datPath = folder_ + datName_;
    format::NoteFilesRead read =
        format::ReadNoteFiles(files_, datPath, format::Da2PathFor(datPath), record);
    // Lines go before the label, so problems of the ".da2" come first in the note's list.
    ReadLines(read, record);
    ReadLabel(read);
    return std::move(note_);
  }

 private:
  void Add(ProblemKind kind, const std::string& file, int line, std::string message) {
    note_.problems.push_back({kind, file, line, std::move(message)});
  }

  // A text of the note in UTF-8; what is no character is replaced and
  // reported with the bytes the file holds.
  std::string Decode(StoredText decoded, std::string_view stored, const std::string& file, int line,
                     std::string_view what) {
    // The text is returned either way: bad bytes cost a BadText problem, not the field. The
    // message gives the stored bytes in hex, since the replacement character no longer shows them.
    if (!decoded.utf8.clean)
      Add(ProblemKind::BadText, file, line,
          std::string(what) + Unreadable(decoded.form) + kReplacedBy + HexBytes(stored));
    return std::move(decoded.utf8.text);
  }

  // A ".da2" line that names something (linked file, key), from 1.
  std::string DecodeLine(const std::vector<std::string_view>& stored, int line,
                         const std::string& file, std::string_view what) {
    std::string_view bytes = stored[static_cast<size_t>(line - 1)];
    return Decode(StoredLineText(bytes), bytes, file, line, what);
  }

  void ReadLines(const format::NoteFilesRead& read, const format::NoteRecord& record) {
    std::string da2Path = format::Da2PathFor(folder_ + datName_);
    std::string da2Name = PathForPeople(ExtractFileName(da2Path));
    if (read.linesState == format::NoteFilesRead::Lines::Missing) {
      Add(ProblemKind::MissingDa2, da2Name, 0, std::string("ファイルがありません。") + kFillsInAll);
      return;
    }
    if (read.linesState == format::NoteFilesRead::Lines::Unreadable) {
      Add(ProblemKind::UnreadableDa2, da2Name, 0,
          Printable(read.linesError).text + "。" + kSetsAside + "Unreadable-" + da2Name);
      return;
    }
    const format::LineList& lines = read.lines;
    // Only the note's lines: whatever follows them is never read.
    const std::vector<std::string_view> stored =
        format::LineList::StoredLines(read.da2Bytes, format::kNoteLineCount);
    // The number of lines accepted from the top, so line n was accepted when taken > n - 1. With
    // taken = 5 the note gets left, width, top, height and flags, and everything from timerAt on
    // stays unset.
    const int taken = read.linesTaken;
    // Line by line, as LinesToRecord took them.
    if (taken > 0) note_.left = record.Left;
    // The file stores width before top; these indexes must keep the order of kLineNames.
    if (taken > 1) note_.width = record.Width;
    if (taken > 2) note_.top = record.Top;
    if (taken > 3) note_.height = record.Height;
    if (taken > 4) note_.flags = record.Flags;
    if (taken > 5) note_.timerAt = record.TimerAt;
    if (taken > 6) note_.color = record.Color;
    // The record only tells whether there is a name. The text itself is decoded again from the
    // stored bytes, so that unreadable ones can be reported. An empty line is no problem and
    // leaves the field unset.
    if (taken > 7 && record.FileName && !record.FileName->empty())
      note_.file = DecodeLine(stored, 8, da2Name, "リンク先");
    if (taken > 8 && record.ExternalName && !record.ExternalName->empty())
      note_.key = DecodeLine(stored, 9, da2Name, "付箋キー");
    if (taken > 9) note_.iconWidth = record.IconWidth;
    if (taken > 10) note_.iconHeight = record.IconHeight;

    if (taken < format::kNoteLineCount) {
      const auto index = static_cast<size_t>(taken);
      const std::string rest = std::string("。") + kFillsInRest;
      if (!lines.Has(index)) {
        Add(ProblemKind::MissingLine, da2Name, taken + 1,
            IntToStr(taken) + " 行しかなく、" + IntToStr(taken + 1) + " 行目 (" +
                kLineNames[index] + ") がありません" + rest);
      } else {
        Add(ProblemKind::BadLine, da2Name, taken + 1,
            "'" + Printable(lines.Get(index)).text + "' は " + kLineNames[index] +
                " として読めません" + rest);
      }
    }
    if (note_.timerAt && *note_.timerAt != 0 && !DateTimeText(*note_.timerAt))
      Add(ProblemKind::BadTimer, da2Name, 6,
          "タイマーの日時 " + FloatToStr(*note_.timerAt) +
              " は 1 年から 9999 年までの範囲にありません");
  }

  // Fills text and font. Each early return leaves both unset, which keeps an unreadable label
  // apart from one with an empty text.
  void ReadLabel(const format::NoteFilesRead& read) {
    const std::string& datDisplay = note_.datName;
    const std::string setAside = std::string("。") + kSetsAside + "Unreadable-" + datDisplay;
    if (read.labelState == format::NoteFilesRead::Label::Unreadable) {
      Add(ProblemKind::UnreadableDat, datDisplay, 0, Printable(read.labelError).text + setAside);
      return;
    }
    if (read.labelState == format::NoteFilesRead::Label::BadStream) {
      Add(ProblemKind::BadStream, datDisplay, 0, Printable(read.labelError).text + setAside);
      return;
    }
    const format::NoteLabelData& label = *read.label;
    format::Component stream;
    try {
      // Parsed a second time because the texts are needed with their stored bytes, to decode and
      // report them here.
      stream = format::ReadComponentStream(read.datBytes);
    } catch (const std::exception& e) {
      Add(ProblemKind::BadStream, datDisplay, 0, Printable(e.what()).text + setAside);
      return;
    }
    // The texts as stored, for what the program's reading hides: the last of
    // a property is the one the label takes.
    auto stored = [&](const char* name) -> const format::Value* {
      // The search runs through the whole list, so a later property of the same name wins. The
      // pointer leads into stream and is valid only while that lives.
      const format::Value* last = nullptr;
      for (const format::Property& p : stream.properties)
        if (p.name == name) last = &p.value;
      return last;
    };
    const format::Value* caption = stored("Caption");
    // A label without a caption gives "", not an unset text.
    note_.text = caption ? Decode(StreamText(*caption), caption->text, datDisplay, 0, "本文") : "";
    // A loaded note starts with its window's font; a stored font replaces it.
    Font font;
    // Only a stored font overrides the defaults. Height, charset, color and style are then taken
    // from the merged result, while the name prefers the stored bytes so that bad ones are
    // reported.
    if (!label.font.Empty()) label.font.ApplyTo(font);
    const format::Value* fontName = stored("Font.Name");
    std::string name =
        fontName ? Decode(StreamText(*fontName), fontName->text, datDisplay, 0, "フォント名")
                 : Printable(font.Name).text;
    note_.font = NoteFont{name, font.Height, font.Charset, font.Color, font.Style};
  }

  os::FileSystem& files_;
  const std::string& folder_;
  const std::string& datName_;
  Note note_;
};

// The program reads layer names only from a settings file of its current
// form; the tool shows each line whole.
std::array<std::optional<std::string>, format::kLayerNameCount> ReadLayerNames(
    os::FileSystem& files, const std::string& folder) {
  // All names start unset, and each early return hands them back that way: a settings file that is
  // absent, fails with a TavloError or has another form adds no problem.
  std::array<std::optional<std::string>, format::kLayerNameCount> names;
  const std::string path = folder + format::kSettingsFileName;
  format::LineList settings;
  try {
    if (!files.Exists(path)) return names;
    settings = format::LineList::Parse(files.ReadAll(path));
  } catch (const TavloError&) {
    return names;
  }
  if (format::SettingsFormOf(settings) != format::SettingsForm::Current) return names;
  for (size_t layer = 0; layer < names.size(); ++layer)
    names[layer] = Printable(settings.Get(format::kFirstLayerNameLine + layer)).text;
  return names;
}

}  // namespace

// These strings go into the JSON as "kind", so changing one changes the output that scripts match
// on.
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
  // Notes keep the order in which List returns the names.
  for (const std::string& name : files.List(folder, format::kNoteLabelPattern))
    result.notes.push_back(NoteReader(files, folder, name).Read());
  result.layerNames = ReadLayerNames(files, folder);
  return result;
}

// The range test is written as a negated "inside" so that NaN, which fails every comparison, is
// refused as well.
std::optional<std::string> DateTimeText(TDateTime value) {
  // Whole days of years 1 to 9999 only.
  if (value == 0 || !(value >= kFirstCalendarDay && value < kPastLastCalendarDay))
    return std::nullopt;
  DateTimeParts p = DecodeDateTime(value);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  // Copied out before the buffer is used again for the fraction.
  std::string out = text;
  // Padded to three digits: 5 milliseconds give ".005", and a whole second gets no fraction.
  if (p.millisecond != 0) {
    std::snprintf(text, sizeof text, ".%03d", p.millisecond);
    out += text;
  }
  return out;
}

}  // namespace tavlo::notes
