// Any text and any file name through the note files: what Shift-JIS cannot
// hold is kept in full and comes back after a restart; what it holds is
// written byte for byte as it always was; and the program folder itself may
// be named in any script.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <stdexcept>

#include "format/component_stream.h"
#include "format/line_list.h"
#include "store/default_files.h"
#include "support/program_fixture.h"
#include "support/shift_jis_bytes.h"

namespace tavlo::testing {
namespace {

using test::kUtf8Mark;
using test::Sjis;

const char kText[] = "Café €5 ✓ 한국어 简体\r\n😀 二行目";
const char kFontName[] = "맑은 고딕";
const char kLink[] = "C:\\Users\\Zoë\\報告書–最終.docx";
const char kKey[] = "키 😀";
const char kLayerName[] = "Zoë の層 😀";

// The lines of a file as they are on disk.
std::vector<std::string> StoredLines(const ProgramFolder& folder, const std::string& name) {
  const std::string bytes = folder.Read(name);
  std::vector<std::string> lines;
  for (std::string_view line : format::LineList::StoredLines(bytes)) lines.emplace_back(line);
  return lines;
}

TEST(AnyText, ANoteShiftJisCannotHoldComesBackExactlyAfterARestart) {
  ProgramFolder folder;
  TavloRun first(folder);
  first.Run([&](TfrmMain& main) {
    NewNote(main);
    TfrmTavlo& note = NewNote(main);
    note.lbNaiyou.SetCaption(kText);
    Font font = note.lbNaiyou.Font();
    font.Name = kFontName;
    note.lbNaiyou.SetFont(font);
    note.FFileName = kLink;
    note.FExternalName = kKey;
    main.SaveNote(note);
    main.mnu3KaisouItems[2]->Caption = kLayerName;
  });

  // On disk: the stream's wide strings, and the UTF-8 line form only for the
  // lines Shift-JIS cannot hold.
  const format::Component label = format::ReadComponentStream(folder.Read("Label2.dat"));
  EXPECT_EQ(label.Find("Caption")->type, format::ValueType::WideString);
  EXPECT_EQ(label.Find("Font.Name")->type, format::ValueType::WideString);
  EXPECT_EQ(*label.Find("Hint"), format::Value::String("No.2"));
  const auto da2 = StoredLines(folder, "Label2.da2");
  ASSERT_EQ(da2.size(), 11u);
  EXPECT_EQ(da2[7], kUtf8Mark + kLink);
  EXPECT_EQ(da2[8], kUtf8Mark + kKey);
  EXPECT_EQ(da2[0], "433");
  const auto settings = StoredLines(folder, "tavlo.xxx");
  ASSERT_EQ(settings.size(), 18u);
  EXPECT_EQ(settings[11], Sjis("階層１"));
  EXPECT_EQ(settings[12], kUtf8Mark + kLayerName);
  // The other note holds nothing Shift-JIS lacks: its files are all Shift-JIS.
  EXPECT_EQ(format::ReadComponentStream(folder.Read("Label1.dat")).Find("Caption")->type,
            format::ValueType::String);
  EXPECT_EQ(folder.Read("Label1.da2").find(kUtf8Mark), std::string::npos);

  TavloRun second(folder);
  second.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 2u);
    const TfrmTavlo& note = *main.FNoteList[1];
    EXPECT_EQ(note.lbNaiyou.Caption(), kText);
    EXPECT_EQ(note.lbNaiyou.Font().Name, kFontName);
    EXPECT_EQ(note.FFileName, kLink);
    EXPECT_EQ(note.FExternalName, kKey);
    EXPECT_EQ(main.mnu3KaisouItems[2]->Caption, kLayerName);
    EXPECT_EQ(main.mnuKaisouItems[2]->Caption, kLayerName);
    EXPECT_EQ(main.FNoteList[0]->lbNaiyou.Caption(), kDefaultNoteText);
  });
  EXPECT_TRUE(second.backend.messages.empty());
}

// Everything of a folder the program wrote before, read and written again:
// at the start, at a save of every note and at the exit.
void RunAndSaveEverything(const ProgramFolder& folder, size_t notes) {
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), notes);
    main.SaveAllNotes();
  });
  EXPECT_TRUE(run.backend.messages.empty());
}

// The texts of a stream as stored.
std::vector<format::Value> StoredTexts(const std::string& stream) {
  std::vector<format::Value> texts;
  for (const format::Property& p : format::ReadComponentStream(stream).properties)
    if (p.value.type == format::ValueType::String || p.value.type == format::ValueType::WideString)
      texts.push_back(p.value);
  return texts;
}

