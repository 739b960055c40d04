// The notes list "付箋の一覧", opened from the tray menu: a row for every note,
// its search, bringing a note to the front, and rows that follow the notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "notes_list/ichiran.h"
#include "store/folder_follow.h"
#include "support/failing_file_system.h"
#include "support/program_fixture.h"
#include "support/shift_jis_bytes.h"

namespace tavlo::testing {
namespace {

using Row = ui::ListView::Row;

constexpr std::int32_t kHidden = 1 << 19;
constexpr std::int32_t Layer(int layer) { return layer << 16; }
constexpr std::int32_t kDailyFront = 32 | (2 << 8);  // bring to front, daily

// A note's files as another program wrote them: its text (in Shift-JIS), its
// flags, due date-time and link.
void WriteNote(const ProgramFolder& folder, int number, const std::string& text,
               std::int32_t flags = 0, const std::string& timerAt = "0",
               const std::string& file = " ") {
  const std::string name = "Label" + std::to_string(number);
  folder.Write(name + ".da2",
               Da2({std::to_string(20 * number), "177", std::to_string(30 * number), "33",
                    std::to_string(flags), timerAt, "8454143", test::Sjis(file), " ", "32", "32"}));
  folder.Write(name + ".dat", LabelStream(test::Sjis(text)));
}

// The settings with this current layer.
void WriteSettings(const ProgramFolder& folder, int currentLayer) {
  folder.Write("tavlo.xxx", Da2(SettingsLines(std::to_string(currentLayer))));
}

// The list as the tray menu's item opens it.
TfrmIchiran& OpenList(TfrmMain& main) {
  main.App().Guard([&] {
    for (const auto& item : main.PopupMenu3.Items())
      if (item->Name() == "mnu3Ichiran") item->Click();
  });
  EXPECT_NE(main.FIchiran, nullptr);
  return *main.FIchiran;
}

std::vector<std::string> TextColumn(const TfrmIchiran& list) {
  std::vector<std::string> texts;
  for (const Row& row : list.lvNotes.Rows()) texts.push_back(row[TfrmIchiran::kText]);
  return texts;
}

TEST(NotesList, OpensFromTheTrayMenuWithARowForEveryNoteShownHiddenOrOnAnyLayer) {
  ProgramFolder folder;
  WriteSettings(folder, 2);  // 二: the notes of 三 are out of sight
  WriteNote(folder, 1, "買い物\n牛乳\n");
  WriteNote(folder, 2, "\n暗証番号 4321\n", kHidden, "0", "C:\\tools\\run.exe");
  WriteNote(folder, 3, "歯医者\tの予約", Layer(3) | kDailyFront, "45001.375");
  WriteNote(folder, 4, "二の付箋", Layer(2) | kHidden, "0", "C:\\Users\\me\\Documents\\");
  TavloRun run(folder);
  // The main window on the second of two monitors.
  run.backend.monitors = {{{0, 0, 1024, 768}, {0, 0, 1024, 748}},
                          {{1024, 0, 2304, 1024}, {1024, 0, 2304, 984}}};
  run.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 4u);
    // A hidden note shows at a start until it is first clicked.
    UserDrag(main.FNoteList[1]->lbNaiyou, {{4, 4}});
    ASSERT_FALSE(main.FNoteList[1]->Visible());
    ASSERT_FALSE(main.FNoteList[2]->Visible());
    // The item stands just above 終了(&E).
    const auto& items = main.PopupMenu3.Items();
    auto at = std::find_if(items.begin(), items.end(),
                           [](const auto& item) { return item->Name() == "mnu3Ichiran"; });
    ASSERT_NE(at, items.end());
    EXPECT_EQ((*at)->Caption, "一覧(&L)");
    ASSERT_NE(at + 1, items.end());
    EXPECT_EQ((*(at + 1))->Caption, "終了(&E)");

