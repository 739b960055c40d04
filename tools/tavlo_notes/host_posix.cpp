/*
 * Provides the system side of the tool on POSIX: arguments, file access, folder tests and
 * unbuffered output. Paths stay the bytes the system gave; only PathForPeople makes them
 * printable, so its result is for messages and not for opening files.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "encoding.h"
#include "host.h"
#include "os/posix/posix_file_system.h"

namespace tavlo::notes {

namespace {
void WriteAll(int fd, std::string_view bytes) {
  // write may take only part of the bytes, so the rest is offered again; a call interrupted by a
  // signal is simply repeated.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a closed pipe: nothing more can be shown
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}
}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  // With an argc of 0 there is no program name to skip, and the range stays empty.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

os::FileSystem& SystemFiles() {
  static os::PosixFileSystem files;
  return files;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a folder counts as one.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string AsFolderPath(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string PathForPeople(std::string_view path) { return Printable(path).text; }

std::string FolderName(const std::string& path) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error);
  if (error) return path;
  // "/a/b/." becomes "/a/b/" and "/a/b/.." becomes "/a/", so "." and ".." end up as the trailing
  // separator handled next.
  full = full.lexically_normal();
  // "/a/b/" names b: its file name is empty, its parent path is "/a/b".
  if (!full.has_filename() && full != full.root_path()) full = full.parent_path();
  std::string name = full.filename().string();
  return name.empty() ? full.string() : name;
}

void WriteOutput(std::string_view utf8) { WriteAll(STDOUT_FILENO, utf8); }
void WriteError(std::string_view utf8) { WriteAll(STDERR_FILENO, utf8); }

}  // namespace tavlo::notes
