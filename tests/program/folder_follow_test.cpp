// The program folder followed while the program runs: what another writer
// (a sync engine, the user, a backup tool) puts there is shown once the
// pair has been quiet for the settle time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "format/line_list.h"
#include "support/failing_file_system.h"
#include "store/folder_follow.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

constexpr unsigned kSettle = store::FolderFollow::kSettleMs;
constexpr unsigned kTick = store::FolderFollow::kTickMs;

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
    run.backend.Advance(kSettle - 1);
    EXPECT_EQ(note.lbNaiyou.Caption(), "here\n") << "read before the pair was quiet";
    // Shown the moment the pair has been quiet for the settle time.
    run.backend.Advance(1);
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
    EXPECT_EQ(format::LineList::Parse(folder.Read("Label1.da2")).Get(8), "key");
  });
}

TEST(FolderFollow, EachPairIsShownTheSettleTimeAfterItsOwnLastChange) {
  // Milliseconds after the first report that each note's pair changed: the
  // timer's phase and the other pairs' waits shift none of them.
  const std::vector<unsigned> changedAt = {0, 1, 130, 249, 250, 251, 1999, 2000};
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    for (size_t i = 0; i < changedAt.size(); ++i) NewNote(main, "here");
    std::vector<int> shownAt(changedAt.size(), -1);
    for (unsigned t = 0; t <= changedAt.back() + kSettle; ++t) {
      for (size_t i = 0; i < changedAt.size(); ++i) {
        int number = static_cast<int>(i) + 1;
        if (changedAt[i] == t) {
          WriteElsewhere(folder, number, "there\n", NoteDa2(number, 10));
          run.folderWatch.Report({"Label" + std::to_string(number) + ".dat",
                                  "Label" + std::to_string(number) + ".da2"});
        }
        if (shownAt[i] < 0 && main.FNoteList[i]->lbNaiyou.Caption() == "there\n")
          shownAt[i] = static_cast<int>(t);
      }
      run.backend.Advance(1);
    }
    for (size_t i = 0; i < changedAt.size(); ++i)
      EXPECT_EQ(shownAt[i], static_cast<int>(changedAt[i] + kSettle)) << "note " << i + 1;
    // Nothing waits: the timer is off.
    EXPECT_FALSE(main.FFollow->timer->Enabled());
  });
}

TEST(FolderFollow, WhatArrivesAtOnceIsFollowedASliceOfTimeATick) {
  constexpr int kPairs = 40;
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    std::vector<std::string> names;
    for (int n = 1; n <= kPairs; ++n) {
      WriteElsewhere(folder, n, "made there " + std::to_string(n), NoteDa2(n, 10));
      names.push_back("Label" + std::to_string(n) + ".dat");
      names.push_back("Label" + std::to_string(n) + ".da2");
    }
    run.folderWatch.Report(names);
    // From here on, time passes while the program works.
    run.clock.tickPerReading = 7;
    run.backend.Advance(kSettle);
    size_t first = main.FNoteList.size();
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, static_cast<size_t>(kPairs)) << "every pair in one tick";
    // The rest follows tick by tick, soon after, each pair once.
    std::vector<size_t> perTick = {first};
    while (main.FFollow->AnyWaiting() && perTick.size() < kPairs) {
      size_t before = main.FNoteList.size();
      run.backend.Advance(store::FolderFollow::kAgainMs);
      perTick.push_back(main.FNoteList.size() - before);
    }
    EXPECT_GT(perTick.size(), 2u);
    for (size_t count : perTick) EXPECT_LE(count, first) << "a tick took more than its slice";
    std::vector<int> expected, numbers = Numbers(main);
    for (int n = 1; n <= kPairs; ++n) expected.push_back(n);
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, expected);
    EXPECT_FALSE(main.FFollow->timer->Enabled());

    // So is the comparison of every note after the watch lost count.
    for (int n = 1; n <= kPairs; ++n) WriteElsewhere(folder, n, "changed", NoteDa2(n, 20));
    run.folderWatch.Overflow();
    run.backend.Advance(store::FolderFollow::kAgainMs);
    auto found = [&] {
      int count = 0;
      for (int n = 1; n <= kPairs; ++n) count += main.FFollow->Waiting(store::FolderFollow::PendingKey(n));
      return count;
    };
    EXPECT_GT(found(), 0);
    EXPECT_LT(found(), kPairs) << "every note compared in one go";
    run.backend.Advance(kSettle + kPairs * store::FolderFollow::kAgainMs);
    for (const TfrmTavlo* note : main.FNoteList) EXPECT_EQ(note->lbNaiyou.Caption(), "changed");
    EXPECT_FALSE(main.FFollow->timer->Enabled());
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
    // The list keeps the order the notes came in.
    ASSERT_EQ(Numbers(main), (std::vector<int>{1, 2, 4, 3}));
    TfrmTavlo& three = *main.FNoteList[3];
    ExpectNote(three, {"three\n", 40, 50, 177, 33, 8454143, 1}, "opened");
    EXPECT_TRUE(three.Visible());
    EXPECT_TRUE(run.shell.launches.empty());
    EXPECT_EQ(folder.DatCaption(4), "new here\n");
    // Removed elsewhere: the note closes, and nothing is written back.
    Remove(folder, "Label2.dat");
    Remove(folder, "Label2.da2");
    run.folderWatch.Report({"Label2.dat", "Label2.da2"});
    run.backend.Advance(kSettle + kTick);
    EXPECT_EQ(Numbers(main), (std::vector<int>{1, 4, 3}));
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

