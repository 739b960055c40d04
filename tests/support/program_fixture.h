#pragma once
// The whole program on the headless back end, in a program folder of its own.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/main_tavlo.h"
#include "base/convert.h"
#include "base/errors.h"
#include "dialogs/prop_tavlo.h"
#include "format/component_stream.h"
#include "note/def_tavlo.h"
#include "os/posix/posix_file_system.h"
#include "support/headless_backend.h"
#include "support/headless_folder_watch.h"

namespace tavlo::testing {

// A fresh temporary folder that stands for the folder of tavlo.exe.
class ProgramFolder {
 public:
  // In $TMPDIR (or /tmp), or under base when given.
  explicit ProgramFolder(const std::string& base = "");
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  // With a trailing separator, as the program keeps it.
  const std::string& Path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // File names in name order; only those that begin with prefix when given.
  std::vector<std::string> Names(const std::string& prefix = "") const;
  // The files of Names(prefix) with their bytes; folders are left out.
  std::map<std::string, std::string> Files(const std::string& prefix = "") const;
  // Copies every file of tests/fixtures/<name>/ into the folder.
  void CopyFixture(const std::string& name) const;
  // "LabelN.dat" of note N, read.
  format::Component Dat(int number) const;
  // The text "LabelN.dat" stores for note N (UTF-8, whichever form the file
  // keeps it in), "" when it stores none.
  std::string DatCaption(int number) const;
  // The same of the ".dat" of this name.
  std::string DatCaption(const std::string& datName) const;
  // The same caption's bytes as the file holds them, unconverted (Shift-JIS
  // in a String); "" when it stores none, as for an empty caption.
  std::string DatCaptionBytes(int number) const;

 private:
  std::string path_;
};

// Files on a drive with a Recycle Bin. What goes to the bin is kept here, by
// name and with its bytes, one entry per move in the order they came.
class RecyclingFileSystem : public os::PosixFileSystem {
 public:
  struct Recycled {
    std::string name;
    std::string bytes;
    bool operator==(const Recycled&) const = default;
  };
  std::vector<std::vector<Recycled>> bin;
  // False: a drive without a bin, as on a network share.
  bool hasBin = true;
  // The move fails half-way: the first file goes, the others stay.
  bool failMove = false;
  bool MoveToRecycleBin(const std::vector<std::string>& paths) override;
  bool HasRecycleBin(const std::string&) override { return hasBin; }
};

// One run of the program: start-up, the script as the user, exit. The
// services are the tests' own, with the files on the real disk.
class TavloRun {
 public:
  explicit TavloRun(const ProgramFolder& folder) : TavloRun(folder.Path()) {}
  // In the program folder at this path, with a trailing separator.
  explicit TavloRun(std::string programDir) : programDir_(std::move(programDir)) {}

  HeadlessBackend backend;
  FakeClock clock;
  RecordingShell shell;
  RecyclingFileSystem posixFiles;
  // The program's files; a test may put a file system of its own here.
  os::FileSystem* files = &posixFiles;
  FakeInstanceLock lock;
  InMemorySharedMemory sharedMemory;
  // The program folder's watch, which the test tells of changes.
  HeadlessFolderWatch folderWatch{backend};
  // What kind of folder the program folder is.
  HeadlessFolderKind folderKind;
  // This PC: its own data folder (none unless a test gives one, with a
  // trailing separator) and its name.
  std::string localDataDir;
  std::string computerName = "PC-A";
  // This PC's registry and Startup folder.
  HeadlessRegistry registry;
  HeadlessStartupFolder startupFolder;

  // The program's full path, as the program knows it.
  std::string ExePath() const { return programDir_ + "tavlo.exe"; }

  // Runs the program; script runs inside the message loop with the main
  // window. The program ends afterwards as if the user had ended it.
  int Run(const std::function<void(TfrmMain&)>& script = {});

 private:
  std::string programDir_;
};

// The program's files on a disk that takes the first `allowed` changes
// (writes, deletions, renames) and ignores every later one, as if the program
// had been killed right after change number `allowed`. Reading goes on, so
// the program runs to its end unaware. A negative `allowed` takes every change.
// An atomic write is one change; a plain write (WriteDurable) is two, since a
// kill in its middle leaves the file there cut short: first the file appears
// with the first half of its bytes, then it holds them all.
class StoppingFileSystem : public os::PosixFileSystem {
 public:
  explicit StoppingFileSystem(int allowed) : allowed_(allowed) {}
  // Changes asked for so far, taken or not; by kind.
  int changes = 0;
  int writes = 0, deletions = 0, renames = 0;

