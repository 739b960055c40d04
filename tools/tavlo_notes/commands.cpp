#include "commands.h"

#include <optional>
#include <string_view>

#include "base/convert.h"
#include "base/errors.h"
#include "encoding.h"
#include "host.h"
#include "markdown.h"
#include "note_folder.h"
#include "note_json.h"
#include "store/component_stream.h"

namespace tavlo::notes {

namespace {

constexpr std::u8string_view kOverview =
    u8"使い方: tavlo-notes <コマンド> [引数]\n"
    u8"\n"
    u8"Tavlo のプログラムフォルダ (tavlo.exe と付箋のファイル Label*.dat / Label*.da2 が\n"
    u8"あるフォルダ) の付箋を読んで見せます。フォルダには何も書きません。\n"
    u8"\n"
    u8"コマンド:\n"
    u8"  list DIR                           付箋ごとに 1 行の JSON (読み込み順)\n"
    u8"  show DIR N                         番号 N の付箋を読みやすい JSON で\n"
    u8"  export DIR [--format json|markdown] すべての付箋を 1 つの JSON か Markdown で\n"
    u8"  stream FILE                        コンポーネントストリーム (.dat) の中身を JSON で\n"
    u8"  check DIR                          読めない付箋がないかを調べます\n"
    u8"\n"
    u8"コマンドごとの説明: tavlo-notes <コマンド> --help\n"
    u8"終了コード: 0 成功、1 読めないものがあった、2 使い方の誤り・フォルダやファイルがない\n";

struct CommandHelp {
  std::string_view name;
  std::u8string_view text;
};

constexpr CommandHelp kHelp[] = {
    {"list",
     u8"使い方: tavlo-notes list DIR\n"
     u8"\n"
     u8"フォルダ DIR の付箋を、プログラムが読み込む順 (ファイル名を大文字にしてバイト順) に、\n"
     u8"1 行に 1 つの JSON オブジェクトで書き出します。項目:\n"
     u8"  number            ファイル名の番号 (Label7.dat なら 7)\n"
     u8"  left top width height  位置と大きさ\n"
     u8"  flags             フラグ (符号付き 32 ビット) と、その中身の layer hidden autoLaunch\n"
     u8"                    argumentMode buttonMode timerAction repeatKind repeatWeekday\n"
     u8"  timerAt           タイマーの日時 (保存されている数値) と timerAtText (ISO 8601、\n"
     u8"                    0 のときは null)\n"
     u8"  color             付箋の色\n"
     u8"  file key          リンク先と付箋キー (ないときは null)\n"
     u8"  iconWidth iconHeight  アイコンの大きさ\n"
     u8"  text              本文 (UTF-8)\n"
     u8"  font              name height charset color style\n"
     u8"  problems          読めなかったもの (kind file line message)\n"
     u8"読めなかった項目は null になります。\n"},
    {"show",
     u8"使い方: tavlo-notes show DIR N\n"
     u8"\n"
     u8"フォルダ DIR の番号 N の付箋 (LabelN.dat) を、list と同じ項目の読みやすい JSON で\n"
     u8"書き出します。その番号の付箋がなければ終了コード 2 です。\n"},
    {"export",
     u8"使い方: tavlo-notes export DIR [--format json|markdown]\n"
     u8"\n"
     u8"フォルダ DIR のすべての付箋を書き出します。\n"
     u8"  --format json      1 つの JSON 文書: layers (階層 1-7 の名前) と notes (list の項目)。\n"
     u8"                     省略したときはこれです\n"
     u8"  --format markdown  人が読む Markdown: 付箋ごとに本文、階層の名前、タイマー、リンク\n"},
    {"stream",
     u8"使い方: tavlo-notes stream FILE\n"
     u8"\n"
     u8"コンポーネントストリーム (LabelN.dat、font.dat、color.dat) の中身を JSON で書き出します:\n"
     u8"class、name、properties (保存順に name type value)、children。type は int int64\n"
     u8"extended single currency date string widestring utf8string ident bool binary set\n"
     u8"list nil collection のどれかです。文字列は UTF-8 に直した value の横に、保存されている\n"
     u8"バイトを hex で付けます。読めないストリームは理由を示して終了コード 1 です。\n"},
    {"check",
     u8"使い方: tavlo-notes check DIR\n"
     u8"\n"
     u8"フォルダ DIR のすべての付箋が問題なく読めるかを調べます。読めれば終了コード 0、\n"
     u8"読めないものがあれば 1 件 1 行 (ファイル:行: 種類: 説明) で示して終了コード 1 です。\n"},
};

std::optional<std::u8string_view> HelpOf(std::string_view command) {
  for (const CommandHelp& help : kHelp)
    if (help.name == command) return help.text;
  return std::nullopt;
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

CommandResult Fail(int code, const std::string& message) {
  return {code, "", "tavlo-notes: " + message + "\n"};
}

CommandResult UsageError(std::string_view command, const std::string& message) {
  return Fail(kExitError, message + U8(u8" (tavlo-notes ") + std::string(command) +
                              U8(u8" --help で使い方を見られます)"));
}

// The folder as os::FileSystem::List takes it, or an error result.
std::optional<std::string> FolderOrNone(const std::string& dir) {
  if (!IsFolder(dir)) return std::nullopt;
  return AsFolderPath(dir);
}

CommandResult NoFolder(const std::string& dir) {
  return Fail(kExitError, U8(u8"フォルダがありません: ") + PathForPeople(dir));
}

CommandResult List(const std::string& folder, os::FileSystem& files) {
  CommandResult result;
  for (const Note& note : ReadNoteFolder(files, folder).notes)
    result.out += NoteToJson(note).Compact() + "\n";
  return result;
}

CommandResult Show(const std::string& folder, const std::string& numberText,
                   os::FileSystem& files) {
  int number = 0;
  bool digits = !numberText.empty() && numberText.size() <= 9 &&
                numberText.find_first_not_of("0123456789") == std::string::npos;
  if (digits) number = StrToInt(numberText);
  if (number <= 0)
    return UsageError("show", U8(u8"付箋の番号ではありません: ") + PathForPeople(numberText));
  for (const Note& note : ReadNoteFolder(files, folder).notes)
    if (note.number == number) return {kExitOk, NoteToJson(note).Pretty() + "\n", ""};
  return Fail(kExitError, U8(u8"番号 ") + numberText + U8(u8" の付箋はありません"));
}

CommandResult Export(const std::string& dir, const std::string& folder, const std::string& format,
                     os::FileSystem& files) {
  NoteFolder notes = ReadNoteFolder(files, folder);
  if (format == "markdown") return {kExitOk, FolderToMarkdown(notes, PathForPeople(dir)), ""};
  return {kExitOk, FolderToJson(notes).Pretty() + "\n", ""};
}

CommandResult Stream(const std::string& path, os::FileSystem& files) {
  std::string bytes;
  try {
    if (!files.Exists(path))
      return Fail(kExitError, U8(u8"ファイルがありません: ") + PathForPeople(path));
    bytes = files.ReadAll(path);
  } catch (const TavloError& e) {
    return Fail(kExitError, Cp932ToUtf8(e.what()).text);
  }
  try {
    return {kExitOk, ComponentToJson(store::ReadComponentStream(bytes)).Pretty() + "\n", ""};
  } catch (const TavloError& e) {
    return Fail(kExitProblems, PathForPeople(path) + ": " + Cp932ToUtf8(e.what()).text);
  }
}

// One problem per line, whatever bytes a broken file put into its message.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

CommandResult Check(const std::string& folder, os::FileSystem& files) {
  CommandResult result;
  NoteFolder notes = ReadNoteFolder(files, folder);
  for (const Note& note : notes.notes)
    for (const Problem& p : note.problems)
      result.out += OneLine(p.file + (p.line > 0 ? ":" + IntToStr(p.line) : "") + ": " +
                            ProblemKindName(p.kind) + ": " + p.message) +
                    "\n";
  if (!result.out.empty()) {
    result.exitCode = kExitProblems;
  } else {
    result.out = IntToStr(static_cast<std::int64_t>(notes.notes.size())) +
                 U8(u8" 件の付箋はすべて読めます\n");
  }
  return result;
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& args, os::FileSystem& files) {
  if (args.empty()) return {kExitError, "", U8(kOverview)};
  const std::string& command = args[0];
  if (IsHelp(command) || command == "help") {
    if (args.size() > 1 && HelpOf(args[1])) return {kExitOk, U8(*HelpOf(args[1])), ""};
    return {kExitOk, U8(kOverview), ""};
  }
  std::optional<std::u8string_view> help = HelpOf(command);
  if (!help)
    return Fail(kExitError, U8(u8"知らないコマンドです: ") + PathForPeople(command) +
                                U8(u8" (tavlo-notes --help でコマンドの一覧を見られます)"));

  // Positionals and options in any order; "--" ends the options.
  std::vector<std::string> positional;
  std::string format = "json";
  bool optionsEnded = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      positional.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (IsHelp(arg)) {
      return {kExitOk, U8(*help), ""};
    } else if (command == "export" && (arg == "--format" || arg.rfind("--format=", 0) == 0)) {
      if (arg == "--format") {
        if (i + 1 >= args.size())
          return UsageError(command, U8(u8"--format の後に形式がありません"));
        format = args[++i];
      } else {
        format = arg.substr(9);
      }
      if (format != "json" && format != "markdown")
        return UsageError(command, U8(u8"知らない形式です: ") + PathForPeople(format) +
                                       U8(u8" (json か markdown)"));
    } else {
      return UsageError(command, U8(u8"知らないオプションです: ") + PathForPeople(arg));
    }
  }

  const size_t wanted = command == "show" ? 2 : 1;
  if (positional.size() != wanted) return UsageError(command, U8(u8"引数の数が違います"));

  if (command == "stream") return Stream(positional[0], files);
  std::optional<std::string> folder = FolderOrNone(positional[0]);
  if (!folder) return NoFolder(positional[0]);
  if (command == "list") return List(*folder, files);
  if (command == "show") return Show(*folder, positional[1], files);
  if (command == "export") return Export(positional[0], *folder, format, files);
  return Check(*folder, files);
}

}  // namespace tavlo::notes
