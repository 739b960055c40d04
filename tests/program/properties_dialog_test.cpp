// The properties dialog driven as a user would: the defaults for new notes
// ("設" and the tray menu's "設定") and the layer names ("層").
#include <gtest/gtest.h>

#include "dialogs/prop_tavlo.h"
#include "format/line_list.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

format::LineList Settings(const ProgramFolder& folder) {
  return format::LineList::Parse(folder.Read("tavlo.xxx"));
}

// The dialog shows this sheet only, as the active page with the only tab.
void ExpectOnlyTab(TfrmPropTavlo& d, ui::TabSheet& sheet) {
  // Both are checked because a sheet can be the active page while other tabs are still offered
  // beside it.
  EXPECT_EQ(d.PageControl1.ActivePage(), &sheet);
  EXPECT_EQ(d.PageControl1.VisibleTabs(), (std::vector<ui::TabSheet*>{&sheet}));
}

// A negative Height is the height of the characters in pixels, as in a Windows LOGFONT, not that
// of the whole line.
Font ChosenFont() {
  Font font;
  font.Name = "ＭＳ ゴシック";
  font.Height = -16;
  font.Style = fsBold;
  return font;
}

TEST(PropertiesDialog, OpensOnTheDefaultsWithUpdateDisabledAndTheMainWindowOutOfSight) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    // Set before the dialog opens, because it fills its controls from the main form at that point.
    main.FHideAtStartup = true;
    main.FDefaultButtonMode = 1;
    main.FArrangeSpacing = 25;
    // Starts as true, so the check after the dialog fails if the handler never ran.
    bool mainVisibleInside = true;
    run.backend.onModal = [&](ui::Form& form) {
      TfrmPropTavlo& d = PropTavlo(form);
      mainVisibleInside = main.Visible();
      EXPECT_EQ(d.Caption(), "プロパティ");
      // Centred on a screen of 1024 x 768: left is (1024 - 434) / 2 = 295 and top is (768 - 346) /
      // 2 = 211.
      EXPECT_EQ((std::array{d.Left(), d.Top(), d.Width(), d.Height()}),
                (std::array{(1024 - 434) / 2, (768 - 346) / 2, 434, 346}));
      EXPECT_EQ(d.Font(), Font{});
      ExpectOnlyTab(d, d.TabSheet1);
      EXPECT_EQ(d.HelpContext(), 1);
      EXPECT_EQ((std::pair{d.edHaba.Text(), d.edTakasa.Text()}),
                (std::pair{std::string("177"), std::string("33")}));
      // The label is the preview of a note, as large as the two fields say.
      EXPECT_EQ((std::pair{d.lbSize.Width(), d.lbSize.Height()}), (std::pair{177, 33}));
      EXPECT_EQ(d.lbSize.Font(), main.FontDialog1.Font);
      EXPECT_EQ(d.lbSize.Color(), main.ColorDialog1.Color);
      EXPECT_EQ(d.lbSize.Caption(), "付箋のデフォルトサイズ");
      EXPECT_TRUE(d.cbButton.Checked());
      EXPECT_TRUE(d.cbVisible.Checked());
      EXPECT_EQ(d.UpDownKankaku.Position(), 25);
      EXPECT_EQ(d.edKankaku.Text(), "25");
      // Filling the fields on opening also changes them, but it must not count as a change by the
      // user.
      EXPECT_FALSE(d.btKousin.Enabled());
      EXPECT_TRUE(Reachable(d.btOk));
      EXPECT_TRUE(Reachable(d.btCancel));
      EXPECT_EQ(d.btOk.Caption(), "O  K");
      UserClick(d.btCancel);
    };
    UserClick(main.btProp);
    EXPECT_FALSE(mainVisibleInside);
    // The main window is hidden only while the dialog runs and has to come back even after キャンセル.
    EXPECT_TRUE(main.Visible());
    // The checks inside the handler prove nothing if the dialog never opened, so its runs are
    // counted.
    EXPECT_EQ(run.backend.modalRuns, 1);
  });
}

