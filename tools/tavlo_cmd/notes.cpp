/*
 * Reads and changes open notes by exchanging one command block at a time through a function the
 * caller supplies. Each exchange passes one check that turns an answer other than OK into an
 * exception, so work of several steps stops at the first refusal. Listing follows the references
 * from note to note and fetches texts piece by piece. Setting a timer reads the note, decides from
 * what it holds, then sends the time and the flag word as two commands. Nothing is remembered
 * between calls.
 */
#include "notes.h"

#include <cstring>

#include "base/shift_jis.h"
#include "base/utf.h"
#include "format/note_flags.h"
#include "request.h"

namespace tavlo::cmd {

namespace {

// Enough of a text to find the end of its first line in nearly every note;
// a longer first line is cut anyway.
constexpr std::size_t kEnoughText = 1024;
constexpr std::size_t kFirstLineBytes = 120;

// Zeroing the whole block gives every field not set here a defined value; CheckAppendFits, for
// one, sends its read with offset 0 that way.
TavloCommandBlock Ask(std::int32_t code, std::uint32_t reference) {
  TavloCommandBlock block;
  std::memset(&block, 0, sizeof block);
  block.Code = code;
  block.Handle = reference;
  return block;
}

// The exception carries the block as sent, because the message for the user needs the reference
// and command that were asked for.
TavloCommandBlock Send(const Exchange& exchange, const TavloCommandBlock& block) {
  TavloCommandBlock answer = exchange(block);
  if (answer.Code != TAVLO_RESULT_OK) throw Refused(answer.Code, block);
  return answer;
}

// An area filled to its last byte may have no terminator, so the search stops at the given size.
std::string Area(const char* area, std::size_t size) {
  return std::string(area, strnlen(area, size));
}

// Fetches pieces only until a line feed, kEnoughText bytes or the end of the text. A line of 300
// bytes is cut at kFirstLineBytes and the "…" is added on top of that limit.
std::string FirstLine(const Exchange& exchange, std::uint32_t reference) {
  TextReader reader(reference);
  for (;;) {
    bool whole = reader.Take(Send(exchange, reader.Next()));
    if (whole || reader.Text().find('\n') != std::string::npos ||
        reader.Text().size() >= kEnoughText)
      break;
  }
  std::string_view text = reader.Text();
  std::size_t end = text.find_first_of("\r\n");
  bool more = end == std::string_view::npos && text.size() >= kEnoughText;
  std::string_view line = text.substr(0, end);
  if (line.size() > kFirstLineBytes) {
    line = Utf8Head(line, kFirstLineBytes);
    more = true;
  }
  return std::string(line) + (more ? "…" : "");
}

// FormatList separates columns by tabs and notes by line feeds, so either one inside a key or text
// would break up the row.
std::string OneColumn(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return text;
}

}  // namespace

Refused::Refused(std::int32_t code, const TavloCommandBlock& sent)
    : std::runtime_error("Tavlo refused code " + std::to_string(sent.Code)),
      code(code),
      sent(sent) {}

std::string ReadText(const Exchange& exchange, std::uint32_t reference) {
  TextReader reader(reference);
  while (!reader.Take(Send(exchange, reader.Next()))) {
  }
  return reader.Text();
}

std::string TextForPrinting(std::string text) {
  if (text.empty() || text.back() != '\n') text += '\n';
  return text;
}

std::vector<ListedNote> ListNotes(const Exchange& exchange) {
  std::vector<ListedNote> notes;
  std::uint32_t at = 0;
  for (;;) {
    // Reference 0 asks for the first note, and an answer of 0 ends the walk. A refusal on the way
    // throws, so no partial list is returned.
    at = Send(exchange, Ask(TAVLO_CMD_NOTE_AFTER, at)).Handle;
    if (at == 0) break;
    TavloCommandBlock read = Send(exchange, Ask(TAVLO_CMD_READ_NOTE, at));
    const auto& facts = read.Text2.Note;
    ListedNote note;
    note.reference = at;
    note.number = facts.Number;
    note.left = facts.Left;
    note.top = facts.Top;
    note.width = facts.Width;
    note.height = facts.Height;
    note.key = DecodeLine(Area(facts.Key, sizeof facts.Key));
    // A key of a single space is listed as no key.
    if (note.key == " ") note.key.clear();
    note.keyCut = (facts.Forms & TAVLO_NOTE_KEY_CUT) != 0;
    note.firstLine = FirstLine(exchange, at);
    notes.push_back(std::move(note));
  }
  return notes;
}

std::string FormatList(const std::vector<ListedNote>& notes) {
  std::string out;
  for (const ListedNote& n : notes) {
    out += std::to_string(n.reference) + "\t" + std::to_string(n.number) + "\t" +
           std::to_string(n.left) + "," + std::to_string(n.top) + " " + std::to_string(n.width) +
           "x" + std::to_string(n.height) + "\t" + OneColumn(n.key) + (n.keyCut ? "…" : "") + "\t" +
           OneColumn(n.firstLine) + "\n";
  }
  return out;
}

std::uint32_t TimerWord(std::uint32_t flags, unsigned action, unsigned repeat) {
  format::NoteFlags word(flags);
  word.SetTimerAction(action);
  word.SetRepeatKind(repeat);
  return word.Word();
}

void CheckAppendFits(const Exchange& exchange, const AppendCheck& append) {
  TavloCommandBlock answer = Send(exchange, Ask(TAVLO_CMD_READ_TEXT_UTF8, append.reference));
  std::size_t now = answer.Text2.Read.Total;
  // 100 bytes held and 20 added without a closing line feed count as 121, with one byte for the
  // line feed.
  std::size_t after = now + append.bytes;
  // An empty text leaves the note's last line as it is.
  if (append.bytes > 0 && !append.endsWithLineFeed) ++after;
  if (after > TAVLO_MAX_NOTE_TEXT)
    throw CannotDo(std::string(kTextTooLong) + ": 今 " + std::to_string(now) + " バイト、足すと " +
                   std::to_string(after) + " バイトになります");
}

void ChangeTimer(const Exchange& exchange, const TimerChange& change, double now) {
  // Tavlo fires a timer whose time has come at its next tick: a time already
  // past would go off the moment it is set.
  if (!(change.at > now)) throw CannotDo(kTimeNotValid);
  TavloCommandBlock read = Send(exchange, Ask(TAVLO_CMD_READ_NOTE, change.reference));
  std::uint32_t flags = read.Text2.Note.Flags;
  format::NoteFlags held(flags);
  unsigned action = change.action.value_or(held.TimerAction());
  if (action == 0)
    throw CannotDo("付箋 " + std::to_string(change.reference) +
                   " にはタイマーの動作がありません。--action front|launch|beep で動作を指定して"
                   "ください (時刻だけではタイマーは働きません)");
  // The answer names the linked file in Text1, empty for a note without one.
  if (action == kTimerLaunch && Area(read.Text1, sizeof read.Text1).empty())
    throw CannotDo("付箋 " + std::to_string(change.reference) +
                   " にはファイルが関連付けられていないので、タイマーで起動するものがありません。"
                   "先に tavlo-cmd link " +
                   std::to_string(change.reference) +
                   " PATH でファイルを関連付けるか、--action front か beep を指定してください");
  // A repeat given by the caller wins. Otherwise a newly given action means once, and only a
  // change of time alone keeps the repeat the note already has.
  unsigned repeat = change.repeat.value_or(change.action ? kOnce : held.RepeatKind());

  // The time goes first: if it is refused, Send throws and the flags stay untouched, so no timer
  // is switched on with its old time.
  TavloCommandBlock time = Ask(TAVLO_CMD_SET_TIMER, change.reference);
  time.Text2.TimerAt = change.at;
  Send(exchange, time);
  std::uint32_t word = TimerWord(flags, action, repeat);
  if (word == flags) return;
  TavloCommandBlock set = Ask(TAVLO_CMD_SET_FLAGS, change.reference);
  set.Text2.Flags.Word = word;
  Send(exchange, set);
}

}  // namespace tavlo::cmd
