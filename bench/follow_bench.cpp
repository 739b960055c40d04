// Following one note changed by another writer, among 1,000 open notes: the
// watch names its two files, and the follow timer ticks until the note shows
// the change. It should cost no more than loading one note at start-up.
// Floor: the program's own load of one note where a start writes nothing (a
// folder kept on several PCs, whose notes keep their numbers):
// (a start over 1,000 such notes - a start over an empty such folder) / 1,000.
#include <benchmark/benchmark.h>

#include "note/def_tavlo.h"
#include "store/folder_follow.h"
#include "program_run.h"

namespace tavlo::bench {
namespace {

constexpr int kNotes = 1000;
constexpr int kChanged = kNotes / 2;

void FollowNote(benchmark::State& state) {
  testing::ProgramFolder folder(BenchBaseDir());
  WriteNoteFolder(folder, kNotes, false);
  const std::string name = "Label" + std::to_string(kChanged);
  // The other PC's two versions of the note, alternately: text, place and
  // key change each time. The bytes are made before the clock runs.
  const std::string da2[2] = {NoteDa2(kChanged + kNotes, false), NoteDa2(kChanged, false)};
  const std::string dat[2] = {NoteDat(kChanged + kNotes), NoteDat(kChanged)};
  ProgramRun run;
  double cpu = 0;
  run.Run(folder, [&](TfrmMain& main) {
    if (!run.folderWatch.Watching() || !main.FFollow->timer) {
      state.SkipWithError("the folder is not followed");
      return;
    }
    ui::Timer& timer = *main.FFollow->timer;
    TfrmTavlo& note = *main.NoteByNumber(kChanged);
    int version = 0;
    for (auto _ : state) {
      // The other writer, untimed.
      folder.Write(name + ".da2", da2[version]);
      folder.Write(name + ".dat", dat[version]);
      const std::string before = note.lbNaiyou.Caption();
      const int left = note.Left();

      double start = SecondsNow(), startCpu = CpuSecondsNow();
      run.folderWatch.Report({name + ".da2", name + ".dat"});
      // The timer's messages, as the message loop hands them on; the
      // settle time itself is waiting, not work: the clock skips it.
      for (int tick = 0; timer.Enabled() && tick < 100; ++tick) {
        run.clock.skipped += timer.Interval();
        timer.Tick();
      }
      double end = SecondsNow();
      cpu += CpuSecondsNow() - startCpu;

      if (timer.Enabled() || note.lbNaiyou.Caption() == before || note.Left() == left) {
        state.SkipWithError("the note did not show the change");
        return;
      }
      state.SetIterationTime(end - start);
      version ^= 1;
    }
  });
  state.counters["cpu"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

// One note's share of a start: the whole start over the folder less a start
// over an empty one, so that what a start does once (the main window, the
// settings, the tray icon, the watch) is not charged to the notes. Both
// folders are shared (Syncthing's marker), as a first start left them, so
// that the start reads each note and writes nothing: following a note reads
// and shows it, and writes nothing either.
void FollowNote_floor(benchmark::State& state) {
  testing::ProgramFolder notes(BenchBaseDir()), empty(BenchBaseDir());
  WriteNoteFolder(notes, kNotes, false);
  empty.Write("tavlo.xxx", SettingsBytes());
  for (const testing::ProgramFolder* folder : {&notes, &empty}) {
    folder->Write(".stfolder", "");
    ProgramRun first;
    first.Run(*folder, [](TfrmMain&) {});
  }
  double cpu = 0, fullSum = 0, bareSum = 0;
  for (auto _ : state) {
    TimedStart full = TimeStart(notes), bare = TimeStart(empty);
    if (full.notes != kNotes || bare.notes != 0) {
      state.SkipWithError("not every note was loaded");
      return;
    }
    state.SetIterationTime((full.seconds - bare.seconds) / kNotes);
    cpu += (full.cpuSeconds - bare.cpuSeconds) / kNotes;
    fullSum += full.seconds;
    bareSum += bare.seconds;
  }
  state.counters["cpu"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  // The two starts themselves, in seconds.
  state.counters["start"] = benchmark::Counter(fullSum, benchmark::Counter::kAvgIterations);
  state.counters["empty_start"] = benchmark::Counter(bareSum, benchmark::Counter::kAvgIterations);
}

BENCHMARK(FollowNote)->UseManualTime()->Unit(benchmark::kMicrosecond);
// A start over 1,000 notes takes some 60 ms: a fixed count keeps the run short.
BENCHMARK(FollowNote_floor)->Iterations(20)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavlo::bench
