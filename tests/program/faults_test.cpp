// Faults of the disk and of the folder never cost a note: a save that cannot
// be written leaves the note open and its files whole, and a folder full of
// broken and foreign files gives up only what cannot be read, kept aside.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "support/failing_file_system.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

std::vector<std::string> Settings() {
  return {"130", "177", "33", "300", "400", "0", "0", "10", " ",
          " ",   " ",   "a",  "b",   "c",   "d", "e", "f", "g"};
}

TEST(Faults, ASaveThatCannotBeWrittenIsReportedAndCostsNothing) {
  for (const char* reason : {"No space left on device", "Read-only file system",
                             "Permission denied"}) {
    SCOPED_TRACE(reason);
    ProgramFolder folder;
    folder.Write("tavlo.xxx", Da2(Settings()));
    folder.Write("Label1.da2", NoteDa2(10, 20));
    folder.Write("Label1.dat", LabelStream("before"));
    TavloRun run(folder);
    // A full disk, or a folder made read-only while the program runs.
    FailingFileSystem disk;
    run.files = &disk;
    std::map<std::string, std::string> saved;
    run.Run([&](TfrmMain& main) {
      ASSERT_EQ(main.FNoteList.size(), 1u);
      TfrmTavlo& note = *main.FNoteList[0];
      saved = folder.Files();
      disk.RefuseChanges(reason);
      // The user edits the note's text in place; the save at the end fails.
      note.lbNaiyou.NotifyDblClick();
      note.reNaiyou.NotifyText("after");
      note.reNaiyou.NotifyKeyUp(ui::VK_ESCAPE_KEY);
      ASSERT_EQ(run.backend.messages.size(), 1u);
      EXPECT_EQ(run.backend.messages[0].text.rfind("付箋を保存できませんでした。", 0), 0u)
          << run.backend.messages[0].text;
      EXPECT_NE(run.backend.messages[0].text.find(reason), std::string::npos);
      EXPECT_NE(run.backend.messages[0].text.find("Label1"), std::string::npos);
      EXPECT_EQ(run.backend.messages[0].flags & ui::mbIconError, ui::mbIconError);
      // The note stays open with what the user wrote, out of editing.
      ASSERT_EQ(main.FNoteList.size(), 1u);
      EXPECT_EQ(note.lbNaiyou.Caption(), "after\n");
      EXPECT_TRUE(note.lbNaiyou.Visible());
      EXPECT_FALSE(note.reNaiyou.Visible());
      EXPECT_EQ(folder.Files(), saved) << "a failed save must leave the files as they were";
      // A new note cannot be saved either, and is still made.
      main.btNew.NotifyClick();
      EXPECT_EQ(main.FNoteList.size(), 2u);
      EXPECT_EQ(run.backend.messages.size(), 2u);
      EXPECT_EQ(folder.Files(), saved);
      // Room again: the next change saves the note whole.
      disk.AllowChanges();
      note.lbNaiyou.NotifyDblClick();
      note.reNaiyou.NotifyText("again");
      note.reNaiyou.NotifyKeyUp(ui::VK_ESCAPE_KEY);
      EXPECT_EQ(folder.DatCaptionBytes(1), "again\n");
      disk.RefuseChanges(reason);  // and the exit's writes fail too
    });
    // The settings and default files could not be written at exit either;
    // the next start finds the note as last saved.
    EXPECT_EQ(folder.Read("tavlo.xxx"), saved["tavlo.xxx"]);
    TavloRun next(folder);
    next.Run([&](TfrmMain& main) {
      ASSERT_GE(main.FNoteList.size(), 1u);
      EXPECT_EQ(main.FNoteList[0]->lbNaiyou.Caption(), "again\n");
    });
  }
}

TEST(Faults, HundredsOfBrokenAndForeignFilesCostOnlyThemselvesAndAreKept) {
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Da2(Settings()));
  std::mt19937 random(20240612);
  std::set<std::string> goodTexts;
  std::map<std::string, std::string> unreadable;  // name -> bytes
  std::map<std::string, std::string> foreign;     // files that are not notes
  for (int n = 1; n <= 400; ++n) {
    std::string name = "Label" + std::to_string(n);
    std::string text = "good " + std::to_string(n);
    std::string stream = LabelStream(text);
    switch (n % 4) {
      case 0:  // a good note, some with a ".da2" of garbage or none at all
        goodTexts.insert(text);
        folder.Write(name + ".dat", stream);
        if (n % 3 == 0) folder.Write(name + ".da2", NoteDa2(n, 20));
        if (n % 3 == 1) folder.Write(name + ".da2", std::string("\xFF\x00\x01garbage\r\n", 12));
        break;
      case 1: {  // cut short anywhere, down to nothing
        std::string cut = stream.substr(0, random() % stream.size());
        unreadable[name + ".dat"] = cut;
        unreadable[name + ".da2"] = NoteDa2(n, 20);
        break;
      }
      case 2: {  // bytes that were never a note
        std::string bytes(random() % 300, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        if (n % 8 == 2) bytes = "TPF0" + bytes;
        unreadable[name + ".dat"] = bytes;
        break;
      }
      case 3:  // another program's text file under a note's name
        unreadable[name + ".dat"] = "a text file, not a note\r\n";
        break;
    }
  }
  foreign["notes.txt"] = "the user's own notes";
  foreign["picture.png"] = std::string("\x89PNG\r\n\x1A\n", 8);
  unreadable["Label.dat"] = "no number";  // a note's name pattern, so read as one
  foreign["Label999.da2"] = NoteDa2(1, 20);  // belongs to no note, and no note takes its number
  for (const auto& [name, bytes] : unreadable) folder.Write(name, bytes);
  for (const auto& [name, bytes] : foreign) folder.Write(name, bytes);

  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    std::set<std::string> loaded;
    for (TfrmTavlo* note : main.FNoteList) loaded.insert(note->lbNaiyou.Caption());
    EXPECT_EQ(loaded, goodTexts);
    EXPECT_EQ(main.FNoteList.size(), goodTexts.size());
  });
  // Every file that could not be read is kept, byte for byte, set aside.
  for (const auto& [name, bytes] : unreadable) {
    ASSERT_TRUE(folder.Exists("Unreadable-" + name)) << name;
    EXPECT_EQ(folder.Read("Unreadable-" + name), bytes) << name;
  }
  for (const auto& [name, bytes] : foreign) {
    ASSERT_TRUE(folder.Exists(name)) << name;
    EXPECT_EQ(folder.Read(name), bytes) << name;
  }
  ASSERT_EQ(run.backend.messages.size(), 1u) << "the user is told once";

  // The next start finds the same notes and nothing new to set aside.
  TavloRun next(folder);
  next.Run([&](TfrmMain& main) {
    std::set<std::string> loaded;
    for (TfrmTavlo* note : main.FNoteList) loaded.insert(note->lbNaiyou.Caption());
    EXPECT_EQ(loaded, goodTexts);
  });
  EXPECT_TRUE(next.backend.messages.empty());
}

}  // namespace
}  // namespace tavlo::testing
