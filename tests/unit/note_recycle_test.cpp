// The name a deleted note's files take on their way to the Recycle Bin or
// the folder of deleted notes, and the stamp read back from it.
#include "store/note_recycle.h"

#include <gtest/gtest.h>

#include "base/date_time.h"
#include "format/note_file_names.h"
#include "os/file_system.h"

namespace tavlo::store {
namespace {

TEST(RecycledNoteName, MatchesTheLoadersPatternAndNoLiveNotesName) {
  TDateTime when = EncodeDateTime({2026, 12, 15, 9, 30, 0, 700});
  struct Case {
    int number, attempt;
    const char* extension;
    const char* name;
  } cases[] = {
      {5, 1, ".dat", "Label5-削除-20261215-093000.dat"},
      {5, 1, ".da2", "Label5-削除-20261215-093000.da2"},
      {12, 2, ".dat", "Label12-削除-20261215-093000-2.dat"},
  };
  for (const Case& c : cases) {
    std::string name = RecycledNoteName(c.number, when, c.attempt, c.extension);
    EXPECT_EQ(name, c.name);
    // Put back from the bin, the pair loads, and takes no live note's number.
    EXPECT_EQ(os::MatchesPattern(name, format::kNoteLabelPattern),
              std::string(c.extension) == ".dat")
        << name;
    EXPECT_EQ(format::NoteNumberInName(name), 0) << name;
    EXPECT_EQ(format::Da2PathFor(RecycledNoteName(c.number, when, c.attempt, ".dat")),
              RecycledNoteName(c.number, when, c.attempt, ".da2"));
  }
  EXPECT_EQ(RecycledNoteName(1, EncodeDateTime({2023, 1, 2, 23, 4, 5, 0}), 1, ".dat"),
            "Label1-削除-20230102-230405.dat");
}

TEST(RecycledNoteStamp, ReadsBackTheStampOfOurNamesAndOfNoOther) {
  TDateTime when = EncodeDateTime({2026, 12, 15, 9, 30, 5, 0});
  for (const char* name : {"Label5-削除-20261215-093005.dat", "Label12-削除-20261215-093005-2.da2"})
    EXPECT_EQ(RecycledNoteStamp(name), when) << name;
  for (int attempt : {1, 3})
    EXPECT_EQ(RecycledNoteStamp(RecycledNoteName(7, when, attempt, ".da2")), when);
  // The clean-up of deleted notes removes nothing it did not name.
  for (const char* name :
       {"Label5.dat", "Label5-削除-20261215-093005.txt", "Label5-削除-20261215-093005.dat.bak",
        "Label-削除-20261215-093005.dat", "Label5-削除-2026121-093005.dat",
        "Label5-削除-20261215-93005.dat", "Label5-削除-20261215-093005-.dat",
        "Label5-削除-20261315-093005.dat", "Label5-削除-20261215-246000.dat",
        "Label5-sync-20261215-093005.dat", "メモ.txt", ""})
    EXPECT_EQ(RecycledNoteStamp(name), std::nullopt) << name;
}

}  // namespace
}  // namespace tavlo::store