// A one-line label is as wide as its text in the dialog's 12-pixel font: six
// pixels a Shift-JIS byte (a full-width character is two), and two more.
TEST(PropertiesDialog, LabelsAreAsWideAsTheirText) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    run.backend.onModal = [&](ui::Form& form) {
      TfrmPropTavlo& d = PropTavlo(form);
      // The bounds are left, top, width and height. For 幅, one full-width character is two bytes:
      // 2 x 6 + 2 = 14. The twelve characters of the spacing's label give 24 x 6 + 2 = 146.
      const struct {
        ui::Label& label;
        const char* caption;
        std::array<int, 4> bounds;
      } cases[] = {
          {d.Label2, "幅", {16, 132, 14, 13}},
          {d.Label3, "高さ", {100, 132, 26, 13}},
          {d.lbKankaku, "整列時、付箋と付箋の間隔", {8, 65, 146, 13}},
          {d.lbHotKeyNew, "新規付箋", {216, 194, 50, 13}},
          {d.lbHotKeyList, "付箋の一覧", {216, 220, 62, 13}},
          {d.Label5, "日後", {33, 44, 26, 13}},
          {d.Label7, "時間後", {35, 76, 38, 13}},
          {d.Label8, "分後", {113, 76, 26, 13}},
          {d.Label13, "年", {60, 196, 14, 13}},
          {d.Label9, "月", {112, 196, 14, 13}},
          {d.Label10, "日", {168, 196, 14, 13}},
          {d.Label11, "時", {111, 221, 14, 13}},
          {d.Label12, "分", {168, 221, 14, 13}},
          {d.lbFileName, "関連付けられたファイル名", {24, 32, 146, 13}},
          {d.lbKaisouName, "階層名", {48, 0, 38, 13}},
          {d.lbKaisouAll, "全階層", {49, 226, 38, 13}},
      };
      for (const auto& c : cases) {
        const ui::Label& l = c.label;
        EXPECT_EQ(l.Caption(), c.caption) << l.Name();
        EXPECT_EQ((std::array{l.Left(), l.Top(), l.Width(), l.Height()}), c.bounds) << l.Name();
      }
      // The spacing's label ends inside its panel and before its field; the
      // hot keys' labels before theirs.
      EXPECT_LE(d.lbKankaku.Left() + d.lbKankaku.Width(), d.edKankaku.Left());
      // The label starts at 8 and is 146 wide, so it ends at 154. A longer caption has to be
      // checked against the field and the panel again.
      EXPECT_LE(d.lbKankaku.Left() + d.lbKankaku.Width(), d.Panel4.Width());
      for (auto [label, key] : {std::pair<ui::Control*, ui::Control*>{&d.lbHotKeyNew, &d.hkNewNote},
                                {&d.lbHotKeyList, &d.hkNotesList}})
        EXPECT_LE(label->Left() + label->Width(), key->Left()) << label->Name();
      UserClick(d.btCancel);
    };
    UserClick(main.btProp);
    EXPECT_EQ(run.backend.modalRuns, 1);
  });
}

// The defaults tab holds this PC's settings too: every control lies inside
// its parent, and none covers another.
TEST(PropertiesDialog, TheDefaultsTabsControlsEachHaveTheirOwnPlace) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    run.backend.onModal = [&](ui::Form& form) {
      TfrmPropTavlo& d = PropTavlo(form);
      // The panel is looked at separately because positions count from the parent's own corner:
      // controls on the panel can be compared only with each other.
      for (ui::Control* parent : std::initializer_list<ui::Control*>{&d.TabSheet1, &d.Panel4}) {
        const std::vector<ui::Control*>& children = parent->Children();
        for (size_t i = 0; i < children.size(); ++i) {
          const ui::Control& a = *children[i];
          EXPECT_TRUE(a.Left() >= 0 && a.Top() >= 0 && a.Left() + a.Width() <= parent->Width() &&
                      a.Top() + a.Height() <= parent->Height())
              << a.Name() << " outside " << parent->Name();
          // Starting after i compares each pair once and never a control with itself.
          for (size_t j = i + 1; j < children.size(); ++j) {
            const ui::Control& b = *children[j];
            // Two rectangles are apart when one ends before the other begins, across or down.
            // Touching edges are allowed: a control from 0 to 10 and one starting at 10 do not
            // cover each other.
            bool apart = a.Left() + a.Width() <= b.Left() || b.Left() + b.Width() <= a.Left() ||
                         a.Top() + a.Height() <= b.Top() || b.Top() + b.Height() <= a.Top();
            EXPECT_TRUE(apart) << a.Name() << " and " << b.Name();
          }
        }
      }
      EXPECT_TRUE(Reachable(d.cbWindowsStart));
      EXPECT_TRUE(Reachable(d.hkNewNote));
      EXPECT_TRUE(Reachable(d.hkNotesList));
      UserClick(d.btCancel);
    };
    UserClick(main.btProp);
    EXPECT_EQ(run.backend.modalRuns, 1);
  });
}

