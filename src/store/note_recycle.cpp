// Deleting a note: its two files to the Recycle Bin, or deleted where there
// is none.
#include "store/note_recycle.h"

#include <cstdio>

#include "app/main_tavlo.h"
#include "base/convert.h"
#include "base/date_time.h"
#include "note/def_tavlo.h"

namespace tavlo {

namespace store {

std::string RecycledNoteName(int number, TDateTime when, int attempt,
                             const std::string& extension) {
  DateTimeParts t = DecodeDateTime(when);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  std::string name = "Label" + IntToStr(number) + "-削除-" + stamp;
  if (attempt > 1) name += "-" + IntToStr(attempt);
  return name + extension;
}

}  // namespace store

void TfrmMain::RecycleNoteFiles(const TfrmTavlo& note) {
  int number = note.Number();
  os::FileSystem& files = Services().files;
  const char* const extensions[] = {".dat", ".da2"};
  TDateTime now = Services().clock.Now();
  int attempt = 1;
  auto taken = [&](int a) {
    for (const char* extension : extensions)
      if (files.Exists(FProgramDir + store::RecycledNoteName(number, now, a, extension)))
        return true;
    return false;
  };
  while (taken(attempt)) ++attempt;

  // Until the files are gone, a stop leaves the note to load again at the
  // next start: a deleted note back, never a note lost. The ".dat" goes
  // first, so that a stop between the two renames leaves the ".da2" under
  // its old number, which the next note of that number writes over.
  std::vector<std::string> going;
  for (const char* extension : extensions) {
    std::string path = NotePath(note, extension);
    if (!files.Exists(path)) continue;
    std::string renamed = FProgramDir + store::RecycledNoteName(number, now, attempt, extension);
    // A file that cannot be renamed goes under its own name.
    going.push_back(files.Rename(path, renamed) ? renamed : path);
  }
  if (going.empty() || files.MoveToRecycleBin(going)) return;
  for (const std::string& path : going) files.Delete(path);
}

}  // namespace tavlo
