#include "links/link_rules.h"

#include <gtest/gtest.h>

namespace tavlo::links {
namespace {

// In Shift-JIS "表" is 95 5C and "ソ" 83 5C: on disk their trail bytes look
// like a backslash, so a path must never be split there.
const std::string kHyou = "表";
const std::string kSo = "ソ";

TEST(LinkRules, FolderPartKeepsRootsAndNeverSplitsACharacter) {
  struct Case {
    std::string path, folder;
  } cases[] = {
      {"C:\\Tools\\app.exe", "C:\\Tools"},
      {"C:\\app.exe", "C:\\"},
      {"\\\\server\\share\\app.exe", "\\\\server\\share"},
      {"\\app.exe", "\\"},
      {"C:app.exe", "C:"},
      {"app.exe", ""},
      {"", ""},
      {"C:\\" + kHyou + "\\a.exe", "C:\\" + kHyou},
      {"C:\\" + kSo + ".exe", "C:\\"},
      {"C:\\dir\\" + kHyou, "C:\\dir"},
      {"C:\\a\\\\b.exe", "C:\\a\\\\"},  // a backslash after a backslash stays
  };
  for (const Case& c : cases) EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
}

TEST(LinkRules, OnlyExeAndLnkAreExecutableInAnyCase) {
  for (const char* name : {"app.exe", "app.Exe", "tool.lnk", "C:\\x\\T.LNK", "a.b.exe"})
    EXPECT_TRUE(IsExecutable(name)) << name;
  for (const char* name : {"readme.txt", "app.exe.txt", "exe", "C:\\dir.exe\\file", "app.ex", ""})
    EXPECT_FALSE(IsExecutable(name)) << name;
}

TEST(LinkRules, RecentArgumentsKeepTheNewestThree) {
  std::array<std::string, 3> recent;
  for (const char* q : {"1", "2", "3", "4", "5"}) PushRecentArgument(recent, q);
  EXPECT_EQ(recent, (std::array<std::string, 3>{"5", "4", "3"}));
  std::array<std::string, 3> twice;
  PushRecentArgument(twice, "a");
  PushRecentArgument(twice, "a");
  EXPECT_EQ(twice, (std::array<std::string, 3>{"a", "a", ""}));
}

TEST(LinkRules, HintsNameTheFile) {
  std::string hint = ImageHint("C:\\Tools\\メモ.exe");
  EXPECT_EQ(hint, "ダブルクリックでメモ.exeが起動します");
  EXPECT_EQ(ButtonHint(hint), "クリックでメモ.exeが起動します");
  std::string longName(200, 'x');
  EXPECT_EQ(ButtonHint(ImageHint(longName)).size(), std::string("クリックで").size() + 99);
  // Only "\\" and ":" end a folder; a "/" stays in the name.
  struct Case {
    const char* link;
    const char* name;
  } cases[] = {
      {"C:/Tools/app.exe", "/Tools/app.exe"},
      {"http://example.com/a/b.html", "//example.com/a/b.html"},
      {"docs/memo.txt", "docs/memo.txt"},
      {"D:\\data/x\\y/z.txt", "y/z.txt"},
      {"C:memo.txt", "memo.txt"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ImageHint(c.link), std::string("ダブルクリックで") + c.name + "が起動します")
        << c.link;
  EXPECT_EQ(Unquoted("\"C:\\a b\\c.txt\""), "C:\\a b\\c.txt");
}

TEST(LinkRules, TheButtonHintCountsShiftJisBytes) {
  // 99 bytes of what follows "ダブルクリックで", counted in Shift-JIS: a
  // double-byte character cut in two leaves "・"; a character Shift-JIS lacks
  // counts as one byte and is never split.
  struct Case {
    std::string name, hint;
  } cases[] = {
      {std::string(97, 'x') + "表", std::string(97, 'x') + "表"},  // 97 + 2 = 99
      {std::string(98, 'x') + "表", std::string(98, 'x') + "・"},
      {std::string(98, 'x') + "😀é", std::string(98, 'x') + "😀"},
      {"Menü–报告 😀.exe", "Menü–报告 😀.exeが起動します"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ButtonHint(ImageHint(c.name)), "クリックで" + c.hint) << c.name;
}

}  // namespace
}  // namespace tavlo::links
