// Steps that change more than one file, stopped after each of their changes
// to the disk in turn: a clash that writes the other text's note and then the
// note, a delete, a new note. Whatever the stop, the next start finds each
// note once and whole, and shows no box.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "format/file_switch.h"
#include "format/note_file_names.h"
#include "format/note_text.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

std::vector<std::string> Texts(const TfrmMain& main) {
  std::vector<std::string> out;
  for (const TfrmTavlo* note : main.FNoteList) out.push_back(note->lbNaiyou.Caption());
  return out;
}

std::vector<std::string> SortedCaptions(const TfrmMain& main) {
  std::vector<std::string> out = Texts(main);
  std::sort(out.begin(), out.end());
  return out;
}

const std::vector<HeadlessBackend::ShownMessage>& Shown(TfrmMain& main) {
  return static_cast<HeadlessBackend&>(main.App().GetBackend()).messages;
}

// Two notes, in a folder of this PC alone or one Syncthing keeps.
void TwoNotes(const ProgramFolder& folder, bool shared) {
  folder.Write("tavlo.xxx", Da2(SettingsLines()));
  folder.Write("Label1.da2", NoteDa2(50, 60, 0, 255));
  folder.Write("Label1.dat", LabelStream("one\n"));
  folder.Write("Label2.da2", NoteDa2(300, 60));
  folder.Write("Label2.dat", LabelStream("two\n"));
  if (shared) std::filesystem::create_directory(folder.Path() + ".stfolder");
}

// Every ".da2" goes with a ".dat", and no deleted note's file is without
// its other half: nothing a later start takes for an engine's copy or a note
// without its place.
void ExpectNoHalfLeft(const ProgramFolder& folder, const std::string& context) {
  for (const std::string& name : folder.Names("Label")) {
    bool da2 = name.ends_with(".da2");
    std::string other = name.substr(0, name.size() - 4) + (da2 ? ".dat" : ".da2");
    if (da2 || format::ParseRecycledNoteName(name)) {
      EXPECT_TRUE(folder.Exists(other)) << context << ": " << name << " without " << other;
    }
  }
}

TEST(StoppedSteps, AClashLeavesTheOtherTextOnceWhereverItStops) {
  // The user commits "mine" while another PC's "theirs" is already on disk,
  // unseen: the save writes "theirs" into a note of its own, then "mine".
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "local");
    int stops = ForEveryStop(
        [&](const ProgramFolder& folder) { TwoNotes(folder, shared); },
        [](const ProgramFolder& folder, TavloRun&, TfrmMain& main) {
          TfrmTavlo& note = *main.FNoteList[0];
          main.StartEdit(note);
          note.reNaiyou.NotifyText("mine");
          folder.Write("Label1.dat", LabelStream("theirs\n"));
          main.CommitEdit(note);
        },
        false,
        [&](const ProgramFolder& folder, TfrmMain& main, int stop) {
          std::string context = "stopped after change " + std::to_string(stop);
          std::vector<std::string> captions = SortedCaptions(main);
          std::vector<std::string> before = {"theirs\n", "two\n"};
          std::vector<std::string> after = {"mine\n", "theirs\n", "two\n"};
          EXPECT_TRUE(captions == before || captions == after) << context;
          ExpectNoHalfLeft(folder, context);
          EXPECT_TRUE(Shown(main).empty()) << context;
        });
    EXPECT_GT(stops, 3);
  }
}

