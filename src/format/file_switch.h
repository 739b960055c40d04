#pragma once
// Several files of the program folder changed as one step that a stop at any
// moment (crash, kill, power cut) cannot split. Used where the notes take new
// numbers: at every start, and when notes of the older format are imported.
//
// 1. The new files are written under staged names that no loader takes
//    ("Label2.dat" waits as "Label2.dat.new"), each one plainly and flushed
//    to the disk (FileSystem::WriteDurable) before the next is begun.
// 2. A journal, written atomically, names every file to delete and every
//    staged file to move in. Writing it is the point of no return.
// 3. The old names are deleted, the staged files renamed over their final
//    names, and the journal removed.
//
// A start that finds a journal finishes the switch; one that finds staged
// files without a journal throws them away. Either way every note is there
// exactly once: in its old files or in its new ones, never in both.
//
// A staged file needs no atomic write of its own (temporary file and rename,
// one more rename per file, which weighed on a start with thousands of
// notes): a stop while one is written leaves it cut short, but with no
// journal, so the next start deletes it unread. Nothing reads a staged file
// but the moves of a journal, and the journal is written only once every
// staged file is whole on the disk.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/program_folder.h"
#include "os/file_system.h"

namespace tavlo::format {

// The journal is kJournalName; besides the note files, the settings file
// (kSettingsFileName) is the only file a switch may replace.

// Whose names a switch's journal and staged files take. The folder's
// (kJournalName, "Label2.dat.new"): every start finishes such a journal and
// throws away such staged files, as is right where only one PC uses the
// folder. In a folder other PCs share, an engine brings a switch's files to
// them while it runs, or for good when a stop cuts it short: there a PC
// writes under names of its own ("tavlo@LAPTOP.jnl", "Label2.dat@LAPTOP.new",
// the PC's ComputerTag after an '@' no other name of the program holds),
// which only its own start finishes or throws away and every other PC
// passes by. They stay in the program folder itself, where a rename is one
// step; this PC's own data folder may lie on another drive, where a move is
// a copy and a delete that a stop can split.
struct SwitchOwner {
  // Empty: the folder's names.
  std::string computerTag;
};

// File names only, without the folder.
struct FileSwitch {
  // Deleted by the switch; never also one of `replaced`, since the move
  // replaces those and a deletion done again after a stop would remove the
  // file just moved in.
  std::vector<std::string> removed;
  // Their new contents wait under StagedName(name).
  std::vector<std::string> replaced;
};

std::string StagedName(const std::string& name, const SwitchOwner& owner = {});
std::string JournalName(const SwitchOwner& owner = {});

// Names compared as the file system of Windows compares them: without regard
// to the case of ASCII letters.
bool SameFileName(std::string_view a, std::string_view b);

// The journal as written, and read back. A text that is not exactly what
// JournalText writes, or that names a file a switch may not touch (another
// folder, a file that is not a note or the settings), reads as none.
std::string JournalText(const FileSwitch& change);
std::optional<FileSwitch> ParseJournal(std::string_view text);

// Writes the journal and performs the switch; the staged files must be on
// disk. A switch that only deletes needs no journal: each deletion stands on
// its own. Throws FileError: when the journal cannot be written, the staged
// files are discarded and the old files stand; once it is written, it stays
// until the switch is done, so the next start finishes it.
void CommitSwitch(os::FileSystem& files, const std::string& dir, const FileSwitch& change,
                  const SwitchOwner& owner = {});

// Deletes the staged files of change; for a switch that was never committed.
void DiscardStaged(os::FileSystem& files, const std::string& dir, const FileSwitch& change,
                   const SwitchOwner& owner = {});

// Run before anything in the folder is read: finishes a switch whose journal
// is there, or throws away staged files no journal names, and removes what
// interrupted atomic writes left ("~Label3.dat.tmp"); the folder's and, when
// owner names a PC, that PC's own (never another PC's). A damaged journal
// deletes nothing: it and the staged files are returned, for the caller to
// keep aside. Throws FileError when a move of a committed switch fails.
std::vector<std::string> FinishInterruptedSwitch(os::FileSystem& files, const std::string& dir,
                                                 const SwitchOwner& owner = {});

// Whether a file of the folder is one FinishInterruptedSwitch acts on: a
// journal, a staged file or what an interrupted write left.
bool LeftBySwitch(std::string_view name, const SwitchOwner& owner = {});

}  // namespace tavlo::format
