/*
 * Carries a note's label between its live control and its stored form. On a save, the label's
 * properties are gathered into plain data, which the format code turns into bytes. On a load,
 * bytes are parsed into a stream object first and set on a label in a separate step, so a parse
 * error leaves the label untouched. A pair of files already read is split here into the label,
 * text forms and file bytes its note takes over.
 */
#include "store/note_label.h"

#include "format/note_reader.h"
#include "ui/control.h"

namespace tavlo::store {

format::NoteLabelData NoteLabelDataOf(const ui::Label& label, const std::string& popupMenuRef,
                                      const format::NoteReadForms& forms) {
  format::NoteLabelData data;
  data.hintForm = forms.hint;
  data.captionForm = forms.caption;
  data.fontNameForm = forms.fontName;
  data.name = label.Name();
  // A default value leaves its field unset, and ApplyTo skips unset fields: data taken at tag 0,
  // applied to a label with tag 5, leaves the 5.
  if (label.Tag() != 0) data.tag = label.Tag();
  data.left = label.Left();
  data.top = label.Top();
  data.width = label.Width();
  data.height = label.Height();
  if (!label.Hint().empty()) data.hint = label.Hint();
  if (label.Align() != Align::None) data.align = label.Align();
  if (!label.AutoSize()) data.autoSize = false;
  // Stored even when empty: a note the user emptied must not come back with
  // the text a new note shows.
  data.caption = label.Caption();
  // A label that follows its parent's colour stores neither field, so the colour it shows at the
  // moment is not in the data.
  if (!label.ParentColor()) {
    data.color = label.Color();
    data.parentColor = false;
  }
  if (!label.ParentFont()) {
    data.font = format::StoredFont::Of(label.Font());
    data.parentFont = false;
  }
  if (!label.ParentShowHint()) data.parentShowHint = false;
  if (!popupMenuRef.empty()) data.popupMenu = popupMenuRef;
  if (label.ShowHint()) data.showHint = true;
  if (label.Transparent()) data.transparent = true;
  if (!label.Visible()) data.visible = false;
  if (label.WordWrap()) data.wordWrap = true;
  return data;
}

std::string WriteNoteLabel(const ui::Label& label, const std::string& popupMenuRef,
                           const format::NoteReadForms& forms) {
  return format::WriteNoteLabel(NoteLabelDataOf(label, popupMenuRef, forms));
}

NoteLabelStream NoteLabelStream::Parse(std::string_view bytes) {
  NoteLabelStream stream;
  stream.data_ = format::ReadNoteLabel(bytes);
  return stream;
}

void NoteLabelStream::ApplyTo(ui::Label& label) const {
  const format::NoteLabelData& d = data_;
  if (d.tag) label.SetTag(static_cast<std::intptr_t>(*d.tag));
  if (d.left) label.SetLeft(*d.left);
  if (d.top) label.SetTop(*d.top);
  if (d.width) label.SetWidth(*d.width);
  if (d.height) label.SetHeight(*d.height);
  if (d.hint) label.SetHint(*d.hint);
  if (d.align) label.SetAlign(*d.align);
  if (d.autoSize) label.SetAutoSize(*d.autoSize);
  if (d.caption) label.SetCaption(*d.caption);
  if (d.color) label.SetColor(*d.color);
  if (d.parentColor) label.SetParentColor(*d.parentColor);
  if (d.parentFont) label.SetParentFont(*d.parentFont);
  if (d.parentShowHint) label.SetParentShowHint(*d.parentShowHint);
  if (d.showHint) label.SetShowHint(*d.showHint);
  if (d.transparent) label.SetTransparent(*d.transparent);
  if (d.visible) label.SetVisible(*d.visible);
  if (d.wordWrap) label.SetWordWrap(*d.wordWrap);
  if (!d.font.Empty()) {
    Font font = label.Font();
    d.font.ApplyTo(font);
    label.SetFont(font);
  }
  // The stored bounds give way to the label's alignment, as after any load.
  if (label.Parent()) label.Parent()->Realign();
}

NotePieces TakeNotePieces(format::NoteFilesRead&& read) {
  // The label must be present, as it is dereferenced unchecked below; LoadAllNotes tests
  // Loadable() first.
  bool ownDa2 = read.linesState == format::NoteFilesRead::Lines::Read;
  // Taken while read is still whole, before the moves below empty its label and bytes.
  format::NoteReadForms forms = read.Forms();
  // Without a ".da2" of its own the bytes stay unset, so FilesHoldValues answers false and the
  // next save writes that file.
  format::NoteOnDisk onDisk{ownDa2 ? std::optional(std::move(read.da2Bytes)) : std::nullopt,
                            std::move(read.datBytes)};
  NotePieces pieces{NoteLabelStream::Of(std::move(*read.label)), std::move(forms),
                    std::move(onDisk), ownDa2};
  // Leaves the caller a default object, not one half moved from.
  read = {};
  return pieces;
}

}  // namespace tavlo::store
