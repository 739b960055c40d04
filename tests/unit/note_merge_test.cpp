// Two writers of one note: each value goes to the side that changed it, and
// two files of an engine's copy of a clash are found together.
#include "format/note_merge.h"

#include <gtest/gtest.h>

#include <functional>

#include "format/note_file_names.h"

namespace tavlo::format {
namespace {

// The defaults for left and timer are the same for all sides, so a row of the table differs only
// in what it spells out, and a value not named counts as unchanged.
NoteSide Side(std::uint32_t flags, const char* text, int left = 10, TDateTime timer = 0) {
  NoteSide side;
  side.lines.Left = left;
  side.lines.Flags = NoteFlags(flags);
  side.lines.TimerAt = timer;
  side.label.caption = text;
  return side;
}

TEST(NoteMerge, EachValueGoesToTheSideThatChangedIt) {
  // The layer number starts at bit 16 and the hidden bit is bit 19, so layer 5 (bits 16 and 18)
  // and the hidden bit can change apart from each other in one word. The daily timer is likewise
  // several bits: 32 together with 3 in the bits from 8 up.
  constexpr std::uint32_t kLayer3 = 3u << 16, kLayer5 = 5u << 16, kLayer2 = 2u << 16;
  constexpr std::uint32_t kHidden = 1u << 19, kDailyTimer = 32 | (3u << 8);
  struct Case {
    const char* name;
    NoteSide base, here, there;
    std::uint32_t flags;
    int left;
    const char* text;
    // True when both sides changed the text differently: this side's text stays in the merged note
    // and the other one is handed back apart, so neither is lost.
    bool otherText;
    // True when the merged note holds something of this side that the other side's note lacks. The
    // same change made on both sides leaves it false.
    bool keepsHere;
  } cases[] = {
      {"nothing here: all theirs", Side(0, "a"), Side(0, "a"), Side(kHidden, "b", 20), kHidden, 20,
       "b", false, false},
      {"place here, text there", Side(0, "a"), Side(0, "a", 30), Side(0, "b"), 0, 30, "b", false,
       true},
      {"hidden here, layer there", Side(kLayer3, "a"), Side(kLayer3 | kHidden, "a"),
       Side(kLayer5, "a"), kLayer5 | kHidden, 10, "a", false, true},
      // A layer is one value: never a mix of two layers' bits.
      {"layer on both sides", Side(kLayer3, "a"), Side(kLayer5, "a"), Side(kLayer2, "a"), kLayer5,
       10, "a", false, true},
      {"timer there", Side(0, "a"), Side(0, "a", 30), Side(kDailyTimer, "a", 10, 45000.5),
       kDailyTimer, 30, "a", false, true},
      {"text on both sides", Side(0, "a"), Side(0, "mine"), Side(0, "theirs"), 0, 10, "mine", true,
       true},
      {"the same text on both sides", Side(0, "a"), Side(0, "same"), Side(0, "same"), 0, 10, "same",
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoteMerge merge = MergeNote(c.base, c.here, c.there);
    // The whole word is compared, which shows a layer put together bit by bit: from base 3, with 5
    // here and 2 there, such a merge would give 4, a layer neither side chose.
    EXPECT_EQ(merge.merged.lines.Flags.Word(), c.flags);
    EXPECT_EQ(merge.merged.lines.Left, c.left);
    EXPECT_EQ(merge.merged.label.caption, c.text);
    EXPECT_EQ(merge.otherText.has_value(), c.otherText);
    if (merge.otherText) {
      EXPECT_EQ(merge.otherText->caption, "theirs");
    }
    EXPECT_EQ(merge.keepsHere, c.keepsHere);
  }
  // The timer's time goes with its bits.
  NoteMerge timer = MergeNote(Side(0, "a"), Side(0, "a"), Side(kDailyTimer, "a", 10, 45000.5));
  EXPECT_EQ(timer.merged.lines.TimerAt, 45000.5);
}

TEST(NoteMerge, ALabelFieldTheKnownFileLeftOutCountsAsUnchangedHere) {
  // Written by another tool without a colour; the program's side holds the
  // colour it always stores, and the other side's colour must win.
  NoteSide base = Side(0, "a"), here = Side(0, "a"), there = Side(0, "a");
  // The base has no colour at all, so a plain comparison would see a change on both sides and let
  // 8454143 win. A field missing from the base must count as unchanged here, which leaves 65280 as
  // the only change.
  here.label.color = 8454143;
  there.label.color = 65280;
  NoteMerge merge = MergeNote(base, here, there);
  EXPECT_EQ(merge.merged.label.color, 65280);
  EXPECT_FALSE(merge.keepsHere);
}

TEST(NoteFilePairs, AnEngineCopyNamesItsNoteAndDevice) {
  struct Case {
    const char* name;
    // Also the number expected in the name. A number with a leading zero, as in Label05, or a date
    // of seven digits makes the name no copy.
    int number;  // 0: no copy
    const char* device;
    bool dat;
  };
  const Case cases[] = {
      {"Label7.sync-conflict-20261215-101010-ABCDEFG.da2", 7, "ABCDEFG", false},
      {"label12.SYNC-CONFLICT-20261215-101010-abcdefg.DAT", 12, "ABCDEFG", true},
      {"Label7-LAPTOP.dat", 7, "LAPTOP", true},
      {"Label7 (LAPTOP's conflicted copy 2026-12-15).da2", 7, "LAPTOP", false},
      {"LABEL7 (LAPTOP'S CONFLICTED COPY 2026-12-15).DAT", 7, "LAPTOP", true},
      // The user's own doing, or no note's name at all.
      {"Label5-削除-20261214-090000.dat", 0, "", false},
      {"Label5.dat", 0, "", false},
      {"Label05-LAPTOP.dat", 0, "", false},
      {"Label-LAPTOP.dat", 0, "", false},
      {"Label7-LAPTOP.txt", 0, "", false},
      {"Label7.sync-conflict-2026121-101010-A.dat", 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<EngineCopy> copy = EngineCopyOf(c.name);
    // Has to stop the test on a mismatch, since the lines below read the copy. Device names are
    // expected in capitals even where the file name has small letters.
    ASSERT_EQ(copy.has_value(), c.number != 0);
    if (!copy) continue;
    EXPECT_EQ(copy->number, c.number);
    EXPECT_EQ(copy->device, c.device);
    EXPECT_EQ(copy->dat, c.dat);
  }
}

TEST(NoteFilePairs, EveryDatFindsItsDa2AndALoneCopyIsNamed) {
  NoteFilePairs pairs = PairNoteFiles({
      "Label1.dat",
      "Label1.da2",
      // Two clashes of note 7 from one device a minute apart, each ".da2"
      // a second after its ".dat"; and one from another device.
      "Label7.sync-conflict-20261215-101010-AAAAAAA.dat",
      "Label7.sync-conflict-20261215-101011-AAAAAAA.da2",
      "Label7.sync-conflict-20261215-101110-AAAAAAA.dat",
      "Label7.sync-conflict-20261215-101111-AAAAAAA.da2",
      "Label7.sync-conflict-20261215-101010-BBBBBBB.dat",
      "Label7-LAPTOP.dat",
      "Label7-LAPTOP.da2",
      "Label8.sync-conflict-20261215-101010-AAAAAAA.da2",
      "Label9.da2",
      "tavlo.xxx",
  });
  // The pairs are expected in the order their ".dat" files were listed. The ".da2" stamped 101011
  // belongs to the ".dat" of 101010 and the one of 101111 to that of 101110, so device and
  // nearness in time both count. The BBBBBBB copy finds none: its da2 is then the ".dat" name with
  // the other extension, and da2Found is false.
  struct Expected {
    const char* dat;
    const char* da2;
    bool found;
    bool ownName;
  } expected[] = {
      {"Label1.dat", "Label1.da2", true, true},
      {"Label7.sync-conflict-20261215-101010-AAAAAAA.dat",
       "Label7.sync-conflict-20261215-101011-AAAAAAA.da2", true, false},
      {"Label7.sync-conflict-20261215-101110-AAAAAAA.dat",
       "Label7.sync-conflict-20261215-101111-AAAAAAA.da2", true, false},
      {"Label7.sync-conflict-20261215-101010-BBBBBBB.dat",
       "Label7.sync-conflict-20261215-101010-BBBBBBB.da2", false, false},
      {"Label7-LAPTOP.dat", "Label7-LAPTOP.da2", true, false},
  };
  // The loop below indexes expected by the size of pairs.notes, so a different count must end the
  // test first.
  ASSERT_EQ(pairs.notes.size(), std::size(expected));
  for (size_t i = 0; i < pairs.notes.size(); ++i) {
    SCOPED_TRACE(pairs.notes[i].dat);
    EXPECT_EQ(pairs.notes[i].dat, expected[i].dat);
    EXPECT_EQ(pairs.notes[i].da2, expected[i].da2);
    EXPECT_EQ(pairs.notes[i].da2Found, expected[i].found);
    EXPECT_EQ(pairs.notes[i].ownName, expected[i].ownName);
  }
  // Label9.da2 is a note's own name waiting for its ".dat", not a copy.
  EXPECT_EQ(pairs.loneDa2Copies,
            std::vector<std::string>{"Label8.sync-conflict-20261215-101010-AAAAAAA.da2"});
}

TEST(NoteValues, AFileInAnotherWritersFormHoldsTheSameValuesOrNot) {
  // What the program would store of a label, and the same values as
  // another writer may store them.
  NoteLabelData here;
  here.name = "lbNaiyou";
  here.tag = 3;
  here.left = 0;
  here.top = 0;
  here.width = 169;
  here.height = 25;
  here.hint = "No.3";
  here.caption = "text\n";
  here.color = 8454143;
  here.parentColor = false;
  here.font.name = "ＭＳ Ｐゴシック";
  here.font.height = -12;
  here.font.charset = 128;
  // Lacks the bounds, tag, hint, colour and font name that the label above has, and must still
  // count as the same. A caption left out is different: the row without a text expects false.
  NoteLabelData terse;  // the fields the program always stores left out
  terse.name = "lbNaiyou";
  terse.caption = "text\n";
  terse.font.charset = 128;
  struct Case {
    const char* name;
    // Works on a fresh copy of here, so a row differs from it only by what its function does; the
    // terse row replaces the copy altogether.
    std::function<void(NoteLabelData&)> change;
    bool same;
  } cases[] = {
      {"as the program stores it", [](NoteLabelData&) {}, true},
      {"bounds, tag, hint, menu and visibility left out",
       [&](NoteLabelData& known) { known = terse; }, true},
      {"a default font colour stored", [](NoteLabelData& known) { known.font.color = clWindowText; },
       true},
      {"another bounds and hint",
       [](NoteLabelData& known) {
         // Bounds, hint and visibility do not count in the label, even when they are stored with
         // other values.
         known.width = 171;
         known.hint = "No.9";
         known.visible = false;
       },
       true},
      {"another text", [](NoteLabelData& known) { known.caption = "other\n"; }, false},
      {"no text stored", [](NoteLabelData& known) { known.caption.reset(); }, false},
      {"another colour", [](NoteLabelData& known) { known.color = 65280; }, false},
      {"another font", [](NoteLabelData& known) { known.font.height = -16; }, false},
      {"a bold font", [](NoteLabelData& known) { known.font.style = 1; }, false},
  };
  for (const Case& c : cases) {
    NoteLabelData known = here;
    c.change(known);
    // The first argument is the file's label, which may leave fields out, and the second is what
    // the program would store.
    EXPECT_EQ(SameLabelValues(known, here), c.same) << c.name;
  }

  // The lines are compared apart from the label. Here the place does count: Left 11 against 10 is
  // a difference, though other bounds in the label are not.
  NoteRecord lines;
  lines.Left = 10;
  lines.Top = 20;
  lines.Width = 177;
  lines.Height = 33;
  lines.Color = 8454143;
  lines.IconWidth = lines.IconHeight = 32;
  NoteRecord blankKey = lines;
  blankKey.ExternalName = "  ";
  NoteRecord moved = lines;
  moved.Left = 11;
  NoteRecord keyed = lines;
  keyed.ExternalName = "key";
  EXPECT_TRUE(SameLineValues(lines, lines));
  EXPECT_TRUE(SameLineValues(blankKey, lines)) << "a key of blanks is no key";
  EXPECT_FALSE(SameLineValues(moved, lines));
  EXPECT_FALSE(SameLineValues(keyed, lines));
}

}  // namespace
}  // namespace tavlo::format