// OK raises a size to at least 30 x 20, while 更新 takes it as it stands. Width 25 therefore becomes
// 30 with OK and stays 25 with 更新.
TEST(PropertiesDialog, SizeFromTheFieldsOrByDraggingWithTheLowerBoundsOnlyForOk) {
  enum class Ending { Ok, UpdateThenCancel, Cancel };
  struct Case {
    const char* what;
    std::function<void(TfrmPropTavlo&)> user;
    Ending ending;
    int width, height;  // the defaults afterwards
  } cases[] = {
      {"width 25 with OK", [](TfrmPropTavlo& d) { UserType(d.edHaba, "25"); }, Ending::Ok, 30, 33},
      {"width 25 with 更新", [](TfrmPropTavlo& d) { UserType(d.edHaba, "25"); },
       Ending::UpdateThenCancel, 25, 33},
      {"height 5 with OK", [](TfrmPropTavlo& d) { UserType(d.edTakasa, "5"); }, Ending::Ok, 177,
       20},
      {"width 250, height 60",
       [](TfrmPropTavlo& d) {
         UserType(d.edHaba, "250");
         UserType(d.edTakasa, "60");
       },
       Ending::Ok, 250, 60},
      {"dragged to 300 x 80",
       [](TfrmPropTavlo& d) {
         // The first point is the press and the last one gives the size, 300 x 80. The press at
         // 20, 10 is far from the edges, so dragging works from inside the label as well, not just
         // where the sizing cursor shows.
         UserDrag(d.lbSize, {{20, 10}, {150, 40}, {300, 80}});
         EXPECT_EQ((std::pair{d.edHaba.Text(), d.edTakasa.Text()}),
                   (std::pair{std::string("300"), std::string("80")}));
       },
       Ending::Ok, 300, 80},
      {"dragged left of and above the label",
       [](TfrmPropTavlo& d) {
         // Past the label's corner the size goes below zero. The fields show -5 and -7 as they
         // are; only OK then lifts them to 30 and 20.
         UserDrag(d.lbSize, {{5, 5}, {-5, -7}});
         EXPECT_EQ((std::pair{d.edHaba.Text(), d.edTakasa.Text()}),
                   (std::pair{std::string("-5"), std::string("-7")}));
       },
       Ending::Ok, 30, 20},
      // 更新 takes the preview's size as it is, below zero too.
      {"width -3 with 更新",
       [](TfrmPropTavlo& d) {
         UserType(d.edHaba, "-3");
         EXPECT_EQ(d.lbSize.Width(), -3);
         EXPECT_EQ(d.edHaba.Text(), "-3");
       },
       Ending::UpdateThenCancel, -3, 33},
      {"dragged left of and above the label with 更新",
       [](TfrmPropTavlo& d) { UserDrag(d.lbSize, {{5, 5}, {-5, -7}}); }, Ending::UpdateThenCancel,
       -5, -7},
      {"not whole numbers are ignored while typing",
       [](TfrmPropTavlo& d) {
         // Typing a number passes through texts such as an empty field or a lone minus. The
         // preview keeps its last good width meanwhile, and 更新 stays disabled because nothing has
         // changed yet.
         for (const char* text : {"", "abc", "-", "12a"}) UserType(d.edHaba, text);
         EXPECT_EQ(d.lbSize.Width(), 177);
         EXPECT_FALSE(d.btKousin.Enabled());
         UserType(d.edHaba, "177");  // OK would refuse "12a"
       },
       Ending::Ok, 177, 33},
      {"cancelled", [](TfrmPropTavlo& d) { UserType(d.edHaba, "400"); }, Ending::Cancel, 177, 33},
  };
  for (const Case& c : cases) {
    ProgramFolder folder;
    TavloRun run(folder);
    // Set before Run, as the dialog is opened from inside it.
    run.backend.onModal = [&](ui::Form& form) {
      TfrmPropTavlo& d = PropTavlo(form);
      c.user(d);
      // The キャンセル that follows closes the dialog and must not undo what 更新 has already taken.
      if (c.ending == Ending::UpdateThenCancel) UserClick(d.btKousin);
      UserClick(c.ending == Ending::Ok ? d.btOk : d.btCancel);
    };
    run.Run([&](TfrmMain& main) {
      UserClick(main.btProp);
      EXPECT_EQ((std::pair{main.FDefaultWidth, main.FDefaultHeight}),
                (std::pair{c.width, c.height}))
          << c.what;
      // After キャンセル only the values in memory are compared, not the file.
      if (c.ending != Ending::Cancel) {
        format::LineList lines = Settings(folder);
        EXPECT_EQ((std::pair{lines.Get(1), lines.Get(2)}),
                  (std::pair{std::to_string(c.width), std::to_string(c.height)}))
            << c.what;
      }
      main.btNew.NotifyClick();
      // A default below the smallest note width, such as -3, may be stored, but a note made from
      // it still gets at least kNoteMinWidth.
      EXPECT_EQ(main.FNoteList.back()->Width(), std::max(c.width, kNoteMinWidth)) << c.what;
    });
  }
}

