// The command line: what each command prints, its exit code, its errors, and
// that no folder or stream, however broken, makes it write, throw or crash.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>

#include "commands.h"
#include "encoding.h"
#include "format/component_stream.h"
#include "json.h"
#include "note_fixtures.h"
#include "note_json.h"
#include "support/shift_jis_bytes.h"

namespace tavlo::notes::testing {
namespace {

using test::Sjis;

// Runs one command in this process on a fresh ReadOnlyFiles, so a command that tries to change a
// file through it fails the calling test, even a test that looks at nothing but the output.
CommandResult Tool(std::vector<std::string> args) {
  ReadOnlyFiles files;
  return RunCommand(args, files);
}

std::string Path(const ProgramFolder& folder) { return folder.Path(); }

// "tavlo-test-XXXXXX" of "/tmp/tavlo-test-XXXXXX/".
std::string FolderNameOf(const ProgramFolder& folder) {
  // Path() ends with a separator, which has to go first: with it still there, rfind would find
  // that last slash and the name would come out empty.
  std::string path = folder.Path().substr(0, folder.Path().size() - 1);
  return path.substr(path.rfind('/') + 1);
}

// Two notes that use every field: a daily timer on layer 2 with a link, and a
// hidden auto-launch note whose flag word has its top bit set.
void WriteTwoNotes(const ProgramFolder& folder) {
  // The three setters below fill one flag word, which the list test expects as the number 131616
  // next to the decoded fields.
  format::NoteRecord timer = Record(10, 20);
  timer.Flags.SetLayer(2);
  timer.Flags.SetTimerAction(1);
  timer.Flags.SetRepeatKind(2);
  // A TDateTime counts days from 1899-12-30 with the time as a fraction: day 45000 is 2023-03-15
  // and .75 of a day is 18:00, the text the expectations spell out.
  timer.TimerAt = 45000.75;
  timer.FileName = "C:\\メモ.txt";
  WriteNote(folder, "Label5", timer, Label("一行目\r\n\"二\"行目\t"));

  format::NoteRecord hidden = Record(-5, 0);
  // Starts from a word with nothing but the top bit set. The setters add to it, and the list test
  // expects -2146926581, so the bit must survive them and the word must be printed as signed.
  hidden.Flags = format::NoteFlags::FromSigned(INT32_MIN);
  hidden.Flags.SetHidden(true);
  hidden.Flags.SetButtonMode(true);
  hidden.Flags.SetAutoLaunch(true);
  hidden.Flags.SetArgumentMode(5);
  hidden.FileName = "notepad.exe";
  // The backquote in the key, like the three in the caption below, is there for the Markdown
  // export, which must then put longer runs of backquotes around them.
  hidden.ExternalName = "key`1";
  format::NoteLabelData label = Label("```code```");
  Font font;
  font.Name = "Arial";
  font.Style = fsBold | fsStrikeOut;
  font.Color = 255;
  label.font = format::StoredFont::Of(font);
  WriteNote(folder, "Label6", hidden, label);

  // Eighteen lines, the last seven being the layer names: layer n stands at index 10 + n, so layer
  // 2 of the first note is index 12, "仕事".
  std::vector<std::string> settings = {"130", "177", "33", "300",  "400", "0",  "0",  "10", " ",
                                       " ",   " ",   "一", "仕事", "三",  "四", "五", "六", "七"};
  folder.Write("tavlo.xxx", LineFile(settings));
}

TEST(Commands, ListWritesEveryFieldOfEachNoteOnOneLine) {
  ProgramFolder folder;
  WriteTwoNotes(folder);
  CommandResult r = Tool({"list", Path(folder)});
  EXPECT_EQ(r.exitCode, kExitOk);
  EXPECT_EQ(r.err, "");
  // The pieces are raw literals, so \r, \n and \t inside them are JSON escapes of two characters.
  // The real line ends are the separate "\n" literals, one after each note. Unset values come out
  // as null: the first note's key and the second note's timerAtText.
  const std::string expected = std::string(
      R"({"number":5,"left":10,"top":20,"width":177,"height":33,"flags":131616,"layer":2,)"
      R"("hidden":false,"autoLaunch":false,"argumentMode":0,"buttonMode":false,"timerAction":1,)"
      R"("repeatKind":2,"repeatWeekday":0,"timerAt":45000.75,"timerAtText":"2023-03-15T18:00:00",)"
      R"("color":8454143,"file":"C:\\メモ.txt","key":null,"iconWidth":32,"iconHeight":32,)"
      R"("text":"一行目\r\n\"二\"行目\t","font":{"name":"ＭＳ Ｐゴシック","height":-12,)"
      R"("charset":128,"color":-2147483640,"style":[]},"problems":[]})"
      "\n"
      R"({"number":6,"left":-5,"top":0,"width":177,"height":33,"flags":-2146926581,"layer":0,)"
      R"("hidden":true,"autoLaunch":true,"argumentMode":5,"buttonMode":true,"timerAction":0,)"
      R"("repeatKind":0,"repeatWeekday":0,"timerAt":0,"timerAtText":null,"color":8454143,)"
      R"("file":"notepad.exe","key":"key`1","iconWidth":32,"iconHeight":32,)"
      R"("text":"```code```","font":{"name":"Arial","height":-12,"charset":128,"color":255,)"
      R"("style":["bold","strikeout"]},"problems":[]})"
      "\n");
  EXPECT_EQ(r.out, expected);
}

TEST(Commands, ShowPrettyPrintsOneNoteByItsNumber) {
  ProgramFolder folder;
  WriteTwoNotes(folder);
  CommandResult shown = Tool({"show", Path(folder), "6"});
  EXPECT_EQ(shown.exitCode, kExitOk);
  // rfind with position 0 can match at the start and nowhere else, so a result of 0 means "begins
  // with". The tests below use the same idiom.
  EXPECT_EQ(shown.out.rfind("{\n  \"number\": 6,\n  \"left\": -5,\n", 0), 0u);
  EXPECT_NE(shown.out.find("  \"font\": {\n    \"name\": \"Arial\",\n"), std::string::npos);
  EXPECT_NE(shown.out.find("    \"style\": [\n      \"bold\",\n      \"strikeout\"\n    ]\n"),
            std::string::npos);
  EXPECT_NE(shown.out.find("  \"problems\": []\n}\n"), std::string::npos);

  // The folder holds notes 5 and 6, so 7 is a valid number without a note. The others are no note
  // number at all: zero, a letter, a negative that looks like an option, and a value beyond 32
  // bits. Each must leave stdout empty and explain itself on stderr.
  for (const char* number : {"7", "0", "x", "-5", "99999999999"}) {
    CommandResult r = Tool({"show", Path(folder), number});
    EXPECT_EQ(r.exitCode, kExitError) << number;
    EXPECT_EQ(r.out, "") << number;
    EXPECT_NE(r.err, "") << number;
  }
}

TEST(Commands, ExportJsonHoldsTheLayerNamesAndEveryNote) {
  ProgramFolder folder;
  WriteTwoNotes(folder);
  // This call joins the option and its value with "="; the Markdown test gives them as two
  // arguments and puts them before the folder. Both spellings and both positions have to work.
  CommandResult r = Tool({"export", Path(folder), "--format=json"});
  EXPECT_EQ(r.exitCode, kExitOk);
  EXPECT_EQ(r.out.rfind("{\n  \"layers\": [\n", 0), 0u);
  EXPECT_NE(r.out.find("    \"一\",\n    \"仕事\",\n"), std::string::npos);
  EXPECT_NE(r.out.find("  \"notes\": [\n    {\n      \"number\": 5,"), std::string::npos);
  EXPECT_NE(r.out.find("      \"number\": 6,"), std::string::npos);
  // json is the default format.
  EXPECT_EQ(Tool({"export", Path(folder)}).out, r.out);
}

TEST(Commands, ExportMarkdownIsForAPersonToRead) {
  ProgramFolder folder;
  WriteTwoNotes(folder);
  CommandResult r = Tool({"export", "--format", "markdown", Path(folder)});
  EXPECT_EQ(r.exitCode, kExitOk);
  // The CR LF of the text becomes a plain line end here, while the tab stays. The second text
  // holds three backquotes, so its fence has four; its key holds one, so two stand around it.
  // Layer 0 is shown as 全層.
  const std::string expected = std::string(
      "## No.5\n"
      "\n"
      "```text\n"
      "一行目\n"
      "\"二\"行目\t\n"
      "```\n"
      "\n"
      "- 階層: 仕事\n"
      "- タイマー: 2023-03-15T18:00:00 (毎日、前面に出す)\n"
      "- リンク: `C:\\メモ.txt`\n"
      "\n"
      "## No.6\n"
      "\n"
      "````text\n"
      "```code```\n"
      "````\n"
      "\n"
      "- 階層: 全層\n"
      "- 表示: 隠しています\n"
      "- リンク: `notepad.exe` (起動時に開きます)\n"
      "- 付箋キー: ``key`1``\n"
      "\n");
  // The folder name differs from run to run, so the title is checked apart from the fixed text. It
  // is an ASSERT because the substr after it would throw on output shorter than the title.
  const std::string title = "# Tavlo の付箋: " + FolderNameOf(folder) + "\n\n";
  ASSERT_EQ(r.out.substr(0, title.size()), title);
  EXPECT_EQ(r.out.substr(title.size()), expected);
}

// The detail lines of the one note of a folder, as the Markdown export writes them.
std::string MarkdownDetails(const format::NoteRecord& record, const std::string* settings) {
  // A null settings pointer leaves the folder without a settings file, which is a case of its own
  // for the layer names.
  ProgramFolder folder;
  WriteNote(folder, "Label1", record, Label("x"));
  if (settings) folder.Write("tavlo.xxx", *settings);
  std::string out = Tool({"export", Path(folder), "--format", "markdown"}).out;
  // The note's text is just "x", so the first "\n- " is the start of the details. from + 1 drops
  // the line end but keeps the dash. The result runs to the end of the output, including the
  // closing blank line, which is why the callers append one more "\n".
  size_t from = out.find("\n- ");
  return from == std::string::npos ? "" : out.substr(from + 1);
}

TEST(Commands, ExportMarkdownNamesLayersAndTimersAsTheProgramShowsThem) {
  // Index 12 is empty, so layer 2 has a settings line but no name. That is shown with its number
  // and 名前なし, unlike a layer for which no names could be read.
  std::vector<std::string> lines = {"130", "177", "33", "300", "400", "0",  "0",  "10", " ",
                                    " ",   " ",   "一", "",    "三",  "四", "五", "六", "七"};
  const std::string named = LineFile(lines);
  // named is already serialized, so this changes older alone. Its name lines are still there, but
  // with this first line they must not be used: layer 3 is shown as 階層３ and not as 三.
  lines[0] = "Tavlo";  // a settings file of an older version: no names
  const std::string older = LineFile(lines);
  struct Case {
    unsigned layer;
    const std::string* settings;
    std::string shown;
  } layers[] = {
      {1, &named, "- 階層: 一\n"},
      {7, &named, "- 階層: 七\n"},
      {2, &named, "- 階層: 階層 2 (名前なし)\n"},
      {3, nullptr, "- 階層: 階層３\n"},
      {3, &older, "- 階層: 階層３\n"},
      {0, &named, "- 階層: 全層\n"},
  };
  for (const Case& c : layers) {
    format::NoteRecord record = Record(0, 0);
    record.Flags.SetLayer(c.layer);
    EXPECT_EQ(MarkdownDetails(record, c.settings), c.shown + "\n") << c.layer;
  }

  // The weekday counts from 1 for Monday to 7 for Sunday and shows for the weekly repeat, kind 3.
  // With weekday 0 the weekly text names no day. Values without a wording of their own, such as
  // repeat 6 and action 5, are printed as numbers.
  struct Timer {
    unsigned action, repeat, weekday;
    std::string shown;
  } timers[] = {
      {1, 0, 0, "(一回だけ、前面に出す)"},
      {2, 1, 0, "(毎月、起動する)"},
      {3, 2, 0, "(毎日、ビープ音を鳴らす)"},
      {1, 3, 1, "(毎週 月曜日、前面に出す)"},
      {1, 3, 7, "(毎週 日曜日、前面に出す)"},
      {1, 3, 0, "(毎週、前面に出す)"},
      {2, 4, 0, "(毎時、起動する)"},
      // What another program stored and the dialog does not offer.
      {5, 6, 0, "(不明な繰り返し 6、不明な動作 5)"},
  };
  for (const Timer& t : timers) {
    format::NoteRecord record = Record(0, 0);
    record.Flags.SetTimerAction(t.action);
    record.Flags.SetRepeatKind(t.repeat);
    record.Flags.SetRepeatWeekday(t.weekday);
    record.TimerAt = 45000.75;
    EXPECT_EQ(MarkdownDetails(record, &named),
              "- 階層: 全層\n- タイマー: 2023-03-15T18:00:00 " + t.shown + "\n\n")
        << t.action << " " << t.repeat;
  }
}

// The working folder for a while, as a user's "." is.
class InFolder {
 public:
  // The old folder is read in the initializer list, before the body changes it. The working folder
  // belongs to the whole process, so two of these may be nested but must end in reverse order.
  explicit InFolder(const std::string& path) : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  // Going back in the destructor restores the working folder on every way out of the block, so
  // later tests don't inherit it.
  ~InFolder() { std::filesystem::current_path(before_); }