    main.SetBounds(1500, 300, main.Width(), main.Height());
    TfrmIchiran& list = OpenList(main);
    EXPECT_EQ(list.Caption(), "付箋の一覧");
    EXPECT_TRUE(list.Visible());
    EXPECT_EQ(run.backend.focused, &list.edSearch) << "the search field has the focus";
    // In the middle of the work area of the main window's monitor.
    EXPECT_EQ(list.Left(), 1024 + (1280 - list.Width()) / 2);
    EXPECT_EQ(list.Top(), (984 - list.Height()) / 2);
    std::vector<Row> expected = {
        {"買い物", "全階層", "", "", ""},
        {"暗証番号 4321", "全階層", "○", "", "run.exe"},
        {"歯医者 の予約", "三", "", "2023/03/16 09:00", ""},
        {"二の付箋", "二", "○", "", "Documents"},
    };
    EXPECT_EQ(list.lvNotes.Rows(), expected);
    EXPECT_EQ(list.ShownNotes(), main.FNoteList);
    EXPECT_EQ(list.lvNotes.ItemIndex(), 0);
    // F1 there opens the guide, as in the main window.
    list.NotifyHelp();
    EXPECT_EQ(run.backend.helpRequests.back(), std::make_pair(std::string(kHelpFile), 2));

    // Opening it again brings the one window to the front, searching afresh.
    UserType(list.edSearch, "買い物");
    run.backend.focused = nullptr;
    run.backend.frontOrder.clear();
    size_t forms = run.backend.forms.size();
    EXPECT_EQ(&OpenList(main), &list);
    EXPECT_EQ(run.backend.forms.size(), forms);
    ASSERT_FALSE(run.backend.frontOrder.empty());
    EXPECT_EQ(run.backend.frontOrder.back(), &list);
    EXPECT_EQ(run.backend.focused, &list.edSearch);

    // Esc closes it; the next one opens with every row and no search.
    UserKey(list.edSearch, ui::VK_ESCAPE_KEY);
    EXPECT_EQ(main.FIchiran, nullptr);
    main.App().DestroyReleased();
    EXPECT_EQ(run.backend.forms.size(), forms - 1);
    TfrmIchiran& again = OpenList(main);
    EXPECT_EQ(again.edSearch.Text(), "");
    EXPECT_EQ(again.lvNotes.RowCount(), 4);
  });
  EXPECT_TRUE(run.backend.messages.empty());
}

TEST(NotesList, TheSearchNarrowsTheRowsAndTheArrowsMoveBetweenThem) {
  ProgramFolder folder;
  WriteNote(folder, 1, "ガイドブックを買う");
  WriteNote(folder, 2, "Wi-Fi パスワード: ABC123", kHidden);
  WriteNote(folder, 3, "ｶﾞｲﾄﾞ 付き見学 ABC社");
  WriteNote(folder, 4, "電話 03-1234");
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmIchiran& list = OpenList(main);
    struct Case {
      const char* typed;
      std::vector<std::string> rows;
    } cases[] = {
        {"ｶﾞｲﾄﾞ", {"ガイドブックを買う", "ｶﾞｲﾄﾞ 付き見学 ABC社"}},
        {"ガイド", {"ガイドブックを買う", "ｶﾞｲﾄﾞ 付き見学 ABC社"}},
        {"ａｂｃ", {"Wi-Fi パスワード: ABC123", "ｶﾞｲﾄﾞ 付き見学 ABC社"}},
        {"０３", {"電話 03-1234"}},
        {"ﾊﾟｽﾜｰﾄﾞ", {"Wi-Fi パスワード: ABC123"}},
        {"見つからない", {}},
        {"",
         {"ガイドブックを買う", "Wi-Fi パスワード: ABC123", "ｶﾞｲﾄﾞ 付き見学 ABC社",
          "電話 03-1234"}},
    };
    for (const Case& c : cases) {
      UserType(list.edSearch, c.typed);
      EXPECT_EQ(TextColumn(list), c.rows) << c.typed;
      // The first row that matches is the one Enter brings.
      EXPECT_EQ(list.lvNotes.ItemIndex(), c.rows.empty() ? -1 : 0) << c.typed;
    }

    // ↑ and ↓ move between the rows and stop at the ends; the field keeps
    // what is typed and the keys do not reach its caret.
    struct Step {
      int key, selected;
    } steps[] = {{ui::VK_DOWN_KEY, 1}, {ui::VK_DOWN_KEY, 2}, {ui::VK_DOWN_KEY, 3},
                 {ui::VK_DOWN_KEY, 3}, {ui::VK_UP_KEY, 2},   {ui::VK_UP_KEY, 1},
                 {ui::VK_UP_KEY, 0},   {ui::VK_UP_KEY, 0}};
    for (const Step& step : steps) {
      EXPECT_TRUE(list.edSearch.NotifyKeyDown(step.key)) << "the program took the key";
      EXPECT_EQ(list.lvNotes.ItemIndex(), step.selected);
    }
    EXPECT_FALSE(list.edSearch.NotifyKeyDown('A')) << "a letter is the field's own";
    EXPECT_FALSE(list.edSearch.NotifyKeyDown(0x25)) << "and so is ←";
    // Tab goes between the field and the rows.
    UserKey(list.edSearch, ui::VK_TAB_KEY);
    EXPECT_EQ(run.backend.focused, &list.lvNotes);
    UserKey(list.lvNotes, ui::VK_TAB_KEY);
    EXPECT_EQ(run.backend.focused, &list.edSearch);
    // With nothing to move between, the arrows do nothing.
    UserType(list.edSearch, "見つからない");
    UserKey(list.edSearch, ui::VK_DOWN_KEY);
    EXPECT_EQ(list.lvNotes.ItemIndex(), -1);
    UserKey(list.edSearch, ui::VK_RETURN_KEY);
  });
  EXPECT_TRUE(run.backend.messages.empty());
}

