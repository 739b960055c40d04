// Start-up with many notes: from the launch until the last note exists.
// Startup/N: notes under the numbers 2, 4, ... 2N, in the bench's own form,
// so that the start moves every note to its number 1 ... N and writes it in
// the program's form (a full renumbering). StartupNumbered/N: notes 1 ... N
// in a folder kept on several PCs (it holds Syncthing's marker), where every
// note keeps the number of its files and a start writes nothing. Elsewhere
// no folder of more than nine notes is left alone: notes load in the order of
// their names (Label1, Label10, Label100, ...) and take the numbers 1, 2, 3 ...
// in that order.
// Floors: the same file reads, window creations and writes made with plain
// file calls and a bare object for each window.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "program_run.h"

namespace tavlo::bench {
namespace {

// Renumbered starts change their folder: each gets a fresh copy, made before
// the clock starts.
constexpr int kRenumberStride = 2;

// The folder for one run; notes numbered 1 ... N are in a shared folder, as
// a first start left it (with the settings and the default files it writes).
std::unique_ptr<testing::ProgramFolder> NoteFolder(int count, int stride) {
  auto folder = std::make_unique<testing::ProgramFolder>(BenchBaseDir());
  WriteNoteFolder(*folder, count, false, stride);
  if (stride == 1) {
    folder->Write(".stfolder", "");
    ProgramRun run;
    run.Run(*folder, [](TfrmMain&) {});
  }
  return folder;
}

// Each file of the folder and its inode: a file replaced has a new one.
std::map<std::string, std::pair<ino_t, long>> FileIdentities(const testing::ProgramFolder& folder) {
  std::map<std::string, std::pair<ino_t, long>> ids;
  for (const std::string& name : folder.Names()) {
    struct stat st {};
    if (::stat((folder.Path() + name).c_str(), &st) == 0) ids[name] = {st.st_ino, st.st_mtim.tv_nsec};
  }
  return ids;
}

void StartupIn(benchmark::State& state, int stride) {
  const int count = static_cast<int>(state.range(0));
  std::unique_ptr<testing::ProgramFolder> folder;
  double cpu = 0;
  for (auto _ : state) {
    if (!folder || stride != 1) {
      folder.reset();
      folder = NoteFolder(count, stride);
    }
    std::map<std::string, std::pair<ino_t, long>> before;
    if (stride == 1) before = FileIdentities(*folder);
    ProgramRun run;
    double start = SecondsNow(), startCpu = CpuSecondsNow(), ready = 0, readyCpu = 0;
    size_t notes = 0;
    bool wrote = false;
    run.Run(*folder, [&](TfrmMain& main) {
      ready = SecondsNow();
      readyCpu = CpuSecondsNow();
      notes = main.FNoteList.size();
      // What the end writes (the settings) is not the start's.
      if (stride == 1) wrote = FileIdentities(*folder) != before;
    });
    if (notes != static_cast<size_t>(count)) state.SkipWithError("not every note was loaded");
    if (stride != 1 && !folder->Exists("Label" + std::to_string(count) + ".dat"))
      state.SkipWithError("the notes were not renumbered");
    if (wrote)
      state.SkipWithError("a start over notes numbered 1 ... N wrote a file");
    state.SetIterationTime(ready - start);
    cpu += readyCpu - startCpu;
  }
  state.counters["cpu"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  state.counters["per_note"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

void Startup(benchmark::State& state) { StartupIn(state, kRenumberStride); }
void StartupNumbered(benchmark::State& state) { StartupIn(state, 1); }

// What a minimal program must do at the least: read the settings, list the
// note files, read both files of each note and make a window for it; where
// the notes are not numbered 1 ... N, write both files atomically under the
// note's new number and remove the names no longer used.
struct BareWindow {
  std::string da2, dat;
};

void FloorIn(benchmark::State& state, int stride) {
  const int count = static_cast<int>(state.range(0));
  std::unique_ptr<testing::ProgramFolder> folder;
  double cpu = 0;
  for (auto _ : state) {
    if (!folder || stride != 1) {
      folder.reset();
      folder = NoteFolder(count, stride);
    }
    const std::string dir = folder->Path();
    double start = SecondsNow(), startCpu = CpuSecondsNow();
    std::string settings = PlainRead(dir + "tavlo.xxx");
    benchmark::DoNotOptimize(settings);
    std::vector<std::pair<int, std::string>> names;
    DIR* d = ::opendir(dir.c_str());
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (e->d_type == DT_REG && n.size() > 9 && n.compare(0, 5, "Label") == 0 &&
          n.compare(n.size() - 4, 4, ".dat") == 0) {
        int number = std::atoi(n.c_str() + 5);
        names.emplace_back(number, std::move(n));
      }
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    std::vector<std::unique_ptr<BareWindow>> windows;
    for (const auto& [number, dat] : names) {
      auto w = std::make_unique<BareWindow>();
      w->dat = PlainRead(dir + dat);
      // The program opens a note's ".da2" without asking first whether it
      // is there; neither does its floor.
      PlainReadIfAny(dir + dat.substr(0, dat.size() - 3) + "da2", w->da2);
      windows.push_back(std::move(w));
    }
    for (size_t i = 0; i < windows.size(); ++i) {
      if (names[i].first == static_cast<int>(i + 1)) continue;  // in place already
      std::string base = dir + "Label" + std::to_string(i + 1);
      PlainWriteAtomic(base + ".da2", windows[i]->da2);
      PlainWriteAtomic(base + ".dat", windows[i]->dat);
    }
    for (const auto& [number, dat] : names) {
      if (number >= 1 && number <= static_cast<int>(windows.size())) continue;
      std::string base = dir + dat.substr(0, dat.size() - 4);
      ::unlink((base + ".da2").c_str());
      ::unlink((base + ".dat").c_str());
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

void Startup_floor(benchmark::State& state) { FloorIn(state, kRenumberStride); }
void StartupNumbered_floor(benchmark::State& state) { FloorIn(state, 1); }

BENCHMARK(Startup)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Startup_floor)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StartupNumbered)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StartupNumbered_floor)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavlo::bench
