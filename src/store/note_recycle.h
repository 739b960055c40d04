#pragma once
// A deleted note's files go to the Recycle Bin under a name of their own,
// or, where no bin would keep them, into the folder "削除済み" of the program
// folder under the same name.
// Put back by the user, they must neither replace a note that has taken the
// number since nor be missed by the loader: the name still matches
// "Label*.dat", and no live note holds it, since a live note's name is
// "Label", digits and the extension. The next start loads the pair and gives
// it a number like any other note.
#include <optional>
#include <string>
#include <string_view>

#include "base/types.h"
#include "format/program_folder.h"

namespace tavlo::store {

// "Label5-削除-20261215-093000.dat" for note 5 deleted on 2026-12-15 at
// 9:30:00; attempt 2 and on add "-2", ... for a name that is taken.
std::string RecycledNoteName(int number, TDateTime when, int attempt, const std::string& extension);
// The same for a note whose ".dat" is stem ".dat" ("Label5" or a name of its
// own): a stop in the middle of its delete leaves names that say which files
// go together.
std::string RecycledNoteName(std::string_view stem, TDateTime when, int attempt,
                             const std::string& extension);

// The folder that keeps deleted notes where no Recycle Bin does is
// kDeletedNotesFolder. How long a deleted note stays there: a start removes older ones.
inline constexpr int kDeletedNoteDays = 30;

// When the note was deleted, from a name RecycledNoteName gives; none for
// any other name, which the folder's clean-up leaves alone.
std::optional<TDateTime> RecycledNoteStamp(const std::string& name);

}  // namespace tavlo::store