TEST(NotesList, EnterOrADoubleClickBringsTheNoteToTheFrontUntilTheNextClickWritingNothing) {
  ProgramFolder folder;
  WriteSettings(folder, 2);
  WriteNote(folder, 1, "見えている付箋");
  WriteNote(folder, 2, "Wi-Fi のパスワード: tavlo-42", Layer(5) | kHidden);
  WriteNote(folder, 3, "別の階層の付箋", Layer(6));
  TavloRun run(folder);
  WriteLog log;
  run.files = &log;
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& hidden = *main.FNoteList[1];
    TfrmTavlo& offLayer = *main.FNoteList[2];
    ASSERT_FALSE(hidden.Visible());
    ASSERT_FALSE(offLayer.Visible());
    const std::string before = folder.Read("Label2.da2") + folder.Read("Label2.dat");
    log.written.clear();

    TfrmIchiran& list = OpenList(main);
    UserType(list.edSearch, "ﾊﾟｽﾜｰﾄﾞ");
    EXPECT_TRUE(list.edSearch.NotifyKeyDown(ui::VK_RETURN_KEY)) << "Enter is the list's";
    EXPECT_TRUE(hidden.Visible());
    EXPECT_TRUE(hidden.Topmost());
    EXPECT_TRUE(hidden.FFlags.Hidden()) << "the hidden bit stays";
    EXPECT_EQ(hidden.FFlags.Layer(), 5u) << "and so does the layer";
    EXPECT_EQ(main.FCurrentLayer, 2);
    // The next click on it puts it back among the windows, out of sight.
    UserDrag(hidden.lbNaiyou, {{4, 4}});
    EXPECT_FALSE(hidden.Topmost());
    EXPECT_FALSE(hidden.Visible());

    // A double-click on a row does the same; the search stays.
    UserType(list.edSearch, "");
    UserDoubleClickRow(list.lvNotes, 2);
    EXPECT_EQ(list.SelectedNote(), &offLayer);
    EXPECT_TRUE(offLayer.Visible());
    EXPECT_TRUE(offLayer.Topmost());
    EXPECT_EQ(offLayer.FFlags.Layer(), 6u);
    UserDrag(offLayer.lbNaiyou, {{4, 4}});
    EXPECT_FALSE(offLayer.Visible());
    // Enter on the list itself brings its selected row.
    EXPECT_TRUE(list.lvNotes.NotifyKeyDown(ui::VK_RETURN_KEY));
    EXPECT_TRUE(offLayer.Topmost());

    EXPECT_EQ(log.written, std::vector<std::string>{});
    EXPECT_EQ(folder.Read("Label2.da2") + folder.Read("Label2.dat"), before);
  });
  EXPECT_TRUE(run.backend.messages.empty());
}

