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
};

struct Request {
  std::vector<Step> steps;
  Output output = Output::Nothing;
};

// args: the words after the program's name, in Shift-JIS. Throws UsageError.
Request ParseRequest(const std::vector<std::string>& args);

// The help text.
const char* Usage();

// The pieces the parser is built from, for the tests.
std::uint32_t ParseReference(std::string_view text);
std::int32_t ParseColor(std::string_view text);
std::uint8_t ParseStyle(std::string_view text);
// "YYYY-MM-DD", with "THH:MM" or "THH:MM:SS" (or a space for the T), local
// time; or the stored number of days since 1899-12-30.
double ParseDateTime(std::string_view text);
// Cuts a Shift-JIS text into pieces of at most maxBytes, never inside a
// double-byte character; an empty text gives one empty piece.
std::vector<std::string> SplitText(const std::string& text, std::size_t maxBytes);

}  // namespace tavlo::cmd
