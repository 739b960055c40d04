#include "format/note_reader.h"

#include <exception>
#include <new>

#include "base/errors.h"
#include "format/note_lines.h"

namespace tavlo::store {

namespace {
// Runs step; a failure of any kind becomes its message. tooLarge: set when
// the step failed on a file over its size limit.
template <typename Step>
std::optional<std::string> Failure(Step step, bool* tooLarge = nullptr) {
  try {
    step();
    return std::nullopt;
  } catch (const FileTooLargeError& error) {
    if (tooLarge) *tooLarge = true;
    return std::string(error.what());
  } catch (const std::bad_alloc&) {
    return std::string("メモリが足りません");
  } catch (const std::exception& error) {
    return std::string(error.what());
  }
}
}  // namespace

NoteReadForms NoteFilesRead::Forms() const {
  NoteReadForms forms;
  if (label) {
    forms.hint = label->hintForm;
    forms.caption = label->captionForm;
    forms.fontName = label->fontNameForm;
  }
  if (linesState == Lines::Read) {
    forms.fileName = lines.FormOf(kFileNameLine);
    forms.externalName = lines.FormOf(kExternalNameLine);
  }
  return forms;
}

NoteFilesRead ReadNoteFiles(os::FileSystem& files, const std::string& datPath,
                            const std::string& da2Path, NoteRecord& record) {
  NoteFilesRead read;
  if (auto failed = Failure([&] { read.datBytes = files.ReadAtMost(datPath, kMaxNoteFileBytes); },
                            &read.labelTooLarge)) {
    read.labelState = NoteFilesRead::Label::Unreadable;
    read.labelError = *failed;
  } else if (auto bad = Failure([&] { read.label = ReadNoteLabel(read.datBytes); })) {
    read.labelState = NoteFilesRead::Label::BadStream;
    read.labelError = *bad;
    read.label.reset();
  } else {
    read.labelState = NoteFilesRead::Label::Read;
  }

  // Read first, as nearly every note has its ".da2": only a read that fails
  // asks whether the file is there at all.
  if (auto failed = Failure(
          [&] {
            read.da2Bytes = files.ReadAtMost(da2Path, kMaxNoteFileBytes);
            read.lines = LineList::ParseHead(read.da2Bytes, kNoteLineCount);
          },
          &read.linesTooLarge)) {
    if (!read.linesTooLarge && !files.Exists(da2Path)) {
      read.linesState = NoteFilesRead::Lines::Missing;
      read.da2Bytes.clear();
      read.lines = {};
    } else {
      read.linesState = NoteFilesRead::Lines::Unreadable;
      read.linesError = *failed;
    }
  } else {
    read.linesState = NoteFilesRead::Lines::Read;
    // A short or broken ".da2" keeps what it held up to the bad line; the rest
    // are the caller's values, never the previous note's.
    read.linesTaken = LinesToRecord(read.lines, record);
  }
  return read;
}

}  // namespace tavlo::store
