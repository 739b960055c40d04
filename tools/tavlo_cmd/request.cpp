/*
 * Turns the words of a command line into a Request, so that mistakes in the words are found before
 * a block goes to Tavlo. ParseRequest picks the branch for the first word, reads each argument
 * with its parser and appends zeroed blocks as steps in the order they must be sent. Long texts
 * and file names become several steps, which either name their note or take it from the step
 * before. The list and timer commands yield no steps, only an output kind and, for the timer, its
 * values. TextReader works later, during the exchange, joining the pieces of a note's text. A bad
 * command line ends in UsageError, a bad answer in ReadError.
 */
#include "request.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

#include "base/convert.h"
#include "base/date_time.h"
#include "base/errors.h"
#include "base/shift_jis.h"
#include "base/utf.h"
#include "format/note_text.h"

namespace tavlo::cmd {

namespace {

// One byte less than the area, because PutText refuses a text that leaves no room for a closing
// zero byte.
constexpr std::size_t kMaxText = TAVLO_TEXT_SIZE - 1;

// Being noreturn, it lets a function with a result end in Fail without a return after it, as
// ParseRepeat and ToShiftJis do.
[[noreturn]] void Fail(const std::string& message) { throw UsageError(message); }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A decimal or 0x hexadecimal number within [low, high], whole word only;
// full-width digits typed with the IME on count as digits.
std::int64_t ParseNumber(std::string_view text, std::int64_t low, std::int64_t high,
                         const char* what) {
  // The views below point into this string, so it has to live until the end of the function.
  // Messages quote the text as it was typed, not the folded form.
  const std::string folded = FoldTypedDigits(text);
  std::string_view digits = folded;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  int base = 10;
  // More than two characters are needed, so a bare "0x" stays decimal, stops at the x and is
  // refused below as no number.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  // Parsing into an unsigned type makes from_chars refuse a second sign, so "--5" fails. The sign
  // taken off above is put back after the magnitude is checked.
  std::uint64_t magnitude = 0;
  auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  // The end must be reached, or "12abc" would pass as 12. The cap of 2^33 lies above the largest
  // limit a caller here passes (0xFFFFFFFF) and keeps the cast and the negation below from
  // overflowing; larger magnitudes are reported as no number rather than as out of range.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
      magnitude > (1ull << 33))
    Fail(std::string(what) + "は数ではありません: " + Quoted(text));
  auto value = static_cast<std::int64_t>(magnitude);
  if (negative) value = -value;
  if (value < low || value > high) Fail(std::string(what) + "が範囲の外です: " + Quoted(text));
  return value;
}

// Hexadecimal is held to the signed range too: 0x7FFFFFFF passes and 0xFFFFFFFF is out of range,
// unlike in ParseColor and the flags command.
std::int32_t ParseInt(std::string_view text, const char* what) {
  return static_cast<std::int32_t>(ParseNumber(text, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max(), what));
}

// Fields that a command does not fill go out as zero instead of leftover memory. Handle is zero as
// well until NoteStep sets it or, with handleFromPrevious, the step before supplies it.
TavloCommandBlock EmptyBlock(std::int32_t code) {
  TavloCommandBlock block;
  std::memset(&block, 0, sizeof block);
  block.Code = code;
  return block;
}

// A piece of a text, already cut to fit.
void PutText(char* area, std::size_t areaSize, const std::string& text, const char* what) {
  // Equal sizes are refused too, so at least one zero byte always follows the text in its area.
  if (text.size() >= areaSize)
    Fail(std::string(what) + "が " + std::to_string(areaSize - 1) + " バイトを超えています");
  std::memset(area, 0, areaSize);
  std::memcpy(area, text.data(), text.size());
}

// For commands whose note is named on the command line; the step therefore does not depend on an
// earlier one.
Step NoteStep(std::int32_t code, std::uint32_t reference) {
  Step step{EmptyBlock(code), false};
  step.block.Handle = reference;
  return step;
}

// A text of any length in UTF-8, so that every character arrives: the first
// piece with the first command, the rest appended to the same note. A text
// that replaces the note's own must fit in a note as a whole, or its first
// pieces would change the note before Tavlo refused the rest.
void AddText(Request& request, Step first, const std::string& text) {
  // Only a replacing text can be measured here. For an append the result depends on what the note
  // already holds, so ParseRequest leaves an AppendCheck to be made against the note before
  // sending.
  if (first.block.Code == TAVLO_CMD_SET_TEXT_UTF8 && !format::FitsInNote(text))
    Fail(std::string(kTextTooLong) + ": 本文は " + std::to_string(format::CommittedSize(text)) +
         " バイトです");
  // SplitText returns at least one piece even for an empty text, so pieces[0] exists and an empty
  // replacement still sends one step.
  std::vector<std::string> pieces = SplitText(text, kMaxText);
  PutText(first.block.Text2.Text, sizeof first.block.Text2.Text, pieces[0], "本文");
  request.steps.push_back(first);
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    // Later pieces append even when the first one replaced the text; a second replacing command
    // would wipe out the piece before it. The steps are marked to take their note from the step
    // before, which ParseRequest undoes when the note is already known.
    Step more{EmptyBlock(TAVLO_CMD_APPEND_TEXT_UTF8), true};
    PutText(more.block.Text2.Text, sizeof more.block.Text2.Text, pieces[i], "本文");
    request.steps.push_back(more);
  }
}

