// The two ways the POSIX file system writes a whole file: atomically (a
// temporary file renamed over the target) and plainly (WriteDurable, for
// staged files). Both must leave exactly the new bytes under the name and
// nothing else in the folder, and fail loudly.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tavlo::testing
