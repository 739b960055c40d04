#pragma once
// Two writers of one note's files: this PC's change and one made elsewhere
// (another PC through a sync engine, a backup tool), both from the same files
// the program last knew. Every value goes to the side that changed it, so a
// colour set here and a text set there both stay.
#include <optional>

#include "format/note_label_data.h"
#include "format/note_record.h"

namespace tavlo::store {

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

}  // namespace tavlo::store
