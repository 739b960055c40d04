#pragma once
// The notes of a program folder as the program loads them, read without
// changing anything. Where the program quietly mends what it cannot read (a
// new note's values for a bad ".da2" line, an unreadable label set aside),
// the tool says so in a Problem.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/types.h"
#include "format/note_flags.h"
#include "os/file_system.h"

namespace tavlo::notes {

enum class ProblemKind {
  MissingDa2,     // no ".da2" beside the ".dat"
  UnreadableDa2,  // the ".da2" cannot be read (or is over 4 MB): the note is set aside
  MissingLine,    // the ".da2" ends before its last line
  BadLine,        // a line of the ".da2" does not convert
  UnreadableDat,  // the ".dat" cannot be read (or is over 4 MB)
  BadStream,      // the ".dat" is not a readable label stream
  BadText,        // what is no character in its encoding, replaced by U+FFFD
  BadTimer,       // a timer date outside the years 1 to 9999
};

// "missing-da2", "bad-line"...: stable names for scripts.
const char* ProblemKindName(ProblemKind kind);

struct Problem {
  ProblemKind kind;
  std::string file;     // the file's name in the folder, UTF-8
  int line = 0;         // a ".da2" line from 1; 0 when not about one line
  std::string message;  // for a person, UTF-8
};

struct NoteFont {
  std::string name;  // UTF-8
  int height = 0;
  int charset = 0;
  TColor color = 0;
  std::uint8_t style = 0;  // FontStyle bits
};

// One note. The ".da2" fields are unset from its first missing or bad line on;
// text and font are unset when the ".dat" could not be read.
struct Note {
  std::string datName;        // UTF-8
  std::optional<int> number;  // from the file name
  std::optional<std::int32_t> left, top, width, height;
  std::optional<format::NoteFlags> flags;
  std::optional<TDateTime> timerAt;
  std::optional<TColor> color;
  std::optional<std::string> file, key;  // UTF-8; unset also when there is none
  std::optional<std::int32_t> iconWidth, iconHeight;
  std::optional<std::string> text;  // UTF-8; "" when the label stores none
  std::optional<NoteFont> font;     // the stored font over the note window's own
  std::vector<Problem> problems;
};

struct NoteFolder {
  std::vector<Note> notes;  // in the program's load order
  // Layers 1 to 7 as "tavlo.xxx" names them; unset when it does not.
  std::array<std::optional<std::string>, 7> layerNames;
};

// folder ends with a separator. Only lists and reads; what the folder holds
// never makes it throw.
NoteFolder ReadNoteFolder(os::FileSystem& files, const std::string& folder);

// "2023-03-15T18:30:00", with ".250" when there are milliseconds: the local
// wall-clock time the program stores. Unset for 0 (no timer) and for values
// outside the years 1 to 9999.
std::optional<std::string> DateTimeText(TDateTime value);

}  // namespace tavlo::notes