TEST(PropertiesDialog, DigitsTypedFullWidthConvertAndASizeThatDoesNotIsToldAtOkOrUpdate) {
  // What a Japanese user types with the IME on: full-width digits, and "ー"
  // where the minus is.
  ProgramFolder folder;
  // One run with two dialogs: the first takes over sizes typed in full width, and the second
  // starts from them and shows what a text that is no number does.
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    run.backend.onModal = [&](ui::Form& form) {
      TfrmPropTavlo& d = PropTavlo(form);
      UserType(d.edHaba, "２５０");
      UserType(d.edTakasa, "ー５");
      UserType(d.edKankaku, "５０");
      // The preview follows full-width typing at once: ２５０ is read as 250 and ー５ as -5.
      EXPECT_EQ((std::pair{d.lbSize.Width(), d.lbSize.Height()}), (std::pair{250, -5}));
      EXPECT_EQ(d.UpDownKankaku.Position(), 50);
      EXPECT_TRUE(d.btKousin.Enabled());
      UserClick(d.btKousin);
      EXPECT_EQ((std::pair{main.FDefaultWidth, main.FDefaultHeight}), (std::pair{250, -5}));
      EXPECT_EQ(main.FArrangeSpacing, 50);
      UserClick(d.btCancel);
    };
    UserClick(main.btProp);
    EXPECT_TRUE(run.backend.messages.empty());
    // The file gets the numbers in plain digits, not the text as it was typed.
    EXPECT_EQ((std::pair{Settings(folder).Get(1), Settings(folder).Get(2)}),
              (std::pair{std::string("250"), std::string("-5")}));

    // A field that still holds no whole number is told, with its text as
    // typed, and the dialog stays open to mend it: with 更新 and with OK.
    run.backend.onModal = [&](ui::Form& form) {
      TfrmPropTavlo& d = PropTavlo(form);
      UserType(d.edTakasa, "６０ｐｘ");
      // This width is valid, but it is entered beside a height that is not, to show that neither
      // is taken alone.
      UserType(d.edHaba, "３００");
      UserClick(d.btKousin);
      ASSERT_EQ(run.backend.messages.size(), 1u);
      EXPECT_EQ(run.backend.messages[0].text, "'６０ｐｘ' は整数ではありません");
      EXPECT_EQ(run.backend.messages[0].caption, kAppTitle);
      // All fields are read before anything is stored. If the width were taken first, 300 would
      // stand here although the height was refused.
      EXPECT_EQ(main.FDefaultWidth, 250);  // 更新 took nothing
      // The changes are still waiting to be taken over, so 更新 has to stay enabled.
      EXPECT_TRUE(d.btKousin.Enabled());
      UserClick(d.btOk);
      ASSERT_EQ(run.backend.messages.size(), 2u);
      EXPECT_EQ(run.backend.messages[1].text, "'６０ｐｘ' は整数ではありません");
      // mrNone keeps the dialog running; any other result would end it and lose what the user has
      // typed.
      EXPECT_EQ(d.ModalResult(), ui::mrNone);
      UserType(d.edTakasa, "６０");
      UserClick(d.btOk);
    };
    UserClick(main.btProp);
    // Still two: the OK after the height was mended brought no further box.
    EXPECT_EQ(run.backend.messages.size(), 2u);
    EXPECT_EQ((std::pair{main.FDefaultWidth, main.FDefaultHeight}), (std::pair{300, 60}));
    EXPECT_EQ((std::pair{Settings(folder).Get(1), Settings(folder).Get(2)}),
              (std::pair{std::string("300"), std::string("60")}));
  });
}

// The label is 177 x 33, and its sizing zone begins 4 before each edge: from x = 173 and from y =
// 29. The point 173, 29 lies in both and gets the diagonal cursor, while 172, 28 lies in neither.
// The zone has no outer limit, so 200, 50 beyond the corner is diagonal too.
TEST(PropertiesDialog, SizingCursorHintsNearTheLabelsEdges) {
  struct Case {
    int x, y, cursor;
  } cases[] = {{10, 10, ui::crDefault},   {173, 10, ui::crSizeWE},  {10, 29, ui::crSizeNS},
               {173, 29, ui::crSizeNWSE}, {172, 28, ui::crDefault}, {200, 50, ui::crSizeNWSE}};
  ProgramFolder folder;
  TavloRun run(folder);
  run.backend.onModal = [&](ui::Form& form) {
    TfrmPropTavlo& d = PropTavlo(form);
    for (const Case& c : cases) {
      d.lbSize.NotifyMouseMove(c.x, c.y);
      EXPECT_EQ(d.lbSize.Cursor(), c.cursor) << c.x << "," << c.y;
    }
    EXPECT_EQ(d.lbSize.Width(), 177);  // moves without a press size nothing
  };
  run.Run([&](TfrmMain& main) { UserClick(main.btProp); });
}