TEST(StoppedSteps, TheOtherTextsNoteLoadsBesideItsNoteAndOnlyItsPcDropsIt) {
  // A clash run to its end; then starts of this PC and of another. In a local
  // folder the note takes a number like any other, just before its note's; in
  // a shared one it keeps its name, which only PC-A acts on.
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "local");
    ProgramFolder folder;
    TwoNotes(folder, shared);
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = *main.FNoteList[0];
      main.StartEdit(note);
      note.reNaiyou.NotifyText("mine");
      folder.Write("Label1.dat", LabelStream("theirs\n"));
      main.CommitEdit(note);
    });
    ASSERT_TRUE(folder.Exists(OtherTextNote(1)));
    std::vector<std::string> texts = {"theirs\n", "mine\n", "two\n"};
    for (const char* computer : {"PC-B", "PC-A"}) {
      TavloRun next(folder);
      next.computerName = computer;
      next.Run([&](TfrmMain& main) { EXPECT_EQ(Texts(main), texts) << computer; });
      EXPECT_TRUE(next.backend.messages.empty()) << computer;
    }
    EXPECT_EQ(folder.Exists(OtherTextNote(1)), shared);
    // Where the note beside holds that text, as a stop between the two writes
    // leaves it, PC-A takes the other text's note for its own leftover; PC-B,
    // which did not write it, never does.
    if (!shared) continue;
    folder.Write("Label1.dat", LabelStream("theirs\n"));
    for (const char* computer : {"PC-B", "PC-A"}) {
      TavloRun next(folder);
      next.computerName = computer;
      next.Run();
      EXPECT_EQ(folder.Exists(OtherTextNote(1)), computer == std::string("PC-B")) << computer;
    }
  }
}

TEST(StoppedSteps, ADeleteLeavesTheWholeNoteOrNothingOfIt) {
  // On a drive with a bin the pair is renamed, then moved there file by
  // file; without one, moved into the folder of deleted notes file by file.
  // The note deleted is "Label1", or in a shared folder a pair under names
  // of its own (an engine's copy, which it keeps).
  struct Case {
    bool bin, shared, ownNames;
  } cases[] = {{true, false, false}, {false, false, false}, {true, true, false},
               {false, true, false}, {true, true, true},   {false, true, true}};
  for (const Case& c : cases) {
    bool bin = c.bin, shared = c.shared;
    {
      SCOPED_TRACE(std::string(bin ? "bin" : "no bin") + (shared ? ", shared" : ", local") +
                   (c.ownNames ? ", names of its own" : ""));
      int stops = ForEveryStop(
          [&](const ProgramFolder& folder) {
            TwoNotes(folder, shared);
            if (!c.ownNames) return;
            std::filesystem::rename(folder.Path() + "Label1.dat", folder.Path() + "Label1-LAPTOP.dat");
            std::filesystem::rename(folder.Path() + "Label1.da2", folder.Path() + "Label1-LAPTOP.da2");
          },
          [](const ProgramFolder&, TavloRun&, TfrmMain& main) {
            main.DeleteNote(*main.FNoteList[0]);
          },
          bin,
          [&](const ProgramFolder& folder, TfrmMain& main, int stop) {
            std::string context = "stopped after change " + std::to_string(stop);
            std::vector<std::string> captions = SortedCaptions(main);
            EXPECT_TRUE(captions == std::vector<std::string>{"two\n"} ||
                        captions == (std::vector<std::string>{"one\n", "two\n"}))
                << context;
            for (const TfrmTavlo* note : main.FNoteList) {
              if (note->lbNaiyou.Caption() != "one\n") continue;
              // Back, then whole: its place and colour with it.
              EXPECT_EQ(std::make_pair(note->Left(), note->Top()), std::make_pair(50, 60)) << context;
              EXPECT_EQ(note->Color(), 255) << context;
            }
            ExpectNoHalfLeft(folder, context);
            EXPECT_TRUE(Shown(main).empty()) << context;
          });
      EXPECT_GT(stops, 3);
    }
  }
}

TEST(StoppedSteps, ANewNoteLeavesNoFileOfNoNote) {
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "local");
    ForEveryStop([&](const ProgramFolder& folder) { TwoNotes(folder, shared); },
                 [](const ProgramFolder&, TavloRun&, TfrmMain& main) { NewNote(main, "new"); },
                 false,
                 [&](const ProgramFolder& folder, TfrmMain& main, int stop) {
                   std::string context = "stopped after change " + std::to_string(stop);
                   EXPECT_GE(main.FNoteList.size(), 2u) << context;
                   ExpectNoHalfLeft(folder, context);
                   EXPECT_TRUE(Shown(main).empty()) << context;
                 });
  }
}

