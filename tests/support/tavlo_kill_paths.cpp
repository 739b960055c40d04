// The whole program on the headless back end walking, step after step, the
// paths on which it writes more than one file or follows another writer:
// follow (another PC rewrites a note), merge (another PC moves a note while
// this one recolours it), clash (both change its text), delete, and at the
// end an edit too long for its note, committed by the end of the session.
// The kill campaign (tests/campaign/) runs it as a child process and kills
// it at random moments.
//
// Deterministic for a seed: every run takes the same steps. Before each step
// it prints "step <i> <path> <µs since the start>", then "accept <i> <texts>"
// for every state another writer's own writes may leave halfway, and after
// it "state <i> <texts>": the texts of all notes, each as a hash, sorted;
// last "end 0 <µs>".
// Note k's texts begin "note <k> " and its left edge is 1000 * k plus a
// little, so that a note's two files tell whether they belong together.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "format/line_list.h"
#include "format/note_text.h"
#include "store/folder_follow.h"
#include "support/child_process.h"
#include "support/kill_paths.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

constexpr int kRounds = 12;
const char* const kPaths[] = {"follow", "merge", "clash", "delete"};

long long Micros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void Print(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::vector<std::string> Texts(const TfrmMain& main) {
  std::vector<std::string> texts;
  for (const TfrmTavlo* note : main.FNoteList) texts.push_back(note->lbNaiyou.Caption());
  return texts;
}

// A disk that takes a millisecond for every change, as a real one takes for
// the flush of each: a kill at a random moment then falls among the changes
// of every path, not only where the program spends its own time.
constexpr long long kChangeMicros = 1000;
class PacedFileSystem : public RecyclingFileSystem {
 public:
  void WriteAtomic(const std::string& path, std::string_view bytes) override {
    Pause();
    RecyclingFileSystem::WriteAtomic(path, bytes);
  }
  void WriteDurable(const std::string& path, std::string_view bytes) override {
    Pause();
    RecyclingFileSystem::WriteDurable(path, bytes);
  }
  bool Delete(const std::string& path) override {
    Pause();
    return RecyclingFileSystem::Delete(path);
  }
  bool Rename(const std::string& from, const std::string& to) override {
    Pause();
    return RecyclingFileSystem::Rename(from, to);
  }
  void Replace(const std::string& from, const std::string& to) override {
    Pause();
    RecyclingFileSystem::Replace(from, to);
  }

 private:
  static void Pause() { Sleep(kChangeMicros); }
};

// Another PC's write of one of a note's files, as an engine makes it: whole.
void WriteElsewhere(TavloRun& run, const std::string& path, const std::string& bytes) {
  PacedFileSystem other;
  other.WriteAtomic(path, bytes);
  run.folderWatch.Report({ExtractFileName(path)});
}

// The note's ".da2" as on disk, with another left edge.
std::string MovedDa2(const std::string& da2, int left) {
  format::LineList lines = format::LineList::Parse(da2);
  lines.Replace(0, std::to_string(left));
  return lines.Serialize();
}

}  // namespace
}  // namespace tavlo::testing

int main(int argc, char** argv) {
  using namespace tavlo;
  using namespace tavlo::testing;
  if (argc != 4) {
    std::fprintf(stderr, "usage: tavlo_kill_paths <program folder> <seed> <bin: 0 or 1>\n");
    return 2;
  }
  std::mt19937 random(static_cast<unsigned>(std::atoi(argv[2])));
  TavloRun run(std::string(argv[1]) + "/");
  PacedFileSystem disk;
  disk.hasBin = std::atoi(argv[3]) != 0;
  run.files = &disk;
  run.backend.monitors = {{{0, 0, 1000000, 768}, {0, 0, 1000000, 748}}};
  const unsigned settle = store::FolderFollow::kSettleMs + store::FolderFollow::kTickMs;
  long long begin = Micros();
  int exitCode = run.Run([&](TfrmMain& main) {
    int step = 0;
    Print("state 0 " + TextsKey(Texts(main)));
    auto begins = [&](const char* path) {
      ++step;
      Print("step " + std::to_string(step) + " " + path + " " + std::to_string(Micros() - begin));
    };
    // A note of the kind "note <k> ...", short: any of them.
    auto pick = [&]() -> TfrmTavlo* {
      std::vector<TfrmTavlo*> notes;
      for (TfrmTavlo* note : main.FNoteList)
        if (NoteIdentity(note->lbNaiyou.Caption()) > 0 && note->lbNaiyou.Caption().size() < 100)
          notes.push_back(note);
      if (notes.empty()) return nullptr;
      return notes[std::uniform_int_distribution<size_t>(0, notes.size() - 1)(random)];
    };
    for (int round = 1; round <= kRounds; ++round) {
      const char* path = kPaths[(round - 1) % 4];
      TfrmTavlo* note = pick();
      if (!note) break;
      int k = NoteIdentity(note->lbNaiyou.Caption());
      std::string name = "note " + std::to_string(k) + " ";
      std::string dat = main.NotePath(*note, ".dat"), da2 = main.NotePath(*note, ".da2");
      int left = 1000 * k + round;
      if (path == std::string("delete") && main.FNoteList.size() <= 6) path = "merge";
      begins(path);
      if (path == std::string("follow")) {
        std::string text = name + "v" + std::to_string(round);
        std::vector<std::string> mid = Texts(main);
        std::replace(mid.begin(), mid.end(), note->lbNaiyou.Caption(), text);
        Print("accept " + std::to_string(step) + " " + TextsKey(mid));
        WriteElsewhere(run, dat, LabelStream(text));
        WriteElsewhere(run, da2, MovedDa2(disk.ReadAll(da2), left));
        run.backend.Advance(settle);
      } else if (path == std::string("merge")) {
        WriteElsewhere(run, da2, MovedDa2(disk.ReadAll(da2), left));
        note->SetColor(0x10000 * round);
        note->lbNaiyou.SetColor(0x10000 * round);
        main.SaveNote(*note);
        run.backend.Advance(settle);
      } else if (path == std::string("clash")) {
        std::string theirs = name + "theirs " + std::to_string(round);
        std::vector<std::string> mid = Texts(main);
        std::replace(mid.begin(), mid.end(), note->lbNaiyou.Caption(), theirs);
        Print("accept " + std::to_string(step) + " " + TextsKey(mid));
        main.StartEdit(*note);
        note->reNaiyou.NotifyText(name + "mine " + std::to_string(round));
        PacedFileSystem().WriteAtomic(dat, LabelStream(theirs));
        main.CommitEdit(*note);
        run.backend.Advance(settle);
      } else {
        main.DeleteNote(*note);
        run.backend.Advance(settle);
      }
      Print("state " + std::to_string(step) + " " + TextsKey(Texts(main)));
    }
    // The end of the session with an edit too long for one note still open.
    if (TfrmTavlo* note = pick()) {
      begins("exit");
      std::string name = "note " + std::to_string(NoteIdentity(note->lbNaiyou.Caption())) + " ";
      main.StartEdit(*note);
      note->reNaiyou.NotifyText(name + "long\r\n" + std::string(format::kMaxNoteTextBytes - 100, 'x') +
                                "\r\n" + std::string(2000, 'y'));
      run.backend.EndSession(true);
      Print("state " + std::to_string(step) + " " + TextsKey(Texts(main)));
    }
  });
  Print("end 0 " + std::to_string(Micros() - begin));
  return exitCode;
}
