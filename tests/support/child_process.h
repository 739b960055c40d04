#pragma once
// The tests that kill the program for real run it as a child process: one of
// the helper programs (tavlo_start, tavlo_save_storm) on a program folder.
#include <sys/types.h>

#include <string>
#include <vector>

#include "support/program_fixture.h"

namespace tavlo::testing {

// The helper program started on the folder, with the arguments after it; -1,
// and a test failure, when it cannot start.
pid_t StartHelper(const char* program, const ProgramFolder& folder,
                  const std::vector<std::string>& arguments = {});
// The child's wait status, once it has ended.
int WaitFor(pid_t pid);

// The monotonic clock, in microseconds.
long long MicrosecondsNow();
void Sleep(long long microseconds);

// Where the folders of many runs are made: kills do not need a real disk, and
// a memory file system, where there is one, keeps the runs fast.
std::string FolderBase();

}  // namespace tavlo::testing
