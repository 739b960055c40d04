#pragma once
// The names the program keeps in its folder: a note's two files, the settings
// file, the default font and colour, the journal of a switch of files and the
// folder of deleted notes. Every other room builds and matches these names
// from here, so that a name is spelled once.
#include <string>
#include <string_view>

namespace tavlo::format {

// A note's files: "Label" N ".dat" (the label: text and font) and
// "Label" N ".da2" (its lines: place, flags, timer, colour, link, key).
inline constexpr char kNoteFilePrefix[] = "Label";
inline constexpr char kDatExtension[] = ".dat";
inline constexpr char kDa2Extension[] = ".da2";

// Every file under a note's name: the pairs, the copies sync engines keep,
// restored pairs and staged files alike.
inline constexpr char kNoteFilesPattern[] = "Label*";
// The notes the program loads: every file that matches, in listing order.
inline constexpr char kNoteLabelPattern[] = "Label*.dat";
inline constexpr char kNoteLinesPattern[] = "Label*.da2";

// The settings file: the main window's place, the defaults for new notes,
// the current layer and the layer names.
inline constexpr char kSettingsFileName[] = "tavlo.xxx";
// The default font and colour of new notes, as their dialogs' streams.
inline constexpr char kFontFileName[] = "font.dat";
inline constexpr char kColorFileName[] = "color.dat";
// The journal of a switch of files that a stop must not split.
inline constexpr char kJournalName[] = "tavlo.jnl";

// The folder inside the program folder that keeps deleted notes where no
// Recycle Bin does. It is a folder, so neither the listing of "Label*" files
// nor the folder's watch, which looks at the program folder alone, takes
// what it holds for a note.
inline constexpr char kDeletedNotesFolder[] = "削除済み";

// This PC's computer name as it goes into the names of files that only this
// PC acts on: ASCII letters, digits, '-' and '_' as they are, and every
// character beyond ASCII; anything else (a '.', a space, a bracket) as '_',
// so that no such name can take the form of an engine's copy or of another
// file the program keeps.
std::string ComputerTag(std::string_view computerName);

// What a deleted note's name carries between its number and when it was
// deleted ("Label5-削除-20261215-093000.dat", store/note_recycle.h).
inline constexpr char kRecycledMark[] = "-削除-";
// What the note of a clash's other text carries after the name of the note
// it was written beside, before the PC that wrote it (format/note_file_names.h).
inline constexpr char kOtherTextMark[] = "-別の内容";

// dir + "Label" N + tail, where tail is an extension (or what else follows
// the number in a name of the program's own), made in one piece: every save
// names both files of its note twice.
std::string NoteFileNameIn(std::string_view dir, int number, std::string_view tail);
inline std::string NoteFileName(int number, std::string_view tail) {
  return NoteFileNameIn({}, number, tail);
}

// The key a note's pair is known by: the name of its ".dat", upper-cased as
// the file system of Windows compares names ("LABEL5.DAT").
std::string PairKeyOf(std::string_view datName);
inline std::string PairKeyOf(int number) { return PairKeyOf(NoteFileName(number, kDatExtension)); }

}  // namespace tavlo::format
