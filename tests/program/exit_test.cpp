// The end of the program, whatever ends it: 終, the tray menu's 終了, a
// message loop that stopped, and the end of the Windows session.
#include <gtest/gtest.h>

#include <functional>

#include "base/convert.h"
#include "format/note_text.h"
#include "support/command_client.h"
#include "support/failing_file_system.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

// Every file write in order, each with whether the tray icon was still there.
class TrayWriteLog : public WriteLog {
 public:
  explicit TrayWriteLog(const HeadlessBackend& backend) : backend_(backend) {}
  struct Write {
    std::string name;
    bool trayIcon;
    bool operator==(const Write&) const = default;
  };
  std::vector<Write> writes;
  void Clear() {
    written.clear();
    writes.clear();
  }

 private:
  void Writing(const std::string& name) override {
    WriteLog::Writing(name);
    writes.push_back({name, backend_.trayOwner != nullptr});
  }
  const HeadlessBackend& backend_;
};

// A note whose editor is open with the user's text in it, not committed.
TfrmTavlo& Editing(TfrmMain& main, const std::string& typed) {
  TfrmTavlo& note = NewNote(main);
  note.lbNaiyou.NotifyDblClick();
  note.reNaiyou.NotifyText(typed);
  return note;
}

// What every end writes, in this order, once: the texts still in editing
// (a commit changes only the ".dat"), then the default font and colour with
// the tray icon already gone, then the settings.
const std::vector<TrayWriteLog::Write> kExitWrites = {{"Label1.dat", true},
                                                      {"Label3.dat", true},
                                                      {"font.dat", false},
                                                      {"color.dat", false},
                                                      {"tavlo.xxx", false}};

TEST(Exit, EditsStillOpenAreCommittedHoweverTheProgramEnds) {
  struct Case {
    const char* how;
    void (*end)(TfrmMain&);
  } cases[] = {
      {"終", [](TfrmMain& main) { UserClick(main.btEnd); }},
      {"the tray menu's 終了",
       [](TfrmMain& main) { main.PopupMenu3.Item(main.PopupMenu3.Count() - 1).Click(); }},
      {"a message loop that stopped on its own", [](TfrmMain& main) { main.App().Terminate(); }},
  };
  for (const Case& c : cases) {
    ProgramFolder folder;
    TavloRun run(folder);
    TrayWriteLog log(run.backend);
    run.files = &log;
    run.Run([&](TfrmMain& main) {
      Editing(main, "一行目\r\n二行目");
      main.btNew.NotifyClick();  // not in editing: not written again
      Editing(main, "third");
      log.Clear();
      c.end(main);
    });
    EXPECT_EQ(log.writes, kExitWrites) << c.how;
    EXPECT_EQ(folder.DatCaption(1), "一行目\n二行目\n") << c.how;
    EXPECT_EQ(folder.DatCaption(3), "third\n") << c.how;
    EXPECT_TRUE(run.backend.messages.empty()) << c.how;
  }
}

TEST(SessionEnd, TheExitSequenceRunsOnceBeforeTheEndIsAnsweredWithNoBox) {
  ProgramFolder folder;
  TavloRun run(folder);
  TrayWriteLog log(run.backend);
  run.files = &log;
  run.Run([&](TfrmMain& main) {
    Editing(main, "一行目\r\n二行目");
    main.btNew.NotifyClick();
    Editing(main, "third");
    main.btHide.NotifyClick();  // a hidden main window makes no difference
    log.Clear();
    ASSERT_GE(run.backend.forms.size(), 4u);  // every window hears it
    EXPECT_TRUE(run.backend.EndSession(true));
    // All of it is on disk by the time the program has answered: the system
    // may stop it at any moment after.
    EXPECT_EQ(log.writes, kExitWrites);
    EXPECT_TRUE(main.App().Terminated());
  });
  // Destruction writes nothing twice.
  EXPECT_EQ(log.writes, kExitWrites);
  EXPECT_EQ(folder.DatCaption(1), "一行目\n二行目\n");
  EXPECT_EQ(folder.DatCaption(3), "third\n");
  EXPECT_TRUE(run.backend.messages.empty());
  EXPECT_EQ(run.backend.trayOwner, nullptr);
  EXPECT_TRUE(run.sharedMemory.Closed("Tavlo"));
  EXPECT_FALSE(run.lock.held);
}

