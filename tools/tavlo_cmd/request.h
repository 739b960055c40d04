#pragma once
// tavlo-cmd's reading of its command line: the words become the commands to
// write into a running Tavlo's command block, one after the other. Portable,
// so that it is tested natively; the Win32 side only carries them out.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "notes.h"
#include "tavlo_command.h"

namespace tavlo::cmd {

// A command line that does not say what to do; the message says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Step {
  // The whole block as it is written before the send: Handle, Code, Text1, Text2.
  TavloCommandBlock block;
  // Handle is the reference the previous step got back (the note a long text
  // was begun on).
  bool handleFromPrevious = false;
};

// What the program prints when every step succeeded.
enum class Output {
  Nothing,
  Reference,  // the Handle the first step got back
  Version,    // Text1 after the last step
  Found,      // the Handle of a find; none found is a failure of its own
  Code,       // the Code Tavlo left (raw)
  Text,       // a note's text, read piece by piece (ReadText); one step naming the note
  List,       // every note, one line each (ListNotes); no steps
  Timer,      // the timer changed by ChangeTimer; no steps
};

struct Request {
  std::vector<Step> steps;
  Output output = Output::Nothing;
  TimerChange timer;  // Output::Timer
  // append: checked before the first step is sent (CheckAppendFits).
  std::optional<AppendCheck> append;
};

// args: the words after the program's name, in UTF-8. Texts go to Tavlo in
// UTF-8; keys, file names and font names in Shift-JIS, as the commands that
// take them want. A text that replaces a note's text (text, create --text)
// and is longer than a note may hold is refused here. Throws UsageError.
Request ParseRequest(const std::vector<std::string>& args);

// An answer that no Tavlo gives, or a text that changed while it was read.
class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a note's text of any length: each block Next() gives is sent, and
// Take() is given the block as Tavlo left it, until it says the text is whole.
class TextReader {
 public:
  explicit TextReader(std::uint32_t reference) : reference_(reference) {}
  TavloCommandBlock Next() const;
  // True when the text is complete. Throws ReadError.
  bool Take(const TavloCommandBlock& answer);
  const std::string& Text() const { return text_; }

 private:
  std::uint32_t reference_;
  std::uint32_t offset_ = 0;
  std::optional<std::uint32_t> total_;
  std::string text_;
};

// The help text.
const char* Usage();

// The pieces the parser is built from, for the tests.
std::uint32_t ParseReference(std::string_view text);
unsigned ParseTimerAction(std::string_view text);  // front, launch, beep
unsigned ParseRepeat(std::string_view text);       // once, monthly, daily, weekly, hourly
std::int32_t ParseColor(std::string_view text);
std::uint8_t ParseStyle(std::string_view text);
// "YYYY-MM-DD", with "THH:MM" or "THH:MM:SS" (or a space for the T), local
// time; or the stored number of days since 1899-12-30.
double ParseDateTime(std::string_view text);
// Cuts a UTF-8 text into pieces of at most maxBytes (at least 4), never inside
// a character; an empty text gives one empty piece.
std::vector<std::string> SplitText(const std::string& text, std::size_t maxBytes);
// The Shift-JIS form of a key, file name or font name; what Shift-JIS cannot
// hold is refused, naming the first such character.
std::string ToShiftJis(const std::string& utf8, const char* what);

}  // namespace tavlo::cmd
