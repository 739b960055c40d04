#pragma once
// The whole program on the headless back end, in a program folder of its own.
#include <functional>
#include <string>
#include <vector>

#include "app/main_tavlo.h"
#include "note/def_tavlo.h"
#include "base/convert.h"
#include "base/errors.h"
#include "os/posix/posix_file_system.h"
#include "support/headless_backend.h"

namespace tavlo::testing {

// A fresh temporary folder that stands for the folder of tavlo.exe.
class ProgramFolder {
 public:
  ProgramFolder();
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  // With a trailing separator, as the program keeps it.
  const std::string& Path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // File names in name order.
  std::vector<std::string> Names() const;
  // Copies every file of tests/fixtures/<name>/ into the folder.
  void CopyFixture(const std::string& name) const;

 private:
  std::string path_;
};

// One run of the program: start-up, the script as the user, exit.
class TavloRun {
 public:
  explicit TavloRun(const ProgramFolder& folder) : folder_(folder) {}

  HeadlessBackend backend;
  FakeClock clock;
  RecordingShell shell;
  os::PosixFileSystem posixFiles;
  // The program's files; a test may put a file system of its own here.
  os::FileSystem* files = &posixFiles;
  FakeInstanceLock lock;
  InMemorySharedMemory sharedMemory;

  // Runs the program; script runs inside the message loop with the main
  // window. The program ends afterwards as if the user had ended it.
  int Run(const std::function<void(TfrmMain&)>& script = {});

 private:
  const ProgramFolder& folder_;
};

// The lines of a ".da2" file.
std::string Da2(const std::vector<std::string>& lines);
// A note label stream with a caption and whatever else a test needs.
std::string LabelStream(const std::string& caption);

}  // namespace tavlo::testing
