#pragma once
// A list of text lines as the settings file and the ".da2" files keep them:
// loading splits at CR, LF or CR LF; saving ends every line with CR LF. The
// lines are UTF-8 here and Shift-JIS on disk; a line Shift-JIS cannot hold is
// stored as EF BB BF and its UTF-8 (EncodeLine in base/shift_jis.h). A line
// parsed keeps the bytes it was read from where a fresh encoding would differ
// (ReadForm), and is saved with them for as long as its text is unchanged.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/shift_jis.h"

namespace tavlo::format {

class LineList {
 public:
  LineList() = default;
  static LineList Parse(std::string_view bytes);
  // Only the first maxLines lines: a reader that takes no more need not pay
  // for a file of millions of empty ones.
  static LineList ParseHead(std::string_view bytes, size_t maxLines);
  // The lines of bytes as stored, before they are decoded (the first maxLines
  // of them): for a reader that must show what a file holds byte for byte.
  static std::vector<std::string_view> StoredLines(std::string_view bytes,
                                                   size_t maxLines = SIZE_MAX);
  std::string Serialize() const;

  size_t Count() const { return lines_.size(); }
  bool Has(size_t i) const { return i < lines_.size(); }
  // The line's text, or "" for a line that does not exist.
  const std::string& Get(size_t i) const;
  // Replaces an existing line; does nothing for a line that does not exist.
  // A line given back the text it was read as is saved as it was read.
  void Replace(size_t i, std::string text);
  void Append(std::string text) { lines_.push_back(std::move(text)); }
  // A line with the bytes a text was read from elsewhere (a note's own).
  void Append(std::string text, const ReadForm& form);
  void Clear();
  const std::vector<std::string>& Lines() const { return lines_; }
  // The bytes line i was read from, where it keeps any.
  const ReadForm& FormOf(size_t i) const;

  bool operator==(const LineList&) const = default;

 private:
  std::vector<std::string> lines_;
  // Beside lines_, up to the last line that keeps a form; empty for a list
  // where none does, as nearly always.
  std::vector<ReadForm> forms_;
};

// A line of the settings buffer as a read hands it out: at most the first
// 4096 bytes of its Shift-JIS form (cut as ShiftJisCut cuts, so that the line
// as cut is saved as those 4096 bytes). The buffer keeps the line whole, so a
// line the program never replaces is saved again unchanged.
constexpr size_t kSettingsLineReadBytes = 4096;
std::string ReadSettingsLine(const LineList& settings, size_t i);

}  // namespace tavlo::format
