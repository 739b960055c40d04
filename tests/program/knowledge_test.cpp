// What a PC knows of a shared folder's notes outlives its run, in a folder of
// its own that no other PC sees: the numbers it has seen there, what it took
// and wrote. It is a cache: without it, or with it damaged, nothing is lost.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "pairs/half_pairs.h"
#include "store/folder_follow.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

constexpr unsigned kSettle = store::FolderFollow::kSettleMs;
constexpr unsigned kTick = store::FolderFollow::kTickMs;
constexpr unsigned kHalfDecided = pairs::HalfPairs::kSettleMs + kSettle + 2 * kTick;

void WriteNotes(const ProgramFolder& folder, int count) {
  for (int n = 1; n <= count; ++n) {
    folder.Write("Label" + IntToStr(n) + ".da2", NoteDa2(10 * n, 10 * n));
    folder.Write("Label" + IntToStr(n) + ".dat", LabelStream("note " + IntToStr(n)));
  }
}

struct SharedRun {
  SharedRun(const ProgramFolder& folder, const ProgramFolder& data) : run(folder) {
    run.folderKind.shared = true;
    run.localDataDir = data.Path();
  }
  TavloRun run;
};

// Every file the knowledge keeps.
std::vector<std::string> KnowledgeFiles(const ProgramFolder& data) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data.Path()))
    if (entry.is_regular_file()) out.push_back(entry.path().string());
  return out;
}

TEST(Knowledge, ANumberThisPCHasSeenInTheFolderIsNeverGivenToANewNote) {
  // This PC deletes its highest note, 4; another PC, offline, still edits
  // it. A new note made here after a restart must not be a second note 4.
  ProgramFolder folder, data;
  WriteNotes(folder, 4);
  {
    SharedRun pc(folder, data);
    pc.run.Run([&](TfrmMain& main) { main.DeleteNote(*main.FNoteList.back()); });
  }
  ASSERT_FALSE(folder.Exists("Label4.dat"));
  SharedRun pc(folder, data);
  pc.run.Run([&](TfrmMain& main) { EXPECT_EQ(NewNote(main, "new").Number(), 5); });
  EXPECT_EQ(folder.DatCaption(5), "new\n");
  EXPECT_FALSE(folder.Exists("Label4.dat"));
}

TEST(Knowledge, AKnowledgeLostOrDamagedLosesNoNote) {
  enum class Loss { Damaged, Emptied, Gone };
  for (Loss loss : {Loss::Damaged, Loss::Emptied, Loss::Gone}) {
    SCOPED_TRACE(static_cast<int>(loss));
    ProgramFolder folder, data;
    WriteNotes(folder, 3);
    {
      SharedRun pc(folder, data);
      pc.run.Run([&](TfrmMain& main) {
        UserDrag(main.FNoteList.at(1)->lbNaiyou, {{0, 0}, {5, 0}});
      });
    }
    std::vector<std::string> kept = KnowledgeFiles(data);
    ASSERT_FALSE(kept.empty());
    for (const std::string& path : kept) {
      if (loss == Loss::Gone) std::remove(path.c_str());
      if (loss == Loss::Emptied) std::filesystem::resize_file(path, 0);
      if (loss == Loss::Damaged) std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    }
    // A note halved meanwhile: with nothing known, it is made whole.
    std::remove((folder.Path() + "Label3.da2").c_str());
    std::map<std::string, std::string> before = folder.Files("Label");
    SharedRun pc(folder, data);
    pc.run.Run([&](TfrmMain& main) {
      EXPECT_EQ(main.FNoteList.size(), 3u);
      pc.run.backend.Advance(kHalfDecided);
      EXPECT_EQ(main.FNoteList.size(), 3u);
    });
    for (const auto& [name, bytes] : before) EXPECT_EQ(folder.Read(name), bytes) << name;
    EXPECT_TRUE(folder.Exists("Label3.da2"));
    EXPECT_TRUE(pc.run.posixFiles.bin.empty());
  }
}

}  // namespace
}  // namespace tavlo::testing
