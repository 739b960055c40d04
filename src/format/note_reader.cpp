#include "format/note_reader.h"

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

#include "base/errors.h"
#include "format/note_lines.h"

namespace tavlo::format {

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

NoteFilesFetched FetchNoteFiles(os::FileSystem& files, const std::string& datPath,
                                const std::string& da2Path) {
  NoteFilesFetched fetched;
  fetched.datError =
      Failure([&] { fetched.datBytes = files.ReadAtMost(datPath, kMaxNoteFileBytes); },
              &fetched.datTooLarge);
  // Read first, as nearly every note has its ".da2": only a read that fails
  // asks whether the file is there at all.
  fetched.da2Error =
      Failure([&] { fetched.da2Bytes = files.ReadAtMost(da2Path, kMaxNoteFileBytes); },
              &fetched.da2TooLarge);
  if (fetched.da2Error && !fetched.da2TooLarge && !files.Exists(da2Path)) {
    fetched.da2Missing = true;
    fetched.da2Error.reset();
    fetched.da2Bytes.clear();
  }
  return fetched;
}

NoteFilesRead ParseNoteFiles(NoteFilesFetched&& fetched, NoteRecord& record) {
  NoteFilesRead read;
  read.labelTooLarge = fetched.datTooLarge;
  read.datBytes = std::move(fetched.datBytes);
  if (fetched.datError) {
    read.labelState = NoteFilesRead::Label::Unreadable;
    read.labelError = std::move(*fetched.datError);
  } else if (auto bad = Failure([&] { read.label = ReadNoteLabel(read.datBytes); })) {
    read.labelState = NoteFilesRead::Label::BadStream;
    read.labelError = *bad;
    read.label.reset();
  } else {
    read.labelState = NoteFilesRead::Label::Read;
  }

  read.linesTooLarge = fetched.da2TooLarge;
  if (fetched.da2Missing) {
    read.linesState = NoteFilesRead::Lines::Missing;
    return read;
  }
  read.da2Bytes = std::move(fetched.da2Bytes);
  std::optional<std::string> failed = std::move(fetched.da2Error);
  if (!failed)
    failed = Failure([&] { read.lines = LineList::ParseHead(read.da2Bytes, kNoteLineCount); });
  if (failed) {
    read.linesState = NoteFilesRead::Lines::Unreadable;
    read.linesError = std::move(*failed);
    return read;
  }
  read.linesState = NoteFilesRead::Lines::Read;
  // A short or broken ".da2" keeps what it held up to the bad line; the rest
  // are the caller's values, never the previous note's.
  read.linesTaken = LinesToRecord(read.lines, record);
  return read;
}

NoteFilesRead ReadNoteFiles(os::FileSystem& files, const std::string& datPath,
                            const std::string& da2Path, NoteRecord& record) {
  return ParseNoteFiles(FetchNoteFiles(files, datPath, da2Path), record);
}

NoteFilesReadAhead::NoteFilesReadAhead(os::FileSystem& files, const std::string& dir,
                                       const std::vector<NoteFilePair>& pairs,
                                       std::function<bool(const NoteFilePair&)> skip)
    : files_(files), dir_(dir), pairs_(pairs), skip_(std::move(skip)) {}

NoteFilesFetched NoteFilesReadAhead::Take(size_t index) {
  if (index < first_ || index >= first_ + batch_.size()) {
    batch_.clear();
    first_ = index;
    // Made again for each note in the same room.
    std::string datPath, da2Path;
    for (size_t ahead = index; ahead < std::min(index + kBatch, pairs_.size()); ++ahead) {
      const NoteFilePair& pair = pairs_[ahead];
      if (skip_ && skip_(pair)) {
        batch_.emplace_back();
        continue;
      }
      datPath.assign(dir_).append(pair.dat);
      da2Path.assign(dir_).append(pair.da2);
      batch_.push_back(FetchNoteFiles(files_, datPath, da2Path));
    }
  }
  return std::move(batch_[index - first_]);
}

}  // namespace tavlo::format