 private:
  std::filesystem::path before_;
};

TEST(Commands, ExportMarkdownIsTitledByTheFoldersOwnNameHoweverItIsGiven) {
  ProgramFolder folder;
  WriteTwoNotes(folder);
  const std::string dir = Path(folder);  // "/tmp/tavlo-test-XXXXXX/"
  const std::string name = FolderNameOf(folder);
  // Keeps the separator: "/tmp/tavlo-test-XXXXXX/" has 23 characters and the name 17, and 23 - 17
  // - 1 leaves the 5 of "/tmp/".
  const std::string parent = dir.substr(0, dir.size() - name.size() - 1);
  // The folder must really exist, since the system resolves "sub/.." by way of it and the paths
  // below would otherwise count as missing.
  ASSERT_EQ(::mkdir((dir + "sub").c_str(), 0700), 0);
  auto title = [](const std::vector<std::string>& args) {
    std::string out = Tool(args).out;
    return out.substr(0, out.find('\n'));
  };
  const std::string expected = "# Tavlo の付箋: " + name;
  // The last part of these paths may be empty, "." or "..", so the title can't be cut from the
  // argument as given; the path has to be resolved first.
  for (const std::string& given :
       {dir, dir.substr(0, dir.size() - 1), dir + ".", dir + "./", dir + "sub/..", dir + "sub/../"})
    EXPECT_EQ(title({"export", given, "--format", "markdown"}), expected) << given;
  {
    // Here the argument "." holds no part of the name, which has to come from the working folder.
    InFolder inside(dir);
    for (const std::string& given :
         {std::string("."), std::string("./"), std::string("sub/.."), "../" + name})
      EXPECT_EQ(title({"export", given, "--format", "markdown"}), expected) << given;
  }
  {
    InFolder above(parent);
    for (const std::string& given : {name, name + "/", name + "//"})
      EXPECT_EQ(title({"export", given, "--format", "markdown"}), expected) << given;
  }
  {
    // The root has no name but itself.
    EXPECT_EQ(title({"export", "/", "--format", "markdown"}), "# Tavlo の付箋: /");
  }
  ::rmdir((dir + "sub").c_str());
}

TEST(Commands, StreamShowsEveryKindOfValueInStreamOrder) {
  format::Component child{
      "TMenuItem", "Item1", {{"Caption", format::Value::String(Sjis("開く"))}}, {}};
  format::CollectionItem indexed{3, {{"Width", format::Value::Int(40)}}};
  // An item without an index is a different thing from one with index 0: its JSON has no "index"
  // key at all.
  format::CollectionItem plain{std::nullopt, {}};
  // One property for each kind of value. Currency counts ten-thousandths, so -12345 is -1.2345.
  // Wide strings are UTF-16 with the low byte first: 42 30 is あ, and 3D D8 00 DE is a surrogate
  // pair for one character. WideLone has the first half of such a pair, Kept a Shift-JIS lead byte
  // without its second byte, and Utf8 a stray FF. Explicit lengths keep zero bytes from ending a
  // literal.
  format::Component root{
      "TForm1",
      "Form1",
      {
          {"Int", format::Value::Int(-300)},
          {"Int64", format::Value::Int(std::int64_t{1} << 40)},
          {"Extended", format::Value::Extended(1.5)},
          {"NotANumber", format::Value::Extended(std::numeric_limits<double>::quiet_NaN())},
          {"Single", format::Value::Single(0.25f)},
          {"Currency", format::Value::Currency(-12345)},
          {"Date", format::Value::Date(45000.75)},
          {"String", format::Value::String(Sjis("付箋"))},
          {"Wide", format::Value::WideString(std::string("\x42\x30", 2))},
          {"WidePair", format::Value::WideString(std::string("\x3D\xD8\x00\xDE\x5C\xD5", 6))},
          {"WideLone", format::Value::WideString(std::string("\x3D\xD8", 2))},
          {"Kept", format::Value::String("a\x82")},
          {"Utf8", format::Value::Utf8String("\xC3\xA9\xFF")},
          {"Ident", format::Value::Ident("clWindow")},
          {"Yes", format::Value::Bool(true)},
          {"No", format::Value::Bool(false)},
          {"Bytes", format::Value::Binary(std::string("\x00\xFF", 2))},
          {"Style", format::Value::Set({"fsBold", "fsItalic"})},
          {"Items", format::Value::List({format::Value::Int(1), format::Value::String("a")})},
          {"Menu", format::Value::Nil()},
          {"Columns", format::Value::Collection({indexed, plain})},
      },
      {child},
  };
  // What can't be decoded shows as the replacement character, so the string kinds also carry "hex"
  // with the stored bytes, and nothing is lost: "a\x82" is still 6182. JSON has no NaN, hence the
  // quoted "NaN". Names such as clWindow carry no hex.
  const std::string expected = std::string(
      R"({"class":"TForm1","name":"Form1","properties":[)"
      R"({"name":"Int","type":"int","value":-300},)"
      R"({"name":"Int64","type":"int64","value":1099511627776},)"
      R"({"name":"Extended","type":"extended","value":1.5},)"
      R"({"name":"NotANumber","type":"extended","value":"NaN"},)"
      R"({"name":"Single","type":"single","value":0.25},)"
      R"({"name":"Currency","type":"currency","value":-1.2345},)"
      R"({"name":"Date","type":"date","value":45000.75},)"
      R"({"name":"String","type":"string","value":"付箋","hex":"9574E2B3"},)"
      R"({"name":"Wide","type":"widestring","value":"あ","hex":"4230"},)"
      R"({"name":"WidePair","type":"widestring","value":"😀한","hex":"3DD800DE5CD5"},)"
      R"({"name":"WideLone","type":"widestring","value":"�","hex":"3DD8"},)"
      R"({"name":"Kept","type":"string","value":"a�","hex":"6182"},)"
      R"({"name":"Utf8","type":"utf8string","value":"é�","hex":"C3A9FF"},)"
      R"({"name":"Ident","type":"ident","value":"clWindow"},)"
      R"({"name":"Yes","type":"bool","value":true},)"
      R"({"name":"No","type":"bool","value":false},)"
      R"({"name":"Bytes","type":"binary","value":"00FF"},)"
      R"({"name":"Style","type":"set","value":["fsBold","fsItalic"]},)"
      R"({"name":"Items","type":"list","value":[{"type":"int","value":1},)"
      R"({"type":"string","value":"a","hex":"61"}]},)"
      R"({"name":"Menu","type":"nil","value":null},)"
      R"({"name":"Columns","type":"collection","value":[)"
      R"({"index":3,"properties":[{"name":"Width","type":"int","value":40}]},)"
      R"({"properties":[]}]}],)"
      R"("children":[{"class":"TMenuItem","name":"Item1","properties":[)"
      R"({"name":"Caption","type":"string","value":"開く","hex":"8A4A82AD"}],"children":[]}]})");
  // Through the file, as the command reads it.
  ProgramFolder folder;
  // Writing and reading back means that the type of each value has to survive the file format too,
  // not just the step to JSON.
  folder.Write("form.dat", format::WriteComponentStream(root));
  EXPECT_EQ(ComponentToJson(format::ReadComponentStream(folder.Read("form.dat"))).Compact(),
            expected);
  // The exact content is settled by the comparison above; the command itself is checked for its
  // exit code and the start of its indented form.
  CommandResult r = Tool({"stream", Path(folder) + "form.dat"});
  EXPECT_EQ(r.exitCode, kExitOk);
  EXPECT_EQ(
      r.out.rfind("{\n  \"class\": \"TForm1\",\n  \"name\": \"Form1\",\n  \"properties\": [\n", 0),
      0u);
}

TEST(Commands, StreamOfABrokenFileSaysWhyAndExitsWithOne) {
  ProgramFolder folder;
  // The signature, then a class name of length 6, then the end where the component's name should
  // follow. The file exists and can be opened, so this is kExitProblems and not the kExitError of
  // a missing file.
  folder.Write("bad.dat", "TPF0\x06TLabel");
  CommandResult r = Tool({"stream", Path(folder) + "bad.dat"});
  EXPECT_EQ(r.exitCode, kExitProblems);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("コンポーネントストリームが壊れています"), std::string::npos);
}

TEST(Commands, AFolderWithoutAnyNoteIsSaidToBeProbablyTheWrongOne) {
  ProgramFolder empty;
  empty.Write("readme.txt", "not a note");
  const std::string said = "付箋が 1 件もありません: " + Path(empty);
  CommandResult check = Tool({"check", Path(empty)});
  EXPECT_EQ(check.exitCode, kExitOk);
  EXPECT_EQ(check.out.rfind(said, 0), 0u) << check.out;
  // With no notes, "all can be read" would be true but misleading, so check must not say it.
  EXPECT_EQ(check.out.find("すべて読めます"), std::string::npos);
  // Where stdout carries data, the data stays what it is and the word goes to stderr.
  for (const char* command : {"list", "export"}) {
    CommandResult r = Tool({command, Path(empty)});
    EXPECT_EQ(r.exitCode, kExitOk) << command;
    EXPECT_EQ(r.err.rfind(said, 0), 0u) << command << ": " << r.err;
    EXPECT_EQ(r.out.find("付箋が"), std::string::npos) << command;
  }
  // The opposite case: as soon as there are notes, stderr stays empty.
  ProgramFolder two;
  WriteTwoNotes(two);
  EXPECT_EQ(Tool({"list", Path(two)}).err, "");
}

TEST(Commands, CheckListsEachProblemOnItsOwnLine) {
  ProgramFolder clean;
  WriteTwoNotes(clean);
  CommandResult ok = Tool({"check", Path(clean)});
  EXPECT_EQ(ok.exitCode, kExitOk);
  EXPECT_EQ(ok.out, "2 件の付箋はすべて読めます\n");

  ProgramFolder damaged;
  damaged.CopyFixture("damaged");
  CommandResult bad = Tool({"check", Path(damaged)});
  EXPECT_EQ(bad.exitCode, kExitProblems);
  std::vector<std::string> lines;
  // Collects lines that end in a line feed. A last line without one would be left out, and the
  // count below would then not match.
  for (size_t start = 0, end; (end = bad.out.find('\n', start)) != std::string::npos;
       start = end + 1)
    lines.push_back(bad.out.substr(start, end - start));
  // A line begins with the file, then the line number where there is one, then the kind of
  // problem. The wording after that is left open, so it may change without breaking the test.
  const char* const starts[] = {"Label2.da2:6: bad-line: '",
                                "Label3.dat: bad-stream: ", "Label4.da2: missing-da2: "};
  // Must stop the test on a mismatch, because the loop uses the index of lines to read starts and
  // would run past its end.
  ASSERT_EQ(lines.size(), std::size(starts));
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(starts[i], 0), 0u) << lines[i];
}

