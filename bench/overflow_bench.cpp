// A save of one note, and an arrangement (which saves every note), among N
// open notes once the folder watch has lost count of the changes, and where
// no watch runs at all. The watch that lost count reads the folder once and
// starts again; without a watch the folder is compared on the follow timer.
// Either way a save should cost what it costs while the watch runs.
// Floor: the same program in the same run over the same folder, its watch
// running and never overflowed, doing the same save or arrangement.
// And the comparison without a watch itself: one tick of the follow timer.
// Floor: what a minimal program must read and look up for one slice.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <algorithm>
#include <array>
#include <unordered_set>
#include <vector>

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

// One tick of the follow timer where no watch runs: the next slice of notes
// is compared with the folder, and a round begins with the folder's listing.
// Averaged over many ticks, each round's listing counts as often as it comes.
void CompareTickWithoutWatch(benchmark::State& state) {
  RunAmong(state, static_cast<int>(state.range(0)), Watch::None, [&](TfrmMain& main) {
    ui::Timer& timer = *main.FFollow->timer;
    for (auto _ : state) {
      timer.Tick();
      if (!timer.Enabled() || main.FFollow->AnyWaiting()) {
        state.SkipWithError("the comparison stopped, or found a change");
        return;
      }
    }
  });
}

// The same slice with plain calls: read both files of each note of the
// slice and compare them with the bytes known; at a round's beginning, list
// the folder and look each note file's name up among the names known.
void CompareTickWithoutWatch_floor(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  testing::ProgramFolder folder(BenchBaseDir());
  WriteNoteFolder(folder, count, false);
  const std::string dir = folder.Path();
  struct Known {
    std::string datPath, da2Path, dat, da2;
  };
  std::vector<Known> notes;
  std::unordered_set<std::string> names;
  for (int i = 1; i <= count; ++i) {
    std::string base = "Label" + std::to_string(i);
    Known k{dir + base + ".dat", dir + base + ".da2", {}, {}};
    k.dat = PlainRead(k.datPath);
    k.da2 = PlainRead(k.da2Path);
    notes.push_back(std::move(k));
    names.insert(base + ".dat");
    names.insert(base + ".da2");
  }
  size_t at = 0;
  for (auto _ : state) {
    if (at == 0) {
      DIR* d = ::opendir(dir.c_str());
      while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n.compare(0, 5, "Label") == 0 && !names.count(n))
          state.SkipWithError("a file no note holds");
      }
      ::closedir(d);
    }
    const size_t end = std::min(at + store::FolderFollow::kCompareSlice, notes.size());
    for (; at < end; ++at) {
      bool same = PlainRead(notes[at].datPath) == notes[at].dat &&
                  PlainRead(notes[at].da2Path) == notes[at].da2;
      if (!same) state.SkipWithError("a note changed");
    }
    if (at == notes.size()) at = 0;
  }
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

BENCHMARK(CompareTickWithoutWatch)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CompareTickWithoutWatch_floor)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavlo::bench