// A linked file's name in UTF-8 with command 105, in pieces cut between
// characters; every piece goes to the note first names (handleFromPrevious:
// the note the step before made).
void AddFileName(Request& request, Step first, const std::string& path) {
  // Blanks alone name no file.
  if (Trim(path).empty()) Fail("ファイル名が空です");
  if (path.size() > TAVLO_MAX_FILE_NAME_UTF8)
    Fail("ファイル名が長すぎます (UTF-8 で " + std::to_string(TAVLO_MAX_FILE_NAME_UTF8) +
         " バイトまで)");
  if (path.find_first_of("\r\n") != std::string::npos) Fail("ファイル名に改行は入れられません");
  // Counts the bytes really cut, since a piece may fall short of the limit where a character would
  // straddle the cut. Pieces of 9 and 4 bytes go as Offset 0, Length 9 and Offset 9, Length 4,
  // both with Total 13.
  std::size_t offset = 0;
  for (const std::string& piece : SplitText(path, TAVLO_FILE_PIECE_SIZE)) {
    // Copying first gives every piece the same command, Handle and handleFromPrevious.
    Step step = first;
    auto& file = step.block.Text2.File;
    file.Offset = static_cast<std::uint32_t>(offset);
    file.Total = static_cast<std::uint32_t>(path.size());
    file.Length = static_cast<std::uint32_t>(piece.size());
    std::memcpy(file.Piece, piece.data(), piece.size());
    request.steps.push_back(step);
    offset += piece.size();
  }
}

// A key, file name or font name: Shift-JIS, in one area.
void PutShiftJis(char* area, std::size_t areaSize, const std::string& utf8, const char* what) {
  // The limit applies to the converted bytes, not to the UTF-8 ones: 100 hiragana take 300 bytes
  // in UTF-8 but 200 in Shift-JIS. One byte of the area stays zero after them, as in PutText.
  std::string bytes = ToShiftJis(utf8, what);
  if (bytes.size() >= areaSize)
    Fail(std::string(what) + "が Shift-JIS で " + std::to_string(areaSize - 1) +
         " バイトを超えています");
  std::memset(area, 0, areaSize);
  std::memcpy(area, bytes.data(), bytes.size());
}

// Pads to four hexadecimal digits and grows beyond that: U+00E9, U+1F600. Sixteen bytes hold even
// eight digits with the prefix and the closing zero.
std::string CodePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

