#pragma once
// File systems for the tests of faults: a disk that refuses some reads and
// changes, and one that writes down every write.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/convert.h"
#include "base/errors.h"
#include "os/posix/posix_file_system.h"

namespace tavlo::testing {

// The program's files on a disk where some reads or changes fail, as on a
// full disk, in a read-only folder, or on a file another program holds open.
// Each kind of access has its own rule, asked with the file name (for a rename
// the old one, for a replacement the one replaced); an access a rule takes
// fails as the system's call fails: a read, write or replacement throws a
// FileError naming the path and the reason, a deletion or rename answers
// false. The failure changes nothing on disk, unless cutShort is set. Whatever
// no rule takes goes through.
class FailingFileSystem : public os::PosixFileSystem {
 public:
  using Rule = std::function<bool(const std::string& name)>;
  Rule failRead, failWrite, failDelete, failRename, failReplace;
  // Why the system refuses, as it words it; every error ends with it.
  std::string reason = "Permission denied";
  // Files with the read-only attribute, as Windows keeps them: listed and
  // read like any other, but a write over one, a replacement or a deletion of
  // one is refused ("アクセスが拒否されました"); a rename of one goes through.
  Rule readOnly;
  // A failed plain write (WriteDurable) leaves the first half of its bytes
  // behind, as a disk that fills up in the middle of a write does.
  bool cutShort = false;

  // A rule that takes these names.
  static Rule Names(std::set<std::string> names) {
    return [names = std::move(names)](const std::string& name) { return names.count(name) > 0; };
  }
  // A rule that takes every name.
  static Rule Every() {
    return [](const std::string&) { return true; };
  }
  // Every change fails, for this reason, until AllowChanges(): the folder made
  // read-only, or the disk full, while the program runs.
  void RefuseChanges(std::string why) {
    reason = std::move(why);
    failWrite = failDelete = failRename = failReplace = Every();
  }
  void AllowChanges() { failWrite = failDelete = failRename = failReplace = nullptr; }

  std::vector<std::string> ListReadOnly(const std::string& dir, const std::string& pattern) override {
    std::vector<std::string> names;
    for (std::string& name : List(dir, pattern))
      if (Takes(readOnly, name)) names.push_back(std::move(name));
    return names;
  }
  // Asked of the listings above, so that the read-only rule holds here too.
  std::vector<os::FolderEntry> ListFolder(const std::string& dir) override {
    return os::FileSystem::ListFolder(dir);
  }
  std::string ReadAll(const std::string& path) override {
    if (Takes(failRead, path)) Throw("ファイルを開けません", path);
    return os::PosixFileSystem::ReadAll(path);
  }
  std::string ReadAtMost(const std::string& path, std::uint64_t limit) override {
    if (Takes(failRead, path)) Throw("ファイルを開けません", path);
    return os::PosixFileSystem::ReadAtMost(path, limit);
  }
  bool HoldsExactly(const std::string& path, std::string_view bytes) override {
    if (Takes(failRead, path)) return false;
    return os::PosixFileSystem::HoldsExactly(path, bytes);
  }
  void WriteAtomic(const std::string& path, std::string_view bytes) override {
    if (Takes(readOnly, path)) ThrowReadOnly("ファイルを置き換えられません", path);
    if (Takes(failWrite, path)) Throw("ファイルに書き込めません", path);
    Writing(ExtractFileName(path));
    os::PosixFileSystem::WriteAtomic(path, bytes);
  }
  void WriteDurable(const std::string& path, std::string_view bytes) override {
    if (Takes(readOnly, path)) ThrowReadOnly("ファイルを作成できません", path);
    if (Takes(failWrite, path)) {
      if (cutShort) os::PosixFileSystem::WriteDurable(path, bytes.substr(0, bytes.size() / 2));
      Throw("ファイルに書き込めません", path);
    }
    Writing(ExtractFileName(path));
    os::PosixFileSystem::WriteDurable(path, bytes);
  }
  bool Delete(const std::string& path) override {
    return !Takes(readOnly, path) && !Takes(failDelete, path) && os::PosixFileSystem::Delete(path);
  }
  bool Rename(const std::string& from, const std::string& to) override {
    return !Takes(failRename, from) && os::PosixFileSystem::Rename(from, to);
  }
  void Replace(const std::string& from, const std::string& to) override {
    if (Takes(readOnly, to)) ThrowReadOnly("ファイルを置き換えられません", to);
    if (Takes(failReplace, to)) Throw("ファイルを置き換えられません", to);
    os::PosixFileSystem::Replace(from, to);
  }

 protected:
  // Called with the file name of every write that goes through, before it.
  virtual void Writing(const std::string& /*name*/) {}

 private:
  static bool Takes(const Rule& rule, const std::string& path) {
    return rule && rule(ExtractFileName(path));
  }
  [[noreturn]] void Throw(const char* what, const std::string& path) const {
    throw FileError(what, path, reason);
  }
  [[noreturn]] static void ThrowReadOnly(const char* what, const std::string& path) {
    throw FileError(what, path, "アクセスが拒否されました");
  }
};

// The program's files with every write written down, by file name, in order.
// A write that fails is not written down.
class WriteLog : public FailingFileSystem {
 public:
  std::vector<std::string> written;
  // Writes of the file of this name fail.
  void FailOn(const std::string& name) { failWrite = Names({name}); }
  bool Wrote(const std::string& name) const {
    for (const std::string& w : written)
      if (w == name) return true;
    return false;
  }

 protected:
  void Writing(const std::string& name) override { written.push_back(name); }
};

}  // namespace tavlo::testing
