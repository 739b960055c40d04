// One start of the whole program on the headless back end, in the program
// folder given, ended at once as the user would end it. The crash test runs
// it as a child process and kills it at random moments of the start-up load.
#include <cstdio>
#include <string>

#include "app/main_tavlo.h"
#include "os/posix/posix_file_system.h"
#include "support/headless_backend.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tavlo_start <program folder>\n");
    return 2;
  }
  tavlo::testing::HeadlessBackend backend;
  tavlo::testing::FakeClock clock;
  tavlo::testing::RecordingShell shell;
  tavlo::testing::FakeInstanceLock lock;
  tavlo::testing::InMemorySharedMemory sharedMemory;
  tavlo::os::PosixFileSystem files;
  tavlo::os::Services services{files, clock, shell, sharedMemory,
                               std::string(argv[1]) + "/tavlo.exe"};
  return tavlo::RunTavlo(backend, services, lock);
}
