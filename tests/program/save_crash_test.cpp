// Saves killed for real: a child process saves every note of a folder again
// and again and is killed with SIGKILL at random moments. Every note file on
// disk must then be one that was saved, whole (the old version or the new
// one, never a mix or a cut), and the next start must load every note. Only
// a staged file of the start's renumbering may be cut short, while no journal
// names it: the next start throws it away unread.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <random>
#include <set>

#include "base/convert.h"
#include "format/component_stream.h"
#include "format/file_switch.h"
#include "format/line_list.h"
#include "format/note_lines.h"
#include "support/child_process.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

constexpr int kNotes = 40;
constexpr int kRounds = 30;
constexpr int kKills = 60;

std::string StartText(int n) { return "start " + std::to_string(n); }
std::string RoundText(int n, int round) {
  return "storm " + std::to_string(n) + " round " + std::to_string(round);
}

void WriteFolder(const ProgramFolder& folder) {
  std::vector<std::string> settings = SettingsLines();
  settings[3] = "200";  // the main window's left and top
  settings[4] = "240";
  folder.Write("tavlo.xxx", Da2(settings));
  for (int n = 1; n <= kNotes; ++n) {
    std::string name = "Label" + std::to_string(n);
    folder.Write(name + ".da2", Da2({std::to_string(1000 * n), "177", "20", "33", "0", "0",
                                     "8454143", " ", " ", "32", "32"}));
    folder.Write(name + ".dat", LabelStream(StartText(n)));
  }
}

// A whole version of one note: which note (1 ... kNotes) and which round (0
// for the version the folder started with). The start renumbers the notes in
// the folder's listing order, so a note is known by its text, not its number.
struct Version {
  int note = -1, round = -1;
  bool Whole() const { return note >= 1; }
};

Version DatVersion(const std::string& bytes) {
  try {
    format::Component label = format::ReadComponentStream(bytes);
    const format::Value* caption = label.Find("Caption");
    for (int k = 1; caption && k <= kNotes; ++k) {
      if (caption->text == StartText(k)) return {k, 0};
      for (int round = 1; round <= kRounds; ++round)
        if (caption->text == RoundText(k, round)) return {k, round};
    }
  } catch (const StreamError&) {
  }
  return {};
}

Version Da2Version(const std::string& bytes) {
  format::NoteRecord record;
  if (format::LinesToRecord(format::LineList::Parse(bytes), record) != format::kNoteLineCount)
    return {};
  int k = record.Left / 1000, round = record.Left % 1000;
  return k >= 1 && k <= kNotes && round <= kRounds ? Version{k, round} : Version{};
}

TEST(SaveCrash, KilledAtRandomMomentsOfASaveStormEveryNoteFileIsAWholeVersion) {
  std::string base = FolderBase();
  long long begin = MicrosecondsNow();

  // One whole run, to learn how long the child takes on this machine now.
  long long whole = 0;
  {
    ProgramFolder folder(base);
    WriteFolder(folder);
    long long start = MicrosecondsNow();
    pid_t pid = StartHelper(TAVLO_SAVE_STORM, folder, {std::to_string(kRounds)});
    ASSERT_GT(pid, 0);
    int status = WaitFor(pid);
    whole = MicrosecondsNow() - start;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Run to its end, the storm leaves every note at its last round.
    EXPECT_EQ(DatVersion(folder.Read("Label7.dat")).round, kRounds);
    EXPECT_EQ(Da2Version(folder.Read("Label7.da2")).round, kRounds);
  }

  std::mt19937 random(20240611);
  std::uniform_int_distribution<long long> anywhere(0, whole);
  int filesChecked = 0, notesLost = 0, midStorm = 0, stagedCut = 0;
  for (int kill = 1; kill <= kKills && !HasFailure(); ++kill) {
    std::string context = "kill " + std::to_string(kill);
    ProgramFolder folder(base);
    WriteFolder(folder);
    pid_t pid = StartHelper(TAVLO_SAVE_STORM, folder, {std::to_string(kRounds)});
    ASSERT_GT(pid, 0);
    Sleep(anywhere(random));
    ::kill(pid, SIGKILL);
    WaitFor(pid);

    // Every note file, staged ones of an interrupted renumbering included.
    bool changed = false, finished = true;
    bool journal = folder.Exists(format::kJournalName);
    for (const std::string& name : folder.Names()) {
      bool dat = os::MatchesPattern(name, "Label*.dat*"), da2 = os::MatchesPattern(name, "Label*.da2*");
      if (!dat && !da2) continue;
      std::string bytes = folder.Read(name);
      Version version = dat ? DatVersion(bytes) : Da2Version(bytes);
      // Staged files are written plainly: one the kill cut short is no
      // fault as long as no journal can move it in.
      if (!version.Whole() && !journal && os::MatchesPattern(name, "*.new")) {
        ++stagedCut;
        continue;
      }
      ++filesChecked;
      EXPECT_TRUE(version.Whole()) << context << ": " << name << " is not whole";
      changed = changed || version.round > 0;
      finished = finished && version.round == kRounds;
    }
    midStorm += changed && !finished;
    std::vector<std::string> settings = format::LineList::Parse(folder.Read("tavlo.xxx")).Lines();
    ASSERT_GE(settings.size(), 18u) << context;
    EXPECT_EQ(settings[0], "130") << context;

    TavloRun next(folder);
    next.Run([&](TfrmMain& main) {
      std::set<int> loaded;
      for (TfrmTavlo* note : main.FNoteList) {
        Version version = DatVersion(LabelStream(note->lbNaiyou.Caption()));
        EXPECT_TRUE(version.Whole()) << context << ": " << note->lbNaiyou.Caption();
        EXPECT_TRUE(loaded.insert(version.note).second) << context << ": note " << version.note
                                                        << " twice";
      }
      loaded.erase(-1);
      notesLost += kNotes - static_cast<int>(loaded.size());
      EXPECT_EQ(loaded.size(), static_cast<size_t>(kNotes)) << context;
    });
    for (const std::string& name : folder.Names())
      EXPECT_FALSE(os::MatchesPattern(name, "*.new") || name == format::kJournalName)
          << context << ": " << name << " left after the next start";
  }

  double seconds = (MicrosecondsNow() - begin) / 1e6;
  std::cout << "[ crash    ] " << kKills << " kills of a storm of " << kRounds << " rounds over "
            << kNotes << " notes (a whole run took " << whole / 1000 << " ms; " << midStorm
            << " kills fell amid the saves), " << filesChecked << " note files checked, "
            << stagedCut << " cut-short staged files without a journal, " << notesLost
            << " notes lost, " << seconds << " s in all\n";
  EXPECT_GT(midStorm, 0) << "no kill fell while the notes were being saved";
  RecordProperty("kills", kKills);
  RecordProperty("files_checked", filesChecked);
  RecordProperty("staged_cut", stagedCut);
}

}  // namespace
}  // namespace tavlo::testing
