#pragma once
// What the kill campaign and the program it kills (tavlo_kill_paths) agree
// on: how a note's text names its note, and how the texts of all notes are
// written on one line.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tavlo::testing {

// k of a text "note <k> ...", 0 for any other text (the rest of a text too
// long for one note, in a note of its own).
inline int NoteIdentity(const std::string& text) {
  if (text.compare(0, 5, "note ") != 0) return 0;
  int k = 0;
  size_t at = 5;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && k < 100000)
    k = k * 10 + (text[at++] - '0');
  return at > 5 && at < text.size() && text[at] == ' ' ? k : 0;
}

// The texts as one word: each text's 64-bit FNV-1a hash in hex, sorted,
// joined by commas; "-" for none.
inline std::string TextsKey(const std::vector<std::string>& texts) {
  std::vector<std::string> hashes;
  for (const std::string& text : texts) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    hashes.push_back(hex);
  }
  std::sort(hashes.begin(), hashes.end());
  std::string key;
  for (const std::string& hash : hashes) key += (key.empty() ? "" : ",") + hash;
  return key.empty() ? "-" : key;
}

}  // namespace tavlo::testing