TEST(FolderFollow, TheListKeepsTheOrderNotesCameInAndANewNoteGoesPastTheHighest) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    NewNote(main, "one");
    TfrmTavlo& two = NewNote(main, "two");
    NewNote(main, "three");
    main.DeleteNote(two);
    // Another PC makes a note 2 of its own: it comes last, under its number.
    WriteElsewhere(folder, 2, "two, elsewhere\n", NoteDa2(20, 20));
    run.folderWatch.Report({"Label2.dat", "Label2.da2"});
    run.backend.Advance(kSettle + kTick);
    EXPECT_EQ(Numbers(main), (std::vector<int>{1, 3, 2}));
    // One past the highest number of any note, not past the last one's.
    EXPECT_EQ(NewNote(main, "four").Number(), 4);
    EXPECT_EQ(folder.DatCaption(2), "two, elsewhere\n");
    EXPECT_EQ(folder.DatCaption(3), "three\n");
  });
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

// The files a run reads, by name, in order.
struct ReadLog : FailingFileSystem {
  std::vector<std::string> reads;
  ReadLog() {
    failRead = [this](const std::string& name) {
      reads.push_back(name);
      return false;
    };
  }
  // Every read since the last call was of note number's files.
  bool OnlyOf(int number) {
    std::string prefix = "Label" + std::to_string(number) + ".";
    bool only = std::all_of(reads.begin(), reads.end(),
                            [&](const std::string& name) { return name.rfind(prefix, 0) == 0; });
    reads.clear();
    return only;
  }
};

TEST(FolderFollow, AWatchThatLostCountReadsEveryNoteOnceAndWatchesAgain) {
  ProgramFolder folder;
  TavloRun run(folder);
  ReadLog disk;
  run.files = &disk;
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& one = NewNote(main, "one");
    TfrmTavlo& two = NewNote(main, "two");
    NewNote(main, "three");
    // Changed and made elsewhere while the watch lost count.
    WriteElsewhere(folder, 1, "one, changed\n", NoteDa2(11, 12));
    WriteElsewhere(folder, 4, "four\n", NoteDa2(41, 42));
    disk.reads.clear();
    run.folderWatch.Overflow();
    // The files of every note read, on the timer's next tick, by their
    // bytes (a size or a time can miss a change), and none twice.
    run.backend.Advance(store::FolderFollow::kAgainMs);
    std::vector<std::string> read = disk.reads;
    std::sort(read.begin(), read.end());
    EXPECT_EQ(std::adjacent_find(read.begin(), read.end()), read.end());
    for (const char* name : {"Label1.dat", "Label2.dat", "Label2.da2", "Label3.dat", "Label3.da2"})
      EXPECT_TRUE(std::binary_search(read.begin(), read.end(), name)) << name;
    run.backend.Advance(kSettle + kTick);
    EXPECT_EQ(one.lbNaiyou.Caption(), "one, changed\n");
    EXPECT_EQ(Numbers(main), (std::vector<int>{1, 2, 3, 4}));
    // Watched again: a save reads only its own note's files, as before.
    EXPECT_TRUE(run.folderWatch.Watching());
    disk.reads.clear();
    UserDrag(two.lbNaiyou, {{0, 0}, {5, 0}});
    EXPECT_TRUE(disk.OnlyOf(2));
    WriteElsewhere(folder, 3, "three, changed\n", NoteDa2(31, 32));
    run.folderWatch.Report({"Label3.dat"});
    run.backend.Advance(kSettle + kTick);
    EXPECT_EQ(main.FNoteList[2]->lbNaiyou.Caption(), "three, changed\n");
  });
}

TEST(FolderFollow, WhereNoWatchCanRunTheFolderIsComparedOnATimerASliceATick) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.folderWatch.watchable = false;
  ReadLog disk;
  run.files = &disk;
  // More notes than one tick compares.
  constexpr int kNotes = static_cast<int>(store::FolderFollow::kCompareSlice) + 6;
  run.Run([&](TfrmMain& main) {
    for (int n = 1; n <= kNotes; ++n) NewNote(main, "note " + std::to_string(n));
    TfrmTavlo& last = *main.FNoteList.back();
    // A save compares nothing but its own files.
    disk.reads.clear();
    UserDrag(main.FNoteList[0]->lbNaiyou, {{0, 0}, {5, 0}});
    EXPECT_TRUE(disk.OnlyOf(1));
    // Nothing tells of these but the folder itself: found without any write,
    // within a round of ticks and the settle time.
    WriteElsewhere(folder, kNotes, "last, changed\n", NoteDa2(21, 22));
    WriteElsewhere(folder, kNotes + 1, "made there\n", NoteDa2(31, 32));
    run.backend.Advance(2 * kTick + kSettle + kTick);
    EXPECT_EQ(last.lbNaiyou.Caption(), "last, changed\n");
    EXPECT_EQ(last.Left(), 21);
    ASSERT_EQ(main.FNoteList.size(), static_cast<size_t>(kNotes + 1));
    EXPECT_EQ(main.FNoteList.back()->lbNaiyou.Caption(), "made there\n");
  });
}

}  // namespace
}  // namespace tavlo::testing