// count leaves out the command word itself, so "bounds" with its five arguments needs six entries
// in args.
void ExpectCount(const std::vector<std::string>& args, std::size_t count, const char* form) {
  if (args.size() != count + 1) Fail(std::string("使い方: tavlo-cmd ") + form);
}

// Exactly n digits at text[pos].
bool Digits(std::string_view text, std::size_t pos, std::size_t n, int& value) {
  // Makes the reads below stay inside the text, so callers may ask for positions past its end and
  // simply get false. On a non-digit, value can be left half built and must not be used.
  if (pos + n > text.size()) return false;
  value = 0;
  for (std::size_t i = pos; i < pos + n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

// The words must match exactly, in lower case. The result is one of the TimerAction values that
// TimerWord puts into the flag word.
unsigned ParseTimerAction(std::string_view text) {
  if (text == "front") return kTimerFront;
  if (text == "launch") return kTimerLaunch;
  if (text == "beep") return kTimerBeep;
  Fail("タイマーの動作は front、launch、beep のどれかです: " + Quoted(text));
}

unsigned ParseRepeat(std::string_view text) {
  // Each word carries its own number because the numbers are those the flag word keeps; the order
  // of the rows has no meaning.
  static const std::pair<const char*, unsigned> kKinds[] = {{"once", kOnce},
                                                            {"monthly", kMonthly},
                                                            {"daily", kDaily},
                                                            {"weekly", kWeekly},
                                                            {"hourly", kHourly}};
  for (const auto& [name, kind] : kKinds)
    if (text == name) return kind;
  Fail("繰り返しは once、monthly、daily、weekly、hourly のどれかです: " + Quoted(text));
}

std::uint32_t ParseReference(std::string_view text) {
  // 0 never names a note: it is what find answers when it found none.
  return static_cast<std::uint32_t>(ParseNumber(text, 1, 0xFFFFFFFFll, "付箋の参照"));
}

std::int32_t ParseColor(std::string_view typed) {
  const std::string text = FoldTypedDigits(typed);
  if (!text.empty() && text[0] == '#') {
    // #RRGGBB as web pages write it; a note colour keeps blue in the high byte.
    std::uint32_t rgb = 0;
    // Six digits are required by the size check, so a short form such as #F80 is refused. An empty
    // or overlong digit string makes from_chars report an error or misses that size.
    auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), rgb, 16);
    if (text.size() != 7 || error != std::errc() || end != text.data() + text.size())
      Fail("色は #RRGGBB か数で指定します: " + Quoted(typed));
    // Swaps the outer bytes and keeps green in place: #FF8000 is read as 0xFF8000 and becomes
    // 0x0080FF, with red now in the low byte.
    return static_cast<std::int32_t>((rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16));
  }
  // The range covers both signed and unsigned spellings of the same 32 bits, so -1 and 0xFFFFFFFF
  // give the same colour.
  return static_cast<std::int32_t>(
      ParseNumber(typed, std::numeric_limits<std::int32_t>::min(), 0xFFFFFFFFll, "色"));
}

// Takes three forms: "-" for no style, a number when the first character is a digit, or letters
// combined bit by bit. "bi" sets bold and italic; case, order and repeated letters make no
// difference.
std::uint8_t ParseStyle(std::string_view typed) {
  const std::string text = FoldTypedDigits(typed);
  if (text == "-") return 0;
  if (!text.empty() && text[0] >= '0' && text[0] <= '9')
    return static_cast<std::uint8_t>(ParseNumber(typed, 0, 255, "フォントのスタイル"));
  std::uint8_t style = 0;
  for (char c : text) {
    switch (c) {
      case 'b':
      case 'B':
        style |= TAVLO_FONT_BOLD;
        break;
      case 'i':
      case 'I':
        style |= TAVLO_FONT_ITALIC;
        break;
      case 'u':
      case 'U':
        style |= TAVLO_FONT_UNDERLINE;
        break;
      case 's':
      case 'S':
        style |= TAVLO_FONT_STRIKEOUT;
        break;
      default:
        Fail("フォントのスタイルは数、\"-\"、または b i u s の文字で指定します: " + Quoted(typed));
    }
  }
  // An empty word passes through the loop untouched and would otherwise count as no style, which
  // has to be asked for with "-".
  if (text.empty()) Fail("フォントのスタイルは数、\"-\"、または b i u s の文字で指定します");
  return style;
}

