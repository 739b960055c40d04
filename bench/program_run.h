#pragma once
// The whole program on the headless back end over a real program folder, with
// the real file system and a clock that reads the real time.
#include <filesystem>
#include <functional>

#include "app/main_tavlo.h"
#include "bench_support.h"
#include "os/posix/posix_file_system.h"
#include "support/headless_backend.h"
#include "support/headless_folder_watch.h"

namespace tavlo::bench {

struct ProgramRun {
  testing::HeadlessBackend backend;
  LocalClock clock;
  testing::RecordingShell shell;
  os::PosixFileSystem files;
  testing::FakeInstanceLock lock;
  testing::InMemorySharedMemory sharedMemory;
  // The folder is watched as on Windows; the benchmark says what changed.
  testing::HeadlessFolderWatch folderWatch{backend};

  // Starts the program in folder; script runs once the message loop runs,
  // that is once every note exists. The program then ends as the user ends it.
  void Run(const testing::ProgramFolder& folder, const std::function<void(TfrmMain&)>& script) {
    backend.userScript = [&](ui::Application& app) {
      script(static_cast<TfrmMain&>(*app.MainForm()));
    };
    os::Services services{files, clock, shell, sharedMemory, folder.Path() + "tavlo.exe"};
    services.folderWatch = &folderWatch;
    // This PC's own data, as on Windows, where a start in a shared folder
    // reads and keeps what this PC knows of each note. Inside the program
    // folder here only so that it goes with it.
    services.localDataDir = folder.Path() + "pc-data/";
    std::filesystem::create_directories(services.localDataDir);
    RunTavlo(backend, services, lock);
  }
};

// A start of the program over folder: the time from the launch until the
// message loop runs, wall and processor, and the notes it loaded.
struct TimedStart {
  double seconds = 0, cpuSeconds = 0;
  size_t notes = 0;
};
inline TimedStart TimeStart(const testing::ProgramFolder& folder) {
  ProgramRun run;
  TimedStart timed;
  double begin = SecondsNow(), beginCpu = CpuSecondsNow();
  run.Run(folder, [&](TfrmMain& main) {
    timed.seconds = SecondsNow() - begin;
    timed.cpuSeconds = CpuSecondsNow() - beginCpu;
    timed.notes = main.FNoteList.size();
  });
  return timed;
}

}  // namespace tavlo::bench