TEST(Commands, UsageErrorsAndMissingPathsExitWithTwo) {
  ProgramFolder folder;
  const std::string dir = Path(folder);
  const std::string missing = dir + "nowhere";
  struct Case {
    std::vector<std::string> args;
    std::string inErr;
  } cases[] = {
      {{}, "使い方: tavlo-notes <コマンド>"},
      {{"bogus"}, "知らないコマンドです: bogus"},
      {{"list"}, "引数の数が違います"},
      {{"list", dir, dir}, "引数の数が違います"},
      {{"show", dir}, "引数の数が違います"},
      {{"list", missing}, std::string("フォルダがありません: ") + missing},
      {{"check", dir + "tavlo.xxx"}, "フォルダがありません"},
      {{"stream", missing}, std::string("ファイルがありません: ") + missing},
      {{"stream", dir}, "ファイルがありません"},
      {{"list", dir, "--verbose"}, "知らないオプションです: --verbose"},
      {{"list", dir, "--format", "json"}, "知らないオプションです: --format"},
      {{"export", dir, "--format", "html"}, "知らない形式です: html"},
      {{"export", dir, "--format"}, "--format の後に形式がありません"},
  };
  // Makes the path of the check case above name a real file, so that the case tests "not a folder"
  // and not "nothing there". It has to be written before the loop runs the commands.
  folder.Write("tavlo.xxx", "130\r\n");
  for (const Case& c : cases) {
    CommandResult r = Tool(c.args);
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    EXPECT_EQ(r.exitCode, kExitError) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_NE(r.err.find(c.inErr), std::string::npos) << shown << "\n" << r.err;
  }
}

