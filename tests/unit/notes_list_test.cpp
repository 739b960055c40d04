// The notes list's rules: how its search compares a note's text with what
// the user typed, and what a row shows of a note.
#include <gtest/gtest.h>

#include <string>

#include "notes_list/note_rows.h"
#include "notes_list/search_fold.h"

namespace tavlo::notes_list {
namespace {

TEST(NotesListSearch, IgnoresCaseAndWidthAsTypedWithTheImeOnOrOff) {
  struct Case {
    const char* text;
    const char* typed;
    bool matches;
  } cases[] = {
      // Case, in ASCII and in the alphabets beyond it.
      {"Meeting at 3", "meeting", true},
      {"meeting", "MEETING", true},
      {"Ärger über Öl", "äRGER ÜBER öL", true},
      {"Łódź", "łÓDŹ", true},
      {"ΑΘΗΝΑ", "αθηνα", true},
      {"МОСКВА", "москва", true},
      // Full-width letters, digits and signs are their ASCII forms.
      {"ＡＢＣ商事", "abc", true},
      {"abc商事", "ＡＢＣ", true},
      {"電話 ０３−１２３４", "03", true},
      {"内線 0312", "０３１２", true},
      {"会議＠本社", "@本社", true},
      {"価格 ￥500", "¥500", true},
      {"A　B", "a b", true},  // the ideographic space
      // Half-width katakana are full-width ones; a voiced or semi-voiced mark
      // goes into its letter.
      {"カタカナ", "ｶﾀｶﾅ", true},
      {"ｶﾀｶﾅ", "カタカナ", true},
      {"ガイドブック", "ｶﾞｲﾄﾞﾌﾞｯｸ", true},
      {"パスワード", "ﾊﾟｽﾜｰﾄﾞ", true},
      {"ヴァイオリン", "ｳﾞｧｲｵﾘﾝ", true},
      {"「メモ」。", "｢ﾒﾓ｣｡", true},
      {"カ\u3099イド", "ガイド", true},  // a combining mark after a full-width letter
      {"か\u3099っこう", "がっこう", true},
      // A letter is not the same as the letter with a mark.
      {"ガイド", "ｶｲﾄﾞ", false},
      {"ガイド", "カイド", false},
      {"ﾊﾟｽ", "バス", false},
      // A mark that follows no letter that takes it stays a mark of its own.
      {"ﾝﾞ", "ン゛", true},
      {"Aﾞ", "a゛", true},
      // Hiragana and katakana stay apart, and so do other letters.
      {"かたかな", "カタカナ", false},
      {"ß", "ss", false},
      // Nothing typed matches every text, and a text never holds more than itself.
      {"", "", true},
      {"any note", "", true},
      {"", "a", false},
      {"abc", "abcd", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesSearch(FoldForSearch(c.text), FoldForSearch(c.typed)), c.matches)
        << "'" << c.text << "' typed '" << c.typed << "'";
}

TEST(NotesListSearch, FoldsIntoOneFormAndKeepsWhatItCannotRead) {
  EXPECT_EQ(FoldForSearch("ＡＢＣｶﾞｷﾞﾊﾟ１２３"), "abcガギパ123");
  // A byte that starts no character becomes U+FFFD and the rest is read on.
  EXPECT_EQ(FoldForSearch("\xFF"
                          "AB"),
            "\xEF\xBF\xBD"
            "ab");
  // A mark at the very end is a mark of its own.
  EXPECT_EQ(FoldForSearch("ｶﾞﾞ"), "ガ゛");
}

TEST(NotesListRows, TheStartOfANotesTextOnOneLine) {
  const std::string hundred(100, 'x');
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"買い物\n牛乳\n卵\n", "買い物"},
      {"\n\n  \n本文はここから\n次の行", "本文はここから"},
      {"  blanks around  \n", "blanks around"},
      {"tab\tand\r\ncrlf", "tab and"},
      {"a\t\t b", "a b"},
      {"", ""},
      {"\n\n", ""},
      {hundred + "\n", hundred},
      {hundred + "y", hundred + "…"},
      {std::string(99, 'x') + "\ty", std::string(99, 'x') + "…"},
      // Characters are counted, not bytes.
      {std::string(120, 'x').replace(0, 1, "あ"), "あ" + std::string(99, 'x') + "…"},
  };
  for (const Case& c : cases) EXPECT_EQ(ListedText(c.text), c.shown) << c.text;
}

TEST(NotesListRows, TheLinkedFilesNameAndTheTimersDueTime) {
  struct Case {
    const char* file;
    const char* shown;
  } cases[] = {
      {" ", ""},
      {"", ""},
      {"C:\\tools\\run.exe", "run.exe"},
      {"Z:\\tmp\\日本語 dir\\メモ.txt", "メモ.txt"},
      {"C:\\Users\\me\\Documents\\", "Documents"},
      {"\\\\server\\share\\report.xlsx", "report.xlsx"},
      {"C:\\", "C:\\"},
      {"notepad.exe", "notepad.exe"},
      {"https://example.com/a/b?c=d", "https://example.com/a/b?c=d"},
  };
  for (const Case& c : cases) EXPECT_EQ(LinkedFileName(c.file), c.shown) << c.file;

  EXPECT_EQ(TimerDue(false, 45000.5), "");
  EXPECT_EQ(TimerDue(true, 45000.5), "2023/03/15 12:00");
  EXPECT_EQ(TimerDue(true, 45000.0 + 9.0 / 24 + 5.0 / 1440), "2023/03/15 09:05");
  EXPECT_EQ(TimerDue(true, 0), "1899/12/30 00:00");
}

}  // namespace
}  // namespace tavlo::notes_list
