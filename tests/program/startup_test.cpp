#include <gtest/gtest.h>

#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

TEST(Startup, EmptyFolderShowsMainWindowAndWritesFilesAtExit) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    EXPECT_TRUE(main.Visible());
    EXPECT_EQ(main.Caption(), "Tavlo");
    EXPECT_EQ(main.ClientWidth(), 265);
    EXPECT_EQ(main.ClientHeight(), 36);
    EXPECT_TRUE(main.FNoteList.empty());
  });
  EXPECT_TRUE(folder.Exists("font.dat"));
  EXPECT_TRUE(folder.Exists("color.dat"));
  EXPECT_TRUE(folder.Exists("tavlo.xxx"));
}

}  // namespace
}  // namespace tavlo::testing
