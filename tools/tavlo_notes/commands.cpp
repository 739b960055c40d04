/*
 * Turns an argument list into one CommandResult: it finds the command, sorts options from
 * positionals, checks the folder and hands over to the function for that command. The folder
 * commands each read the notes afresh through ReadNoteFolder and differ in how they render them,
 * while stream reads a single file and skips the folder check. Nothing is printed here; text and
 * exit code go back to the caller. Expected failures become results built by Fail, and only Stream
 * catches exceptions, so others pass through RunCommand.
 */
#include "commands.h"

#include <optional>
#include <string_view>

#include "base/convert.h"
#include "base/errors.h"
#include "encoding.h"
#include "format/component_stream.h"
#include "host.h"
#include "markdown.h"
#include "note_folder.h"
#include "note_json.h"

namespace tavlo::notes {

namespace {

constexpr std::string_view kOverview =
    "使い方: tavlo-notes <コマンド> [引数]\n"
    "\n"
    "Tavlo のプログラムフォルダ (tavlo.exe と付箋のファイル Label*.dat / Label*.da2 が\n"
    "あるフォルダ) の付箋を読んで見せます。フォルダには何も書きません。\n"
    "\n"
    "コマンド:\n"
    "  list DIR                           付箋ごとに 1 行の JSON (読み込み順)\n"
    "  show DIR N                         番号 N の付箋を読みやすい JSON で\n"
    "  export DIR [--format json|markdown] すべての付箋を 1 つの JSON か Markdown で\n"
    "  stream FILE                        コンポーネントストリーム (.dat) の中身を JSON で\n"
    "  check DIR                          読めない付箋がないかを調べます\n"
    "\n"
    "コマンドごとの説明: tavlo-notes <コマンド> --help\n"
    "終了コード: 0 成功、1 読めないものがあった、2 使い方の誤り・フォルダやファイルがない\n";

struct CommandHelp {
  std::string_view name;
  std::string_view text;
};

// HelpOf searches this table, and RunCommand rejects a name that is not in it. A new command
// therefore needs an entry here and its own branch at the end of RunCommand; with the entry alone
// it would run Check.
constexpr CommandHelp kHelp[] = {
    {"list",
     "使い方: tavlo-notes list DIR\n"
     "\n"
     "フォルダ DIR の付箋を、プログラムが読み込む順 (ファイル名を大文字にしてバイト順) に、\n"
     "1 行に 1 つの JSON オブジェクトで書き出します。項目:\n"
     "  number            ファイル名の番号 (Label7.dat なら 7)\n"
     "  left top width height  位置と大きさ\n"
     "  flags             フラグ (符号付き 32 ビット) と、その中身の layer hidden autoLaunch\n"
     "                    argumentMode buttonMode timerAction repeatKind repeatWeekday\n"
     "  timerAt           タイマーの日時 (保存されている数値) と timerAtText (ISO 8601、\n"
     "                    0 のときは null)\n"
     "  color             付箋の色\n"
     "  file key          リンク先と付箋キー (ないときは null)\n"
     "  iconWidth iconHeight  アイコンの大きさ\n"
     "  text              本文 (UTF-8)\n"
     "  font              name height charset color style\n"
     "  problems          読めなかったもの (kind file line message)\n"
     "読めなかった項目は null になります。\n"},
    {"show",
     "使い方: tavlo-notes show DIR N\n"
     "\n"
     "フォルダ DIR の番号 N の付箋 (LabelN.dat) を、list と同じ項目の読みやすい JSON で\n"
     "書き出します。その番号の付箋がなければ終了コード 2 です。\n"},
    {"export",
     "使い方: tavlo-notes export DIR [--format json|markdown]\n"
     "\n"
     "フォルダ DIR のすべての付箋を書き出します。\n"
     "  --format json      1 つの JSON 文書: layers (階層 1-7 の名前) と notes (list の項目)。\n"
     "                     省略したときはこれです\n"
     "  --format markdown  人が読む Markdown: 付箋ごとに本文、階層の名前、タイマー、リンク\n"},
    {"stream",
     "使い方: tavlo-notes stream FILE\n"
     "\n"
     "コンポーネントストリーム (LabelN.dat、font.dat、color.dat) の中身を JSON で書き出します:\n"
     "class、name、properties (保存順に name type value)、children。type は int int64\n"
     "extended single currency date string widestring utf8string ident bool binary set\n"
     "list nil collection のどれかです。文字列は UTF-8 に直した value の横に、保存されている\n"
     "バイトを hex で付けます。読めないストリームは理由を示して終了コード 1 です。\n"},
    {"check",
     "使い方: tavlo-notes check DIR\n"
     "\n"
     "フォルダ DIR のすべての付箋が問題なく読めるかを調べます。読めれば終了コード 0、\n"
     "読めないものがあれば 1 件 1 行 (ファイル:行: 種類: 説明) で示して終了コード 1 です。\n"},
};

// Doubles as the test of whether a command exists. The view points into string literals, so it
// stays valid after the call.
std::optional<std::string_view> HelpOf(std::string_view command) {
  for (const CommandHelp& help : kHelp)
    if (help.name == command) return help.text;
  return std::nullopt;
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

// Adds the program prefix and the final newline, so callers pass the bare message. Standard output
// stays empty.
CommandResult Fail(int code, const std::string& message) {
  return {code, "", "tavlo-notes: " + message + "\n"};
}

CommandResult UsageError(std::string_view command, const std::string& message) {
  return Fail(kExitError,
              message + " (tavlo-notes " + std::string(command) + " --help で使い方を見られます)");
}

// The folder as os::FileSystem::List takes it, or an error result.
std::optional<std::string> FolderOrNone(const std::string& dir) {
  if (!IsFolder(dir)) return std::nullopt;
  return AsFolderPath(dir);
}

CommandResult NoFolder(const std::string& dir) {
  return Fail(kExitError, "フォルダがありません: " + PathForPeople(dir));
}

// A folder without a single note is seldom a program folder at all: the user
// most likely named the wrong one, and a count of 0 would not tell them.
std::string NoNotesAt(const std::string& dir) {
  // Carries its own newline and no program prefix, because callers put it into a result directly
  // and not through Fail.
  return "付箋が 1 件もありません: " + PathForPeople(dir) +
         " (Tavlo のプログラムフォルダ、tavlo.exe と Label*.dat "
         "のあるフォルダを指定してください)\n";
}

// An empty folder still exits with 0, and the hint goes to err so that a reader of the JSON lines
// meets no stray text. Notes with problems do not change the exit code either; that is left to
// Check.
CommandResult List(const std::string& dir, const std::string& folder, os::FileSystem& files) {
  CommandResult result;
  NoteFolder notes = ReadNoteFolder(files, folder);
  for (const Note& note : notes.notes) result.out += NoteToJson(note).Compact() + "\n";
  if (notes.notes.empty()) result.err = NoNotesAt(dir);
  return result;
}

CommandResult Show(const std::string& folder, const std::string& numberText,
                   os::FileSystem& files) {
  int number = 0;
  // Nine digits at most keep the value at 999999999 or below, which fits a 32-bit int. Signs and
  // spaces fail the digit test.
  bool digits = !numberText.empty() && numberText.size() <= 9 &&
                numberText.find_first_not_of("0123456789") == std::string::npos;
  if (digits) number = StrToInt(numberText);
  // Rejected text has left number at 0, so this one test covers it together with a typed "0".
  if (number <= 0)
    return UsageError("show", "付箋の番号ではありません: " + PathForPeople(numberText));
  // The loop binds to a member of the returned object, which keeps a temporary alive until the
  // loop ends. A note without a number equals no int and is passed over.
  for (const Note& note : ReadNoteFolder(files, folder).notes)
    if (note.number == number) return {kExitOk, NoteToJson(note).Pretty() + "\n", ""};
  return Fail(kExitError, "番号 " + numberText + " の付箋はありません");
}

// Expects a format that RunCommand has already checked: whatever is not "markdown" comes out as
// JSON here. An empty folder still gives a complete document, with the hint in err.
CommandResult Export(const std::string& dir, const std::string& folder, const std::string& format,
                     os::FileSystem& files) {
  NoteFolder notes = ReadNoteFolder(files, folder);
  std::string warning = notes.notes.empty() ? NoNotesAt(dir) : "";
  if (format == "markdown")
    return {kExitOk, FolderToMarkdown(notes, PathForPeople(FolderName(dir))), warning};
  return {kExitOk, FolderToJson(notes).Pretty() + "\n", warning};
}

// Two try blocks keep the exit codes apart: a file that is missing or cannot be read gives
// kExitError, while bytes that do not parse give kExitProblems.
CommandResult Stream(const std::string& path, os::FileSystem& files) {
  std::string bytes;
  try {
    if (!files.Exists(path))
      return Fail(kExitError, "ファイルがありません: " + PathForPeople(path));
    bytes = files.ReadAll(path);
  } catch (const TavloError& e) {
    // The exception text may hold bytes that are not UTF-8, which CommandResult requires, hence
    // Printable.
    return Fail(kExitError, Printable(e.what()).text);
  }
  try {
    return {kExitOk, ComponentToJson(format::ReadComponentStream(bytes)).Pretty() + "\n", ""};
  } catch (const TavloError& e) {
    return Fail(kExitProblems, PathForPeople(path) + ": " + Printable(e.what()).text);
  }
}

// One problem per line, whatever bytes a broken file put into its message.
std::string OneLine(std::string text) {
  // Replacing byte for byte cannot damage UTF-8, since CR and LF never occur inside a multibyte
  // sequence. A CR LF pair becomes two spaces.
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

CommandResult Check(const std::string& dir, const std::string& folder, os::FileSystem& files) {
  CommandResult result;
  NoteFolder notes = ReadNoteFolder(files, folder);
  for (const Note& note : notes.notes)
    for (const Problem& p : note.problems)
      result.out += OneLine(p.file + (p.line > 0 ? ":" + IntToStr(p.line) : "") + ": " +
                            ProblemKindName(p.kind) + ": " + p.message) +
                    "\n";
  // Each problem adds at least a newline, so an empty out means that none was found.
  if (!result.out.empty()) {
    result.exitCode = kExitProblems;
  } else if (notes.notes.empty()) {
    result.out = NoNotesAt(dir);
  } else {
    result.out =
        IntToStr(static_cast<std::int64_t>(notes.notes.size())) + " 件の付箋はすべて読めます\n";
  }
  return result;
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& args, os::FileSystem& files) {
  if (args.empty()) return {kExitError, "", std::string(kOverview)};
  const std::string& command = args[0];
  if (IsHelp(command) || command == "help") {
    // "help list" shows the text for list; an unknown name after help falls back to the overview,
    // still with exit code 0.
    if (args.size() > 1 && HelpOf(args[1])) return {kExitOk, std::string(*HelpOf(args[1])), ""};
    return {kExitOk, std::string(kOverview), ""};
  }
  std::optional<std::string_view> help = HelpOf(command);
  if (!help)
    return Fail(kExitError, "知らないコマンドです: " + PathForPeople(command) +
                                " (tavlo-notes --help でコマンドの一覧を見られます)");

  // Positionals and options in any order; "--" ends the options.
  std::vector<std::string> positional;
  std::string format = "json";
  bool optionsEnded = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument and a lone "-" count as positionals. After "--" so does anything else:
    // "list -- -notes" names the folder "-notes".
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      positional.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (IsHelp(arg)) {
      // Returns before the positionals are counted, so "show --help" works without a folder. A bad
      // option further left is reported first.
      return {kExitOk, std::string(*help), ""};
    } else if (command == "export" && (arg == "--format" || arg.rfind("--format=", 0) == 0)) {
      if (arg == "--format") {
        if (i + 1 >= args.size()) return UsageError(command, "--format の後に形式がありません");
        // Takes the next argument whatever it looks like, so "--format --help" fails as an unknown
        // format. When the option is repeated, the last one counts.
        format = args[++i];
      } else {
        // "--format=" is 9 characters long, so "--format=json" leaves "json". Nothing after the
        // sign leaves an empty format, which the next test rejects.
        format = arg.substr(9);
      }
      if (format != "json" && format != "markdown")
        return UsageError(command,
                          "知らない形式です: " + PathForPeople(format) + " (json か markdown)");
    } else {
      return UsageError(command, "知らないオプションです: " + PathForPeople(arg));
    }
  }

  const size_t wanted = command == "show" ? 2 : 1;
  if (positional.size() != wanted) return UsageError(command, "引数の数が違います");

  // Must come before the folder check, because the argument of stream is a file.
  if (command == "stream") return Stream(positional[0], files);
  std::optional<std::string> folder = FolderOrNone(positional[0]);
  if (!folder) return NoFolder(positional[0]);
  if (command == "list") return List(positional[0], *folder, files);
  if (command == "show") return Show(*folder, positional[1], files);
  if (command == "export") return Export(positional[0], *folder, format, files);
  return Check(positional[0], *folder, files);
}

}  // namespace tavlo::notes
