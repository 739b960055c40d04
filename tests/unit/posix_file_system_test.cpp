// The two ways the POSIX file system writes a whole file: atomically (a
// temporary file renamed over the target) and plainly (WriteDurable, for
// staged files). Both must leave exactly the new bytes under the name and
// nothing else in the folder, and fail loudly.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "os/folder_listing.h"
#include "os/posix/posix_file_system.h"
#include "support/failing_file_system.h"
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

// The question asked before a write over a followed file: exactly these
// bytes, or not. Anything else (more, fewer, other bytes, no file, no regular
// file) is "not", and a pipe does not keep the asker waiting. The default
// (asked of ReadAtMost) answers as the POSIX one does.
TEST(PosixFileSystem, HoldsExactlyIsTrueOnlyForTheSameBytes) {
  os::PosixFileSystem posix;
  FailingFileSystem failing;
  failing.failRead = FailingFileSystem::Names({"unreadable"});
  ProgramFolder folder;
  const std::string dir = folder.Path();
  folder.Write("note", "TPF0 label");
  folder.Write("empty", "");
  folder.Write("unreadable", "TPF0 label");
  std::filesystem::create_directory(dir + "folder");
  ASSERT_EQ(::mkfifo((dir + "pipe").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir + "zero");
  struct Case {
    const char* name;
    std::string bytes;
    bool holds;
  };
  const Case cases[] = {
      {"note", "TPF0 label", true},      {"note", "TPF0 labe", false},
      {"note", "TPF0 label!", false},    {"note", "TPF0 lAbel", false},
      {"note", "", false},               {"empty", "", true},
      {"empty", "x", false},             {"missing", "", false},
      {"folder", "", false},             {"pipe", "", true},
      {"pipe", "TPF0", false},           {"zero", std::string(4, '\0'), false},
      {"unreadable", "TPF0 label", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " as \"" + c.bytes + "\"");
    EXPECT_EQ(posix.HoldsExactly(dir + c.name, c.bytes), c.holds);
    // The default refuses what is no regular file, and a read that fails.
    const bool regular = std::string_view(c.name) != "pipe" && std::string_view(c.name) != "zero";
    const bool readable = std::string_view(c.name) != "unreadable";
    EXPECT_EQ(failing.os::FileSystem::HoldsExactly(dir + c.name, c.bytes), c.holds && regular && readable);
    EXPECT_EQ(failing.HoldsExactly(dir + c.name, c.bytes), c.holds && readable);
  }
}

// The read loop of both back ends, over a file that may change between its
// measurement and its read, and a system that may give fewer bytes than
// asked: every byte there is, one call for a file that did not change, and
// never more than limit + 1 bytes taken.
TEST(ReadToEnd, ReadsWhatTheFileHoldsAtItsReadInAsFewCallsAsItCan) {
  struct Case {
    const char* what;
    std::uint64_t measured;
    std::string held;  // what the file holds when it is read
    size_t most;       // the most bytes one read gives
    std::uint64_t limit;
    const char* result;  // the bytes, or "large"
    int calls;
  };
  const std::string big(100000, 'b');
  const Case cases[] = {
      {"unchanged", 5, "12345", 1 << 20, 100, "12345", 1},
      {"empty", 0, "", 1 << 20, 100, "", 1},
      {"grown", 3, "123456", 1 << 20, 100, "123456", 3},
      {"shrunk", 6, "123", 1 << 20, 100, "123", 2},
      {"short reads", 6, "123456", 4, 100, "123456", 2},
      {"short reads, grown", 2, "123456", 4, 100, "123456", 3},
      {"measured over the limit", 101, std::string(101, 'x'), 1 << 20, 100, "large", 0},
      {"grown over the limit", 10, std::string(150, 'x'), 1 << 20, 100, "large", 2},
      {"grown large", 10, big, 1 << 20, UINT64_MAX, "big", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t at = 0;
    int calls = 0;
    auto read = [&](char* into, size_t count) {
      ++calls;
      size_t n = std::min({count, c.most, c.held.size() - at});
      std::copy_n(c.held.data() + at, n, into);
      at += n;
      return n;
    };
    std::string got;
    try {
      got = os::ReadToEnd(c.measured, c.limit, read, "/folder/file");
      if (got == big) got = "big";
    } catch (const FileTooLargeError&) {
      got = "large";
    }
    EXPECT_EQ(got, c.result);
    EXPECT_EQ(calls, c.calls);
    if (c.limit != UINT64_MAX) {
      EXPECT_LE(at, c.limit + 1);
    }
  }
}

// One look at the folder answers every question as the listing made for it
// would: which names are files (through a link too), read-only files, and
// entries that are no file (a folder, a pipe, a link to nothing), in order.
TEST(FolderListing, AnswersAsTheSeparateListingsOfTheFolder) {
  ProgramFolder folder;
  const std::string dir = folder.Path();
  for (const char* name : {"Label2.dat", "label10.DAT", "Label1.da2", "Label1.dat", "tavlo.xxx",
                           "会議.dat", "Label3.dat"})
    folder.Write(name, "x");
  std::filesystem::create_directory(dir + "Label4.dat");
  std::filesystem::create_directory(dir + ".stfolder");
  ASSERT_EQ(::mkfifo((dir + "Label5.da2").c_str(), 0644), 0);
  std::filesystem::create_symlink(dir + "Label1.dat", dir + "Label6.dat");  // to a file
  std::filesystem::create_symlink(dir + "gone", dir + "Label7.dat");        // to nothing

  FailingFileSystem files;
  files.readOnly = FailingFileSystem::Names({"Label3.dat"});
  os::PosixFileSystem plain;
  // The file system's own one look, and the one put together from its
  // listings (which the read-only rule here goes through), agree.
  for (os::FileSystem* system : {static_cast<os::FileSystem*>(&plain), static_cast<os::FileSystem*>(&files)}) {
    os::FolderListing listing(*system, dir);
    for (const char* pattern : {"Label*", "*", "*.dat", "Label?.da2", ".stfolder", "nothing*"}) {
      SCOPED_TRACE(pattern);
      EXPECT_EQ(listing.Files(pattern), system->List(dir, pattern));
      EXPECT_EQ(listing.ReadOnlyFiles(pattern), system->ListReadOnly(dir, pattern));
      std::vector<std::string> others;
      std::vector<std::string> listed = system->List(dir, pattern);
      for (const std::string& name : system->ListEntries(dir, pattern))
        if (std::find(listed.begin(), listed.end(), name) == listed.end()) others.push_back(name);
      os::SortListing(others);
      EXPECT_EQ(listing.Obstacles(pattern), others);
      EXPECT_EQ(listing.HasEntry(pattern), !system->ListEntries(dir, pattern).empty());
    }
  }
  os::FolderListing listing(files, dir);
  EXPECT_EQ(listing.Files("Label*"),
            (std::vector<std::string>{"Label1.da2", "Label1.dat", "label10.DAT", "Label2.dat",
                                      "Label3.dat", "Label6.dat"}));
  EXPECT_EQ(listing.ReadOnlyFiles("*"), std::vector<std::string>{"Label3.dat"});
  EXPECT_EQ(listing.Obstacles("Label*"),
            (std::vector<std::string>{"Label4.dat", "Label5.da2", "Label7.dat"}));
  EXPECT_TRUE(listing.HasEntry(".stfolder"));
}

// Names alike in their first eight bytes, and names that are the start of
// others, keep the order of their whole keys.
TEST(FolderListing, OrdersNamesThatShareALongStartByTheirWholeKeys) {
  ProgramFolder folder;
  for (const char* name : {"Label100.dat", "Label100.da2", "label1000.dat", "Label10", "Label1",
                           "LABEL100", "Label100表.dat", "Label100あ.dat", "Label1000"})
    folder.Write(name, "x");
  os::PosixFileSystem plain;
  os::FolderListing listing(plain, folder.Path());
  const std::vector<std::string> expected = {"Label1",        "Label10",       "LABEL100",
                                             "Label100.da2",  "Label100.dat",  "Label1000",
                                             "label1000.dat", "Label100あ.dat", "Label100表.dat"};
  EXPECT_EQ(listing.Files("*"), expected);
  EXPECT_EQ(plain.List(folder.Path(), "*"), expected);
}

}  // namespace
}  // namespace tavlo::testing
