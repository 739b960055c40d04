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

}  // namespace tavlo::bench
