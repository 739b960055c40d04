#pragma once
// How much text a note may hold, and how a text too long for one note is
// shared out over several.
#include <cstddef>
#include <string>
#include <vector>

namespace tavlo::format {

// The most a note may hold, in UTF-8 bytes (TAVLO_MAX_NOTE_TEXT of the
// command interface).
inline constexpr std::size_t kMaxNoteTextBytes = 1u << 20;

// The size of the text the in-place editor makes of this one when it is
// closed unchanged: every line ends with LF, so a last line without one gains it.
inline std::size_t CommittedSize(const std::string& text) {
  return text.size() + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// Whether a note may take this text. Counted as the editor commits it, so
// that every text a note holds also leaves its editor unchanged.
inline bool FitsInNote(const std::string& text) { return CommittedSize(text) <= kMaxNoteTextBytes; }

// A text cut into pieces of which each fits in a note of limit bytes, in
// order, together exactly the text. A piece ends after a whole line (its LF)
// where one fits; a line longer than a note is cut between two characters,
// its pieces leaving room for the LF a commit adds.
std::vector<std::string> SplitToFit(const std::string& text, std::size_t limit);

}  // namespace tavlo::format
