// Runs the benchmarks and, after Google Benchmark's own report, prints each
// figure beside its floor: the benchmark named "<name>_floor", measured in the
// same run on the same machine. Only the ratio is comparable across machines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Figure {
  double seconds = 0;  // per iteration
  double perSecond = 0;
};

class FloorReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      Figure f;
      f.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      f.perSecond = f.seconds > 0 ? 1 / f.seconds : 0;
      std::string name = run.benchmark_name();
      if (!figures.count(name)) order.push_back(name);
      figures[name] = f;
    }
  }
  std::map<std::string, Figure> figures;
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
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FloorReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-44s %14s %14s %12s %8s\n", "figure", "time", "floor", "per second", "ratio");
  for (const std::string& name : reporter.order) {
    if (name.find("_floor") != std::string::npos) continue;
    const Figure& f = reporter.figures[name];
    auto floor = reporter.figures.find(FloorName(name));
    if (floor == reporter.figures.end()) {
      std::printf("%-44s %14s %14s %12.0f %8s\n", name.c_str(), Human(f.seconds).c_str(), "-",
                  f.perSecond, "-");
      continue;
    }
    std::printf("%-44s %14s %14s %12.0f %7.2fx\n", name.c_str(), Human(f.seconds).c_str(),
                Human(floor->second.seconds).c_str(), f.perSecond, f.seconds / floor->second.seconds);
  }
  return 0;
}
