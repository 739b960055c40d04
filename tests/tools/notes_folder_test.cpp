// Reading a program folder: what the program itself wrote, in the order it
// loads it, and what it would mend or set aside, reported as problems.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "base/date_time.h"
#include "base/shift_jis.h"
#include "encoding.h"
#include "format/component_stream.h"
#include "note/def_tavlo.h"
#include "note_fixtures.h"
#include "note_folder.h"
#include "store/default_files.h"

namespace tavlo::notes::testing {
namespace {

// A round trip: the program's own main form makes and saves the notes, then the tool reads the
// same folder. The first note is left as created and shows the defaults; the second gets a value
// of its own in the fields under test.
TEST(NoteFolder, ReadsWhatTheRunningProgramSaved) {
  ProgramFolder folder;
  tavlo::testing::TavloRun run(folder);
  const TDateTime due = EncodeDateTime({2024, 5, 1, 9, 30, 0, 0});
  // Declared outside the lambda so that the copy taken from the note is still there to compare
  // once the run is over.
  format::NoteFlags flags;
  run.Run([&](TfrmMain& main) {
    main.btNew.NotifyClick();
    main.btNew.NotifyClick();
    TfrmTavlo& busy = *main.FNoteList[1];
    busy.lbNaiyou.SetCaption("買い物\r\n牛乳");
    Font font;
    font.Name = "ＭＳ ゴシック";
    font.Height = -16;
    font.Style = fsBold | fsUnderline;
    font.Color = 0x0000FF;
    busy.lbNaiyou.SetFont(font);
    busy.FFlags.SetLayer(3);
    busy.FFlags.SetTimerAction(2);
    busy.FFlags.SetRepeatKind(3);
    busy.FFlags.SetRepeatWeekday(3);
    busy.FFlags.SetAutoLaunch(true);
    busy.FFlags.SetHidden(true);
    flags = busy.FFlags;
    busy.FTimerAt = due;
    busy.FFileName = "C:\\メモ\\予定.txt";
    busy.FExternalName = "shopping";
    busy.SetColor(0x80FFFF);
    main.SaveNote(busy);
  });

  // Reading has to wait until Run has returned, because the layer names checked at the end come
  // from the settings file written at exit.
  ReadOnlyFiles files;
  NoteFolder read = ReadNoteFolder(files, folder.Path());
  ASSERT_EQ(read.notes.size(), 2u);
  const Note& plain = read.notes[0];
  const Note& busy = read.notes[1];
  EXPECT_EQ(plain.number, 1);
  EXPECT_EQ(plain.text, kDefaultNoteText);
  // A note without a link or key gives nullopt, not an empty string.
  EXPECT_EQ(plain.file, std::nullopt);
  EXPECT_EQ(plain.key, std::nullopt);
  EXPECT_EQ(plain.flags, format::NoteFlags());

  EXPECT_EQ(busy.number, 2);
  EXPECT_EQ(busy.left, 433);
  EXPECT_EQ(busy.top, 377);
  EXPECT_EQ(busy.width, 177);
  EXPECT_EQ(busy.height, 33);
  EXPECT_EQ(busy.flags, flags);
  ASSERT_TRUE(busy.timerAt);
  // The due time is 45413.3958333..., so 15 digits leave ten decimals and an error of about 3E-11
  // days. The tolerance of 1E-9 days is roughly 0.09 milliseconds.
  EXPECT_NEAR(*busy.timerAt, due, 1e-9);  // stored with 15 significant digits
  // The stored number falls about 3 microseconds short of 09:30, so this text comes out only if
  // the time is rounded to the millisecond; cutting it off would give 09:29:59.999.
  EXPECT_EQ(DateTimeText(*busy.timerAt), "2024-05-01T09:30:00");
  EXPECT_EQ(busy.color, 0x80FFFF);
  EXPECT_EQ(busy.file, "C:\\メモ\\予定.txt");
  EXPECT_EQ(busy.key, "shopping");
  EXPECT_EQ(busy.iconWidth, 32);
  EXPECT_EQ(busy.iconHeight, 32);
  EXPECT_EQ(busy.text, "買い物\r\n牛乳");
  ASSERT_TRUE(busy.font);
  EXPECT_EQ(busy.font->name, "ＭＳ ゴシック");
  EXPECT_EQ(busy.font->height, -16);
  // No charset was set above, so this value comes from the program's side and not from the test.
  EXPECT_EQ(busy.font->charset, kShiftJisCharset);
  EXPECT_EQ(busy.font->color, 0x0000FF);
  EXPECT_EQ(busy.font->style, fsBold | fsUnderline);
  for (const Note& note : read.notes) EXPECT_TRUE(note.problems.empty()) << note.datName;
  // The settings file the program wrote at exit names the layers.
  EXPECT_EQ(read.layerNames[2], "階層３");
}

TEST(NoteFolder, ReadsTextShiftJisCannotHoldExactly) {
  // Accents, the euro sign, Hangul and simplified Chinese have to survive together with plain
  // ASCII and a line break. The last character lies outside the basic plane, so it takes a
  // surrogate pair in UTF-16.
  const std::string text = "Café €5 ✓ 한국어 简体\r\n😀";
  ProgramFolder folder;
  tavlo::testing::TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    main.btNew.NotifyClick();
    TfrmTavlo& note = *main.FNoteList[0];
    note.lbNaiyou.SetCaption(text);
    // Starts from a copy of the label's present font, so that just the name changes; the label
    // sees the change when SetFont hands the copy back.
    Font font = note.lbNaiyou.Font();
    font.Name = "맑은 고딕";
    note.lbNaiyou.SetFont(font);
    note.FFileName = "C:\\Users\\Zoë\\報告書–最終.docx";
    note.FExternalName = "키";
    main.SaveNote(note);
    // The layer name belongs to the settings file and not to the note, so it may be set after
    // SaveNote. Menu item 4 is read back as layerNames[3], one index lower.
    main.mnu3KaisouItems[4]->Caption = "Zoë 😀";
  });
  ReadOnlyFiles files;
  const NoteFolder read = ReadNoteFolder(files, folder.Path());
  ASSERT_EQ(read.notes.size(), 1u);
  const Note& note = read.notes[0];
  EXPECT_EQ(note.text, text);
  ASSERT_TRUE(note.font);
  EXPECT_EQ(note.font->name, "맑은 고딕");
  EXPECT_EQ(note.file, "C:\\Users\\Zoë\\報告書–最終.docx");
  EXPECT_EQ(note.key, "키");
  EXPECT_TRUE(note.problems.empty());
  EXPECT_EQ(read.layerNames[3], "Zoë 😀");
  EXPECT_EQ(read.layerNames[2], "階層３");
}