TEST(Commands, EveryCommandHasItsHelp) {
  for (const char* command : {"list", "show", "export", "stream", "check"}) {
    const std::string usage = std::string("使い方: tavlo-notes ") + command;
    // The last form gives a folder that does not exist: help has to be recognised before the path
    // is looked at, or the exit code would be an error.
    for (const std::vector<std::string>& args : {std::vector<std::string>{command, "--help"},
                                                 {command, "-h"},
                                                 {"help", command},
                                                 {command, "/no/such/folder", "--help"}}) {
      CommandResult r = Tool(args);
      EXPECT_EQ(r.exitCode, kExitOk) << command;
      EXPECT_EQ(r.out.rfind(usage, 0), 0u) << command << "\n" << r.out;
    }
  }
  CommandResult overview = Tool({"--help"});
  EXPECT_EQ(overview.exitCode, kExitOk);
  for (const char* command : {"list DIR", "show DIR N", "export DIR", "stream FILE", "check DIR"})
    EXPECT_NE(overview.out.find(command), std::string::npos) << command;
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> Snapshot(const ProgramFolder& folder) {
  // Reads the disk directly and not through the tool's file system, so comparing two snapshots
  // also shows a change that went around ReadOnlyFiles, be it a new, missing or altered file.
  std::map<std::string, std::string> files;
  for (const std::string& name : folder.Names()) files[name] = folder.Read(name);
  return files;
}

TEST(Commands, NoCommandChangesTheFolder) {
  ProgramFolder folder;
  folder.CopyFixture("damaged");
  WriteTwoNotes(folder);
  // Taken after both set-up steps, since they write to the folder themselves.
  const auto before = Snapshot(folder);
  const std::string dir = Path(folder);
  // ReadOnlyFiles fails the test at any write, rename or delete.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"list", dir},
                                               {"show", dir, "5"},
                                               {"show", dir, "3"},
                                               {"export", dir, "--format", "json"},
                                               {"export", dir, "--format", "markdown"},
                                               {"check", dir},
                                               {"stream", dir + "Label3.dat"},
                                               {"stream", dir + "font.dat"}})
    Tool(args);
  EXPECT_EQ(Snapshot(folder), before);
}

