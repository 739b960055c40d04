/*
 * Builds note file names and reduces names to forms fit for comparing or for use inside other file
 * names.
 */
#include "format/program_folder.h"

#include <charconv>

#include "base/convert.h"

namespace tavlo::format {

std::string NoteFileNameIn(std::string_view dir, int number, std::string_view tail) {
  // The longest int, "-2147483648", takes 11 characters, so the conversion cannot run out of room.
  // to_chars adds no terminator; the length comes from end.
  char digits[12];
  const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  constexpr std::string_view kPrefix = kNoteFilePrefix;
  std::string name;
  name.reserve(dir.size() + kPrefix.size() + static_cast<size_t>(end - digits) + tail.size());
  name.append(dir).append(kPrefix).append(digits, static_cast<size_t>(end - digits)).append(tail);
  return name;
}

std::string ComputerTag(std::string_view computerName) {
  std::string tag;
  tag.reserve(computerName.size());
  for (char c : computerName) {
    auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up stay, which keeps multi-byte characters whole: "My.PC 2" becomes
    // "My_PC_2".
    bool kept = byte >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                (c >= 'a' && c <= 'z') || c == '-' || c == '_';
    tag += kept ? c : '_';
  }
  return tag.empty() ? "PC" : tag;
}

std::string PairKeyOf(std::string_view datName) { return UpperCase(datName); }

}  // namespace tavlo::format
