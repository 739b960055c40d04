/*
 * Runs helper programs as child processes and gives the tests around them a clock, a sleep and a
 * folder base. A pid from StartHelper goes to WaitFor, but not its -1, which waitpid takes to mean
 * any child.
 */
#include "support/child_process.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace tavlo::testing {

pid_t StartHelper(const char* program, const ProgramFolder& folder,
                  const std::vector<std::string>& arguments) {
  std::string dir = folder.Path();
  // Drops the path's last character, the closing separator.
  dir.pop_back();
  std::vector<std::string> words = {program, dir};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of words, which must stay unchanged until the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int error = posix_spawn(&pid, program, nullptr, nullptr, argv.data(), environ);
  EXPECT_EQ(error, 0) << "cannot start " << program;
  return error == 0 ? pid : -1;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

long long MicrosecondsNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

void Sleep(long long microseconds) {
  timespec delay{static_cast<time_t>(microseconds / 1000000), microseconds % 1000000 * 1000};
  // A signal ends nanosleep early; the remainder is written back into delay, so the retry sleeps
  // just what is left.
  while (::nanosleep(&delay, &delay) != 0 && errno == EINTR) {
  }
}

std::string FolderBase() {
  struct stat st {};
  return ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK) == 0
             ? "/dev/shm"
             : "";
}

}  // namespace tavlo::testing