double ParseDateTime(std::string_view typed) {
  const std::string folded = FoldTypedDigits(typed);
  std::string_view text = folded;
  DateTimeParts parts;
  // Only the length and the two hyphens decide that a date was meant; after that a mistake is
  // reported as a bad date and never tried as a number of days. The length test comes first
  // because it guards text[4] and text[7].
  bool date = text.size() >= 10 && text[4] == '-' && text[7] == '-';
  if (!date) {
    try {
      return StrToFloat(text);
    } catch (const ConvertError&) {
      Fail("時刻は YYYY-MM-DD[THH:MM[:SS]] か日数で指定します: " + Quoted(typed));
    }
  }
  bool ok = Digits(text, 0, 4, parts.year) && Digits(text, 5, 2, parts.month) &&
            Digits(text, 8, 2, parts.day);
  // A date alone means midnight, and a time without seconds means second 0.
  parts.hour = parts.minute = parts.second = 0;
  if (ok && text.size() > 10) {
    // Just three lengths are accepted: 10 for a date, 16 with THH:MM and 19 with seconds. A
    // trailing colon, as in "2024-05-01T10:30:", makes 17 and is refused. The length is tested
    // before text[13] is read.
    ok = (text[10] == 'T' || text[10] == 't' || text[10] == ' ') &&
         Digits(text, 11, 2, parts.hour) && text.size() >= 16 && text[13] == ':' &&
         Digits(text, 14, 2, parts.minute);
    if (ok && text.size() > 16)
      ok = text.size() == 19 && text[16] == ':' && Digits(text, 17, 2, parts.second);
    else if (ok)
      ok = text.size() == 16;
  }
  // Starting with ok keeps parts that Digits never filled from being read, and the month is
  // checked before DaysInMonth gets it. 2024-02-30 has sound digits but fails here, as that
  // February has 29 days.
  ok = ok && parts.year >= 1 && parts.month >= 1 && parts.month <= 12 && parts.day >= 1 &&
       parts.day <= DaysInMonth(parts.year, parts.month) && parts.hour <= 23 &&
       parts.minute <= 59 && parts.second <= 59;
  if (!ok) Fail("日付と時刻ではありません (YYYY-MM-DD[THH:MM[:SS]]): " + Quoted(typed));
  return EncodeDateTime(parts);
}

std::vector<std::string> SplitText(const std::string& text, std::size_t maxBytes) {
  std::vector<std::string> pieces;
  std::string_view rest = text;
  // Runs once even for an empty text, which gives the single empty piece AddText relies on. With
  // maxBytes 4, a text of two 3-byte characters gives two pieces of 3 bytes, not 4 and 2.
  do {
    std::string_view piece = Utf8Head(rest, maxBytes);
    // Only a byte that starts no character can stand at a cut alone.
    if (piece.empty() && !rest.empty()) piece = rest.substr(0, 1);
    // The piece is never empty while text remains, thanks to the single-byte fallback above; an
    // empty one would leave rest unchanged and the loop would not end.
    pieces.emplace_back(piece);
    rest.remove_prefix(piece.size());
  } while (!rest.empty());
  return pieces;
}