TEST(Commands, NoBrokenNoteOrStreamMakesItThrow) {
  // A label with a little of everything, cut at every length and with every
  // byte in turn made an end tag, an unknown tag or a huge length.
  format::NoteLabelData label = Label("壊れても読む");
  // The bold style gives the style set an element and the menu adds a property, so cuts and
  // changed bytes fall inside those values as well.
  label.font.style = fsBold;
  label.popupMenu = "frmMain.PopupMenu1";
  const std::string whole = format::WriteNoteLabel(label);
  std::vector<std::string> broken;
  // From the empty file up to one byte short of the whole. A stream of 100 bytes gives 100 cuts
  // here and 3 * 96 = 288 changed copies below.
  for (size_t n = 0; n < whole.size(); ++n) broken.push_back(whole.substr(0, n));
  // Starts behind the four bytes of the signature: with those damaged, the reader could refuse the
  // file before it reached the parts under test.
  for (size_t i = 4; i < whole.size(); ++i)
    for (char b : {'\x00', '\x2A', '\xFF'}) {
      // A fresh copy each time, so at most one byte differs. Where the byte already had the new
      // value the stream is intact, which is one reason why kExitOk is accepted below.
      std::string s = whole;
      s[i] = b;
      broken.push_back(s);
    }
  ProgramFolder folder;
  // The record is damaged too: a second line that is no number, a third with half a Shift-JIS
  // character, and then nothing more. So list meets both files of the note in a bad state.
  folder.Write("Label1.da2", "1\r\nx\r\n\x82\r\n");
  const std::string dir = Path(folder);
  for (const std::string& bytes : broken) {
    // The same name each time, so the folder holds one note and a failure belongs to the bytes
    // printed with it.
    folder.Write("Label1.dat", bytes);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list", dir}, {"stream", dir + "Label1.dat"}}) {
      CommandResult r;
      ASSERT_NO_THROW(r = Tool(args)) << HexBytes(bytes);
      // kExitError stands for wrong usage or a missing path, and neither can be the case here.
      EXPECT_TRUE(r.exitCode == kExitOk || r.exitCode == kExitProblems) << HexBytes(bytes);
    }
  }
}

