// Start-up and exit of the whole program on the headless back end.
#include <gtest/gtest.h>

#include "base/convert.h"
#include "format/line_list.h"
#include "support/failing_file_system.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

// The log stands in for the program's file system and records the name of each write in order. The
// lambda sees the program between start-up and exit, so checks inside it cover the start, and
// checks after Run cover what the exit left behind.
TEST(Startup, EmptyFolderShowsTheMainWindowAndWritesTheThreeFilesAtExitInOrder) {
  ProgramFolder folder;
  TavloRun run(folder);
  WriteLog log;
  run.files = &log;
  run.Run([&](TfrmMain& main) {
    EXPECT_TRUE(main.Visible());
    EXPECT_EQ(main.Caption(), "Tavlo");
    EXPECT_EQ(main.ClientWidth(), 265);
    EXPECT_EQ(main.ClientHeight(), 36);
    EXPECT_EQ(main.FProgramDir, folder.Path());
    EXPECT_TRUE(run.backend.applicationWindowHidden);  // no taskbar button
    EXPECT_TRUE(main.AcceptsFiles());
    EXPECT_EQ(run.backend.applicationTitle, "ruvのTavlo Ver1.33");
    ASSERT_EQ(main.Children().size(), 8u);
    const char* captions[] = {"新", "設", "鍵", "特", "層", "", "消", "終"};
    // What a screen reader says for the button; none: its caption.
    const char* names[] = {"新規作成", "デフォルト付箋の設定", "", "", "階層の設定が出来ます", "",
                           "Tavloの非表示", "終了"};
    for (size_t i = 0; i < 8; ++i) {
      ui::Control& b = *main.Children()[i];
      EXPECT_EQ(b.Caption(), captions[i]);
      EXPECT_EQ(b.AccessibleName(), names[i]);
      // Buttons sit 32 apart and are 25 wide, so the last starts at 8 + 32 * 7 = 232 and ends at
      // 257, which leaves the same margin of 8 on the right of the 265 wide window.
      EXPECT_EQ(b.Left(), 8 + 32 * static_cast<int>(i));
      EXPECT_EQ(b.Top(), 8);
      EXPECT_EQ(b.Width(), 25);
      EXPECT_EQ(b.Enabled(), i != 2 && i != 3) << i;
    }
    EXPECT_TRUE(log.written.empty());  // nothing is written at start-up
  });
  std::vector<std::string> expected = {"font.dat", "color.dat", "tavlo.xxx"};
  // Comparing the whole list checks the order and also that nothing else was written: with no
  // notes there is no note file among them.
  EXPECT_EQ(log.written, expected);
  format::LineList settings = format::LineList::Parse(folder.Read("tavlo.xxx"));
  ASSERT_EQ(settings.Count(), 18u);
  EXPECT_EQ(settings.Get(0), "130");
  EXPECT_EQ(settings.Get(1), "177");
  EXPECT_EQ(settings.Get(8), " ");
  EXPECT_EQ(settings.Get(11), "階層１");
  EXPECT_EQ(settings.Get(17), "階層７");
  EXPECT_FALSE(run.lock.held);
}

// The body passed to Run must not be reached: the second start returns 0 before it makes a form,
// writes a file or shows a box, and it does not keep the lock.
TEST(Startup, SecondInstanceAsksTheRunningOneToShowItselfAndEndsTouchingNothing) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.lock.otherRunning = true;
  bool ran = false;
  EXPECT_EQ(run.Run([&](TfrmMain&) { ran = true; }), 0);
  EXPECT_FALSE(ran);
  EXPECT_EQ(run.lock.showRequests, 1);
  EXPECT_FALSE(run.lock.held);
  EXPECT_TRUE(run.backend.forms.empty());
  EXPECT_TRUE(folder.Names().empty());
  EXPECT_TRUE(run.backend.messages.empty());
  // The first start asks nobody.
  TavloRun first(folder);
  first.Run();
  EXPECT_EQ(first.lock.showRequests, 0);
}

