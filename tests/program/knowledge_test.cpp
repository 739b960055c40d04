// What a PC knows of a shared folder's notes outlives its run, in a folder of
// its own that no other PC sees: the numbers it has seen there, what it took
// and wrote. It is a cache: without it, or with it damaged, nothing is lost.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "knowledge/folder_knowledge.h"
#include "os/posix/posix_file_system.h"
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
      if (loss == Loss::Damaged)
        std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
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

// The paths of the knowledge's note records read.
class RecordReads : public os::PosixFileSystem {
 public:
  int taken = 0;
  std::string ReadAtMost(const std::string& path, std::uint64_t limit) override {
    if (path.ends_with(".taken")) ++taken;
    return os::PosixFileSystem::ReadAtMost(path, limit);
  }
};

TEST(Knowledge, AStartReadsTheRecordOnlyOfANoteChangedSinceThisPCTookIt) {
  // A start over a shared folder compares each note with one index of what
  // this PC took; only a note that changed meanwhile has its record read,
  // and is taken anew.
  ProgramFolder folder, data;
  WriteNotes(folder, 3);
  TavloRun(folder).Run();  // the settings, written once
  for (int run = 0; run < 2; ++run) {
    SharedRun pc(folder, data);
    pc.run.Run();
  }
  folder.Write("Label2.da2", NoteDa2(55, 55));
  RecordReads files;
  SharedRun pc(folder, data);
  pc.run.files = &files;
  pc.run.Run([&](TfrmMain& main) {
    EXPECT_EQ(files.taken, 1);
    TfrmTavlo& changed = *main.FNoteList.at(1);
    const knowledge::NoteKnown* known = main.FKnowledge->Of(main.PairKey(changed));
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->da2, folder.Read("Label2.da2"));
  });
}

}  // namespace
}  // namespace tavlo::testing