TEST(SessionEnd, TheQuestionCommitsEditsAndACancelledEndLetsTheProgramGoOn) {
  ProgramFolder folder;
  TavloRun run(folder);
  TrayWriteLog log(run.backend);
  run.files = &log;
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = Editing(main, "kept");
    log.Clear();
    EXPECT_TRUE(run.backend.EndSession(false));
    std::vector<std::string> committed = {"Label1.dat"};
    EXPECT_EQ(log.written, committed) << "the edit alone, before the answer";
    EXPECT_EQ(folder.DatCaption(1), "kept\n");
    EXPECT_FALSE(note.reNaiyou.Visible());
    EXPECT_FALSE(main.App().Terminated());
    EXPECT_EQ(run.backend.trayOwner, &main);

    // The program goes on as before; its own end comes later, once.
    note.lbNaiyou.NotifyDblClick();
    note.reNaiyou.NotifyText("later");
    log.Clear();
    UserClick(main.btEnd);
  });
  std::vector<std::string> end = {"Label1.dat", "font.dat", "color.dat", "tavlo.xxx"};
  EXPECT_EQ(log.written, end);
  EXPECT_EQ(folder.DatCaption(1), "later\n");
}

TEST(SessionEnd, ATextTooLongForItsNoteGoesOnInNewNotesAndNothingIsShown) {
  const size_t kMax = format::kMaxNoteTextBytes;
  // Two lines that do not fit in one note together; a line longer than a
  // note, of three-byte characters after one of one byte, so that a cut at
  // the limit would fall inside a character; a short last line.
  const std::string a(600000, 'a'), b(600000, 'b');
  std::string c = "x";
  for (int i = 0; i < 900000; ++i) c += "日";
  const std::string typed = a + "\r\n" + b + "\r\n" + c + "\r\nend";
  // The note keeps what fits up to the end of a whole line; a line longer
  // than a note is cut between characters, leaving room for the LF its
  // editor adds.
  const size_t firstCut = 1 + 3 * ((kMax - 2) / 3), secondCut = 3 * ((kMax - 1) / 3);
  const std::vector<std::string> pieces = {a + "\n", b + "\n", c.substr(0, firstCut),
                                           c.substr(firstCut, secondCut),
                                           c.substr(firstCut + secondCut) + "\nend\n"};
  struct Case {
    const char* how;
    void (*end)(TavloRun&, TfrmMain&);
  } cases[] = {
      {"the end of the session",
       [](TavloRun& run, TfrmMain&) { EXPECT_TRUE(run.backend.EndSession(true)); }},
      {"終", [](TavloRun&, TfrmMain& main) { UserClick(main.btEnd); }},
  };
  for (const Case& end : cases) {
    ProgramFolder folder;
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = Editing(main, typed);
      note.FFlags.SetLayer(3);
      // A command waiting meanwhile, of a code this program does not know,
      // would show a box were it let in.
      Client client(run, main);
      run.backend.onProcessMessages = [&](ui::Application&) { client.Send(999); };
      end.end(run, main);
      run.backend.onProcessMessages = nullptr;
      // All of it is on disk before the program has answered.
      for (size_t k = 0; k < pieces.size(); ++k)
        EXPECT_TRUE(folder.DatCaption(static_cast<int>(k) + 1) == pieces[k]) << end.how << " " << k;
      ASSERT_EQ(main.FNoteList.size(), pieces.size()) << end.how;
      for (size_t k = 0; k < pieces.size(); ++k) {
        const TfrmTavlo& made = *main.FNoteList[k];
        EXPECT_FALSE(made.reNaiyou.Visible()) << end.how << " " << k;
        EXPECT_TRUE(format::FitsInNote(made.lbNaiyou.Caption())) << end.how << " " << k;
        EXPECT_EQ(made.Left(), note.Left() + 10 * static_cast<int>(k)) << end.how << " " << k;
        EXPECT_EQ(made.Top(), note.Top() + 10 * static_cast<int>(k)) << end.how << " " << k;
        EXPECT_EQ(made.FFlags.Layer(), 3u) << end.how << " " << k;
      }
    });
    EXPECT_TRUE(run.backend.messages.empty()) << end.how;

    TavloRun next(folder);
    next.Run([&](TfrmMain& main) {
      std::string joined;
      for (const TfrmTavlo* made : main.FNoteList) joined += made->lbNaiyou.Caption();
      EXPECT_TRUE(joined == a + "\n" + b + "\n" + c + "\nend\n") << end.how;
    });
  }
}

