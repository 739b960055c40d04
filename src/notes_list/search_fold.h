#pragma once
// How the notes list's search compares texts: as a Japanese user types them,
// with the IME on or off. Case does not count, nor the width of a character:
// full-width letters, digits and signs are their ASCII forms (Ａ/A, ０/0),
// half-width katakana are full-width ones, with a following voiced or
// semi-voiced mark taken into the letter (ｶ/カ, ｶﾞ/ガ, ﾊﾟ/パ), as is a
// combining mark after a full-width kana. Hiragana and katakana stay apart.
#include <string>
#include <string_view>

namespace tavlo::notes_list {

// The text in the form the search compares; UTF-8 in and out. A byte that
// starts no character comes out as U+FFFD.
std::string FoldForSearch(std::string_view text);

// Whether a text, folded, holds what was typed, folded. Nothing typed: every
// text matches.
inline bool MatchesSearch(std::string_view foldedText, std::string_view foldedQuery) {
  return foldedText.find(foldedQuery) != std::string_view::npos;
}

}  // namespace tavlo::notes_list