TEST(AnyText, TodaysShiftJisFolderKeepsItsBytes) {
  ProgramFolder folder;
  folder.CopyFixture("two_notes");
  const std::map<std::string, std::string> before = folder.Files();
  RunAndSaveEverything(folder, 2);
  const std::map<std::string, std::string> after = folder.Files();
  // The start numbered the notes 1 and 2. Their lines and the settings are as
  // they were; of the label streams, which the program writes in its own way
  // (a label's bounds, the properties it leaves out), the texts are.
  const std::pair<std::string, std::string> moved[] = {{"Label2", "Label1"}, {"Label7", "Label2"}};
  for (const auto& [from, to] : moved) {
    EXPECT_EQ(after.at(to + ".da2"), before.at(from + ".da2")) << from;
    EXPECT_EQ(StoredTexts(after.at(to + ".dat")), StoredTexts(before.at(from + ".dat"))) << from;
  }
  EXPECT_EQ(after.at("tavlo.xxx"), before.at("tavlo.xxx"));
  EXPECT_EQ(after.at("color.dat"), before.at("color.dat"));
  EXPECT_EQ(StoredTexts(after.at("font.dat")), StoredTexts(before.at("font.dat")));
  // From then on every byte stays.
  RunAndSaveEverything(folder, 2);
  EXPECT_EQ(folder.Files(), after);
}

TEST(AnyText, ANumberedFolderStaysByteForByteOverStartsAndSaves) {
  ProgramFolder folder;
  folder.CopyFixture("renumber");
  // Once every note was saved, the files are in the program's own form.
  {
    TavloRun settle(folder);
    settle.Run([](TfrmMain& main) { main.SaveAllNotes(); });
  }
  const std::map<std::string, std::string> settled = folder.Files();
  RunAndSaveEverything(folder, 4);
  EXPECT_EQ(folder.Files(), settled);
}

TEST(AnyText, BytesThatAreNoCharacterAreWrittenBackAsTheyWere) {
  // A folder from elsewhere: a text, a link and a layer name holding bytes
  // that are not code page 932, beside the half-width katakana and the IBM
  // extensions of the Windows table.
  ProgramFolder folder;
  folder.Write("tavlo.xxx",
               Da2({"130", "177", "33", "300", "400", "0", "0", "10", " ", " ", " ", "\x8A\x4B\x82",
                    "\xB1\xDF", "\xFA\x5C\xFA\x40", "4", "5", "6", "7"}));
  folder.Write("Label1.da2", Da2({"10", "177", "20", "33", "0", "0", "8454143", "C:\\\x82\x20x.txt",
                                  "\xEF\xBB", "32", "32"}));
  format::Component c = format::ReadComponentStream(LabelStream("x"));
  for (format::Property& p : c.properties)
    if (p.name == "Caption")
      p.value = format::Value::String("\x82!ok\x81 \xB1\xFA\x5C\r\n\x85\x40");
  folder.Write("Label1.dat", format::WriteComponentStream(c));
  RunAndSaveEverything(folder, 1);
  const std::map<std::string, std::string> once = folder.Files();
  RunAndSaveEverything(folder, 1);
  EXPECT_EQ(folder.Files(), once);
  const auto settings = StoredLines(folder, "tavlo.xxx");
  ASSERT_EQ(settings.size(), 18u);
  EXPECT_EQ(settings[11], "\x8A\x4B\x82");
  EXPECT_EQ(settings[12], "\xB1\xDF");
  EXPECT_EQ(settings[13], "\xFA\x5C\xFA\x40");
  const auto da2 = StoredLines(folder, "Label1.da2");
  ASSERT_EQ(da2.size(), 11u);
  EXPECT_EQ(da2[7], "C:\\\x82\x20x.txt");
  EXPECT_EQ(da2[8], "\xEF\xBB");
  EXPECT_EQ(*format::ReadComponentStream(folder.Read("Label1.dat")).Find("Caption"),
            format::Value::String("\x82!ok\x81 \xB1\xFA\x5C\r\n\x85\x40"));
}

