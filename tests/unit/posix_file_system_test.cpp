// The two ways the POSIX file system writes a whole file: atomically (a
// temporary file renamed over the target) and plainly (WriteDurable, for
// staged files). Both must leave exactly the new bytes under the name and
// nothing else in the folder, and fail loudly.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "os/posix/posix_file_system.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

struct WriteMethod {
  const char* name;
  void (os::FileSystem::*write)(const std::string&, std::string_view);
};
const WriteMethod kMethods[] = {
    {"WriteAtomic", &os::FileSystem::WriteAtomic},
    {"WriteDurable", &os::FileSystem::WriteDurable},
};

TEST(PosixFileSystem, AWholeFileWriteLeavesExactlyTheNewBytesAndNothingBeside) {
  const std::string longer(70000, 'x');  // more than one buffer of the reader
  struct Case {
    const char* name;
    const char* before;  // none: the file does not exist yet
    std::string bytes;
  } cases[] = {
      {"a new file", nullptr, "new bytes\r\n"},
      {"over a longer file", "a much longer text than the new one", "short"},
      {"over a shorter file", "short", longer},
      {"nothing over something", "something", ""},
      {"bytes that are not text", nullptr, std::string("\0\xFF\r\n\x1A", 5)},
  };
  os::PosixFileSystem files;
  for (const WriteMethod& method : kMethods) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(method.name) + ", " + c.name);
      ProgramFolder folder;
      if (c.before) folder.Write("Label1.dat", c.before);
      (files.*method.write)(folder.Path() + "Label1.dat", c.bytes);
      EXPECT_EQ(folder.Read("Label1.dat"), c.bytes);
      EXPECT_EQ(folder.Names(), std::vector<std::string>{"Label1.dat"});
    }
  }
}

TEST(PosixFileSystem, AWholeFileWriteThatCannotBeMadeThrowsNamingTheFile) {
  os::PosixFileSystem files;
  for (const WriteMethod& method : kMethods) {
    SCOPED_TRACE(method.name);
    ProgramFolder folder;
    folder.Write("Label1.dat", "kept");
    // A folder that is not there, and a name taken by a folder (the test's own).
    std::string itself = folder.Path().substr(0, folder.Path().size() - 1);
    for (const std::string& path : {folder.Path() + "gone/Label1.dat", itself}) {
      try {
        (files.*method.write)(path, "bytes");
        ADD_FAILURE() << "no error for " << path;
      } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
      }
    }
    EXPECT_EQ(folder.Read("Label1.dat"), "kept");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Label1.dat"});
  }
}

TEST(PosixFileSystem, ABoundedReadTakesOnlyARegularFileWithinItsLimitAndNeverWaits) {
  os::PosixFileSystem files;
  ProgramFolder folder;
  const std::string dir = folder.Path();
  folder.Write("small", "1234");
  folder.Write("limit", std::string(1000, 'x'));
  folder.Write("over", std::string(1001, 'x'));
  std::filesystem::create_directory(dir + "folder");
  ASSERT_EQ(::mkfifo((dir + "pipe").c_str(), 0644), 0);  // no writer: a plain open waits
  std::filesystem::create_symlink("/dev/zero", dir + "zero");
  std::ofstream(dir + "sparse") << "x";
  std::filesystem::resize_file(dir + "sparse", 4ull << 30);
  struct Case {
    const char* name;
    const char* result;  // the bytes read, or "large" / "error"
  };
  const Case cases[] = {
      {"small", "1234"},     {"limit", "x1000"},   {"over", "large"}, {"sparse", "large"},
      {"folder", "error"},   {"pipe", "error"},    {"zero", "error"}, {"missing", "error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string got;
    try {
      std::string bytes = files.ReadAtMost(dir + c.name, 1000);
      got = bytes == std::string(1000, 'x') ? "x1000" : bytes;
    } catch (const FileTooLargeError&) {
      got = "large";
    } catch (const FileError& error) {
      EXPECT_NE(std::string(error.what()).find(dir + c.name), std::string::npos);
      got = "error";
    }
    EXPECT_EQ(got, c.result);
  }
  // Unbounded, it still takes regular files only.
  for (const char* name : {"folder", "pipe", "zero"})
    EXPECT_THROW(files.ReadAll(dir + name), FileError) << name;
}

}  // namespace
}  // namespace tavlo::testing
