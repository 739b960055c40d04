#pragma once
// The names of a note's two files in the program folder: "Label" N ".dat" (the
// label: text and font) and "Label" N ".da2" (the lines of note_lines.h).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/program_folder.h"

namespace tavlo::format {

// The note number in a name "Label" N ".dat" / ".da2" (letters in any case);
// 0 when there is none.
int NoteNumberInName(std::string_view name);

// The number of a file named exactly as the program names a note's files,
// "Label" N ".dat" or ".da2" (letters in any case); 0 for any other name, a
// copy's such as "Label7-PC.dat" included.
int OwnNoteNumber(std::string_view name);

// The ".da2" that goes with a ".dat": the same path, its last three letters
// replaced, so "Label1.DAT" goes with "Label1.da2".
std::string Da2PathFor(const std::string& datPath);

// A note's two files as a folder holds them. The program names them
// "Label" N ".dat" / ".da2"; a copy a sync engine keeps of a clashing change
// ("Label7.sync-conflict-20261215-101010-ABCDEFG.dat", "Label7-PC.dat",
// "Label7 (PC's conflicted copy 2026-12-15).dat") and a pair restored from the
// Recycle Bin ("Label5-削除-20261215-101010.dat") keep names of their own.
struct NoteFilePair {
  std::string dat;
  // The ".da2" its lines are read from and written to; it may not exist.
  std::string da2;
  bool da2Found = false;
  // Exactly "Label" N ".dat" (letters in any case), N = number.
  bool ownName = false;
  int number = 0;
};

struct NoteFilePairs {
  // Every ".dat" of the listing, in its order.
  std::vector<NoteFilePair> notes;
  // ".da2" copies under a name of their own that no ".dat" goes with: the
  // program cannot tell which note they belong to and leaves them alone.
  std::vector<std::string> loneDa2Copies;
};

// Pairs a listing of "Label*": each ".dat" with the ".da2" of the same name,
// or for a Syncthing copy, the ".da2" copy of the same note from the same
// device nearest in time (the engine names each file by the second it met the
// clash, so the two names of one pair may differ by a second or two).
NoteFilePairs PairNoteFiles(const std::vector<std::string>& names);

// A copy a sync engine keeps of one file of "Label" N's pair, the version
// that lost a clash: Syncthing's "Label7.sync-conflict-20261215-101010-ABCDEFG.dat",
// OneDrive's "Label7-LAPTOP.dat", Dropbox's "Label7 (LAPTOP's conflicted
// copy 2026-12-15).dat". A pair restored from the Recycle Bin is none.
struct EngineCopy {
  int number = 0;
  // The device or PC the copy names, upper-cased.
  std::string device;
  bool dat = false;
};
std::optional<EngineCopy> EngineCopyOf(std::string_view name);

// The ".dat" a note file belongs with by its name alone: the name itself for
// a ".dat", the ".dat" of the same name for a ".da2"; empty for a name that
// is not a note file. A Syncthing ".da2" copy gives its own name, since its
// ".dat" may carry another time.
std::string NoteFileKey(std::string_view name);

}  // namespace tavlo::format