std::string ToShiftJis(const std::string& utf8, const char* what) {
  // The whole text is tried first; only after a failure is it converted again character by
  // character, to find the one to name in the message.
  if (std::optional<std::string> bytes = Utf8ToShiftJis(utf8)) return *bytes;
  for (std::size_t i = 0; i < utf8.size();) {
    CodePoint c = NextCodePoint(utf8, i);
    if (!Utf8ToShiftJis(utf8.substr(i, c.length)))
      Fail(std::string(what) + "に Shift-JIS にない文字 (" + CodePointName(c.value) +
           ") があります: " + Quoted(utf8));
    i += c.length;
  }
  // Reached when every character converts alone although the whole text did not, so the function
  // still never returns without a result.
  Fail(std::string(what) + "は Shift-JIS で書けません: " + Quoted(utf8));
}

// Changes nothing: it asks for the same offset until Take has accepted an answer and moved on.
TavloCommandBlock TextReader::Next() const {
  TavloCommandBlock block = EmptyBlock(TAVLO_CMD_READ_TEXT_UTF8);
  block.Handle = reference_;
  block.Text2.Read.Offset = offset_;
  return block;
}

bool TextReader::Take(const TavloCommandBlock& answer) {
  const auto& read = answer.Text2.Read;
  // The answer must echo the offset asked for, and its piece must fit both the area and what is
  // left of the text: at offset 500 with Total 600, at most 100 bytes. Total is compared with
  // offset_ before the subtraction, which would wrap around otherwise. An empty piece before the
  // end is refused because reading would never advance; for an empty note, with Total 0, it is
  // correct and finishes the text at once.
  if (read.Offset != offset_ || read.Length > sizeof read.Piece || read.Total < offset_ ||
      read.Length > read.Total - offset_ || (read.Length == 0 && offset_ < read.Total))
    throw ReadError("Tavlo の答えが問いに合いません (オフセット " + std::to_string(offset_) + ")");
  // A piece of a changed text would not join the pieces before it.
  if (total_ && *total_ != read.Total)
    throw ReadError("読んでいる間に付箋の本文が変わりました。もう一度実行してください");
  // The first answer fixes the total that later ones must repeat. State changes only from here on,
  // after every check has passed.
  total_ = read.Total;
  text_.append(read.Piece, read.Length);
  offset_ += read.Length;
  return offset_ == read.Total;
}

