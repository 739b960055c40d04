#pragma once
// Two writers of one note's files: this PC's change and one made elsewhere
// (another PC through a sync engine, a backup tool), both from the same files
// the program last knew. Every value goes to the side that changed it, so a
// colour set here and a text set there both stay.
#include <optional>

#include "format/note_label_data.h"
#include "format/note_record.h"

namespace tavlo::format {

// The values of a note's two files: the lines of its ".da2" (Text and Font
// unused) and the label of its ".dat".
struct NoteSide {
  NoteRecord lines;
  NoteLabelData label;
};

struct NoteMerge {
  NoteSide merged;
  // Both sides changed the text, each its own way: the note keeps this
  // side's, and the other side's label is here, for a note of its own, so
  // that neither text is lost.
  std::optional<NoteLabelData> otherText;
  // Some value of this side stays: the files must be written again.
  bool keepsHere = false;
};

// Each value as the side that changed it holds it; a value both sides
// changed is this side's (the later write), the text aside.
NoteMerge MergeNote(const NoteSide& base, const NoteSide& here, const NoteSide& there);

// Whether a file known holds the values this side would write, in whatever
// form its writer stored them (another writer may leave out what the
// program always stores, or store a default the program leaves out): such a
// file has nothing to be written over it.
// The lines: every field of the record (a blank name is no name).
bool SameLineValues(const NoteRecord& known, const NoteRecord& here);
// The label: what a user or a peer changes of it, its text, font and colour;
// a field the known stream leaves out counts as this side's, and a font is
// compared as it applies. Its tag, hint, bounds, menu and visibility are the
// program's own bookkeeping and tell no change.
bool SameLabelValues(const NoteLabelData& known, const NoteLabelData& here);

}  // namespace tavlo::format