// All cases run one after another in a single dialog, so each change must differ from what the
// case before it left behind. The click on 更新 at the end of each makes the button disabled again
// for the next.
TEST(PropertiesDialog, UpdateIsEnabledByEachChangeAndDisabledByItsOwnClick) {
  struct Case {
    const char* what;
    std::function<void(TfrmPropTavlo&)> change;
  } cases[] = {
      {"width", [](TfrmPropTavlo& d) { UserType(d.edHaba, "200"); }},
      {"height", [](TfrmPropTavlo& d) { UserType(d.edTakasa, "40"); }},
      {"drag",
       [](TfrmPropTavlo& d) {
         UserDrag(d.lbSize, {{1, 1}, {100, 30}});
       }},
      {"font", [](TfrmPropTavlo& d) { UserClick(d.btFont); }},
      {"colour", [](TfrmPropTavlo& d) { UserClick(d.btColor); }},
      {"button mode", [](TfrmPropTavlo& d) { UserClick(d.cbButton); }},
      {"spacing typed", [](TfrmPropTavlo& d) { UserType(d.edKankaku, "20"); }},
      {"spacing stepped", [](TfrmPropTavlo& d) { UserStep(d.UpDownKankaku, 1); }},
  };
  ProgramFolder folder;
  TavloRun run(folder);
  run.backend.onFontDialog = [](Font& font) {
    font = ChosenFont();
    return true;
  };
  run.backend.onColorDialog = [](std::int32_t& color) {
    // A TColor holds blue, green and red from the high byte down, so this is red 0xFF, green 0xC0
    // and no blue: an orange.
    color = 0x00C0FF;
    return true;
  };
  run.backend.onModal = [&](ui::Form& form) {
    TfrmPropTavlo& d = PropTavlo(form);
    for (const Case& c : cases) {
      EXPECT_FALSE(d.btKousin.Enabled()) << c.what;
      c.change(d);
      EXPECT_TRUE(d.btKousin.Enabled()) << c.what;
      UserClick(d.btKousin);
    }
    // The last case's own click on 更新 is checked here, as no further case follows to do it.
    EXPECT_FALSE(d.btKousin.Enabled());
    // Start-up hiding has no part in it.
    UserClick(d.cbVisible);
    EXPECT_FALSE(d.btKousin.Enabled());
    // Cancelled font and colour dialogs change nothing.
    run.backend.onFontDialog = nullptr;
    // From here on both dialogs come back as cancelled, so the clicks below must leave the button
    // as it is.
    run.backend.onColorDialog = nullptr;
    UserClick(d.btFont);
    UserClick(d.btColor);
    EXPECT_FALSE(d.btKousin.Enabled());
    UserClick(d.btCancel);
  };
  run.Run([&](TfrmMain& main) { UserClick(main.btProp); });
}

TEST(PropertiesDialog, FontAndColourBecomeDefaultsOnlyThroughOkOrUpdate) {
  ProgramFolder folder;
  TavloRun run(folder);
  // Keeps the font that each font dialog was opened with, since the handler overwrites it with the
  // chosen one.
  std::vector<Font> fontDialogOpenedWith;
  run.backend.onFontDialog = [&](Font& font) {
    fontDialogOpenedWith.push_back(font);
    font = ChosenFont();
    return true;
  };
  run.backend.onColorDialog = [](std::int32_t& color) {
    color = 0x00C0FF;
    return true;
  };
  run.Run([&](TfrmMain& main) {
    // Copies, because the dialogs' own font and colour are what 更新 and OK replace.
    const Font original = main.FontDialog1.Font;
    const TColor originalColor = main.ColorDialog1.Color;
    // Chosen, then cancelled: the defaults stay.
    run.backend.onModal = [&](ui::Form& form) {
      TfrmPropTavlo& d = PropTavlo(form);
      UserClick(d.btFont);
      UserClick(d.btColor);
      // The choice shows in the preview at once, while the defaults on the main form wait for OK
      // or 更新.
      EXPECT_EQ(d.lbSize.Font(), ChosenFont());
      EXPECT_EQ(d.lbSize.Color(), 0x00C0FF);
      // The font dialog opens on the stored default, not on the font chosen before.
      UserClick(d.btFont);
      UserClick(d.btCancel);
    };
    UserClick(main.btProp);
    // Two openings, both with the default. Had the second started from the preview, it would hold
    // the chosen font.
    EXPECT_EQ(fontDialogOpenedWith, (std::vector<Font>{original, original}));
    EXPECT_EQ(main.FontDialog1.Font, original);
    EXPECT_EQ(main.ColorDialog1.Color, originalColor);
    // Chosen and taken over with 更新: a following キャンセル does not undo it.
    run.backend.onModal = [&](ui::Form& form) {
      TfrmPropTavlo& d = PropTavlo(form);
      UserClick(d.btFont);
      UserClick(d.btColor);
      UserClick(d.btKousin);
      // Checked while the dialog is still open, so it is 更新 that has taken the font over and not
      // the closing.
      EXPECT_EQ(main.FontDialog1.Font, ChosenFont());
      UserClick(d.btCancel);
    };
    UserClick(main.btProp);
    EXPECT_EQ(main.FontDialog1.Font, ChosenFont());
    EXPECT_EQ(main.ColorDialog1.Color, 0x00C0FF);
    // The next dialog's preview starts with them; a new note takes them.
    run.backend.onModal = [&](ui::Form& form) {
      TfrmPropTavlo& d = PropTavlo(form);
      EXPECT_EQ(d.lbSize.Font(), ChosenFont());
      EXPECT_EQ(d.lbSize.Color(), 0x00C0FF);
      UserClick(d.btOk);
    };
    UserClick(main.btProp);
    main.btNew.NotifyClick();
    EXPECT_EQ(main.FNoteList.back()->lbNaiyou.Font(), ChosenFont());
    EXPECT_EQ(main.FNoteList.back()->Color(), 0x00C0FF);
  });
}

