// Runs the benchmarks and, after Google Benchmark's own report, prints each
// figure beside its floor: the benchmark named "<name>_floor", measured in the
// same run on the same machine. Only the ratio is comparable across machines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Figure {
  double seconds = 0;  // per iteration, by the wall clock
  double cpuSeconds = 0;  // per iteration, the process's own processor time
  double perSecond = 0;
};

// A benchmark given a fixed count of iterations carries it in its name
// ("Slow_floor/iterations:20/manual_time"); the figure and its floor are
// paired without it.
std::string WithoutIterations(std::string name) {
  const std::string mark = "/iterations:";
  auto at = name.find(mark);
  if (at == std::string::npos) return name;
  auto end = name.find('/', at + mark.size());
  name.erase(at, end == std::string::npos ? std::string::npos : end - at);
  return name;
}

class FloorReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With repetitions the median stands for the figure; each repetition
      // alone only until the median is known.
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      Figure f;
      f.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      f.perSecond = f.seconds > 0 ? 1 / f.seconds : 0;
      // A benchmark that times only part of each iteration gives that part's
      // processor time in its "cpu" counter.
      auto cpu = run.counters.find("cpu");
      f.cpuSeconds = cpu != run.counters.end()
                         ? cpu->second.value
                         : run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      std::string name = WithoutIterations(run.run_name.str());
      if (!figures.count(name)) order.push_back(name);
      if (median)
        medians[name] = f;
      else if (!medians.count(name))
        figures[name] = f;
    }
  }
  void Settle() {
    for (const auto& [name, f] : medians) figures[name] = f;
  }
  std::map<std::string, Figure> figures, medians;
  std::vector<std::string> order;
};

// "Startup_floor/1000/manual_time" is the floor of "Startup/1000/manual_time".
std::string FloorName(const std::string& name) {
  auto slash = name.find('/');
  if (slash == std::string::npos) return name + "_floor";
  return name.substr(0, slash) + "_floor" + name.substr(slash);
}

std::string Human(double seconds) {
  char buffer[64];
  if (seconds >= 1)
    std::snprintf(buffer, sizeof buffer, "%.3f s", seconds);
  else if (seconds >= 1e-3)
    std::snprintf(buffer, sizeof buffer, "%.3f ms", seconds * 1e3);
  else
    std::snprintf(buffer, sizeof buffer, "%.3f us", seconds * 1e6);
  return buffer;
}

}  // namespace

int main(int argc, char** argv) {
  // Unless told otherwise: five repetitions of each figure, the figures and
  // their floors interleaved at random, so that a change in the machine's load
  // during the run falls on both alike. More repetitions asked for are
  // interleaved too: run one after the other, a figure and its floor can meet
  // different loads and their ratio drifts by a tenth.
  std::vector<char*> args(argv, argv + argc);
  auto given = [&](const char* flag) {
    for (int i = 1; i < argc; ++i)
      if (std::string(argv[i]).rfind(flag, 0) == 0) return true;
    return false;
  };
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
  if (!given("--benchmark_repetitions")) args.insert(args.begin() + 1, repetitions);
  if (!given("--benchmark_enable_random_interleaving")) args.insert(args.begin() + 1, interleave);
  if (!given("--benchmark_report_aggregates_only")) args.insert(args.begin() + 1, aggregatesOnly);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  FloorReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.Settle();

  std::sort(reporter.order.begin(), reporter.order.end());
  std::printf("\n%-34s %12s %12s %10s %7s %12s %12s %7s\n", "figure", "time", "floor", "per second",
              "ratio", "cpu time", "cpu floor", "ratio");
  for (const std::string& name : reporter.order) {
    if (name.find("_floor") != std::string::npos) continue;
    const Figure& f = reporter.figures[name];
    auto found = reporter.figures.find(FloorName(name));
    if (found == reporter.figures.end()) {
      std::printf("%-34s %12s %12s %10.0f %7s %12s\n", name.c_str(), Human(f.seconds).c_str(), "-",
                  f.perSecond, "-", Human(f.cpuSeconds).c_str());
      continue;
    }
    const Figure& floor = found->second;
    std::printf("%-34s %12s %12s %10.0f %6.2fx %12s %12s %6.2fx\n", name.c_str(), Human(f.seconds).c_str(),
                Human(floor.seconds).c_str(), f.perSecond, f.seconds / floor.seconds,
                Human(f.cpuSeconds).c_str(), Human(floor.cpuSeconds).c_str(), f.cpuSeconds / floor.cpuSeconds);
  }
  return 0;
}
