// 10,000 notes, each with a timer that is not yet due: one pass over the notes
// asking each whether its timer is due. The timer tick itself is not on this
// branch yet; this is the walk it makes over the note list: the flag test and
// one clock read per timer note, through the program's own notes and clock.
// Floor: a plain array of 10,000 records with the same test and clock read.
#include <benchmark/benchmark.h>

#include "note/def_tavlo.h"
#include "program_run.h"

namespace tavlo::bench {
namespace {

constexpr int kTimerNotes = 10000;

void TimerWalk(benchmark::State& state) {
  testing::ProgramFolder folder(BenchBaseDir());
  WriteNoteFolder(folder, kTimerNotes, true);
  ProgramRun run;
  run.Run(folder, [&](TfrmMain& main) {
    if (main.FNoteList.size() != static_cast<size_t>(kTimerNotes)) state.SkipWithError("notes missing");
    os::Clock& clock = main.Services().clock;
    for (auto _ : state) {
      int due = 0;
      for (TfrmTavlo* note : main.FNoteList)
        if (note->FFlags.HasTimer() && note->FTimerAt <= clock.Now()) ++due;
      benchmark::DoNotOptimize(due);
    }
  });
}

struct TimerRecord {
  store::NoteFlags flags;
  TDateTime at = 0;
};

void TimerWalk_floor(benchmark::State& state) {
  std::vector<TimerRecord> records(kTimerNotes);
  for (auto& r : records) {
    r.flags.SetTimerAction(1);
    r.at = 60000.5;
  }
  for (auto _ : state) {
    int due = 0;
    for (const TimerRecord& r : records)
      if (r.flags.HasTimer() && r.at <= LocalNow()) ++due;
    benchmark::DoNotOptimize(due);
  }
}

BENCHMARK(TimerWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(TimerWalk_floor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavlo::bench