Request ParseRequest(const std::vector<std::string>& args) {
  // Must come before args[0] is read below.
  if (args.empty()) Fail("コマンドがありません");
  for (std::size_t i = 0; i < args.size(); ++i) {
    // The console hands over UTF-16, which may hold a lone surrogate.
    if (!IsValidUtf8(args[i]))
      Fail("引数 " + std::to_string(i + 1) + " は正しい Unicode ではありません");
  }
  const std::string& command = args[0];
  Request request;

  if (command == "version") {
    ExpectCount(args, 0, "version");
    request.steps.push_back({EmptyBlock(TAVLO_CMD_VERSION), false});
    request.output = Output::Version;
  } else if (command == "create") {
    std::optional<std::string> text, file;
    for (std::size_t i = 1; i < args.size(); i += 2) {
      std::optional<std::string>* target = args[i] == "--text"   ? &text
                                           : args[i] == "--file" ? &file
                                                                 : nullptr;
      // Options come in pairs, in either order. An unknown word, an option without its value and
      // an option given twice all end in the usage message.
      if (!target || i + 1 >= args.size() || target->has_value())
        Fail("使い方: tavlo-cmd create [--text TEXT] [--file PATH]");
      *target = args[i + 1];
    }
    Step first{EmptyBlock(TAVLO_CMD_CREATE), false};
    // A name Shift-JIS holds goes in Text1, as every Tavlo takes it; any other
    // name links the note just made with the UTF-8 command.
    std::optional<std::string> sjis = file ? Utf8ToShiftJis(*file) : std::nullopt;
    // Strictly smaller, matching the limit in PutShiftJis, so the call below cannot fail for a
    // name that took this path.
    bool inText1 = sjis && sjis->size() < sizeof first.block.Text1;
    if (inText1) PutShiftJis(first.block.Text1, sizeof first.block.Text1, *file, "ファイル名");
    // The creating step has to be first: the file and text steps carry no reference of their own,
    // and the one printed is what this step got back. A text or name refused further down throws
    // before the request is returned, so no half-filled note is created.
    request.steps.push_back(first);
    if (file && !inText1) AddFileName(request, {EmptyBlock(TAVLO_CMD_SET_FILE_UTF8), true}, *file);
    // The note is made empty and then given its text in UTF-8.
    if (text && !text->empty())
      AddText(request, {EmptyBlock(TAVLO_CMD_SET_TEXT_UTF8), true}, *text);
    request.output = Output::Reference;
  } else if (command == "link") {
    ExpectCount(args, 2, "link REF PATH");
    AddFileName(request, NoteStep(TAVLO_CMD_SET_FILE_UTF8, ParseReference(args[1])), args[2]);
  } else if (command == "bounds") {
    ExpectCount(args, 5, "bounds REF LEFT TOP WIDTH HEIGHT");
    Step step = NoteStep(TAVLO_CMD_SET_BOUNDS, ParseReference(args[1]));
    step.block.Text2.Bounds.Left = ParseInt(args[2], "左端");
    step.block.Text2.Bounds.Top = ParseInt(args[3], "上端");
    step.block.Text2.Bounds.Width = ParseInt(args[4], "幅");
    step.block.Text2.Bounds.Height = ParseInt(args[5], "高さ");
    request.steps.push_back(step);
  } else if (command == "flags") {
    ExpectCount(args, 2, "flags REF WORD");
    Step step = NoteStep(TAVLO_CMD_SET_FLAGS, ParseReference(args[1]));
    // Accepts the word as signed or unsigned: -1 and 0xFFFFFFFF both set all 32 bits.
    step.block.Text2.Flags.Word = static_cast<std::uint32_t>(
        ParseNumber(args[2], std::numeric_limits<std::int32_t>::min(), 0xFFFFFFFFll, "フラグ"));
    request.steps.push_back(step);
  } else if (command == "text" && args.size() == 2) {
    // Two words read the note and three replace its text, so an explicitly empty TEXT is a
    // replacement and not a read. This one step only names the note; the further offsets come from
    // TextReader.
    request.steps.push_back(NoteStep(TAVLO_CMD_READ_TEXT_UTF8, ParseReference(args[1])));
    request.output = Output::Text;
  } else if (command == "text" || command == "append") {
    ExpectCount(args, 2, command == "text" ? "text REF [TEXT]" : "append REF TEXT");
    std::uint32_t reference = ParseReference(args[1]);
    AddText(request,
            NoteStep(command == "text" ? TAVLO_CMD_SET_TEXT_UTF8 : TAVLO_CMD_APPEND_TEXT_UTF8,
                     reference),
            args[2]);
    // Pieces after the first go to the same note, named here already.
    for (Step& step : request.steps) {
      step.block.Handle = reference;
      step.handleFromPrevious = false;
    }
    // Records the size of the whole text, not of its first piece, and whether it ends its last
    // line, since the line feed added to an unfinished line counts towards the limit.
    if (command == "append")
      request.append =
          AppendCheck{reference, args[2].size(), !args[2].empty() && args[2].back() == '\n'};
  } else if (command == "color") {
    ExpectCount(args, 2, "color REF COLOR");
    Step step = NoteStep(TAVLO_CMD_SET_COLOR, ParseReference(args[1]));
    step.block.Text2.Color = ParseColor(args[2]);
    request.steps.push_back(step);
  } else if (command == "font") {
    ExpectCount(args, 5, "font REF NAME SIZE COLOR STYLE");
    Step step = NoteStep(TAVLO_CMD_SET_FONT, ParseReference(args[1]));
    PutShiftJis(step.block.Text2.Font.Name, sizeof step.block.Text2.Font.Name, args[2],
                "フォント名");
    step.block.Text2.Font.Size = ParseInt(args[3], "フォントの大きさ");
    step.block.Text2.Font.Color = ParseColor(args[4]);
    step.block.Text2.Font.Style = ParseStyle(args[5]);
    request.steps.push_back(step);
  } else if (command == "timer") {
    const char* form =
        "timer REF DATETIME [--action front|launch|beep] "
        "[--repeat once|monthly|daily|weekly|hourly]";
    if (args.size() < 3) Fail(std::string("使い方: tavlo-cmd ") + form);
    // No step is built, because the new flag word depends on the flags the note has now;
    // ChangeTimer reads them first.
    request.output = Output::Timer;
    request.timer.reference = ParseReference(args[1]);
    request.timer.at = ParseDateTime(args[2]);
    for (std::size_t i = 3; i < args.size(); i += 2) {
      bool action = args[i] == "--action";
      // Action and repeat stay unset when not given, which is how ChangeTimer tells "keep the
      // note's own" from a chosen value. Giving one twice is refused, as is an option without a
      // value.
      if ((!action && args[i] != "--repeat") || i + 1 >= args.size() ||
          (action ? request.timer.action : request.timer.repeat).has_value())
        Fail(std::string("使い方: tavlo-cmd ") + form);
      if (action)
        request.timer.action = ParseTimerAction(args[i + 1]);
      else
        request.timer.repeat = ParseRepeat(args[i + 1]);
    }
  } else if (command == "list") {
    ExpectCount(args, 0, "list");
    request.output = Output::List;
  } else if (command == "key") {
    ExpectCount(args, 2, "key REF KEY");
    Step step = NoteStep(TAVLO_CMD_SET_KEY, ParseReference(args[1]));
    PutShiftJis(step.block.Text2.Text, sizeof step.block.Text2.Text, args[2], "キー");
    request.steps.push_back(step);
  } else if (command == "find") {
    ExpectCount(args, 1, "find KEY");
    Step step{EmptyBlock(TAVLO_CMD_FIND_BY_KEY), false};
    PutShiftJis(step.block.Text2.Text, sizeof step.block.Text2.Text, args[1], "キー");
    request.steps.push_back(step);
    request.output = Output::Found;
  } else if (command == "delete") {
    ExpectCount(args, 1, "delete REF");
    request.steps.push_back(NoteStep(TAVLO_CMD_DELETE, ParseReference(args[1])));
  } else if (command == "raw") {
    ExpectCount(args, 1, "raw CODE");
    // The code goes out in an otherwise zeroed block, with no note named, and is not checked
    // against the known commands.
    request.steps.push_back({EmptyBlock(ParseInt(args[1], "コード")), false});
    request.output = Output::Code;
  } else {
    Fail("知らないコマンドです: " + Quoted(command));
  }
  return request;
}