TEST(PropertiesDialog, ButtonModeSpacingAndStartUpHiding) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    // With hiding set, the box opens checked, so the one click in each dialog unchecks it.
    main.FHideAtStartup = true;
    // Unchecked and taken over with 更新, then cancelled: start-up hiding stays set.
    run.backend.onModal = [&](ui::Form& form) {
      TfrmPropTavlo& d = PropTavlo(form);
      UserClick(d.cbVisible);
      UserClick(d.cbButton);
      UserType(d.edKankaku, "120");
      UserType(d.edKankaku, "200");  // beyond the up-down's range: not taken
      UserClick(d.btKousin);
      UserClick(d.btCancel);
    };
    UserClick(main.btProp);
    EXPECT_TRUE(main.FHideAtStartup);
    EXPECT_EQ(main.FDefaultButtonMode, 1);
    // The 200 typed last was refused, so the 120 before it is what 更新 takes.
    EXPECT_EQ(main.FArrangeSpacing, 120);
    EXPECT_EQ(Settings(folder).Get(8), "1");
    EXPECT_EQ(Settings(folder).Get(7), "120");
    // With OK it goes.
    run.backend.onModal = [&](ui::Form& form) {
      TfrmPropTavlo& d = PropTavlo(form);
      EXPECT_TRUE(d.cbButton.Checked());
      UserClick(d.cbVisible);
      UserClick(d.cbButton);
      // One step up from the 120 taken over before gives 121, which also shows that the new dialog
      // opened with that value.
      UserStep(d.UpDownKankaku, 1);
      UserClick(d.btOk);
    };
    UserClick(main.btProp);
    EXPECT_FALSE(main.FHideAtStartup);
    EXPECT_EQ(main.FDefaultButtonMode, 0);
    EXPECT_EQ(main.FArrangeSpacing, 121);
    format::LineList lines = Settings(folder);
    EXPECT_EQ((std::array{lines.Get(5), lines.Get(7), lines.Get(8)}),
              (std::array<std::string, 3>{"0", "121", " "}));
  });
}

TEST(PropertiesDialog, CloseBoxCancelsAndAHiddenMainWindowStaysHidden) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    // The whole text is kept, so that any write with changed contents would show, not just a
    // changed width.
    std::string settingsBefore = folder.Read("tavlo.xxx");
    // The user types a size and closes the dialog with its close box.
    run.backend.onModal = [&](ui::Form& form) {
      UserType(PropTavlo(form).edHaba, "300");
      // The close box has to end the dialog the way キャンセル does, so the 300 typed before it is
      // dropped.
      form.NotifyCloseRequest();
    };
    main.btHide.NotifyClick();
    EXPECT_FALSE(main.Visible());
    // Offered in the tray menu while the main window is hidden.
    run.backend.onPopup = [&](ui::PopupMenu& menu, int, int) {
      ASSERT_TRUE(main.mnu3Settei->Visible);
      main.App().Guard([&] { main.mnu3Settei->Click(); });
      (void)menu;
    };
    // The popup handler has to be in place by now: this mouse message on the tray icon opens the
    // menu, and the handler picks 設定 from it.
    run.backend.TrayMouse(516);
    EXPECT_EQ(run.backend.modalRuns, 1);
    EXPECT_EQ(main.FDefaultWidth, 177);
    EXPECT_EQ(folder.Read("tavlo.xxx"), settingsBefore);
    // The dialog brings the main window back only if it was visible before. Showing it in every
    // case would undo the user's hiding.
    EXPECT_FALSE(main.Visible());
  });
}

