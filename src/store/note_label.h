#pragma once
// A note's label and its stream: what the program stores of the label, and
// how a stored label is put back on one. The stream format itself is in
// format/note_label_data.h.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "format/note_label_data.h"
#include "format/note_on_disk.h"
#include "format/note_read_forms.h"

namespace tavlo::ui {
class Label;
}
namespace tavlo::format {
struct NoteFilesRead;
}

namespace tavlo::store {

// What the program stores of label: every property that differs from a new
// label's class defaults. popupMenuRef: "frmMain.PopupMenu1" once the note menu
// was bound to the label, empty otherwise. forms: the bytes its texts were
// read from, for the texts that are still as read.
format::NoteLabelData NoteLabelDataOf(const ui::Label& label, const std::string& popupMenuRef,
                                      const format::NoteReadForms& forms = {});

std::string WriteNoteLabel(const ui::Label& label, const std::string& popupMenuRef,
                           const format::NoteReadForms& forms = {});

// A note label's stream, checked whole before anything is applied: Parse
// throws StreamError for a stream that cannot be read, ApplyTo never fails.
class NoteLabelStream {
 public:
  static NoteLabelStream Parse(std::string_view bytes);
  // A label already read (format/note_reader.h); a start hands over the one
  // it read rather than a copy.
  static NoteLabelStream Of(const format::NoteLabelData& data) {
    return NoteLabelStream(format::NoteLabelData(data));
  }
  static NoteLabelStream Of(format::NoteLabelData&& data) {
    return NoteLabelStream(std::move(data));
  }
  // Sets what the stream holds, in the order the program stores it; the font's
  // stored fields go over the label's font as it stands.
  void ApplyTo(ui::Label& label) const;
  // Whether applying the stream sets the label's text.
  bool HoldsCaption() const { return data_.caption.has_value(); }
  // The stored menu reference, resolved by name by the caller.
  const std::optional<std::string>& PopupMenuRef() const { return data_.popupMenu; }

 private:
  NoteLabelStream() = default;
  explicit NoteLabelStream(format::NoteLabelData&& data) : data_(std::move(data)) {}

  format::NoteLabelData data_;
};

// A pair read whole (NoteFilesRead::Loadable) in the pieces a note takes
// besides the values of its lines, which the read put into its record: its
// label, the bytes its texts were read from, and the bytes of its two files
// as the note then knows them. Every path that makes or refreshes a note from
// its files takes them apart here.
struct NotePieces {
  NoteLabelStream label;
  format::NoteReadForms forms;
  format::NoteOnDisk onDisk;
  // The ".da2" read is a file of the note's own (not missing, no folder).
  bool ownDa2 = false;
};
NotePieces TakeNotePieces(format::NoteFilesRead&& read);

}  // namespace tavlo::store
