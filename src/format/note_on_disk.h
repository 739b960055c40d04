#pragma once
// What the program last knew of a note's two files. Another writer of the
// folder (a sync engine, the user, a backup tool) shows itself as bytes that
// differ from these; the program's own unchanged values are never written
// again.
#include <optional>
#include <string>

namespace tavlo::format {

// A note's two files as the program would write them.
struct NoteFileBytes {
  std::string da2;
  std::string dat;
};

// The bytes last read from or written to each file; none for a file the
// program does not know (missing when read, or its write failed), which the
// next save writes whatever it holds.
struct NoteOnDisk {
  std::optional<std::string> da2;
  std::optional<std::string> dat;
  // The bytes are the program's own, as it last wrote them: then, and only
  // then, other bytes mean other values. Bytes read may be another writer's
  // form of the very values the program would write.
  bool da2Ours = false, datOurs = false;

};

}  // namespace tavlo::format
