// One save of a typical note: both its files, each replaced atomically; and a
// frame drag, where every size the window passes through is saved.
// Floor: the same bytes written to the same two files with plain calls,
// temporary file, fsync and rename included.
#include <benchmark/benchmark.h>

#include "note/def_tavlo.h"
#include "program_run.h"

namespace tavlo::bench {
namespace {

void SaveNote(benchmark::State& state) {
  testing::ProgramFolder folder(BenchBaseDir());
  WriteNoteFolder(folder, 1, false);
  ProgramRun run;
  run.Run(folder, [&](TfrmMain& main) {
    TfrmTavlo& note = *main.FNoteList.front();
    for (auto _ : state) main.SaveNote(note);
  });
  state.SetItemsProcessed(state.iterations());
}

// Each iteration is one step of a frame drag: the window reports a new size
// (one pixel wider, then back), the note realigns its controls and saves.
void FrameDrag(benchmark::State& state) {
  testing::ProgramFolder folder(BenchBaseDir());
  WriteNoteFolder(folder, 1, false);
  ProgramRun run;
  run.Run(folder, [&](TfrmMain& main) {
    TfrmTavlo& note = *main.FNoteList.front();
    const int left = note.Left(), top = note.Top(), width = note.Width(), height = note.Height();
    int step = 0;
    for (auto _ : state) note.NotifyBounds(left, top, width + (++step & 1), height);
  });
  state.SetItemsProcessed(state.iterations());
}

void SaveNote_floor(benchmark::State& state) {
  testing::ProgramFolder folder(BenchBaseDir());
  WriteNoteFolder(folder, 1, false);
  // The bytes the program itself writes for the note.
  { ProgramRun run; run.Run(folder, [](TfrmMain&) {}); }
  const std::string da2Path = folder.Path() + "Label1.da2", datPath = folder.Path() + "Label1.dat";
  const std::string da2 = PlainRead(da2Path), dat = PlainRead(datPath);
  for (auto _ : state) {
    PlainWriteAtomic(da2Path, da2);
    PlainWriteAtomic(datPath, dat);
  }
  state.SetItemsProcessed(state.iterations());
}

// The floor of a drag step is the floor of a save: the same two files.
void FrameDrag_floor(benchmark::State& state) { SaveNote_floor(state); }

BENCHMARK(SaveNote)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameDrag)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameDrag_floor)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveNote_floor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavlo::bench