// A folder made by another tool, holding the forms of code page 932 that
// Windows does not write: ≒ as 87 90 (NEC row 13), ㈱ as FA 58 (IBM's
// extensions), 纊 as ED 40 (NEC's copy of them). Starts, saves and exits
// keep those bytes; only a text someone changes is written afresh.
TEST(AnyText, TextsInTheOtherFormOfACharacterKeepTheirBytesUntilChanged) {
  const std::string nec = "\x87\x90", ibm = "\xFA\x58", necIbm = "\xED\x40";
  const std::string caption = nec + Sjis("メモ") + ibm, fontName = necIbm + " Font";
  const std::string hint = "No." + ibm, link = "C:\\" + necIbm + ".txt", key = ibm + nec;
  const std::string reserved = nec + ibm + necIbm, layer = ibm + Sjis("の層");
  const std::string defaultFont = ibm + Sjis("ゴシック");

  ProgramFolder folder;
  std::vector<std::string> settings = SettingsLines();
  settings[9] = reserved;
  settings[12] = layer;
  folder.Write("tavlo.xxx", Da2(settings));
  format::Component label = format::ReadComponentStream(LabelStream(caption));
  label.properties.push_back({"Font.Name", format::Value::String(fontName)});
  label.properties.push_back({"Hint", format::Value::String(hint)});
  label.properties.push_back({"ParentFont", format::Value::Bool(false)});
  for (const char* name : {"Label1", "Label2"}) {
    folder.Write(name + std::string(".da2"),
                 Da2({"10", "177", "20", "33", "0", "0", "8454143", link, key, "32", "32"}));
    folder.Write(name + std::string(".dat"), format::WriteComponentStream(label));
  }
  format::Component font = format::ReadComponentStream(store::WriteFontDialog(ui::FontDialog{}));
  for (format::Property& p : font.properties)
    if (p.name == "Font.Name") p.value = format::Value::String(defaultFont);
  folder.Write("font.dat", format::WriteComponentStream(font));

  const std::string edited = "≒メモ㈱ 纊";
  auto expectKept = [&](int notes, const std::string& when) {
    SCOPED_TRACE(when);
    for (int n = 1; n <= notes; ++n) {
      const format::Component dat = folder.Dat(n);
      EXPECT_EQ(*dat.Find("Font.Name"), format::Value::String(fontName)) << n;
      EXPECT_EQ(*dat.Find("Hint"), format::Value::String(hint)) << n;
      const auto da2 = StoredLines(folder, "Label" + std::to_string(n) + ".da2");
      ASSERT_EQ(da2.size(), 11u);
      EXPECT_EQ(da2[7], link) << n;
      EXPECT_EQ(da2[8], key) << n;
    }
    EXPECT_EQ(folder.DatCaptionBytes(1), caption);
    const auto lines = StoredLines(folder, "tavlo.xxx");
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[9], reserved);
    EXPECT_EQ(lines[12], layer);
    EXPECT_EQ(*format::ReadComponentStream(folder.Read("font.dat")).Find("Font.Name"),
              format::Value::String(defaultFont));
  };

  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 2u);
    TfrmTavlo& moved = *main.FNoteList[0];
    EXPECT_EQ(moved.lbNaiyou.Caption(), "≒メモ㈱");
    EXPECT_EQ(moved.FFileName, "C:\\纊.txt");
    UserDrag(moved.lbNaiyou, {{5, 5}, {25, 15}});
    TfrmTavlo& typed = *main.FNoteList[1];
    typed.lbNaiyou.NotifyDblClick();
    typed.reNaiyou.NotifyText(edited);
    typed.reNaiyou.NotifyKeyUp(ui::VK_ESCAPE_KEY);
  });
  EXPECT_TRUE(run.backend.messages.empty());
  EXPECT_EQ(StoredLines(folder, "Label1.da2")[0], "30");  // the drag was saved
  expectKept(2, "after the first run");
  // The text the user typed is written as Windows writes it.
  EXPECT_EQ(folder.DatCaptionBytes(2), Sjis(edited + "\n"));
  EXPECT_EQ(folder.DatCaptionBytes(2).substr(0, 2), "\x81\xE0");

  const std::map<std::string, std::string> after = folder.Files();
  RunAndSaveEverything(folder, 2);
  EXPECT_EQ(folder.Files(), after);
}

// Folders one inside the other under $TMPDIR, named as given, removed again.
class NamedFolders {
 public:
  explicit NamedFolders(const std::vector<std::string>& names) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavlo-names-XXXXXX";
    if (!::mkdtemp(path.data())) throw std::runtime_error("mkdtemp failed");
    made_.push_back(path);
    for (const std::string& name : names) {
      path += "/" + name;
      if (::mkdir(path.c_str(), 0700) != 0) throw std::runtime_error("cannot make " + path);
      made_.push_back(path);
    }
  }
  ~NamedFolders() {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) ::rmdir(it->c_str());
  }
  NamedFolders(const NamedFolders&) = delete;
  NamedFolders& operator=(const NamedFolders&) = delete;
  // The innermost.
  const std::string& Path() const { return made_.back(); }

 private:
  std::vector<std::string> made_;
};

TEST(AnyText, AProgramFolderNamedInAnyScriptKeepsItsNotesThere) {
  NamedFolders parent({"Zoë", "Tavlo 报告–😀"});
  {
    ProgramFolder folder(parent.Path());
    ASSERT_NE(folder.Path().find("/Zoë/Tavlo 报告–😀/"), std::string::npos);
    folder.CopyFixture("renumber");
    TavloRun first(folder);
    first.Run([&](TfrmMain& main) {
      EXPECT_EQ(main.FProgramDir, folder.Path());
      ASSERT_EQ(main.FNoteList.size(), 4u);
      EXPECT_EQ(main.FNoteList[1]->lbNaiyou.Caption(), "十番のメモ\n二行目");
      TfrmTavlo& note = NewNote(main);
      note.lbNaiyou.SetCaption(kText);
      main.SaveNote(note);
    });
    // Renumbered, set aside and saved in the folder itself.
    EXPECT_TRUE(folder.Exists("Label5.dat"));
    EXPECT_TRUE(folder.Exists("Unreadable-Label5.dat"));
    EXPECT_FALSE(folder.Exists("Label10.dat"));
    TavloRun second(folder);
    second.Run([&](TfrmMain& main) {
      ASSERT_EQ(main.FNoteList.size(), 5u);
      EXPECT_EQ(main.FNoteList[4]->lbNaiyou.Caption(), kText);
      EXPECT_EQ(main.FNoteList[2]->lbNaiyou.Font().Name, "ＭＳ 明朝");
    });
    EXPECT_TRUE(second.backend.messages.empty());
  }
}

}  // namespace
}  // namespace tavlo::testing
