// The program folder followed while the program runs: what another writer
// (a sync engine, the user, a backup tool) puts there is shown once the
// pair has been quiet for the settle time.
#include <gtest/gtest.h>

#include <cstdio>

#include "format/line_list.h"
#include "support/failing_file_system.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

constexpr unsigned kSettle = TfrmMain::kFollowSettleMs;
constexpr unsigned kTick = TfrmMain::kFollowTickMs;

// Another PC's version of a note, written into the folder as an engine does.
void WriteElsewhere(const ProgramFolder& folder, int number, const std::string& text,
                    const std::string& da2, const std::string& dat = "") {
  folder.Write("Label" + std::to_string(number) + ".da2", da2);
  folder.Write("Label" + std::to_string(number) + ".dat", dat.empty() ? LabelStream(text) : dat);
}

// The ".dat" the program writes for note 1 with this text, typed in place.
std::string ProgramLabel(const std::string& text) {
  ProgramFolder other;
  TavloRun run(other);
  run.Run([&](TfrmMain& main) { NewNote(main, text); });
  return other.Read("Label1.dat");
}

void Remove(const ProgramFolder& folder, const std::string& name) {
  ASSERT_EQ(std::remove((folder.Path() + name).c_str()), 0) << name;
}

std::vector<int> Numbers(const TfrmMain& main) {
  std::vector<int> out;
  for (const TfrmTavlo* note : main.FNoteList) out.push_back(note->Number());
  return out;
}

TEST(FolderFollow, ANoteChangedElsewhereIsShownOnceItsPairIsQuiet) {
  std::string otherLabel = ProgramLabel("from elsewhere");
  ProgramFolder folder;
  TavloRun run(folder);
  WriteLog log;
  run.files = &log;
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = NewNote(main, "here");
    ASSERT_TRUE(run.folderWatch.Watching());
    // Moved, keyed, hidden and given a timer on the other PC; the window
    // takes the colour of the ".da2", the text that of the ".dat".
    std::int32_t flags = (1 << 19) | 32 | 1;  // hidden, daily timer, auto-launch
    WriteElsewhere(folder, 1, "from elsewhere\n",
                   Da2({"300", "177", "200", "33", std::to_string(flags), "45000.75", "65280", " ",
                        "key", "32", "32"}),
                   otherLabel);
    log.written.clear();
    run.folderWatch.Report({"Label1.da2"});
    run.backend.Advance(kSettle / 2);
    // The engine brings the ".dat" a moment later: the wait starts again.
    run.folderWatch.Report({"~Label1.dat.tmp", "Label1.dat"});
    run.backend.Advance(kSettle);
    EXPECT_EQ(note.lbNaiyou.Caption(), "here\n") << "read before the pair was quiet";
    run.backend.Advance(kTick);
    ExpectNote(note, {"from elsewhere\n", 300, 200, 177, 33, 65280, flags, 45000.75, " ", "key"},
               "followed");
    // Hidden elsewhere: listed under 表示; its layer shows it, as at a start.
    ASSERT_EQ(main.mnu3Visible->Items().size(), 1u);
    EXPECT_EQ(main.mnu3Visible->Items()[0]->Caption, "from elsewhere");
    EXPECT_TRUE(note.Visible());
    EXPECT_TRUE(main.Timer1.Enabled());
    // Shown, not written back, and never launched.
    EXPECT_EQ(log.written, std::vector<std::string>{});
    EXPECT_TRUE(run.shell.launches.empty());

    // Its text changed elsewhere while hidden: the entry says the new text.
    WriteElsewhere(folder, 1, "renamed there\n", folder.Read("Label1.da2"));
    run.folderWatch.Report({"Label1.dat"});
    run.backend.Advance(kSettle + kTick);
    ASSERT_EQ(main.mnu3Visible->Items().size(), 1u);
    EXPECT_EQ(main.mnu3Visible->Items()[0]->Caption, "renamed there");

    // Shown again elsewhere: the entry goes. A drag afterwards writes only
    // what it changes over the followed files.
    WriteElsewhere(folder, 1, "from elsewhere\n",
                   Da2({"300", "177", "200", "33", "0", "0", "65280", " ", "key", "32", "32"}),
                   otherLabel);
    run.folderWatch.Report({"Label1.da2", "Label1.dat"});
    run.backend.Advance(kSettle + kTick);
    EXPECT_TRUE(main.mnu3Visible->Items().empty());
    UserDrag(note.lbNaiyou, {{0, 0}, {5, 0}});
    EXPECT_EQ(log.written, std::vector<std::string>{"Label1.da2"});
    EXPECT_EQ(store::LineList::Parse(folder.Read("Label1.da2")).Get(8), "key");
  });
}

