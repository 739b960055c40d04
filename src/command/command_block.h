#pragma once
// The command block as bytes: reading a command's inputs and writing its
// results, as pure functions over the 520 bytes, so that what another program
// may have put there is only ever read within the field it belongs to.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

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
// comes first.
std::string GetText1(Block block);
std::string GetText2(Block block);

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

}  // namespace tavlo::command