TEST(NoteFolder, NotesComeInTheProgramsLoadOrder) {
  ProgramFolder folder;
  // The program loads notes only beside a settings file of its current format.
  folder.Write("tavlo.xxx",
               tavlo::testing::Da2({"130", "177", "33", "300", "400", "0", "0", "10"}));
  // The names tell several orders apart. By number, Label2 would come before Label10; by bytes
  // without upper-casing, label3 would come after Labelx, since 'l' is 0x6C and 'L' is 0x4C.
  const char* names[] = {"Label2", "Label10", "label3", "LABEL1", "Labelx"};
  // Each note's text is its own file name, so the order of the texts shows the order of the files.
  for (int i = 0; i < 5; ++i) WriteNote(folder, names[i], Record(i, i), Label(names[i]));
  // The tool reads before the program starts, as a run writes to the folder too.
  ReadOnlyFiles files;
  std::vector<std::string> toolOrder;
  for (const Note& note : ReadNoteFolder(files, folder.Path()).notes)
    toolOrder.push_back(*note.text);
  // Upper-cased, byte by byte: "LABEL1" < "LABEL10" < "LABEL2" < "LABEL3" < "LABELX".
  const std::vector<std::string> expected = {"LABEL1", "Label10", "Label2", "label3", "Labelx"};
  EXPECT_EQ(toolOrder, expected);

  tavlo::testing::TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    std::vector<std::string> programOrder;
    for (TfrmTavlo* note : main.FNoteList) programOrder.push_back(note->lbNaiyou.Caption());
    EXPECT_EQ(programOrder, expected);
  });
}

