// A folder of more notes than the system's windows hold: the notes beyond
// are not opened, the user is told once with the limit, and no file is lost.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

TEST(WindowLimit, NotesBeyondTheSystemsWindowsWaitInTheirFilesAndTheUserIsToldOnce) {
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Da2(SettingsLines()));
  // Listed Label1, Label10, Label11, Label12, Label2 ...: renumbered in that
  // order, the notes opened would take the numbers of those left waiting.
  const int kNotes = 12;
  for (int i = 1; i <= kNotes; ++i) {
    std::string name = "Label" + std::to_string(i);
    folder.Write(name + ".da2", NoteDa2(10 * i, 20 * i));
    folder.Write(name + ".dat", LabelStream("note " + std::to_string(i)));
  }
  const auto before = folder.Files("Label");
  const int kLimit = 12;  // the main window and a few notes

  std::set<std::string> opened;
  TavloRun run(folder);
  run.backend.Windows().SetLimit(kLimit);
  run.Run([&](TfrmMain& main) {
    ASSERT_GT(main.FNoteList.size(), 0u);
    ASSERT_LT(main.FNoteList.size(), static_cast<size_t>(kNotes));
    for (TfrmTavlo* note : main.FNoteList) opened.insert(note->lbNaiyou.Caption());
    ASSERT_EQ(run.backend.messages.size(), 1u);
    EXPECT_NE(run.backend.messages[0].text.find(std::to_string(kLimit)), std::string::npos)
        << run.backend.messages[0].text;
    // A new note finds no room either, and is not told again.
    size_t notes = main.FNoteList.size();
    main.btNew.NotifyClick();
    EXPECT_EQ(main.FNoteList.size(), notes);
    EXPECT_EQ(run.backend.messages.size(), 1u);
  });

  // Every note not opened is in its files as they were; the opened ones are
  // on disk under their numbers, and no number holds two notes.
  std::set<std::string> waiting;
  for (int i = 1; i <= kNotes; ++i) {
    std::string text = "note " + std::to_string(i);
    if (opened.count(text)) continue;
    waiting.insert(text);
    std::string name = "Label" + std::to_string(i);
    EXPECT_EQ(folder.Read(name + ".dat"), before.at(name + ".dat")) << name;
    EXPECT_EQ(folder.Read(name + ".da2"), before.at(name + ".da2")) << name;
  }
  EXPECT_EQ(opened.size() + waiting.size(), static_cast<size_t>(kNotes));

  // With room again every note opens, each once.
  TavloRun again(folder);
  again.Run([&](TfrmMain& main) {
    std::multiset<std::string> texts;
    for (TfrmTavlo* note : main.FNoteList) texts.insert(note->lbNaiyou.Caption());
    EXPECT_EQ(texts.size(), static_cast<size_t>(kNotes));
    for (int i = 1; i <= kNotes; ++i) EXPECT_EQ(texts.count("note " + std::to_string(i)), 1u) << i;
    EXPECT_TRUE(again.backend.messages.empty());
  });
}

}  // namespace
}  // namespace tavlo::testing
