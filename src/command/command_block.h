#pragma once
// The command block as bytes: reading a command's inputs and writing its
// results, as pure functions over the 520 bytes, so that what another program
// may have put there is only ever read within the field it belongs to.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tavlo_command.h"

namespace tavlo::command {

inline constexpr std::size_t kBlockSize = TAVLO_COMMAND_BLOCK_SIZE;
inline constexpr char kBlockName[] = TAVLO_COMMAND_BLOCK_NAME;
inline constexpr unsigned kWmNoteCommand = TAVLO_WM_NOTECOMMAND;
inline constexpr char kVersionText[] = TAVLO_COMMAND_VERSION_TEXT;

using Block = std::span<std::uint8_t, kBlockSize>;

std::uint32_t GetHandle(Block block);
void SetHandle(Block block, std::uint32_t handle);
std::int32_t GetCode(Block block);
void SetCode(Block block, std::int32_t code);

// A text ends at its first zero byte or at the end of its area, whichever
// comes first. These are the bytes as the client wrote them: Shift-JIS for
// the commands of the original table, UTF-8 for the commands from 100 on.
std::string GetText1(Block block);
std::string GetText2(Block block);
// The text of a command of the original table as the program holds it: the
// client's Shift-JIS decoded here, the one place it enters the program.
std::string GetShiftJisText1(Block block);
std::string GetShiftJisText2(Block block);

struct Bounds {
  std::int32_t left = 0, top = 0, width = 0, height = 0;
};
Bounds GetBounds(Block block);
std::uint32_t GetFlags(Block block);
std::int32_t GetColor(Block block);

struct FontInput {
  std::string name;       // within its 128 bytes
  std::int32_t size = 0;  // points
  std::int32_t color = 0;
  std::uint8_t style = 0;  // bold, italic, underline, strike-out; the high bits cleared
};
FontInput GetFont(Block block);
double GetTimer(Block block);

// A new block: all zero but the version text in Text1, and Handle naming the
// main window.
void Initialise(Block block, std::uint32_t mainWindow);
// The last steps of every command: both text areas cleared but for their last
// byte, and the version text back at the start of Text1.
void ResetTexts(Block block);

// The character height for a font size in points on the 96 dots per inch
// screen the note fonts are made for, rounded as the platform rounds it
// (halves away from zero); negative, as heights of character size are.
int FontHeightForPoints(std::int32_t points);

// A timer value a note can keep: a date-time between the years 1 and 9999.
// Anything else (not a number, infinite, out of range) could not be written to
// the note file and read back.
bool IsStorableDateTime(double value);

// Keys and linked file names are lines of the note file: a line break inside
// one would split it and shift every later line.
bool FitsOnOneLine(const std::string& text);

// ---- Shift-JIS texts of the original table ----

// text (UTF-8) followed by bytes that a client wrote in Shift-JIS, as if both
// were Shift-JIS: a lead byte left alone at the end of text (a client that cut
// a double-byte character between two sends) joins the first byte appended.
std::string AppendShiftJis(std::string_view text, std::string_view bytes);

// A note's key (UTF-8) against a key a client wrote (Shift-JIS bytes): equal
// when the note's key, written in Shift-JIS as the note file gets it, is the
// client's key written the same way. A key Shift-JIS cannot hold equals none.
bool SameShiftJisKey(std::string_view noteKey, std::string_view clientKey);

// A client's key, taken once into the forms a note's key is compared with, so
// that a search among many notes converts nothing per note.
class ClientKey {
 public:
  explicit ClientKey(std::string_view bytes);
  // noteKey: a note's key in Shift-JIS, as Utf8ToShiftJis gives it.
  bool Names(const std::optional<std::string>& noteKey) const;

 private:
  std::string bytes_;
  // The client's key in the form Tavlo writes it.
  std::optional<std::string> tavloForm_;
};

// ---- Reading a note's text in UTF-8 ----

std::uint32_t GetReadOffset(Block block);

// What one read hands back: the piece of text at offset and the length of the
// whole text.
struct TextPiece {
  std::uint32_t offset = 0;
  std::uint32_t total = 0;
  std::string piece;
};

// The note's text as clients read it: well-formed UTF-8, each lone surrogate
// (a byte kept from a Shift-JIS text it was no character of) or malformed
// byte read as U+FFFD.
std::string ReadableUtf8(std::string_view text);

// The piece of readable text at offset: as much as fits in the piece area
// without cutting a character. None when offset lies beyond the text or inside
// a character.
std::optional<TextPiece> PieceOfText(std::string_view readable, std::uint32_t offset);

// Writes the answer of a read into Text2: offset, total, the piece's length,
// the piece and zero bytes to the end of the area.
void PutTextPiece(Block block, const TextPiece& piece);

// ---- A linked file's name in UTF-8, in pieces ----

// What one send of command 105 holds: where its piece goes in the whole name,
// the whole name's length, and the piece (at most the piece area, however
// long the length the client wrote).
struct FileNamePiece {
  std::uint32_t offset = 0;
  std::uint32_t total = 0;
  std::uint32_t length = 0;
  std::string bytes;
};
FileNamePiece GetFileNamePiece(Block block);

// The pieces of one name for one note, gathered until the name is whole. No
// piece changes the note: only the whole, checked name is handed out.
class FileNamePieces {
 public:
  enum class Outcome { More, Whole, Refused };
  struct Result {
    Outcome outcome = Outcome::More;
    std::string name;  // the whole name, with Whole
  };
  // note: the reference the piece was sent with. A refused piece drops what
  // was gathered, so that no later piece can join a name gone wrong.
  Result Take(std::uint32_t note, const FileNamePiece& piece);

 private:
  std::uint32_t note_ = 0;
  std::uint32_t total_ = 0;
  std::string gathered_;
  bool open_ = false;
};

// ---- Walking the notes and reading one ----

// What command 104 tells of a note. key and fileName in UTF-8 as the note
// holds them.
struct NoteFacts {
  std::int32_t left = 0, top = 0, width = 0, height = 0;
  std::uint32_t flags = 0;
  std::int32_t color = 0;
  double timerAt = 0;
  std::int32_t number = 0;
  std::string key;
  std::string fileName;
};

// A key or file name as a Shift-JIS client gets it: Shift-JIS when it can be,
// else EF BB BF + UTF-8 as the note files write it; cut to at most maxBytes
// between characters. utf8 and cut say which happened.
struct ClientText {
  std::string bytes;
  bool utf8 = false;
  bool cut = false;
};
ClientText ForClient(std::string_view text, std::size_t maxBytes);

// Writes the answer of command 104: the facts into Text2 (all of it, to the
// end of the block) and the file name into Text1.
void PutNote(Block block, const NoteFacts& facts);

}  // namespace tavlo::command
