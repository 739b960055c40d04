#include "os/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include "base/convert.h"
#include "base/errors.h"

namespace tavlo::os {

namespace {

[[noreturn]] void Fail(const char* what, const std::string& path) {
  throw FileError(what, path, std::strerror(errno));
}

bool WriteFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Creates or empties file, writes bytes and waits until they are on the disk.
// On failure: the message for the step that failed, with errno kept for Fail.
const char* WriteAndFlush(const std::string& file, std::string_view bytes) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return "ファイルを作成できません";
  bool ok = WriteFully(fd, bytes) && ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  errno = saved;
  return ok ? nullptr : "ファイルに書き込めません";
}

}  // namespace

namespace {

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// What the entry is: its type comes with the listing on most file systems; a
// stat per file made up most of the listing's cost in a folder of thousands
// of notes, so only a link, or an entry of unknown type, is asked about.
FolderEntry::Kind KindOf(const std::string& dir, const dirent& entry) {
  if (entry.d_type == DT_REG) return FolderEntry::Kind::File;
  if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return FolderEntry::Kind::Other;
  struct stat st {};
  bool regular = ::stat((dir + entry.d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
  return regular ? FolderEntry::Kind::File : FolderEntry::Kind::Other;
}

// Every entry of dir whose name matches pattern, in the folder's own order;
// the kind is asked only with kinds.
std::vector<FolderEntry> Entries(const std::string& dir, std::string_view pattern, bool kinds) {
  std::vector<FolderEntry> entries;
  std::unique_ptr<DIR, DirCloser> d(::opendir(dir.empty() ? "." : dir.c_str()));
  if (!d) return entries;
  while (dirent* entry = ::readdir(d.get())) {
    std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !MatchesPattern(name, pattern)) continue;
    entries.push_back({std::string(name), kinds ? KindOf(dir, *entry) : FolderEntry::Kind::Other,
                       entry->d_type == DT_LNK});
  }
  return entries;
}

// The names in dir that match pattern, in the folder's own order; with
// regularOnly, only those of regular files (through a link too).
std::vector<std::string> Listing(const std::string& dir, const std::string& pattern,
                                 bool regularOnly) {
  std::vector<std::string> names;
  for (FolderEntry& entry : Entries(dir, pattern, regularOnly))
    if (!regularOnly || entry.kind == FolderEntry::Kind::File) names.push_back(std::move(entry.name));
  return names;
}

}  // namespace

std::vector<std::string> PosixFileSystem::List(const std::string& dir, const std::string& pattern) {
  std::vector<std::string> names = Listing(dir, pattern, true);
  SortListing(names);
  return names;
}

std::vector<std::string> PosixFileSystem::ListEntries(const std::string& dir,
                                                      const std::string& pattern) {
  return Listing(dir, pattern, false);
}

std::vector<FolderEntry> PosixFileSystem::ListFolder(const std::string& dir) {
  return Entries(dir, "*", true);
}

std::optional<std::uint64_t> PosixFileSystem::FileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::int64_t> PosixFileSystem::ModifiedTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool PosixFileSystem::EntryExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::optional<std::string> PosixFileSystem::FileIdentity(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

bool PosixFileSystem::Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

struct FdCloser {
  int fd;
  ~FdCloser() {
    int saved = errno;
    ::close(fd);
    errno = saved;
  }
};

// Reads of the open file for ReadToEnd: at most count bytes each; a read cut short
// by a signal is asked again.
std::function<size_t(char*, size_t)> ReaderOf(int fd, const std::string& path) {
  return [fd, &path](char* into, size_t count) {
    for (;;) {
      ssize_t n = ::read(fd, into, count);
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) Fail("ファイルを読めません", path);
    }
  };
}

// A regular file, whole, when it holds at most limit bytes.
std::string ReadRegular(const std::string& path, std::uint64_t limit) {
  // Opened without waiting: a pipe under the name would otherwise hold the
  // reader until some other program writes into it.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) Fail("ファイルを開けません", path);
  FdCloser closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) Fail("ファイルを読めません", path);
  // A folder, a pipe or a device (/dev/zero never ends) is no file of the program's.
  if (!S_ISREG(st.st_mode)) throw FileError("ファイルを読めません", path, "通常のファイルではありません");
  if (static_cast<std::uint64_t>(st.st_size) > limit) throw TooLargeError(path, limit);
  return ReadToEnd(static_cast<std::uint64_t>(st.st_size), limit, ReaderOf(fd, path), path);
}

}  // namespace

std::string PosixFileSystem::ReadAll(const std::string& path) {
  return ReadRegular(path, UINT64_MAX);
}

std::string PosixFileSystem::ReadAtMost(const std::string& path, std::uint64_t limit) {
  return ReadRegular(path, limit);
}

bool PosixFileSystem::HoldsExactly(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  FdCloser closer{fd};
  // Read as a file of the known size and no larger: one that grew is too
  // large, one that shrank reads short.
  try {
    return ReadToEnd(bytes.size(), bytes.size(), ReaderOf(fd, path), path) == bytes;
  } catch (const FileError&) {
    return false;
  }
}

void PosixFileSystem::WriteAtomic(const std::string& path, std::string_view bytes) {
  std::string temp = TemporaryNameFor(path);
  if (const char* failed = WriteAndFlush(temp, bytes)) {
    int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    Fail(failed, path);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    Fail("ファイルを置き換えられません", path);
  }
}

void PosixFileSystem::WriteDurable(const std::string& path, std::string_view bytes) {
  if (const char* failed = WriteAndFlush(path, bytes)) Fail(failed, path);
}

bool PosixFileSystem::Delete(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  if (Exists(to)) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

void PosixFileSystem::Replace(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) Fail("ファイルを置き換えられません", to);
}

bool PosixFileSystem::MakeFolder(const std::string& path) {
  struct stat st {};
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace tavlo::os
