#pragma once
// The notes of a folder as a Markdown file for a person to read: each note's
// text as it was written, with its layer, timer and link.
#include <string>

#include "note_folder.h"

namespace tavlo::notes {

// title: the folder's name as shown to a person, UTF-8.
std::string FolderToMarkdown(const NoteFolder& folder, const std::string& title);

}  // namespace tavlo::notes