TEST(FolderFollow, ANewPairOpensAsANoteAndAPairThatIsGoneClosesItsNote) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    NewNote(main, "one");
    NewNote(main, "two");
    // Made on the other PC under the next number, with auto-launch set.
    WriteElsewhere(folder, 3, "three\n", NoteDa2(40, 50, 1));
    run.folderWatch.Report({"Label3.dat", "Label3.da2"});
    // The user makes a note meanwhile: it does not take the waiting number.
    NewNote(main, "new here");
    EXPECT_EQ(Numbers(main), (std::vector<int>{1, 2, 4}));
    run.backend.Advance(kSettle + kTick);
    ASSERT_EQ(Numbers(main), (std::vector<int>{1, 2, 3, 4}));
    TfrmTavlo& three = *main.FNoteList[2];
    ExpectNote(three, {"three\n", 40, 50, 177, 33, 8454143, 1}, "opened");
    EXPECT_TRUE(three.Visible());
    EXPECT_TRUE(run.shell.launches.empty());
    EXPECT_EQ(folder.DatCaption(4), "new here\n");
    // Removed elsewhere: the note closes, and nothing is written back.
    Remove(folder, "Label2.dat");
    Remove(folder, "Label2.da2");
    run.folderWatch.Report({"Label2.dat", "Label2.da2"});
    run.backend.Advance(kSettle + kTick);
    EXPECT_EQ(Numbers(main), (std::vector<int>{1, 3, 4}));
    EXPECT_FALSE(folder.Exists("Label2.dat"));
    // The user's edit of a followed note saves under its number.
    main.StartEdit(three);
    three.reNaiyou.SetLines({"three, edited"});
    main.CommitEdit(three);
    EXPECT_EQ(folder.DatCaption(3), "three, edited\n");
    EXPECT_EQ(NewNote(main).Number(), 5);
  });
  EXPECT_TRUE(run.backend.messages.empty());
}

TEST(FolderFollow, ANoteGoneElsewhereButChangedHereWritesItsFilesBack) {
  // A change beats a delete: an editor open on the note, or a change the
  // program could not write yet.
  struct Case {
    const char* name;
    std::function<void(TfrmMain&, TfrmTavlo&, FailingFileSystem&)> changeHere;
    std::string text;  // what the files hold afterwards
  } cases[] = {
      {"in editing",
       [](TfrmMain& main, TfrmTavlo& note, FailingFileSystem&) {
         main.StartEdit(note);
         note.reNaiyou.SetLines({"being written"});
       },
       "kept\n"},
      {"a save that failed",
       [](TfrmMain&, TfrmTavlo& note, FailingFileSystem& disk) {
         disk.failWrite = FailingFileSystem::Every();
         UserDrag(note.lbNaiyou, {{0, 0}, {5, 0}});
         disk.failWrite = nullptr;
       },
       "kept\n"},
      {"nothing", [](TfrmMain&, TfrmTavlo&, FailingFileSystem&) {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    TavloRun run(folder);
    FailingFileSystem disk;
    run.files = &disk;
    run.backend.messageAnswers = {ui::idOK};
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = NewNote(main, "kept");
      c.changeHere(main, note, disk);
      Remove(folder, "Label1.dat");
      Remove(folder, "Label1.da2");
      run.folderWatch.Report({"Label1.dat", "Label1.da2"});
      run.backend.Advance(kSettle + kTick);
      bool kept = !c.text.empty();
      EXPECT_EQ(main.FNoteList.size(), kept ? 1u : 0u);
      EXPECT_EQ(folder.Exists("Label1.da2"), kept);
      if (kept) {
        EXPECT_EQ(folder.DatCaption(1), c.text);
      }
    });
  }
}

TEST(FolderFollow, WithoutATrustedWatchTheFolderIsComparedBeforeEachWrite) {
  // The watch lost count of the changes, or the folder cannot be watched at
  // all: a change no report named is found at the next write of any note.
  for (bool overflow : {true, false}) {
    SCOPED_TRACE(overflow ? "overflow" : "not watched");
    ProgramFolder folder;
    TavloRun run(folder);
    run.folderWatch.watchable = overflow;
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& one = NewNote(main, "one");
      TfrmTavlo& two = NewNote(main, "two");
      if (overflow) {
        WriteElsewhere(folder, 1, "one, changed\n", NoteDa2(11, 12));
        run.folderWatch.Overflow();
        run.backend.Advance(kSettle + kTick);
        EXPECT_EQ(one.lbNaiyou.Caption(), "one, changed\n");
      }
      WriteElsewhere(folder, 2, "two, changed\n", NoteDa2(21, 22));
      WriteElsewhere(folder, 3, "three\n", NoteDa2(31, 32));
      run.backend.Advance(kSettle + kTick);
      EXPECT_EQ(two.lbNaiyou.Caption(), "two\n") << "no report named it";
      UserDrag(one.lbNaiyou, {{0, 0}, {5, 0}});
      run.backend.Advance(kSettle + kTick);
      EXPECT_EQ(two.lbNaiyou.Caption(), "two, changed\n");
      EXPECT_EQ(two.Left(), 21);
      EXPECT_EQ(Numbers(main), (std::vector<int>{1, 2, 3}));
    });
  }
}

}  // namespace
}  // namespace tavlo::testing
