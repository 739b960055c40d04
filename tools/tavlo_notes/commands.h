#pragma once
// The command line of tavlo-notes: list, show, export, stream and check, each
// with its --help. Output is gathered whole, so a run either shows everything
// or, with an error, nothing on standard output.
#include <string>
#include <vector>

#include "os/file_system.h"

namespace tavlo::notes {

constexpr int kExitOk = 0;
constexpr int kExitProblems = 1;  // check found problems; stream could not be read
constexpr int kExitError = 2;     // a usage error, a missing folder or file

struct CommandResult {
  int exitCode = kExitOk;
  std::string out;  // UTF-8
  std::string err;  // UTF-8
};

// args: the arguments after the program's name. Paths are in the encoding of
// files' paths. files is only listed and read.
CommandResult RunCommand(const std::vector<std::string>& args, os::FileSystem& files);

}  // namespace tavlo::notes
