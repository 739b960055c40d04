// Many files arriving at once while the program follows its folder: 1,000
// Syncthing copies of one note (".dat" and ".da2" each), 10,000 new files
// (5,000 notes), and another version of each of 5,000 open notes. The watch
// names them all in one report, or, for new files beside 1,000 open notes,
// says it lost count; the follow timer ticks until every pair is shown. Two figures beside the total: the
// longest time the UI thread is held at once (the report's handling or one
// tick; between two of them the user's input and the commands of other
// programs are answered), and how many times it is held.
// Floor: the program's own load of as many notes at a start, less an empty
// start.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "note/def_tavlo.h"
#include "program_run.h"
#include "store/folder_follow.h"

namespace tavlo::bench {
namespace {

enum class Arrival {
  Copies,    // Syncthing copies of Label1, each a pair under one name
  NewNotes,  // new pairs under numbers no note holds
  // New pairs beside 1,000 open notes, more than the watch can count: on
  // Windows its buffer holds about 1,500 names, and it reports that it lost
  // count.
  NewNotesOverflow,
  // Other versions of every open note, as an engine brings them after a PC
  // was away.
  Changes,
};
constexpr int kOpenBeforeOverflow = 1000;

struct File {
  std::string name, bytes;
};

// What arrives: count pairs. The bytes are made before the clock runs.
std::vector<File> ArrivingFiles(Arrival arrival, int count) {
  std::vector<File> files;
  for (int i = 1; i <= count; ++i) {
    std::string stem;
    if (arrival == Arrival::Copies) {
      // One device's copies, a second apart, as a clash met again and again.
      char name[64];
      std::snprintf(name, sizeof name, "Label1.sync-conflict-20261215-%02d%02d%02d-ABCDEFG", i / 3600,
                    i / 60 % 60, i % 60);
      stem = name;
    } else if (arrival == Arrival::Changes) {
      stem = "Label" + std::to_string(i);
    } else {
      int first = arrival == Arrival::NewNotes ? 1 : kOpenBeforeOverflow;
      stem = "Label" + std::to_string(first + i);
    }
    int version = arrival == Arrival::Changes ? count + i : i;
    files.push_back({stem + ".da2", NoteDa2(version, false)});
    files.push_back({stem + ".dat", NoteDat(version)});
  }
  return files;
}

void FollowArrival(benchmark::State& state, Arrival arrival) {
  const int count = static_cast<int>(state.range(0));
  const std::vector<File> arriving = ArrivingFiles(arrival, count);
  std::vector<std::string> names;
  for (const File& file : arriving) names.push_back(file.name);
  double longestSum = 0, holdsSum = 0;
  for (auto _ : state) {
    testing::ProgramFolder folder(BenchBaseDir());
    const int open = arrival == Arrival::NewNotesOverflow ? kOpenBeforeOverflow
                     : arrival == Arrival::Changes        ? count
                                                          : 1;
    const size_t shown = static_cast<size_t>(arrival == Arrival::Changes ? count : open + count);
    WriteNoteFolder(folder, open, false);
    ProgramRun run;
    double total = 0, longest = 0;
    int holds = 0;
    run.Run(folder, [&](TfrmMain& main) {
      if (!run.folderWatch.Watching() || !main.FFollow->timer) {
        state.SkipWithError("the folder is not followed");
        return;
      }
      for (const File& file : arriving) folder.Write(file.name, file.bytes);
      auto held = [&](const std::function<void()>& work) {
        double start = SecondsNow();
        work();
        double seconds = SecondsNow() - start;
        total += seconds;
        longest = std::max(longest, seconds);
        ++holds;
      };
      held([&] {
        if (arrival == Arrival::NewNotesOverflow)
          run.folderWatch.Overflow();
        else
          run.folderWatch.Report(names);
      });
      ui::Timer& timer = *main.FFollow->timer;
      // The timer's messages, as the message loop hands them on. The time
      // between them is waiting, not work: the clock skips it.
      for (int tick = 0; timer.Enabled() && tick < 1000000; ++tick) {
        run.clock.skipped += timer.Interval();
        held([&] { timer.Tick(); });
      }
      // The last note's text ends with the number of the version it shows.
      const std::string last = main.FNoteList.back()->lbNaiyou.Caption();
      const std::string version = std::to_string(arrival == Arrival::Changes ? 2 * count : count);
      if (timer.Enabled() || main.FNoteList.size() != shown ||
          last.compare(last.size() - std::min(last.size(), version.size()), std::string::npos, version) != 0)
        state.SkipWithError("not every pair that arrived was shown");
    });
    state.SetIterationTime(total);
    longestSum += longest;
    holdsSum += holds;
  }
  state.counters["longest_ms"] =
      benchmark::Counter(longestSum * 1000, benchmark::Counter::kAvgIterations);
  state.counters["holds"] = benchmark::Counter(holdsSum, benchmark::Counter::kAvgIterations);
}

// A start over as many notes as arrive, less an empty start.
void FollowArrival_floor(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  testing::ProgramFolder notes(BenchBaseDir()), empty(BenchBaseDir());
  WriteNoteFolder(notes, count, false);
  empty.Write("tavlo.xxx", SettingsBytes());
  for (auto _ : state) {
    TimedStart full = TimeStart(notes), bare = TimeStart(empty);
    if (full.notes != static_cast<size_t>(count) || bare.notes != 0) {
      state.SkipWithError("not every note was loaded");
      return;
    }
    state.SetIterationTime(full.seconds - bare.seconds);
  }
}

const bool registered = [] {
  struct Kind {
    const char* figure;
    const char* floor;
    Arrival arrival;
    int count;
  };
  const Kind kinds[] = {
      {"FollowCopies", "FollowCopies_floor", Arrival::Copies, 1000},
      {"FollowNewFiles", "FollowNewFiles_floor", Arrival::NewNotes, 5000},
      {"FollowNewFilesOverflow", "FollowNewFilesOverflow_floor", Arrival::NewNotesOverflow, 5000},
      {"FollowChanges", "FollowChanges_floor", Arrival::Changes, 5000},
  };
  for (const Kind& kind : kinds) {
    // Each iteration starts the program afresh: a fixed count keeps the run short.
    benchmark::RegisterBenchmark(kind.figure, FollowArrival, kind.arrival)
        ->Arg(kind.count)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kind.floor, FollowArrival_floor)
        ->Arg(kind.count)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace tavlo::bench
