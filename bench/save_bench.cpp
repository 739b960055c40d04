// One save of a typical note: both its files, each replaced atomically; and a
// frame drag, where every size the window passes through is saved.
// A save writes only the files whose bytes change, so every iteration changes
// the note (its text, or its width) and the save is a real one.
// Floor: what a program that writes only what changes must do at the least,
// with plain calls: read the note's two files (the folder is followed: another
// PC may have written them), compare them and the new bytes with what it last
// knew, and write the file that changed (temporary file, fsync, rename).
#include <benchmark/benchmark.h>

#include <array>

#include "note/def_tavlo.h"
#include "program_run.h"

namespace tavlo::bench {
namespace {

const std::array<std::string, 2> kTexts = {
    "会議の資料を金曜までに用意する。\r\n部屋は三階の会議室、番号 1",
    "会議の資料を木曜までに用意する。\r\n部屋は三階の会議室、番号 1"};

void SaveNote(benchmark::State& state) {
  testing::ProgramFolder folder(BenchBaseDir());
  WriteNoteFolder(folder, 1, false);
  ProgramRun run;
  run.Run(folder, [&](TfrmMain& main) {
    TfrmTavlo& note = *main.FNoteList.front();
    size_t step = 0;
    for (auto _ : state) {
      note.lbNaiyou.SetCaption(kTexts[++step & 1]);
      main.SaveNote(note);
    }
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

// The two versions of the note's files, as the program itself writes them,
// after change(main, note, version).
struct TwoVersions {
  std::array<std::string, 2> da2, dat;
};

template <typename Change>
TwoVersions ProgramBytes(const testing::ProgramFolder& folder, Change change) {
  TwoVersions v;
  const std::string da2Path = folder.Path() + "Label1.da2", datPath = folder.Path() + "Label1.dat";
  ProgramRun run;
  run.Run(folder, [&](TfrmMain& main) {
    TfrmTavlo& note = *main.FNoteList.front();
    for (int i : {0, 1}) {
      change(main, note, i);
      v.da2[i] = PlainRead(da2Path);
      v.dat[i] = PlainRead(datPath);
    }
  });
  return v;
}

// The floor writes version 1, 0, 1, ... as the benchmark's program does.
void WriteWhatChanges(benchmark::State& state, const testing::ProgramFolder& folder,
                      const TwoVersions& v) {
  const std::string da2Path = folder.Path() + "Label1.da2", datPath = folder.Path() + "Label1.dat";
  std::string knownDa2 = PlainRead(da2Path), knownDat = PlainRead(datPath);
  size_t step = 0;
  for (auto _ : state) {
    size_t i = ++step & 1;
    // What is there now, against what this program last wrote.
    bool same = PlainRead(da2Path) == knownDa2 && PlainRead(datPath) == knownDat;
    benchmark::DoNotOptimize(same);
    if (v.da2[i] != knownDa2) {
      PlainWriteAtomic(da2Path, v.da2[i]);
      knownDa2 = v.da2[i];
    }
    if (v.dat[i] != knownDat) {
      PlainWriteAtomic(datPath, v.dat[i]);
      knownDat = v.dat[i];
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void SaveNote_floor(benchmark::State& state) {
  testing::ProgramFolder folder(BenchBaseDir());
  WriteNoteFolder(folder, 1, false);
  TwoVersions v = ProgramBytes(folder, [](TfrmMain& main, TfrmTavlo& note, int i) {
    note.lbNaiyou.SetCaption(kTexts[i]);
    main.SaveNote(note);
  });
  WriteWhatChanges(state, folder, v);
}

void FrameDrag_floor(benchmark::State& state) {
  testing::ProgramFolder folder(BenchBaseDir());
  WriteNoteFolder(folder, 1, false);
  int width = -1;
  TwoVersions v = ProgramBytes(folder, [&](TfrmMain&, TfrmTavlo& note, int i) {
    if (width < 0) width = note.Width();
    note.NotifyBounds(note.Left(), note.Top(), width + i, note.Height());
  });
  WriteWhatChanges(state, folder, v);
}

BENCHMARK(SaveNote)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameDrag)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameDrag_floor)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveNote_floor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavlo::bench
