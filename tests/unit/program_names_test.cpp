// The names the program gives note files besides "Label" N: the note of a
// clash's other text, and a deleted note's. Neither may ever be taken for an
// engine's copy, nor an engine's copy for one of them.
#include <gtest/gtest.h>

#include "format/file_switch.h"
#include "format/note_file_names.h"

namespace tavlo::format {
namespace {

TEST(ProgramNames, TheOtherTextsNoteNamesItsNoteAndItsPcAndNothingElseIsTakenForIt) {
  struct Case {
    const char* name;
    const char* besideDat;  // none: not such a note
    const char* tag;
  } cases[] = {
      {"Label5-別の内容-LAPTOP.dat", "Label5.dat", "LAPTOP"},
      {"Label5-別の内容2-DESKTOP-AB12CD.da2", "Label5.dat", "DESKTOP-AB12CD"},
      // Written beside a note under a name of its own, itself one of these.
      {"Label5-別の内容-PCA-別の内容-PCB.dat", "Label5-別の内容-PCA.dat", "PCB"},
      {"label5-別の内容-山田のPC.DAT", "label5.dat", "山田のPC"},
      // The engines' copies of such a note, and other names.
      {"Label5-別の内容-LAPTOP.sync-conflict-20261215-101010-ABCDEFG.dat", nullptr, nullptr},
      {"Label5-別の内容-LAPTOP (PCB's conflicted copy 2026-12-15).dat", nullptr, nullptr},
      {"Label5-LAPTOP.dat", nullptr, nullptr},
      {"Label5-別の内容-.dat", nullptr, nullptr},
      {"Label5-別の内容02-PC.dat", nullptr, nullptr},
      {"Label5-別の内容-PC.txt", nullptr, nullptr},
      {"Label-別の内容-PC.dat", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    std::optional<OtherTextNote> parsed = ParseOtherTextNoteName(c.name);
    ASSERT_EQ(parsed.has_value(), c.besideDat != nullptr) << c.name;
    if (!parsed) continue;
    EXPECT_EQ(parsed->besideDat, c.besideDat) << c.name;
    EXPECT_EQ(parsed->computerTag, c.tag) << c.name;
  }
  // What is written is read back, for any computer name.
  for (const char* computer : {"LAPTOP", "my pc.home", "PC(2)", "", "山田のPC"}) {
    std::string tag = ComputerTag(computer);
    for (int attempt : {1, 2, 12}) {
      std::string name = OtherTextNoteName("Label7.dat", attempt, tag, ".dat");
      std::optional<OtherTextNote> parsed = ParseOtherTextNoteName(name);
      ASSERT_TRUE(parsed) << name;
      EXPECT_EQ(parsed->besideDat, "Label7.dat") << name;
      EXPECT_EQ(parsed->computerTag, tag) << name;
      EXPECT_FALSE(ParseRecycledNoteName(name)) << name;
    }
  }
  EXPECT_EQ(ComputerTag("my pc.home"), "my_pc_home");
  EXPECT_EQ(ComputerTag(""), "PC");
}

TEST(ProgramNames, ADeletedNotesNameKeepsTheNameItHad) {
  struct Case {
    const char* name;
    const char* ownStem;  // none: no deleted note's name
  } cases[] = {
      {"Label5-削除-20261215-093005.dat", "Label5"},
      {"Label12-削除-20261215-093005-2.da2", "Label12"},
      {"Label7-LAPTOP-削除-20261215-093005.da2", "Label7-LAPTOP"},
      {"Label5-別の内容-PC-削除-20261215-093005.dat", "Label5-別の内容-PC"},
      {"Label3-削除-20261214-090000-削除-20261215-093005.dat", "Label3-削除-20261214-090000"},
      {"Label-削除-20261215-093005.dat", nullptr},
      {"Label5-削除-20261215-093005.txt", nullptr},
      {"Label5-削除-2026121-093005.dat", nullptr},
      {"Label5.dat", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<RecycledNoteName> parsed = ParseRecycledNoteName(c.name);
    ASSERT_EQ(parsed.has_value(), c.ownStem != nullptr) << c.name;
    if (parsed) {
      EXPECT_EQ(parsed->ownStem, c.ownStem) << c.name;
    }
  }
}

TEST(ProgramNames, TheProgramsOwnDa2IsNoLoneCopyToTellOf) {
  NoteFilePairs pairs = PairNoteFiles({"Label1-削除-20261215-093005.da2", "Label2-別の内容-PC.da2",
                                       "Label3-LAPTOP.da2", "Label4.da2"});
  EXPECT_EQ(pairs.loneDa2Copies, std::vector<std::string>{"Label3-LAPTOP.da2"});
}

TEST(ProgramNames, APcsSwitchFilesAreLeftToThatPc) {
  SwitchOwner mine{"PC-A"}, theirs{"PC-B"};
  EXPECT_EQ(StagedName("Label2.dat", mine), "Label2.dat@PC-A.new");
  EXPECT_EQ(JournalName(mine), "tavlo@PC-A.jnl");
  // The folder's own switch files, and this PC's, are what a start acts on.
  for (const std::string& name : {StagedName("Label2.dat"), StagedName("tavlo.xxx"),
                                  std::string(kJournalName), StagedName("Label2.da2", mine),
                                  JournalName(mine), std::string("~tavlo@PC-A.jnl.tmp")})
    EXPECT_TRUE(LeftBySwitch(name, mine)) << name;
  // Another PC's never, whatever its name: even one called "dat".
  for (const SwitchOwner& other : {theirs, SwitchOwner{"dat"}, SwitchOwner{"PC"}})
    for (const std::string& name : {StagedName("Label2.dat", other), StagedName("Label2.da2", other),
                                    JournalName(other)})
      EXPECT_FALSE(LeftBySwitch(name, mine)) << name;
}

}  // namespace
}  // namespace tavlo::format