// The literals join into one constant string that the caller must not free. Commands, options and
// limits are written out by hand here, so a change in ParseRequest or in the sizes it checks has
// to be repeated in this text.
const char* Usage() {
  return "tavlo-cmd: 動いている Tavlo をコマンドインターフェイスで操作します。\n"
         "(tavlo-cmd drives the running Tavlo through its command interface.)\n"
         "\n"
         "  tavlo-cmd version                          コマンドセットの版を表示\n"
         "  tavlo-cmd list                             開いている付箋を 1 行ずつ表示\n"
         "                                             (タブ区切り: 参照、番号、\n"
         "                                             位置 左,上 幅x高さ、キー、\n"
         "                                             本文の 1 行目)\n"
         "  tavlo-cmd create [--text TEXT] [--file PATH]\n"
         "                                             付箋を作り (PATH にリンク)、参照を表示\n"
         "  tavlo-cmd link REF PATH                    付箋を PATH にリンク (前のリンクは\n"
         "                                             置き換わります)\n"
         "  tavlo-cmd bounds REF LEFT TOP WIDTH HEIGHT  付箋の位置と大きさ (画面のピクセル)\n"
         "  tavlo-cmd flags REF WORD                   付箋のフラグ全体を設定\n"
         "  tavlo-cmd text REF TEXT                    付箋の本文を置き換え\n"
         "  tavlo-cmd text REF                         付箋の本文を表示 (ファイルやパイプには\n"
         "                                             UTF-8。最後に改行がなければ足します)\n"
         "  tavlo-cmd append REF TEXT                  本文の終わりに TEXT を足す\n"
         "                                             (足すと 1 MB を超えるときは何も\n"
         "                                             変えません。ただし送っている間に\n"
         "                                             付箋に入力すると大きさが変わり、\n"
         "                                             途中で断られることがあります)\n"
         "  tavlo-cmd color REF COLOR                  付箋の色\n"
         "  tavlo-cmd font REF NAME SIZE COLOR STYLE   本文のフォント\n"
         "  tavlo-cmd timer REF DATETIME [--action front|launch|beep]\n"
         "                 [--repeat once|monthly|daily|weekly|hourly]\n"
         "                                             タイマー: DATETIME に前面に出す (front)、\n"
         "                                             起動する (launch)、ビープ音 (beep)。\n"
         "                                             繰り返しは省略すると once (1 回)。\n"
         "                                             --action を省略すると付箋の今の動作と\n"
         "                                             繰り返しのまま時刻だけを変えます。\n"
         "                                             今より前の時刻と、ファイルにリンク\n"
         "                                             していない付箋の launch は受け付けません\n"
         "  tavlo-cmd key REF KEY                      付箋にキーを付ける\n"
         "  tavlo-cmd find KEY                         そのキーの最初の付箋の参照を表示\n"
         "                                             (\" \": キーのない付箋)\n"
         "  tavlo-cmd delete REF                       付箋とそのファイルを削除\n"
         "  tavlo-cmd raw CODE                         任意のコードをそのまま送り、Tavlo が\n"
         "                                             残したコードを表示\n"
         "\n"
         "REF は list、create、find が表示する参照です。数は 10 進か 0x の 16 進。\n"
         "COLOR は Tavlo が保存する 0x00BBGGRR か #RRGGBB。SIZE はポイント。STYLE は\n"
         "0-15 か文字: b 太字、i 斜体、u 下線、s 取り消し線 (\"-\": なし)。DATETIME は\n"
         "現地時刻の YYYY-MM-DDTHH:MM[:SS] (または YYYY-MM-DD) か、1899-12-30 からの\n"
         "日数。数と時刻は全角の数字でも書けます。本文はどの文字でも送れます (UTF-8、\n"
         "255 バイトずつ)。付箋の本文は 1 MB (UTF-8 で 1048576 バイト、最後の改行を\n"
         "含む) までで、それを超える text と append は何も送りません。キーとフォント名は\n"
         "Shift-JIS で送ります: Shift-JIS にある文字だけ、255 バイト (フォント名は\n"
         "127) まで。ファイル名はどの文字でも送れます: create は Shift-JIS で書ける\n"
         "255 バイトまでの名前を Shift-JIS で、ほかの名前と link のファイル名は UTF-8\n"
         "(コード 105) で送ります。\n"
         "\n"
         "終了コード: 0 成功、1 find で付箋が見つからない、2 コマンドラインの誤り、\n"
         "3 Tavlo が動いていない・答えない、4 Tavlo がコマンドを実行しなかった。\n"
         "(Exit codes: 0 done; 1 find found no note; 2 wrong command line; 3 Tavlo is\n"
         "not running or does not answer; 4 Tavlo did not carry out the command.)\n";
}

}  // namespace tavlo::cmd