// The built program, through its real main, console and exit code.
struct Process {
  // -1 when the program could not be started or did not end by an exit of its own, such as on a
  // signal; no exit status has that value.
  int exitCode;
  std::string out;
};

Process RunProgram(const std::string& arguments) {
  // The shell reads this line, so callers put quotes around their paths. stderr is joined to
  // stdout because popen hands back one stream, so out holds both.
  std::string command = std::string(TAVLO_NOTES_EXE) + " " + arguments + " 2>&1";
  Process p{-1, ""};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return p;
  char buffer[4096];
  // Reads to the end of the stream before pclose, so that the program can write all its output.
  // append takes the count, since the buffer has no terminating zero.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) p.out.append(buffer, n);
  int status = ::pclose(pipe);
  p.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return p;
}

TEST(Commands, TheProgramItselfPrintsAndExitsAsTheCommandSays) {
  ProgramFolder folder;
  WriteTwoNotes(folder);
  Process list = RunProgram("list '" + Path(folder) + "'");
  EXPECT_EQ(list.exitCode, kExitOk);
  // The in-process result serves as the expected text, its exact form being checked by the list
  // test. As out also holds stderr, this shows that the program printed nothing there.
  EXPECT_EQ(list.out, Tool({"list", Path(folder)}).out);

  Process missing = RunProgram("check '" + Path(folder) + "nowhere'");
  EXPECT_EQ(missing.exitCode, kExitError);
  EXPECT_NE(missing.out.find("フォルダがありません"), std::string::npos);

  // A signature with nothing after it, added to two good notes: one bad file has to be enough to
  // change the exit code of the whole check.
  folder.Write("Label7.dat", "TPF0");
  EXPECT_EQ(RunProgram("check '" + Path(folder) + "'").exitCode, kExitProblems);
}

}  // namespace
}  // namespace tavlo::notes::testing
