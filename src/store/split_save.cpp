// An edit too long for its note, committed at the end of the program: the
// note and the notes made for the rest of its text are written as one switch
// (format/file_switch.h). Written one by one, a stop between them left the
// note's old text with the rest of the new one beside it, and the new text's
// first part on no disk.
#include "app/main_tavlo.h"
#include "base/convert.h"
#include "format/file_switch.h"
#include "format/program_folder.h"
#include "note/def_tavlo.h"
#include "store/save_failures.h"

namespace tavlo {

format::SwitchOwner TfrmMain::OwnSwitch() const {
  return {format::ComputerTag(Services().computerName)};
}

void TfrmMain::SaveSplitNotes(TfrmTavlo& note, const std::string& text,
                              const std::vector<TfrmTavlo*>& rest) {
  // Each through the gate: a change from elsewhere is taken into the note
  // while it still holds its last commit (so that a text both sides changed
  // goes into a note of its own, as at any commit), and a new note whose
  // number another writer's files hold moves past them.
  bool noteGoes = PassesSaveGate(note);
  PutEditedText(note, text);
  std::vector<TfrmTavlo*> notes;
  if (noteGoes) notes.push_back(&note);
  for (TfrmTavlo* made : rest)
    if (FindNote(reinterpret_cast<std::intptr_t>(made)) && PassesSaveGate(*made))
      notes.push_back(made);

  struct Staged {
    TfrmTavlo* note;
    format::NoteFileBytes bytes;
    bool dat, da2;
  };
  std::vector<Staged> staged;
  os::FileSystem& files = Services().files;
  format::SwitchOwner owner = FShared ? OwnSwitch() : format::SwitchOwner{};
  format::FileSwitch change;
  try {
    for (TfrmTavlo* each : notes) {
      format::NoteFileBytes bytes = NoteBytes(*each);
      // Only a file whose values change: the note's ".da2" nearly never does.
      Staged entry{each, bytes, !FilesHoldValues(*each, bytes, false),
                   !FilesHoldValues(*each, bytes, true)};
      auto stage = [&](const char* extension, const std::string& content) {
        std::string name = ExtractFileName(NotePath(*each, extension));
        change.replaced.push_back(name);
        files.WriteDurable(FProgramDir + format::StagedName(name, owner), content);
      };
      if (entry.dat) stage(format::kDatExtension, bytes.dat);
      if (entry.da2) stage(format::kDa2Extension, bytes.da2);
      staged.push_back(std::move(entry));
    }
    format::CommitSwitch(files, FProgramDir, change, owner);
  } catch (const FileError& error) {
    // Before the journal nothing changed; after it, the next start finishes.
    if (!files.Exists(FProgramDir + format::JournalName(owner)))
      format::DiscardStaged(files, FProgramDir, change, owner);
    SaveFailed(error, note.Number());
  }
  for (Staged& entry : staged) {
    format::NoteOnDisk& onDisk = entry.note->FOnDisk;
    if (entry.dat) {
      onDisk.dat = std::move(entry.bytes.dat);
      onDisk.datOurs = true;
    }
    if (entry.da2) {
      onDisk.da2 = std::move(entry.bytes.da2);
      onDisk.da2Ours = true;
    }
    entry.note->FSaveHeld = false;
  }
  FSaveFailures->Succeeded();
}

}  // namespace tavlo
