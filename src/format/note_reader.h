#pragma once
// One note's two files read as the start-up load reads them, with no window:
// the program and tavlo-notes share it, so that both give a missing, broken,
// oversized or unreadable file the same meaning.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "format/line_list.h"
#include "format/note_file_names.h"
#include "format/note_label_data.h"
#include "format/note_read_forms.h"
#include "format/note_record.h"
#include "format/note_text.h"
#include "os/file_system.h"

namespace tavlo::format {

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

// A note's two files as they came off the disk, not yet parsed. A start
// fetches the files of many notes in one go and parses them after: the file
// calls and the parsing each run in a loop of their own.
struct NoteFilesFetched {
  std::string datBytes;
  std::optional<std::string> datError;  // set when the ".dat" could not be read
  bool datTooLarge = false;
  std::string da2Bytes;
  std::optional<std::string> da2Error;  // set when the ".da2" is there but could not be read
  bool da2TooLarge = false;
  bool da2Missing = false;
};

// Never throws: a file that cannot be read is in the result.
NoteFilesFetched FetchNoteFiles(os::FileSystem& files, const std::string& datPath,
                                const std::string& da2Path);

// record holds the caller's values for a new note; the ".da2" lines go over
// them in order up to the first bad one. Text, Font and SkipSave are not
// touched. Never throws: every failure, a lack of memory included, is in the
// result.
NoteFilesRead ParseNoteFiles(NoteFilesFetched&& fetched, NoteRecord& record);

// FetchNoteFiles, then ParseNoteFiles.
NoteFilesRead ReadNoteFiles(os::FileSystem& files, const std::string& datPath,
                            const std::string& da2Path, NoteRecord& record);

// The files of the notes ahead of the one being made, fetched a batch at a
// time: a start makes the file calls for many notes in one loop and parses
// and makes them in another, each with less code and data to keep at hand
// than a loop that does both. A batch is small, so the first notes still
// appear at once.
class NoteFilesReadAhead {
 public:
  // skip: the pairs whose files are not read; an empty result stands for them.
  NoteFilesReadAhead(os::FileSystem& files, const std::string& dir,
                     const std::vector<NoteFilePair>& pairs,
                     std::function<bool(const NoteFilePair&)> skip);
  // The files of pairs[index], fetched now at the latest.
  NoteFilesFetched Take(size_t index);

 private:
  static constexpr size_t kBatch = 32;
  os::FileSystem& files_;
  const std::string& dir_;
  const std::vector<NoteFilePair>& pairs_;
  std::function<bool(const NoteFilePair&)> skip_;
  std::vector<NoteFilesFetched> batch_;
  size_t first_ = 0;  // the index of batch_[0]
};

}  // namespace tavlo::format
