// Notes of the older format: the settings file marked "Ver1.10" held every
// note's place, link, flags and timer, and "Label" N ".dat" its label. They
// become notes of the current format, numbered 1 ... n in listing order.
#include <optional>

#include "app/main_tavlo.h"
#include "base/convert.h"
#include "base/errors.h"
#include "format/legacy_label.h"
#include "format/note_lines.h"
#include "format/note_reader.h"
#include "format/program_folder.h"
#include "note/def_tavlo.h"

namespace tavlo {

namespace {
// The number in "Label" N ".dat", which names the note's lines in the old
// settings: the text after "Label" up to the first '.'. None when it is not
// an integer ("Label.dat", "LabelA.dat").
std::optional<std::int32_t> LegacyNumber(const std::string& name) {
  std::string rest = name.substr(std::string_view(format::kNoteFilePrefix).size());
  try {
    return StrToInt(rest.substr(0, rest.find('.')));
  } catch (const ConvertError&) {
    return std::nullopt;
  }
}
}  // namespace

void TfrmMain::ImportLegacyNotes() {
  os::FileSystem& files = Services().files;
  FLoading = true;
  bool approved = Services().clock.TickCount() < 600000;
  bool asked = false;

  std::vector<std::string> names = files.List(FProgramDir, format::kNoteLabelPattern);
  // The old files go when the notes are on disk in the current format.
  std::vector<std::string> readFiles;
  for (const std::string& name : names) {
    std::string path = FProgramDir + name;
    // A name without a number names no lines: the file stays where it is and
    // the next start loads it as a note of the current format.
    std::optional<std::int32_t> number = LegacyNumber(name);
    if (!number) continue;
    // Number 0 was never a note of the older program.
    if (*number == 0) {
      readFiles.push_back(name);
      continue;
    }

    format::LegacyLabel label;
    try {
      format::ReadLegacyLabel(files.ReadAtMost(path, format::kMaxNoteFileBytes), label);
      readFiles.push_back(name);
    } catch (const TavloError&) {
      // The note is made from its lines with a new label's text, font and
      // colour; the file is kept aside, never deleted.
      SetAsideFile(path);
    }

    format::NoteRecord record;
    try {
      format::LegacyLinesToRecord(mmIni, *number, record);
    } catch (const ConvertError&) {
      record = format::NoteRecord();
      NewNoteDefaults(record);
    }
    record.SkipSave = 1;
    record.Text = label.caption;
    record.Font = &label.font;

    TfrmTavlo* made = MakeNote(record);
    if (!made) continue;
    TfrmTavlo& note = *made;
    // The old label's colour is the window's; the label itself stays
    // transparent over it.
    note.SetColor(label.color);
    note.lbNaiyou.SetVisible(true);
    AutoLaunchAtStart(note, approved, asked);
  }
  EndSetUp();

  // The old note lines are read. The settings take the current format, and
  // when there are notes they reach the disk in the same switch as the notes:
  // a stop in between would otherwise import the new files again as old ones.
  // A failure to write them closes the notes again and ends in the fallback
  // of LoadSettings; the old files stay as they were.
  ConvertLegacySettings();
  if (!readFiles.empty() || !FNoteList.empty()) {
    std::string settings = mmIni.Serialize();
    try {
      SaveLoadedNotes(readFiles, &settings);
    } catch (const FileError&) {
      CloseLoadedNotes();
      throw;
    }
  }
  FLoading = false;
}

}  // namespace tavlo