TEST(PropertiesDialog, TheDialogIsDestroyedAfterEachUse) {
  ProgramFolder folder;
  TavloRun run(folder);
  int controlsInside = 0;
  run.backend.onModal = [&](ui::Form& form) {
    // Counted while the dialog is up, to be compared with the counts before and after it.
    controlsInside = run.backend.livePeers;
    UserClick(PropTavlo(form).btOk);
  };
  run.Run([&](TfrmMain& main) {
    const int before = run.backend.livePeers;
    for (ui::Control* button : {&main.btProp, &main.btKaisou}) {
      UserClick(*button);
      // Lets waiting messages be handled first, so that a destruction put off to the message queue
      // is counted as well.
      main.App().ProcessMessages();
      // Without this the next check would hold even if the dialog had never been created: its many
      // controls must have been counted before their going means anything.
      EXPECT_GT(controlsInside, before + 50) << button->Name();
      EXPECT_EQ(run.backend.livePeers, before) << button->Name();
    }
  });
}

// ---- the layer tab ----

TfrmTavlo& NoteOnLayer(TfrmMain& main, unsigned layer, bool hidden) {
  // The new note is the last one in the list, which is how it is found on the next line.
  main.btNew.NotifyClick();
  TfrmTavlo& note = *main.FNoteList.back();
  // The flags are set directly, without applying the layer, so the note can be visible although
  // the current layer would hide it. LayerTab.CancelChangesNothing depends on that.
  note.FFlags.SetLayer(layer);
  note.FFlags.SetHidden(hidden);
  // The hidden flag alone does not touch the window, so the two are brought into line here.
  note.SetVisible(!hidden);
  return note;
}

TEST(LayerTab, OpensOnTheMenuNamesAndTheCurrentLayer) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    // Layer 4 is chosen through the menu and layer 2 is renamed there, so the dialog must take
    // both from the main form and not from the defaults.
    main.mnu3KaisouItems[4]->Click();
    main.mnu3KaisouItems[2]->Caption = "仕事";
    bool mainVisibleInside = true;
    run.backend.onModal = [&](ui::Form& form) {
      TfrmPropTavlo& d = PropTavlo(form);
      mainVisibleInside = main.Visible();
      ExpectOnlyTab(d, d.TabSheet5);
      EXPECT_EQ(d.HelpContext(), 6);
      std::vector<std::string> names;
      // Names run from 1 to 7. Index 0 stands for all layers: it has a radio button but no field
      // for a name.
      for (size_t layer = 1; layer <= 7; ++layer) names.push_back(d.edKaisou[layer]->Text());
      EXPECT_EQ(names, (std::vector<std::string>{"階層１", "仕事", "階層３", "階層４", "階層５",
                                                 "階層６", "階層７"}));
      for (size_t layer = 0; layer <= 7; ++layer)
        EXPECT_EQ(d.rbKaisou[layer]->Checked(), layer == 4) << layer;
      // The label's Tag carries the number of the chosen layer while the dialog is open.
      EXPECT_EQ(d.lbKaisouAll.Tag(), 4);
      EXPECT_EQ(d.lbKaisouAll.Caption(), "全階層");
      EXPECT_FALSE(d.btKousin.Enabled());
      UserClick(d.btCancel);
    };
    UserClick(main.btKaisou);
    EXPECT_FALSE(mainVisibleInside);
    EXPECT_TRUE(main.Visible());
  });
}