  // Takes no change from now on, as if the process were killed here.
  void Stop() { allowed_ = changes; }
  bool Stopped() const { return allowed_ >= 0 && changes >= allowed_; }

  void WriteAtomic(const std::string& path, std::string_view bytes) override {
    ++writes;
    if (Take()) os::PosixFileSystem::WriteAtomic(path, bytes);
  }
  void WriteDurable(const std::string& path, std::string_view bytes) override {
    ++writes;
    bool begun = Take(), whole = Take();
    if (begun)
      os::PosixFileSystem::WriteDurable(path, whole ? bytes : bytes.substr(0, bytes.size() / 2));
  }
  bool Delete(const std::string& path) override {
    ++deletions;
    return Take() ? os::PosixFileSystem::Delete(path) : true;
  }
  bool Rename(const std::string& from, const std::string& to) override {
    ++renames;
    return Take() ? os::PosixFileSystem::Rename(from, to) : true;
  }
  void Replace(const std::string& from, const std::string& to) override {
    ++renames;
    if (Take()) os::PosixFileSystem::Replace(from, to);
  }
  // A drive with a Recycle Bin, when set: each file the bin takes is one
  // change, as the system moves them one after the other.
  bool hasBin = false;
  bool HasRecycleBin(const std::string&) override { return hasBin; }
  bool MoveToRecycleBin(const std::vector<std::string>& paths) override {
    if (!hasBin) return false;
    for (const std::string& path : paths) {
      ++deletions;
      if (Take()) os::PosixFileSystem::Delete(path);
    }
    return true;
  }

 private:
  bool Take() { return ++changes <= allowed_ || allowed_ < 0; }
  int allowed_;
};

// The whole program stopped after each of its changes to the disk in turn,
// from none to all: for every stop a fresh folder is made by prepare, the
// program runs on it until the stop, and check runs inside the normal start
// that follows, with the folder as that start left it on disk. Returns the
// number of changes of a run that is never stopped.
int ForEveryStop(const std::function<void(const ProgramFolder&)>& prepare,
                 const std::function<void(const ProgramFolder&, TfrmMain&, int stop)>& check);
// The same with what the user does in the run that is stopped (act), on a
// drive with a Recycle Bin or without (bin); the changes counted are those
// of the whole run, start-up and exit included.
int ForEveryStop(const std::function<void(const ProgramFolder&)>& prepare,
                 const std::function<void(const ProgramFolder&, TavloRun&, TfrmMain&)>& act, bool bin,
                 const std::function<void(const ProgramFolder&, TfrmMain&, int stop)>& check);

// The name of the note of a clash's other text that the program on PC-A
// (TavloRun's computer) writes beside note number.
std::string OtherTextNote(int beside, const std::string& extension = ".dat");

// A new note, as the user makes one with 新.
TfrmTavlo& NewNote(TfrmMain& main);
// A new note with the user's text, typed in place and committed.
TfrmTavlo& NewNote(TfrmMain& main, const std::string& text);

// The properties dialog a test met as the form of a modal loop.
inline TfrmPropTavlo& PropTavlo(ui::Form& form) { return static_cast<TfrmPropTavlo&>(form); }

// What one note holds after a start.
struct NoteExpectation {
  std::string text;
  int left = 0, top = 0, width = 0, height = 0;
  TColor color = 0;  // the window's
  std::int32_t flags = 0;
  TDateTime timerAt = 0;
  std::string fileName = " ";
  std::string key = " ";
  Font font = Font{};
};
// The note holds what it should; its number is not looked at.
void ExpectNote(const TfrmTavlo& note, const NoteExpectation& expected, const std::string& context);
// The notes (a note list, or a part of one from its start) are exactly these,
// in this order, numbered 1, 2, ...
void ExpectNotes(const std::vector<TfrmTavlo*>& notes, const std::vector<NoteExpectation>& expected,
                 const std::string& context);

// The lines of a ".da2" file.
std::string Da2(const std::vector<std::string>& lines);
// The lines of a settings file: the main window at 300, 400, the layer line,
// the seven layer names in Shift-JIS, then `extra` further lines.
std::vector<std::string> SettingsLines(const std::string& layerLine = "0", size_t extra = 0);
// A note's ".da2", 177 by 33 at left, top, with no link, key or timer.
std::string NoteDa2(int left, int top, std::int32_t flags = 0, int color = 8454143);
// A note label stream with a caption and whatever else a test needs.
std::string LabelStream(const std::string& caption);

}  // namespace tavlo::testing