TEST(SessionEnd, WhileTheNotesLoadTheSettingsFileStaysAsItWas) {
  // Older notes are imported from the settings file itself: written in the
  // middle of the import, it would lose them to a stop right after.
  for (const char* fixture : {"legacy", "two_notes"}) {
    ProgramFolder folder;
    folder.CopyFixture(fixture);
    const std::string settings = folder.Read("tavlo.xxx");
    TavloRun run(folder);
    // Takes no change once the process is "killed": the program runs on
    // unaware, as if it had been stopped there.
    StoppingFileSystem disk(-1);
    run.files = &disk;
    run.backend.onProcessMessages = [&](ui::Application&) {
      if (disk.Stopped()) return;
      run.backend.EndSession(true);
      disk.Stop();  // the system stops the program now
    };
    run.Run();
    ASSERT_TRUE(disk.Stopped()) << fixture;
    EXPECT_EQ(folder.Read("tavlo.xxx"), settings) << fixture;
    for (const HeadlessBackend::ShownMessage& shown : run.backend.messages)
      EXPECT_FALSE(shown.flags & ui::mbIconError) << fixture << ": " << shown.text;

    TavloRun next(folder);
    next.Run([&](TfrmMain& main) {
      if (std::string(fixture) == "legacy") {
        ASSERT_EQ(main.FNoteList.size(), 3u);
        EXPECT_EQ(main.FNoteList[0]->FFileName, "C:\\tools\\app.exe");
        EXPECT_EQ(main.FNoteList[0]->Left(), 100);
      } else {
        EXPECT_EQ(main.FNoteList.size(), 2u);
      }
    });
  }
}

TEST(SessionEnd, AFailedWriteShowsNoBoxAndTheOtherFilesAreStillWritten) {
  for (const char* failing : {"Label1.dat", "font.dat", "tavlo.xxx"}) {
    ProgramFolder folder;
    TavloRun run(folder);
    TrayWriteLog log(run.backend);
    run.files = &log;
    run.Run([&](TfrmMain& main) {
      Editing(main, "text");
      log.Clear();
      log.FailOn(failing);
      run.backend.EndSession(true);
    });
    std::vector<std::string> expected;
    for (const char* name : {"Label1.dat", "font.dat", "color.dat", "tavlo.xxx"})
      if (name != std::string(failing)) expected.push_back(name);
    EXPECT_EQ(log.written, expected) << failing;
    EXPECT_TRUE(run.backend.messages.empty()) << failing;
  }
}

TEST(Exit, AFailedWriteAtTheEndButtonIsReportedAndTheOtherFilesAreStillWritten) {
  ProgramFolder folder;
  TavloRun run(folder);
  TrayWriteLog log(run.backend);
  run.files = &log;
  run.Run([&](TfrmMain& main) {
    log.FailOn("font.dat");
    UserClick(main.btEnd);
  });
  std::vector<std::string> expected = {"color.dat", "tavlo.xxx"};
  EXPECT_EQ(log.written, expected);
  ASSERT_EQ(run.backend.messages.size(), 1u);
  EXPECT_NE(run.backend.messages[0].text.find("font.dat"), std::string::npos);
}

// A folder shared with other PCs carries every rewrite to them: an end that
// changed nothing writes none of the program's own files, and one that moved
// the main window writes the settings alone.
TEST(Exit, OnlyTheProgramFilesWhoseBytesChangedAreWritten) {
  ProgramFolder folder;
  TavloRun(folder).Run();
  struct Case {
    const char* what;
    std::function<void(TfrmMain&)> script;
    std::vector<std::string> written;
  };
  for (const Case& c : std::vector<Case>{
           {"nothing changed", [](TfrmMain&) {}, {}},
           {"the main window moved",
            [](TfrmMain& main) {
              main.SetBounds(main.Left() + 7, main.Top(), main.Width(), main.Height());
            },
            {"tavlo.xxx"}},
       }) {
    TavloRun run(folder);
    WriteLog log;
    run.files = &log;
    run.Run(c.script);
    EXPECT_EQ(log.written, c.written) << c.what;
  }
}

}  // namespace
}  // namespace tavlo::testing
