#pragma once
// One note's two files read as the start-up load reads them, with no window:
// the program and tavlo-notes share it, so that both give a missing, broken,
// oversized or unreadable file the same meaning.
#include <cstdint>
#include <optional>
#include <string>

#include "format/line_list.h"
#include "format/note_label_data.h"
#include "format/note_read_forms.h"
#include "format/note_record.h"
#include "format/note_text.h"
#include "os/file_system.h"

namespace tavlo::store {

// No note the program writes comes near this: its text is held to
// kMaxNoteTextBytes, which a stream stores in at most twice as many bytes.
// A larger ".dat" or ".da2" is set aside unread.
inline constexpr std::uint64_t kMaxNoteFileBytes = 4u << 20;

struct NoteFilesRead {
  enum class Label { Read, Unreadable, BadStream };
  enum class Lines { Read, Missing, Unreadable };

  Label labelState = Label::Unreadable;
  std::string datBytes;                // as read, for a reader that shows stored bytes
  std::optional<NoteLabelData> label;  // set when labelState is Read
  std::string labelError;              // why it is not

  Lines linesState = Lines::Missing;
  std::string da2Bytes;
  LineList lines;      // the first kNoteLineCount lines
  int linesTaken = 0;  // into the record (LinesToRecord)
  std::string linesError;

  // Unreadable for good: over kMaxNoteFileBytes, which no later read takes
  // either; any other unreadable file may read at a later start (locked by
  // another program, access denied, a placeholder that fails to download).
  bool labelTooLarge = false;
  bool linesTooLarge = false;

  // A note is made only from a label that reads and lines that are either
  // read or missing, so that no new note's values ever replace what an
  // unreadable ".da2" holds.
  bool Loadable() const { return labelState == Label::Read && linesState != Lines::Unreadable; }
  // A note that is not loadable now but may be at a later start: what failed
  // is a file that could not be read, not one too large or a broken stream.
  // It waits under its own name; any other is set aside whole.
  bool ReadableLater() const {
    if (Loadable()) return false;
    if (labelState == Label::Unreadable) return !labelTooLarge;
    return labelState == Label::Read && !linesTooLarge;
  }
  std::string Why() const { return labelState != Label::Read ? labelError : linesError; }
  // The bytes the note's texts were read from, for the note to keep.
  NoteReadForms Forms() const;
};

// record holds the caller's values for a new note; the ".da2" lines go over
// them in order up to the first bad one. Text, Font and SkipSave are not
// touched. Never throws: every failure, a lack of memory included, is in the
// result.
NoteFilesRead ReadNoteFiles(os::FileSystem& files, const std::string& datPath,
                            const std::string& da2Path, NoteRecord& record);

}  // namespace tavlo::store
