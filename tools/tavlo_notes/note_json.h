#pragma once
// Notes and component streams as JSON documents.
#include "format/component_stream.h"
#include "json.h"
#include "note_folder.h"

namespace tavlo::notes {

// One note: its place, flags, timer, link, text and font, and its problems.
Json NoteToJson(const Note& note);
// The whole folder: the layer names and every note.
Json FolderToJson(const NoteFolder& folder);
// A stream's component with its properties in stream order and its children.
// Every value carries its type; texts are UTF-8 with their stored bytes in hex.
Json ComponentToJson(const format::Component& component);

}  // namespace tavlo::notes
