// 10,000 notes, each with a timer that is not yet due: one tick of the
// program's note timer (Timer1Timer, as the message loop calls it once a
// second), which walks the note list with a flag test and one clock read per
// timer note. Floor: a plain array of 10,000 records with the same test and
// clock read.
#include <benchmark/benchmark.h>

#include "note/def_tavlo.h"
#include "program_run.h"

namespace tavlo::bench {
namespace {

constexpr int kTimerNotes = 10000;

void TimerTick(benchmark::State& state) {
  testing::ProgramFolder folder(BenchBaseDir());
  WriteNoteFolder(folder, kTimerNotes, true);
  ProgramRun run;
  run.Run(folder, [&](TfrmMain& main) {
    if (main.FNoteList.size() != static_cast<size_t>(kTimerNotes)) state.SkipWithError("notes missing");
    for (auto _ : state) main.Timer1Timer();
    // A tick that fired a timer would have saved a note and measured that.
    for (TfrmTavlo* note : main.FNoteList)
      if (!note->FFlags.HasTimer()) state.SkipWithError("a timer fired");
  });
}

struct TimerRecord {
  format::NoteFlags flags;
  TDateTime at = 0;
};

void TimerTick_floor(benchmark::State& state) {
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

BENCHMARK(TimerTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(TimerTick_floor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavlo::bench
