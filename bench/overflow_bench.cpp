// A save of one note, and an arrangement (which saves every note), among N
// open notes once the folder watch has lost count of the changes, and where
// no watch runs at all. The watch that lost count reads the folder once and
// starts again; without a watch the folder is compared on the follow timer.
// Either way a save should cost what it costs while the watch runs.
// Floor: the same program in the same run over the same folder, its watch
// running and never overflowed, doing the same save or arrangement.
#include <benchmark/benchmark.h>

#include <array>

#include "note/def_tavlo.h"
#include "program_run.h"
#include "store/folder_follow.h"

namespace tavlo::bench {
namespace {

enum class Watch {
  Running,     // the floor: the watch reports every change
  Overflowed,  // the watch lost count once, just after the start
  None,        // the folder cannot be watched
};

// Starts the program over count notes with the watch as given, and runs
// script once the watch is in that state.
void RunAmong(benchmark::State& state, int count, Watch watch,
              const std::function<void(TfrmMain&)>& script) {
  testing::ProgramFolder folder(BenchBaseDir());
  WriteNoteFolder(folder, count, false);
  ProgramRun run;
  run.folderWatch.watchable = watch != Watch::None;
  run.Run(folder, [&](TfrmMain& main) {
    if (watch == Watch::Overflowed) run.folderWatch.Overflow();
    if (!main.FFollow->Following() || run.folderWatch.Watching() != (watch != Watch::None)) {
      state.SkipWithError("the folder is not followed as the figure needs");
      return;
    }
    if (main.FNoteList.size() != static_cast<size_t>(count)) {
      state.SkipWithError("not every note was loaded");
      return;
    }
    script(main);
  });
}

// Two versions of one note's text: every save writes its ".dat".
const std::array<std::string, 2> kShoppingList = {
    "買い物: 牛乳、卵、食パン\r\n帰りに郵便局", "買い物: 牛乳、卵、食パン、バター\r\n帰りに郵便局"};

void SaveAmong(benchmark::State& state, Watch watch) {
  RunAmong(state, static_cast<int>(state.range(0)), watch, [&](TfrmMain& main) {
    TfrmTavlo& note = *main.FNoteList.front();
    size_t step = 0;
    for (auto _ : state) {
      note.lbNaiyou.SetCaption(kShoppingList[++step & 1]);
      main.SaveNote(note);
    }
  });
  state.SetItemsProcessed(state.iterations());
}

// The spacing alternates, so that nearly every note moves at every
// arrangement and writes its ".da2" (a note that stays writes nothing).
void ArrangeAmong(benchmark::State& state, Watch watch) {
  RunAmong(state, static_cast<int>(state.range(0)), watch, [&](TfrmMain& main) {
    TfrmTavlo& last = *main.FNoteList.back();
    const int spacing = main.FArrangeSpacing;
    int step = 0;
    for (auto _ : state) {
      const int left = last.Left(), top = last.Top();
      main.FArrangeSpacing = spacing + (++step & 1);
      main.ArrangeNotes(true);
      if (last.Left() == left && last.Top() == top) {
        state.SkipWithError("the arrangement moved no note");
        return;
      }
    }
  });
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each figure beside its own floor, under the names the report pairs:
// "<figure>/N" and "<figure>_floor/N". The two floors of a kind are the same
// measure, taken once beside each figure.
const bool registered = [] {
  struct Kind {
    const char* figure;
    const char* floor;
    void (*run)(benchmark::State&, Watch);
    Watch watch;
  };
  const Kind kinds[] = {
      {"SaveAfterOverflow", "SaveAfterOverflow_floor", SaveAmong, Watch::Overflowed},
      {"SaveWithoutWatch", "SaveWithoutWatch_floor", SaveAmong, Watch::None},
      {"ArrangeAfterOverflow", "ArrangeAfterOverflow_floor", ArrangeAmong, Watch::Overflowed},
      {"ArrangeWithoutWatch", "ArrangeWithoutWatch_floor", ArrangeAmong, Watch::None},
  };
  for (const Kind& kind : kinds) {
    benchmark::RegisterBenchmark(kind.figure, kind.run, kind.watch)
        ->Arg(1000)
        ->Arg(2000)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kind.floor, kind.run, Watch::Running)
        ->Arg(1000)
        ->Arg(2000)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
}  // namespace tavlo::bench
