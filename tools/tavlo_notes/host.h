#pragma once
// What the tool takes from the system besides reading files: its arguments,
// whether a path is a folder, how a path is shown, and the console.
#include <string>
#include <string_view>
#include <vector>

#include "os/file_system.h"

namespace tavlo::notes {

// The arguments after the program's name, as UTF-8 like the program's own
// paths (on Windows from the UTF-16 command line, whatever the code page).
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The files of the system, for reading only.
os::FileSystem& SystemFiles();

bool IsFolder(const std::string& path);
// path ending with the system's separator, as os::FileSystem::List takes a folder.
std::string AsFolderPath(std::string path);
// A path or file name for a message, as printable UTF-8: what is no character
// (a byte of a POSIX name that is not UTF-8, a lone surrogate of a Windows
// name) shows as U+FFFD.
std::string PathForPeople(std::string_view path);
// The folder's own name, the last part of its full path, whatever form it was
// given in ("." or "..", a trailing separator); a root is shown whole.
std::string FolderName(const std::string& path);

// Writes UTF-8 to standard output or standard error; a Windows console gets
// it as UTF-16, so Japanese shows whatever the console's code page.
void WriteOutput(std::string_view utf8);
void WriteError(std::string_view utf8);

}  // namespace tavlo::notes