TEST(StoppedSteps, AnEditSplitAtTheEndLeavesTheOldTextAloneOrAllOfTheNew) {
  // Too long for one note, committed by the end of the session: the note
  // keeps what fits and a new note beside it takes the rest.
  const std::string first(format::kMaxNoteTextBytes - 10, 'a');
  const std::string typed = first + "\r\n" + std::string(100, 'b');
  const std::string whole = first + "\n" + std::string(100, 'b') + "\n";
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "local");
    int stops = ForEveryStop(
        [&](const ProgramFolder& folder) { TwoNotes(folder, shared); },
        [&](const ProgramFolder&, TavloRun& run, TfrmMain& main) {
          TfrmTavlo& note = *main.FNoteList[0];
          main.StartEdit(note);
          note.reNaiyou.NotifyText(typed);
          run.backend.EndSession(true);
        },
        false,
        [&](const ProgramFolder& folder, TfrmMain& main, int stop) {
          std::string context = "stopped after change " + std::to_string(stop);
          // The notes beside "two", in the order of their places.
          std::vector<const TfrmTavlo*> edited;
          for (const TfrmTavlo* note : main.FNoteList)
            if (note->lbNaiyou.Caption() != "two\n") edited.push_back(note);
          std::sort(edited.begin(), edited.end(),
                    [](const TfrmTavlo* a, const TfrmTavlo* b) { return a->Left() < b->Left(); });
          std::string joined;
          for (const TfrmTavlo* note : edited) joined += note->lbNaiyou.Caption();
          EXPECT_TRUE((edited.size() == 1 && joined == "one\n") ||
                      (edited.size() == 2 && joined == whole))
              << context << ": " << edited.size() << " notes, " << joined.size() << " bytes";
          ExpectNoHalfLeft(folder, context);
          for (const std::string& name : folder.Names())
            EXPECT_FALSE(name.ends_with(".new") || name.ends_with(".jnl")) << context << ": " << name;
          EXPECT_TRUE(Shown(main).empty()) << context;
        });
    EXPECT_GT(stops, 4);
  }
}

TEST(StoppedSteps, AStartFinishesThisPcsSwitchAndPassesAnotherPcsBy) {
  // Engines brought PC-B's switch, cut short there, into this shared folder;
  // PC-A's own was cut short here.
  ProgramFolder folder;
  TwoNotes(folder, true);
  folder.Write("tavlo@PC-B.jnl", format::JournalText({{}, {"Label1.dat"}}));
  folder.Write("Label1.dat@PC-B.new", LabelStream("B's\n"));
  folder.Write("Label3.dat@PC-B.new", LabelStream("B's, no journal\n"));
  folder.Write("tavlo@PC-A.jnl", format::JournalText({{}, {"Label2.dat"}}));
  folder.Write("Label2.dat@PC-A.new", LabelStream("A's\n"));
  folder.Write("Label3.dat@PC-A.new", LabelStream("A's, no journal\n"));
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    EXPECT_EQ(SortedCaptions(main), (std::vector<std::string>{"A's\n", "one\n"}));
  });
  EXPECT_TRUE(run.backend.messages.empty());
  EXPECT_EQ(folder.DatCaption(2), "A's\n");
  for (const char* name : {"tavlo@PC-A.jnl", "Label2.dat@PC-A.new", "Label3.dat@PC-A.new"})
    EXPECT_FALSE(folder.Exists(name)) << name;
  for (const char* name : {"tavlo@PC-B.jnl", "Label1.dat@PC-B.new", "Label3.dat@PC-B.new"})
    EXPECT_TRUE(folder.Exists(name)) << name;
}

}  // namespace
}  // namespace tavlo::testing
