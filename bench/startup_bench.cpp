// Start-up with many notes: from the launch until the last note exists.
// Floor: the same file reads, window creations and writes made with plain
// file calls and a bare object for each window.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "program_run.h"

namespace tavlo::bench {
namespace {

void Startup(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  testing::ProgramFolder folder(BenchBaseDir());
  WriteNoteFolder(folder, count, false);
  double cpu = 0;
  for (auto _ : state) {
    ProgramRun run;
    double start = SecondsNow(), startCpu = CpuSecondsNow(), ready = 0, readyCpu = 0;
    size_t notes = 0;
    run.Run(folder, [&](TfrmMain& main) {
      ready = SecondsNow();
      readyCpu = CpuSecondsNow();
      notes = main.FNoteList.size();
    });
    if (notes != static_cast<size_t>(count)) state.SkipWithError("not every note was loaded");
    state.SetIterationTime(ready - start);
    cpu += readyCpu - startCpu;
  }
  state.counters["cpu"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  state.counters["per_note"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

// What a minimal program must do at the least: read the settings, list the
// note files, read both files of each note, make a window for it, and write
// both files back atomically under the note's number.
struct BareWindow {
  std::string da2, dat;
};

void Startup_floor(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  testing::ProgramFolder folder(BenchBaseDir());
  WriteNoteFolder(folder, count, false);
  const std::string dir = folder.Path();
  double cpu = 0;
  for (auto _ : state) {
    double start = SecondsNow(), startCpu = CpuSecondsNow();
    std::string settings = PlainRead(dir + "tavlo.xxx");
    benchmark::DoNotOptimize(settings);
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (e->d_type == DT_REG && n.size() > 9 && n.compare(0, 5, "Label") == 0 &&
          n.compare(n.size() - 4, 4, ".dat") == 0)
        names.push_back(std::move(n));
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    std::vector<std::unique_ptr<BareWindow>> windows;
    for (const std::string& dat : names) {
      auto w = std::make_unique<BareWindow>();
      w->dat = PlainRead(dir + dat);
      std::string da2 = dir + dat.substr(0, dat.size() - 3) + "da2";
      if (PlainExists(da2)) w->da2 = PlainRead(da2);
      windows.push_back(std::move(w));
    }
    for (size_t i = 0; i < windows.size(); ++i) {
      std::string base = dir + "Label" + std::to_string(i + 1);
      PlainWriteAtomic(base + ".da2", windows[i]->da2);
      PlainWriteAtomic(base + ".dat", windows[i]->dat);
    }
    double ready = SecondsNow();
    cpu += CpuSecondsNow() - startCpu;
    if (windows.size() != static_cast<size_t>(count)) state.SkipWithError("not every note was read");
    state.SetIterationTime(ready - start);
  }
  state.counters["cpu"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  state.counters["per_note"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

BENCHMARK(Startup)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Startup_floor)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavlo::bench
