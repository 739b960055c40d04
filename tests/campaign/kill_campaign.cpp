// The kill campaign: the program walking its paths (tests/support/
// tavlo_kill_paths.cpp: follow, merge, clash, delete, and the exit with an
// edit too long for one note) is killed with SIGKILL at random moments, in a
// folder of this PC alone or one Syncthing keeps, on a drive with a Recycle
// Bin or without. After each kill the next start must show the notes as they
// were before the step the kill fell in, as they were after it, or as
// another PC's own writes left them halfway; each note's place must belong
// with its text; no box may show, at that start or the one after it; and no
// file of the program's may be left behind.
//
//   build/native/tavlo_kill_campaign --kills 500 [--seed 7]
//
// Exits with 1 when any kill ended otherwise.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/kill_paths.h"
#include "support/program_fixture.h"

extern char** environ;

namespace tavlo::testing {
namespace {

constexpr int kNotes = 10;
const char* const kPaths[] = {"follow", "merge", "clash", "delete", "exit"};

struct Variant {
  bool shared, bin;
  int seed;
  std::string Name() const {
    return std::string(shared ? "shared" : "local") + (bin ? ", bin" : ", no bin");
  }
};

void Prepare(const ProgramFolder& folder, const Variant& variant) {
  folder.Write("tavlo.xxx", Da2(SettingsLines()));
  for (int k = 1; k <= kNotes; ++k) {
    std::string name = "Label" + std::to_string(k);
    folder.Write(name + ".da2", NoteDa2(1000 * k, 20));
    folder.Write(name + ".dat", LabelStream("note " + std::to_string(k) + " v0"));
  }
  if (variant.shared) std::filesystem::create_directory(folder.Path() + ".stfolder");
}

// What one run of the program printed.
struct Walk {
  struct Step {
    std::string path;
    long long at = 0;  // µs after the program's start
  };
  std::map<int, Step> steps;
  std::map<int, std::string> states;
  std::map<int, std::vector<std::string>> midway;
  // The last step begun, and whether it ended.
  int last = 0;
  bool lastEnded = true;
  long long end = 0;  // µs after the program's start
};

Walk ReadWalk(const std::string& path) {
  Walk walk;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind, key;
    int step = 0;
    words >> kind >> step;
    if (kind == "step") {
      Walk::Step& s = walk.steps[step];
      words >> s.path >> s.at;
      walk.last = step;
      walk.lastEnded = false;
    } else if (kind == "state" && words >> key) {
      walk.states[step] = key;
      if (step == walk.last) walk.lastEnded = true;
    } else if (kind == "end") {
      words >> walk.end;
    } else if (kind == "accept" && words >> key) {
      walk.midway[step].push_back(key);
    }
  }
  return walk;
}

// The program started on the folder, its output into outPath.
pid_t Spawn(const ProgramFolder& folder, const Variant& variant, const std::string& outPath) {
  std::string dir = folder.Path();
  dir.pop_back();
  std::vector<std::string> words = {TAVLO_KILL_PATHS, dir, std::to_string(variant.seed),
                                    variant.bin ? "1" : "0"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, TAVLO_KILL_PATHS, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// What a start shows.
struct Start {
  std::string texts;
  std::vector<std::string> all;
  int halved = 0;
  size_t boxes = 0;
};

Start StartOn(const ProgramFolder& folder) {
  Start seen;
  TavloRun run(folder);
  run.backend.monitors = {{{0, 0, 1000000, 768}, {0, 0, 1000000, 748}}};
  run.Run([&](TfrmMain& main) {
    for (const TfrmTavlo* note : main.FNoteList) {
      const std::string& text = note->lbNaiyou.Caption();
      seen.all.push_back(text);
      // A note read without its ".da2" has a new note's place, far from its own.
      if (int k = NoteIdentity(text); k > 0 && note->Left() / 1000 != k) ++seen.halved;
    }
  });
  seen.texts = TextsKey(seen.all);
  seen.boxes = run.backend.messages.size();
  for (const auto& shown : run.backend.messages) std::cerr << "    box: " << shown.text << "\n";
  return seen;
}

// Files of the program's own that a start should have left no trace of.
int Leftovers(const ProgramFolder& folder) {
  int left = 0;
  for (const std::string& name : folder.Names()) {
    bool da2 = name.ends_with(".da2") && name.starts_with("Label");
    if (name.ends_with(".new") || name.ends_with(".jnl") ||
        (da2 && !folder.Exists(name.substr(0, name.size() - 4) + ".dat"))) {
      std::cerr << "    left: " << name << "\n";
      ++left;
    }
  }
  return left;
}

// Notes missing from and extra to a state's texts, both as hash lists.
std::pair<int, int> Difference(const std::string& expected, const std::string& found) {
  auto split = [](const std::string& key) {
    std::multiset<std::string> out;
    std::istringstream in(key);
    for (std::string word; std::getline(in, word, ',');)
      if (word != "-") out.insert(word);
    return out;
  };
  std::multiset<std::string> want = split(expected), got = split(found);
  int missing = 0, extra = 0;
  for (const std::string& w : want) {
    auto at = got.find(w);
    if (at == got.end())
      ++missing;
    else
      got.erase(at);
  }
  extra = static_cast<int>(got.size());
  return {missing, extra};
}

struct Counts {
  int kills = 0, before = 0, midway = 0, after = 0;
  int lost = 0, doubled = 0, halved = 0, boxes = 0, leftovers = 0, unstable = 0;
  int Faults() const { return lost + doubled + halved + boxes + leftovers + unstable; }
};

int Campaign(int kills, unsigned seed) {
  std::string base = FolderBase();
  std::string outDir = std::filesystem::temp_directory_path() / ("tavlo-kills-" + std::to_string(getpid()));
  std::filesystem::create_directories(outDir);
  std::vector<Variant> variants = {{false, true, 1}, {false, false, 2}, {true, true, 3}, {true, false, 4}};
  // One whole walk each: the states every kill is checked against, and the
  // moments each step began.
  std::vector<Walk> whole;
  std::vector<long long> lasted;
  for (const Variant& variant : variants) {
    ProgramFolder folder(base);
    Prepare(folder, variant);
    std::string out = outDir + "/whole.txt";
    long long start = MicrosecondsNow();
    pid_t pid = Spawn(folder, variant, out);
    if (pid < 0 || !WIFEXITED(WaitFor(pid))) {
      std::cerr << "the program did not run through\n";
      return 2;
    }
    lasted.push_back(MicrosecondsNow() - start);
    whole.push_back(ReadWalk(out));
    if (!whole.back().lastEnded || whole.back().steps.empty()) {
      std::cerr << "the whole walk did not end (" << variant.Name() << ")\n";
      return 2;
    }
    std::printf("whole walk, %s: %zu steps in %lld ms\n", variant.Name().c_str(),
                whole.back().steps.size(), lasted.back() / 1000);
  }

  std::mt19937 random(seed);
  std::map<std::string, Counts> byPath;
  for (int kill = 0; kill < kills; ++kill) {
    size_t v = static_cast<size_t>(kill) % variants.size();
    const Variant& variant = variants[v];
    const Walk& reference = whole[v];
    // Aimed at a step of the path whose turn it is; where it falls in the end
    // is what the killed program printed last.
    std::string aim = kPaths[(kill / variants.size()) % std::size(kPaths)];
    std::vector<int> candidates;
    for (const auto& [index, step] : reference.steps)
      if (step.path == aim) candidates.push_back(index);
    long long from = 0, to = lasted[v];
    if (!candidates.empty()) {
      int index = candidates[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(random)];
      from = reference.steps.at(index).at;
      auto next = reference.steps.upper_bound(index);
      to = next == reference.steps.end() ? reference.end : next->second.at;
    }
    // From the launch: the process's own start (loading, the sanitizers' set-up)
    // comes before the program's clock begins.
    long long offset = std::max(0LL, lasted[v] - reference.end);
    long long delay =
        offset + std::uniform_int_distribution<long long>(from, std::max(from, to))(random);

    ProgramFolder folder(base);
    Prepare(folder, variant);
    std::string out = outDir + "/kill.txt";
    pid_t pid = Spawn(folder, variant, out);
    if (pid < 0) {
      std::cerr << "cannot start " << TAVLO_KILL_PATHS << "\n";
      return 2;
    }
    Sleep(delay);
    ::kill(pid, SIGKILL);
    WaitFor(pid);
    Walk killed = ReadWalk(out);

    // The step the kill fell in, and the states it may leave.
    std::string path = "start";
    std::vector<std::string> accepted;
    std::string before = reference.states.at(0), after = before;
    if (killed.last > 0 && killed.lastEnded) {
      path = "between";
      before = after = reference.states.at(killed.last);
    } else if (killed.last > 0) {
      path = reference.steps.at(killed.last).path;
      before = reference.states.at(killed.last - 1);
      after = reference.states.at(killed.last);
      auto midway = reference.midway.find(killed.last);
      if (midway != reference.midway.end()) accepted = midway->second;
    }
    Counts& counts = byPath[path];
    ++counts.kills;

    std::string context = "kill " + std::to_string(kill + 1) + " (" + variant.Name() + ", " + path +
                          " " + std::to_string(killed.last) + ")";
    Start first = StartOn(folder);
    Start second = StartOn(folder);
    bool known = true;
    if (first.texts == before)
      ++counts.before;
    else if (first.texts == after)
      ++counts.after;
    else if (std::find(accepted.begin(), accepted.end(), first.texts) != accepted.end())
      ++counts.midway;
    else {
      known = false;
      auto [missingBefore, extraBefore] = Difference(before, first.texts);
      auto [missingAfter, extraAfter] = Difference(after, first.texts);
      bool nearerAfter = missingAfter + extraAfter < missingBefore + extraBefore;
      int missing = nearerAfter ? missingAfter : missingBefore;
      int extra = nearerAfter ? extraAfter : extraBefore;
      if (missing > extra) ++counts.lost;
      else ++counts.doubled;
      std::cerr << context << ": the notes are neither those before nor after the step ("
                << missing << " missing, " << extra << " more)\n";
      for (const std::string& text : first.all)
        std::cerr << "    note: " << text.substr(0, 40) << (text.size() > 40 ? "..." : "") << "\n";
    }
    if (first.halved > 0) {
      ++counts.halved;
      std::cerr << context << ": " << first.halved << " notes without their place\n";
    }
    if (first.boxes + second.boxes > 0) {
      ++counts.boxes;
      std::cerr << context << ": a box at the start after\n";
    }
    if (known && second.texts != first.texts) {
      ++counts.unstable;
      std::cerr << context << ": the second start shows other notes\n";
    }
    if (int left = Leftovers(folder); left > 0) {
      ++counts.leftovers;
      std::cerr << context << ": " << left << " files left behind\n";
    }
  }
  std::filesystem::remove_all(outDir);

  std::printf("%-8s %6s %7s %7s %6s %5s %8s %7s %4s %9s\n", "path", "kills", "before", "midway",
              "after", "lost", "doubled", "halved", "box", "leftover");
  Counts total;
  for (const auto& [path, c] : byPath) {
    std::printf("%-8s %6d %7d %7d %6d %5d %8d %7d %4d %9d\n", path.c_str(), c.kills, c.before,
                c.midway, c.after, c.lost, c.doubled, c.halved, c.boxes, c.leftovers);
    total.kills += c.kills;
    total.lost += c.lost;
    total.doubled += c.doubled;
    total.halved += c.halved;
    total.boxes += c.boxes;
    total.leftovers += c.leftovers;
    total.unstable += c.unstable;
  }
  std::printf("%d kills, %d ended with a note lost, doubled or halved, a box or a file left behind\n",
              total.kills, total.lost + total.doubled + total.halved + total.boxes + total.leftovers +
                               total.unstable);
  return total.Faults() > 0 ? 1 : 0;
}

}  // namespace
}  // namespace tavlo::testing

int main(int argc, char** argv) {
  int kills = 100;
  unsigned seed = 20270104;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--kills")
      kills = std::atoi(argv[i + 1]);
    else if (option == "--seed")
      seed = static_cast<unsigned>(std::atoi(argv[i + 1]));
  }
  if (kills <= 0 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: tavlo_kill_campaign [--kills N] [--seed S]\n");
    return 2;
  }
  return tavlo::testing::Campaign(kills, seed);
}