TEST(LayerTab, OkTakesTheNamesAndTheLastClickedLayer) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    // One note for each way a layer can treat it: on all layers, on the chosen layer, on the
    // chosen layer but hidden, and on another layer.
    TfrmTavlo& all = NoteOnLayer(main, 0, false);
    TfrmTavlo& two = NoteOnLayer(main, 2, false);
    TfrmTavlo& twoHidden = NoteOnLayer(main, 2, true);
    TfrmTavlo& five = NoteOnLayer(main, 5, false);
    run.backend.onModal = [&](ui::Form& form) {
      TfrmPropTavlo& d = PropTavlo(form);
      UserType(*d.edKaisou[2], "仕事");
      // An empty name is allowed; it must reach the menus and the file as empty and not turn back
      // into the default.
      UserType(*d.edKaisou[7], "");
      UserClick(*d.rbKaisou[5]);
      // The second click wins: the Tag goes from 5 to 2, and OK takes its layer from the last one.
      UserClick(*d.rbKaisou[2]);
      EXPECT_EQ(d.lbKaisouAll.Tag(), 2);
      UserClick(d.btOk);
    };
    UserClick(main.btKaisou);
    EXPECT_TRUE(main.Visible());
    EXPECT_EQ(main.FCurrentLayer, 2);
    EXPECT_EQ(main.mnu3KaisouItems[2]->Caption, "仕事");
    // The names stand in two menus, and both have to be kept the same.
    EXPECT_EQ(main.mnuKaisouItems[2]->Caption, "仕事");
    EXPECT_EQ(main.mnu3KaisouItems[7]->Caption, "");
    EXPECT_EQ(main.mnuKaisouItems[7]->Caption, "");
    EXPECT_TRUE(main.Mnu3MainKaisou->Item(1).Checked());
    EXPECT_FALSE(main.mnu3KaisouItems[0]->Checked());
    format::LineList lines = Settings(folder);
    // An empty last name must still have its line, so the count stays 18 although layer 7 has no
    // text.
    EXPECT_EQ(lines.Count(), 18u);
    EXPECT_EQ(lines.Get(6), "2");
    EXPECT_EQ(lines.Get(12), "仕事");
    EXPECT_EQ(lines.Get(17), "");
    EXPECT_EQ(format::LineList::Parse(folder.Read("tavlo.xxx")).Lines(), lines.Lines());
    // Choosing a single layer shows all of its notes, even the one marked hidden. The note on
    // layer 0 belongs to every layer and stays, and the one on layer 5 goes.
    EXPECT_EQ((std::array{all.Visible(), two.Visible(), twoHidden.Visible(), five.Visible()}),
              (std::array{true, true, true, false}));
    // Back to all layers.
    run.backend.onModal = [&](ui::Form& form) {
      UserClick(*PropTavlo(form).rbKaisou[0]);
      UserClick(PropTavlo(form).btOk);
    };
    UserClick(main.btKaisou);
    // For all layers the hidden mark counts again: the note on layer 5 comes back, while the
    // hidden one on layer 2 disappears, its mark having been kept all along.
    EXPECT_EQ(main.FCurrentLayer, 0);
    EXPECT_TRUE(main.mnu3KaisouItems[0]->Checked());
    EXPECT_EQ((std::array{all.Visible(), two.Visible(), twoHidden.Visible(), five.Visible()}),
              (std::array{true, true, false, true}));
  });
}

TEST(LayerTab, OkWithoutChangesStillSavesAndAppliesTheLayer) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    main.mnu3KaisouItems[3]->Click();
    TfrmTavlo& hiddenOnThree = NoteOnLayer(main, 3, true);
    // The file is emptied, so the 18 lines found afterwards can only have been written by this OK.
    folder.Write("tavlo.xxx", "");
    run.backend.onModal = [&](ui::Form& form) { UserClick(PropTavlo(form).btOk); };
    UserClick(main.btKaisou);
    EXPECT_EQ(Settings(folder).Count(), 18u);
    // The note was made hidden after layer 3 had been chosen. It can be visible now only because
    // OK applied the layer again although it had not changed.
    EXPECT_TRUE(hiddenOnThree.Visible());
  });
}

TEST(LayerTab, CancelChangesNothing) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    main.mnu3KaisouItems[3]->Click();
    std::string settingsBefore = folder.Read("tavlo.xxx");
    // The current layer is 3, so applying it would hide this note. Its staying visible shows that
    // キャンセル leaves the layers alone.
    TfrmTavlo& five = NoteOnLayer(main, 5, false);
    // Both ways of leaving without OK are tried in turn, and the second starts from the state that
    // the first left behind.
    for (bool closeBox : {false, true}) {
      run.backend.onModal = [&](ui::Form& form) {
        TfrmPropTavlo& d = PropTavlo(form);
        UserType(*d.edKaisou[1], "別名");
        UserClick(*d.rbKaisou[5]);
        if (closeBox)
          form.NotifyCloseRequest();
        else
          UserClick(d.btCancel);
      };
      UserClick(main.btKaisou);
      EXPECT_EQ(main.FCurrentLayer, 3);
      EXPECT_EQ(main.mnu3KaisouItems[1]->Caption, "階層１");
      EXPECT_EQ(main.mnuKaisouItems[1]->Caption, "階層１");
      // Compared as a whole with the text from before the dialog, so neither the typed name nor
      // the clicked layer can have reached the file.
      EXPECT_EQ(folder.Read("tavlo.xxx"), settingsBefore);
      EXPECT_TRUE(five.Visible()) << "ApplyLayer is not run";
      EXPECT_TRUE(main.Visible());
    }
  });
}

}  // namespace
}  // namespace tavlo::testing