// A text from a file of elsewhere: bytes that are not code page 932.
const std::string kNotCp932 = ShiftJisToUtf8("\x82!ok\x81 ");

// A ".da2" whose key line holds the bytes given.
std::string WithKeyLine(format::NoteRecord record, const std::string& bytes) {
  // The placeholder passes through Da2 as ordinary text, and the raw bytes go in afterwards, so
  // nothing converts them. The record is a copy, and the caller's stays as it was.
  record.ExternalName = "@key@";
  std::string da2 = Da2(record);
  // The 5 is the length of "@key@". The first match is replaced, so no earlier line of the record
  // may contain that text, and the bytes must hold no line break or the later lines would shift.
  return da2.replace(da2.find("@key@"), 5, bytes);
}

// A stream of one label property, for hand-made damage.
std::string OneProperty(const std::string& name, const format::Value& value) {
  // The real writer builds the stream around the property, so the frame is well formed and the
  // value alone is at issue.
  return format::WriteComponentStream(format::Component{"TLabel", "lbNaiyou", {{name, value}}, {}});
}

// Each row damages one thing in an otherwise good pair of files, and expects one problem at most
// and every field the damage does not reach.
TEST(NoteFolder, EachDamageIsReportedOnceAndCostsOnlyWhatItHides) {
  format::NoteRecord good = Record(10, 20);
  good.FileName = "C:\\a.txt";
  const std::string goodDa2 = Da2(good);
  const std::string goodDat = format::WriteNoteLabel(Label("text"));

  format::LineList badThird = format::LineList::Parse(goodDa2);
  // Replace counts from 0 while problems count lines from 1: index 2 is the line reported as 3.
  // The fields after a bad line are unknown as well, so just two lines remain known.
  badThird.Replace(2, "abc");
  format::LineList farTimer = format::LineList::Parse(goodDa2);
  // This is still a number, so the line reads and timerAt keeps its value; the problem is that no
  // date can be made of it. All 11 lines stay known.
  farTimer.Replace(5, "1E20");
  format::NoteRecord badLink = good;
  format::NoteRecord wideLink = good;
  wideLink.FileName = "C:\\Users\\Zoë\\Menü.pdf";
  const std::string wideDat = format::WriteNoteLabel(Label("Café €5 ✓ 한국어 简体"));
  // The three leading bytes mark the line as UTF-8, in which 0xFF can never occur.
  const std::string damagedKey = WithKeyLine(good, "\xEF\xBB\xBFkey\xFF");
  badLink.FileName = ShiftJisToUtf8("C:\\\x82");  // kept from a file of elsewhere
  std::string unknownTag = OneProperty("Caption", format::Value::String("x"));
  // "Caption" has 7 letters, so this is the byte right after the property's name, where the tag of
  // its value stands.
  unknownTag[unknownTag.find("Caption") + 7] = 0x2A;
  format::NoteLabelData extra = Label("text");
  std::string withExtra = format::WriteNoteLabel(extra);
  {
    format::Component c = format::ReadComponentStream(withExtra);
    c.properties.push_back({"Layout", format::Value::Ident("tlCenter")});
    withExtra = format::WriteComponentStream(c);
  }

  struct Case {
    const char* name;
    std::optional<std::string> da2;  // none: no ".da2" at all
    std::string dat;
    std::optional<ProblemKind> kind;  // none: reads cleanly
    const char* file;
    int line;
    int linesKnown;  // ".da2" lines whose fields are known
    // False for a stream that cannot be read; true for bad text, which is still returned with its
    // bad characters replaced.
    bool labelRead;
  } cases[] = {
      {"clean, with a property the program does not keep", goodDa2, withExtra, std::nullopt, "", 0,
       11, true},
      {"da2 with 5 lines", FirstLines(goodDa2, 5), goodDat, ProblemKind::MissingLine, "Label1.da2",
       6, 5, true},
      {"empty da2", "", goodDat, ProblemKind::MissingLine, "Label1.da2", 1, 0, true},
      {"third line not a number", badThird.Serialize(), goodDat, ProblemKind::BadLine, "Label1.da2",
       3, 2, true},
      {"timer past the year 9999", farTimer.Serialize(), goodDat, ProblemKind::BadTimer,
       "Label1.da2", 6, 11, true},
      {"no da2", std::nullopt, goodDat, ProblemKind::MissingDa2, "Label1.da2", 0, 0, true},
      {"link not code page 932", Da2(badLink), goodDat, ProblemKind::BadText, "Label1.da2", 8, 11,
       true},
      {"key a damaged UTF-8 line", damagedKey, goodDat, ProblemKind::BadText, "Label1.da2", 9, 11,
       true},
      {"text and link Shift-JIS cannot hold", Da2(wideLink), wideDat, std::nullopt, "", 0, 11,
       true},
      {"truncated stream", goodDa2, goodDat.substr(0, goodDat.size() - 5), ProblemKind::BadStream,
       "Label1.dat", 0, 11, false},
      {"wrong signature", goodDa2, "TPF1" + goodDat.substr(4), ProblemKind::BadStream, "Label1.dat",
       0, 11, false},
      {"unknown value tag", goodDa2, unknownTag, ProblemKind::BadStream, "Label1.dat", 0, 11,
       false},
      {"empty dat", goodDa2, "", ProblemKind::BadStream, "Label1.dat", 0, 11, false},
      {"another object's stream", goodDa2, store::WriteFontDialog(ui::FontDialog{}),
       ProblemKind::BadStream, "Label1.dat", 0, 11, false},
      {"caption of the wrong kind", goodDa2, OneProperty("Caption", format::Value::Int(5)),
       ProblemKind::BadStream, "Label1.dat", 0, 11, false},
      {"text not code page 932", goodDa2, format::WriteNoteLabel(Label(kNotCp932)),
       ProblemKind::BadText, "Label1.dat", 0, 11, true},
      {"text a wide string with a lone surrogate", goodDa2,
       OneProperty("Caption", format::Value::WideString(std::string("A\0\x3D\xD8", 4))),
       ProblemKind::BadText, "Label1.dat", 0, 11, true},
      {"font name a damaged UTF-8 string", goodDa2,
       OneProperty("Font.Name", format::Value::Utf8String("Zo\xC3")), ProblemKind::BadText,
       "Label1.dat", 0, 11, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that no file of the previous one is left beside it.
    ProgramFolder folder;
    if (c.da2) folder.Write("Label1.da2", *c.da2);
    folder.Write("Label1.dat", c.dat);
    ReadOnlyFiles files;
    NoteFolder read = ReadNoteFolder(files, folder.Path());
    ASSERT_EQ(read.notes.size(), 1u);
    const Note& note = read.notes[0];
    if (c.kind) {
      ASSERT_EQ(note.problems.size(), 1u);
      EXPECT_EQ(note.problems[0].kind, *c.kind);
      EXPECT_EQ(note.problems[0].file, c.file);
      EXPECT_EQ(note.problems[0].line, c.line);
      EXPECT_FALSE(note.problems[0].message.empty());
    } else {
      EXPECT_TRUE(note.problems.empty());
    }
    const std::pair<bool, int> known[] = {
        {note.left.has_value(), 1},        {note.width.has_value(), 2},
        {note.top.has_value(), 3},         {note.height.has_value(), 4},
        {note.flags.has_value(), 5},       {note.timerAt.has_value(), 6},
        {note.color.has_value(), 7},       {note.iconWidth.has_value(), 10},
        {note.iconHeight.has_value(), 11},
    };
    for (const auto& [isKnown, line] : known) EXPECT_EQ(isKnown, c.linesKnown >= line) << line;
    EXPECT_EQ(note.text.has_value(), c.labelRead);
    // Text and font come together: a stream holding nothing but a caption still gives a font, and
    // one holding nothing but a font name still gives a text.
    EXPECT_EQ(note.font.has_value(), c.labelRead);
  }
}

TEST(NoteFolder, InvalidBytesAreReplacedAndShownInHex) {
  ProgramFolder folder;
  WriteNote(folder, "Label1", Record(0, 0), Label(kNotCp932));
  // Must follow WriteNote, to replace the ".da2" with the damaged one. The key ends in E3 81, the
  // first two bytes of a three-byte character.
  folder.Write("Label1.da2", WithKeyLine(Record(0, 0), "\xEF\xBB\xBFkey\xE3\x81"));
  ReadOnlyFiles files;
  // A copy, because the folder returned is a temporary and a reference into its notes would dangle
  // after this statement.
  const Note note = ReadNoteFolder(files, folder.Path()).notes.at(0);
  EXPECT_EQ(note.text, "\uFFFD!ok\uFFFD ");
  // Each byte of the character cut short gets a U+FFFD of its own.
  EXPECT_EQ(note.key, "key\uFFFD\uFFFD");
  ASSERT_EQ(note.problems.size(), 2u);
  // Problems of the ".da2" come before those of the ".dat". The hex shows the whole stored line,
  // including its UTF-8 mark.
  EXPECT_NE(note.problems[0].message.find("EFBBBF6B6579E381"), std::string::npos);
  EXPECT_NE(note.problems[1].message.find("82216F6B8120"), std::string::npos);
}

TEST(NoteFolder, AgreesWithTheProgramOnADamagedFolder) {
  ProgramFolder folder;
  folder.CopyFixture("damaged");
  ReadOnlyFiles files;
  // Read before the run, since the program renames what it cannot load and the tool would then see
  // another folder.
  const NoteFolder read = ReadNoteFolder(files, folder.Path());
  std::vector<const Note*> loadable;
  std::vector<std::string> setAside;
  for (const Note& note : read.notes) {
    // No text means the label stream could not be read, and the program is expected to set that
    // file aside under the prefixed name. The pointers kept here lead into read.notes, which must
    // not change while they are in use.
    if (note.text)
      loadable.push_back(&note);
    else
      setAside.push_back("Unreadable-" + note.datName);
  }
  ASSERT_EQ(setAside.size(), 1u);

  tavlo::testing::TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    // Inside the lambda a failed ASSERT leaves just the lambda, so the check of the files set
    // aside still runs.
    ASSERT_EQ(main.FNoteList.size(), loadable.size());
    for (size_t i = 0; i < loadable.size(); ++i) {
      const Note& tool = *loadable[i];
      const TfrmTavlo& program = *main.FNoteList[i];
      SCOPED_TRACE(tool.datName);
      // The program keeps bytes that are no character, and the tool shows U+FFFD for them;
      // Printable brings both to the same form.
      EXPECT_EQ(Printable(program.lbNaiyou.Caption()).text, tool.text);
      // What the tool could read is what the program took; the rest it made up.
      auto same = [](const auto& known, const auto& taken, const char* what) {
        if (known) {
          EXPECT_EQ(taken, *known) << what;
        }
      };
      same(tool.left, program.Left(), "left");
      same(tool.top, program.Top(), "top");
      same(tool.width, program.Width(), "width");
      same(tool.flags, program.FFlags, "flags");
      same(tool.color, program.Color(), "color");
      // The time is compared just for a note whose flags say it has a timer.
      if (tool.flags && tool.flags->HasTimer()) same(tool.timerAt, program.FTimerAt, "timer");
      EXPECT_EQ(Printable(program.lbNaiyou.Font().Name).text, tool.font->name);
    }
  });
  for (const std::string& name : setAside) EXPECT_TRUE(folder.Exists(name)) << name;
}

// The number counts days from 1899-12-30, with the time of day as its fraction: 45000.75 is 18:00.
// Below zero the fraction still runs forward from midnight, so -1.5 is noon on 1899-12-29, one day
// back. Outside the years 1 to 9999 there is no text.
TEST(NoteFolder, DateTimeTextOfTheStoredNumber) {
  struct Case {
    double value;
    std::optional<std::string> text;
  } cases[] = {
      {0, std::nullopt},  // no timer
      {45000.75, "2023-03-15T18:00:00"},
      {45000.5 + 0.25 / 86400, "2023-03-15T12:00:00.250"},
      {-1.5, "1899-12-29T12:00:00"},
      {-693593, "0001-01-01T00:00:00"},
      {2958465.5, "9999-12-31T12:00:00"},
      {2958466, std::nullopt},
      {-693594, std::nullopt},
      {1e20, std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DateTimeText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace tavlo::notes::testing
