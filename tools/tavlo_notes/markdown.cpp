#include "markdown.h"

#include <algorithm>

#include "base/convert.h"
#include "encoding.h"

namespace tavlo::notes {

namespace {

// Inline text with the characters that Markdown would take as markup escaped.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string_view("\\`*_[]<>|~#").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

size_t LongestRun(const std::string& text, char c) {
  size_t longest = 0, run = 0;
  for (char x : text) {
    run = x == c ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// A code span that no backtick inside the text can close early.
std::string CodeSpan(const std::string& text) {
  std::string fence(LongestRun(text, '`') + 1, '`');
  bool pad = !text.empty() && (text.front() == '`' || text.back() == '`');
  return fence + (pad ? " " : "") + text + (pad ? " " : "") + fence;
}

// The text exactly as written, in a fenced block longer than any run of
// backticks inside it; line ends made plain.
std::string TextBlock(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      plain += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      plain += text[i];
    }
  }
  std::string fence(std::max<size_t>(3, LongestRun(plain, '`') + 1), '`');
  if (!plain.empty() && plain.back() != '\n') plain += '\n';
  return fence + "text\n" + plain + fence + "\n";
}

// The words below are the ones the properties dialog and the menus show, so
// that a reader finds the same ones in the program.
std::string RepeatText(const format::NoteFlags& flags) {
  static const char* const kWeekdays[] = {"月曜日", "火曜日", "水曜日", "木曜日",
                                          "金曜日", "土曜日", "日曜日"};
  switch (flags.RepeatKind()) {
    case 0:
      return "一回だけ";
    case 1:
      return "毎月";
    case 2:
      return "毎日";
    case 3: {
      unsigned day = flags.RepeatWeekday();
      return day >= 1 && day <= 7 ? std::string("毎週 ") + kWeekdays[day - 1] : "毎週";
    }
    case 4:
      return "毎時";
    default:
      // Another program may have stored a kind the dialog does not offer.
      return "不明な繰り返し " + IntToStr(flags.RepeatKind());
  }
}

std::string ActionText(const format::NoteFlags& flags) {
  switch (flags.TimerAction()) {
    case 1:
      return "前面に出す";
    case 2:
      return "起動する";
    case 3:
      return "ビープ音を鳴らす";
    default:
      return "不明な動作 " + IntToStr(flags.TimerAction());
  }
}

// A layer by the name its menu item shows: the name given on the layer tab,
// or, without a settings file that names them, the program's own captions.
std::string LayerText(unsigned layer, const NoteFolder& folder) {
  static const char* const kDefaultNames[] = {"階層１", "階層２", "階層３", "階層４",
                                              "階層５", "階層６", "階層７"};
  if (layer == 0) return "全層";
  const std::optional<std::string>& name = folder.layerNames[layer - 1];
  if (!name) return kDefaultNames[layer - 1];
  // An empty name leaves the menu item blank; its place still tells it apart.
  if (name->empty()) return "階層 " + IntToStr(layer) + " (名前なし)";
  return Escaped(*name);
}

void AddNote(std::string& out, const Note& note, const NoteFolder& folder) {
  out += "## " + (note.number ? "No." + IntToStr(*note.number) : Escaped(note.datName)) + "\n\n";
  if (!note.text)
    out += "(本文は読めませんでした)\n";
  else if (note.text->empty())
    out += "(本文なし)\n";
  else
    out += TextBlock(*note.text);
  out += "\n";

  std::string details;
  auto line = [&](std::string_view label, const std::string& value) {
    details += "- " + std::string(label) + ": " + value + "\n";
  };
  if (note.flags) {
    const format::NoteFlags& f = *note.flags;
    line("階層", LayerText(f.Layer(), folder));
    if (f.Hidden()) line("表示", "隠しています");
    if (f.HasTimer()) {
      std::optional<std::string> when = note.timerAt ? DateTimeText(*note.timerAt) : std::nullopt;
      line("タイマー", (when ? Escaped(*when) : std::string("日時不明")) + " (" + RepeatText(f) +
                           "、" + ActionText(f) + ")");
    }
  }
  if (note.file) {
    std::string link = CodeSpan(*note.file);
    if (note.flags && note.flags->AutoLaunch()) link += " (起動時に開きます)";
    line("リンク", link);
  }
  if (note.key) line("付箋キー", CodeSpan(*note.key));
  for (const Problem& p : note.problems)
    line("読めなかったもの",
         Escaped(p.file) + (p.line > 0 ? ":" + IntToStr(p.line) : "") + " " + Escaped(p.message));
  if (!details.empty()) out += details + "\n";
}

}  // namespace

std::string FolderToMarkdown(const NoteFolder& folder, const std::string& title) {
  std::string out = "# Tavlo の付箋: " + Escaped(title) + "\n\n";
  if (folder.notes.empty()) out += "付箋はありません。\n";
  for (const Note& note : folder.notes) AddNote(out, note, folder);
  return out;
}

}  // namespace tavlo::notes