TEST(NotesList, RowsFollowNotesMadeChangedDeletedAndFollowedFromElsewhere) {
  ProgramFolder folder;
  WriteSettings(folder, 0);
  WriteNote(folder, 1, "one");
  WriteNote(folder, 2, "two");
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmIchiran& list = OpenList(main);
    ASSERT_EQ(TextColumn(list), (std::vector<std::string>{"one", "two"}));
    // The row selected stays selected while the others change.
    UserKey(list.edSearch, ui::VK_DOWN_KEY);
    ASSERT_EQ(list.SelectedNote(), main.FNoteList[1]);

    TfrmTavlo& made = NewNote(main, "made here");
    EXPECT_EQ(TextColumn(list), (std::vector<std::string>{"one", "two", "made here"}));
    EXPECT_EQ(list.SelectedNote(), main.FNoteList[1]);

    // Changed: its text, its hidden bit and its layer.
    main.StartEdit(made);
    made.reNaiyou.SetLines({"changed here"});
    main.CommitEdit(made);
    main.BindNotePopup(made);
    main.mnuHideClick();
    main.BindNotePopup(*main.FNoteList[0]);
    main.mnuKaisouItems[4]->Click();
    std::vector<Row> rows = {{"one", "四", "", "", ""},
                             {"two", "全階層", "", "", ""},
                             {"changed here", "全階層", "○", "", ""}};
    EXPECT_EQ(list.lvNotes.Rows(), rows);
    // The layer renamed in the layer dialog.
    run.backend.onModal = [&](ui::Form& form) {
      UserType(*PropTavlo(form).edKaisou[4], "仕事");
      UserClick(PropTavlo(form).btOk);
    };
    UserClick(main.btKaisou);
    EXPECT_EQ(list.lvNotes.Cell(0, TfrmIchiran::kLayer), "仕事");

    // Deleted.
    main.BindNotePopup(*main.FNoteList[0]);
    main.mnuEndClick();
    EXPECT_EQ(TextColumn(list), (std::vector<std::string>{"two", "changed here"}));
    EXPECT_EQ(list.SelectedNote(), main.FNoteList[0]) << "still two";

    // Followed from another PC: a note changed there, one made there, one
    // deleted there.
    const unsigned settled = store::FolderFollow::kSettleMs + store::FolderFollow::kTickMs;
    folder.Write("Label2.dat", LabelStream("two, from there"));
    run.folderWatch.Report({"Label2.dat"});
    run.backend.Advance(settled);
    EXPECT_EQ(TextColumn(list), (std::vector<std::string>{"two, from there", "changed here"}));
    WriteNote(folder, 9, "made there", kHidden);
    ASSERT_EQ(std::remove((folder.Path() + "Label3.dat").c_str()), 0);
    ASSERT_EQ(std::remove((folder.Path() + "Label3.da2").c_str()), 0);
    run.folderWatch.Report({"Label9.da2", "Label9.dat", "Label3.dat", "Label3.da2"});
    run.backend.Advance(settled);
    EXPECT_EQ(TextColumn(list), (std::vector<std::string>{"two, from there", "made there"}));
    EXPECT_EQ(list.lvNotes.Cell(1, TfrmIchiran::kHidden), "○");

    // The search holds while the rows follow: a note made, a note that no
    // longer matches and one that matches again.
    UserType(list.edSearch, "THERE");
    NewNote(main, "another");
    EXPECT_EQ(TextColumn(list), (std::vector<std::string>{"two, from there", "made there"}));
    TfrmTavlo& two = *main.FNoteList[0];
    auto type = [&](const char* text) {
      main.StartEdit(two);
      two.reNaiyou.SetLines({text});
      main.CommitEdit(two);
    };
    type("two");
    EXPECT_EQ(TextColumn(list), (std::vector<std::string>{"made there"}));
    type("two, there again");
    EXPECT_EQ(TextColumn(list), (std::vector<std::string>{"two, there again", "made there"}));
  });
  EXPECT_TRUE(run.backend.messages.empty());
}

TEST(NotesList, AListOpenedWhileTheNotesLoadShowsThemAllWhenTheLoadEnds) {
  ProgramFolder folder;
  for (int number = 1; number <= 5; ++number)
    WriteNote(folder, number, "note " + std::to_string(number));
  TavloRun run(folder);
  std::vector<int> rowsWhileLoading;
  run.backend.onProcessMessages = [&](ui::Application& app) {
    auto& main = static_cast<TfrmMain&>(*app.MainForm());
    if (!main.FLoading) return;
    if (!main.FIchiran) OpenList(main);
    rowsWhileLoading.push_back(main.FIchiran->lvNotes.RowCount());
  };
  run.Run([&](TfrmMain& main) {
    ASSERT_NE(main.FIchiran, nullptr);
    // Told once, at the end: not row by row while the notes came.
    EXPECT_EQ(rowsWhileLoading, (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(TextColumn(*main.FIchiran),
              (std::vector<std::string>{"note 1", "note 2", "note 3", "note 4", "note 5"}));
  });
}

}  // namespace
}  // namespace tavlo::testing
