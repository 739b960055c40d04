#pragma once
// The commands of tavlo-cmd that talk with Tavlo more than once and act on
// what it answered: reading a note's text, listing every open note, and
// setting a timer that fires.
// Portable, so that they are tested against a Tavlo played by the tests; the
// Win32 side only carries each block to Tavlo and back.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tavlo_command.h"

namespace tavlo::cmd {

// Sends one block and gives back the block as Tavlo left it. Failing to reach
// Tavlo is the Exchange's own to report (it throws whatever it likes).
using Exchange = std::function<TavloCommandBlock(const TavloCommandBlock&)>;

// Tavlo answered a command with a Code other than TAVLO_RESULT_OK.
class Refused : public std::runtime_error {
 public:
  Refused(std::int32_t code, const TavloCommandBlock& sent);
  std::int32_t code;
  TavloCommandBlock sent;
};

// Something that keeps the command from being done, said in the message.
class CannotDo : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ListedNote {
  std::uint32_t reference = 0;
  std::int32_t number = 0;
  std::int32_t left = 0, top = 0, width = 0, height = 0;
  std::string key;  // UTF-8; empty for a note without a key
  bool keyCut = false;
  std::string firstLine;  // UTF-8; cut with "…" when long
};

// The note's whole text, read piece by piece (TextReader). Throws Refused,
// ReadError.
std::string ReadText(const Exchange& exchange, std::uint32_t reference);

// A note's text as `text REF` prints it: with a line feed at the end only when
// the text does not end with one already, so that what follows starts on a
// line of its own and a text that ends its last line is not given a second.
std::string TextForPrinting(std::string text);

// Every open note in Tavlo's order: walked with TAVLO_CMD_NOTE_AFTER, each
// read with TAVLO_CMD_READ_NOTE and the start of its text with
// TAVLO_CMD_READ_TEXT_UTF8. Throws Refused.
std::vector<ListedNote> ListNotes(const Exchange& exchange);

// One line per note: reference, number, place, key and first line, separated
// by tabs (a tab inside a key or text shows as a space).
std::string FormatList(const std::vector<ListedNote>& notes);

// The most a note's text may be, said to the user (TAVLO_MAX_NOTE_TEXT).
inline constexpr char kTextTooLong[] =
    "付箋の本文は 1 MB (UTF-8 で 1048576 バイト、最後の改行を含む) までです";

// A text to be appended, checked against the note's size before its first
// piece goes: Tavlo refuses the piece that would pass the limit, and the
// pieces before it would already have changed the note.
struct AppendCheck {
  std::uint32_t reference = 0;
  std::size_t bytes = 0;  // the text's size in UTF-8
  bool endsWithLineFeed = false;
};

// Reads the note's size and throws CannotDo (kTextTooLong with both sizes)
// when the text would make it longer than a note may hold, counted as Tavlo
// counts it: with the line feed its editor puts after a last line that has
// none. Only reads. Throws Refused.
void CheckAppendFits(const Exchange& exchange, const AppendCheck& append);

// Timer actions and repeat kinds as the flag word keeps them.
enum TimerAction : unsigned { kTimerFront = 1, kTimerLaunch = 2, kTimerBeep = 3 };
enum RepeatKind : unsigned { kOnce = 0, kMonthly = 1, kDaily = 2, kWeekly = 3, kHourly = 4 };

struct TimerChange {
  std::uint32_t reference = 0;
  double at = 0;
  std::optional<unsigned> action;  // none: the note's own, which must be set
  std::optional<unsigned> repeat;  // none: once with an action given, else the note's own
};

// The note's flag word with the timer's action and repeat kind replaced and
// every other bit as it was.
std::uint32_t TimerWord(std::uint32_t flags, unsigned action, unsigned repeat);

// What a timer says when its time is not later than now: it would fire at once.
inline constexpr char kTimeNotValid[] = "設定された時間は無効です";

// Reads the note's flags, sets the time, then the flag word with the new
// action and repeat kind (the time first, so that the timer never stands on
// with the old time in between). now: the local date-time, in the stored
// number's days. Throws Refused; CannotDo, before anything is set, for a time
// not later than now, for a note without an action, and for launching from a
// note linked to no file.
void ChangeTimer(const Exchange& exchange, const TimerChange& change, double now);

}  // namespace tavlo::cmd
