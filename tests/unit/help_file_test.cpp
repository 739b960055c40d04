// F1: the old help file where it is, else the guide the package brings.
#include "ui/help_file.h"

#include <gtest/gtest.h>

#include <set>

namespace tavlo::ui {
namespace {

TEST(HelpFile, TheGuideOpensOnlyWhereTheHelpFileIsMissingAndTheGuideIsThere) {
  struct Case {
    std::set<std::string> beside;
    HelpTarget::Kind kind;
    std::string file;
  } cases[] = {
      {{"使い方.txt"}, HelpTarget::Guide, "使い方.txt"},
      {{"使い方.txt", "tavlo.exe", "Label1.dat"}, HelpTarget::Guide, "使い方.txt"},
      {{"Tavlo.Hlp", "使い方.txt"}, HelpTarget::HelpViewer, "Tavlo.Hlp"},
      {{"Tavlo.Hlp"}, HelpTarget::HelpViewer, "Tavlo.Hlp"},
      {{}, HelpTarget::HelpViewer, "Tavlo.Hlp"},
      // Another guide's name is no guide.
      {{"使い方.md", "readme.txt"}, HelpTarget::HelpViewer, "Tavlo.Hlp"},
  };
  for (const Case& c : cases) {
    HelpTarget target = ChooseHelpTarget(
        "Tavlo.Hlp", [&](const std::string& name) { return c.beside.count(name) > 0; });
    EXPECT_EQ(target.kind, c.kind) << c.beside.size();
    EXPECT_EQ(target.file, c.file) << c.beside.size();
  }
}

}  // namespace
}  // namespace tavlo::ui