// Of the values tried, a single space alone keeps the window open; even an empty line hides it.
TEST(Startup, HideAtStartupHidesTheMainWindowOnceAfterASecond) {
  struct Case {
    const char* line8;
    bool hides;
  } cases[] = {{" ", false}, {"1", true}, {"", true}, {"x", true}};
  for (const Case& c : cases) {
    ProgramFolder folder;
    folder.Write("tavlo.xxx", Da2({"130", "177", "33", "10", "20", "0", "0", "10", c.line8, " ",
                                   " ", "a", "b", "c", "d", "e", "f", "g"}));
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      EXPECT_EQ(main.Left(), 10);
      EXPECT_EQ(main.Top(), 20);
      EXPECT_TRUE(main.Visible());
      // The clock is moved by hand to either side of the limit: still visible at 999 ms, decided
      // at 1000 ms.
      run.backend.Advance(999);
      EXPECT_TRUE(main.Visible());
      run.backend.Advance(1);
      EXPECT_EQ(main.Visible(), !c.hides) << "line 8 '" << c.line8 << "'";
      // The timer is off in both cases, so a window shown again later stays.
      EXPECT_FALSE(main.Timer2.Enabled());
      main.Show();
      run.backend.Advance(5000);
      EXPECT_TRUE(main.Visible());  // once per run
    });
  }
}

TEST(Startup, CreditGreetingFollowsTheClickCount) {
  // The first click of each range shows the next text; from 17 on the seventh.
  const int firsts[] = {1, 3, 5, 8, 11, 14, 17};
  for (int i = 0; i < 7; ++i) {
    if (i > 0) {
      // A range's first click is compared with the click before it, for example 3 with 2.
      EXPECT_NE(TfrmMain::CreditGreeting(firsts[i]), TfrmMain::CreditGreeting(firsts[i] - 1));
    }
    if (i < 6 && firsts[i + 1] - firsts[i] > 1) {
      // Both ends of a range give one text, for example 5 and 7, as 8 starts the next.
      EXPECT_EQ(TfrmMain::CreditGreeting(firsts[i]), TfrmMain::CreditGreeting(firsts[i + 1] - 1));
    }
  }
  EXPECT_EQ(TfrmMain::CreditGreeting(17), TfrmMain::CreditGreeting(1000));

  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    for (int i = 0; i < 3; ++i) main.mnuAboutCredit->Click();
  });
  ASSERT_EQ(run.backend.messages.size(), 3u);
  // Entry 0 is the first click, so counting starts at 1 in a new run; entry 2, the third click, is
  // already in the second range.
  EXPECT_EQ(run.backend.messages[0].text, TfrmMain::CreditGreeting(1));
  EXPECT_EQ(run.backend.messages[2].text, TfrmMain::CreditGreeting(3));
  EXPECT_EQ(run.backend.messages[2].caption, "ruvのTavlo");
}

TEST(Startup, F1HandsTheWindowsHelpContextToTheHelpViewer) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    main.NotifyHelp();
    // The folder is empty, so the note list has no back() until this click adds a note.
    main.btNew.NotifyClick();
    static_cast<ui::Form&>(*main.FNoteList.back()).NotifyHelp();
  });
  ASSERT_EQ(run.backend.helpRequests.size(), 2u);
  EXPECT_EQ(run.backend.helpRequests[0], std::make_pair(std::string("Tavlo.Hlp"), 2));
  EXPECT_EQ(run.backend.helpRequests[1].second, 3);
}

TEST(Startup, AFailedWriteReachesTheErrorReportAndTheProgramGoesOn) {
  ProgramFolder folder;
  TavloRun run(folder);
  WriteLog log;
  // The first note in an empty folder gets number 1, so this is a file its creation writes.
  log.FailOn("Label1.da2");
  run.files = &log;
  run.Run([&](TfrmMain& main) {
    // The failure does not escape the click: it has become a message box by the time this returns.
    main.btNew.NotifyClick();
    ASSERT_EQ(run.backend.messages.size(), 1u);
    EXPECT_EQ(run.backend.messages[0].caption, "ruvのTavlo Ver1.33");
    EXPECT_NE(run.backend.messages[0].text.find("Label1.da2"), std::string::npos);
    // Masked, so that other flags, such as those for the buttons, do not matter.
    EXPECT_EQ(run.backend.messages[0].flags & ui::mbIconError, ui::mbIconError);
    EXPECT_EQ(main.FNoteList.size(), 1u);  // the note stays open
  });
}

}  // namespace
}  // namespace tavlo::testing
