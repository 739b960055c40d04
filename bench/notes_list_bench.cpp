// What the open notes list costs the work that tells it the notes changed: a
// frame drag among N notes, where every size the window passes through is
// saved and the list makes its N rows again (each note's first line, layer,
// timer and link, and its text folded for the search), and a key typed into
// its search field, which narrows the N rows.
// Floors: for the frame drag, not a minimal program but the same program in
// the same run over the same folder with the list closed; for the search,
// what any search over texts folded beforehand does at the least: look for
// the typed text, folded, in each of the N folded texts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "note/def_tavlo.h"
#include "notes_list/ichiran.h"
#include "notes_list/search_fold.h"
#include "program_run.h"

namespace tavlo::bench {
namespace {

void DragAmong(benchmark::State& state, bool listOpen) {
  testing::ProgramFolder folder(BenchBaseDir());
  WriteNoteFolder(folder, static_cast<int>(state.range(0)), true);
  ProgramRun run;
  run.Run(folder, [&](TfrmMain& main) {
    if (listOpen) main.OpenNotesList();
    TfrmTavlo& note = *main.FNoteList.front();
    const int left = note.Left(), top = note.Top(), width = note.Width(), height = note.Height();
    int step = 0;
    for (auto _ : state) note.NotifyBounds(left, top, width + (++step & 1), height);
    if (listOpen && main.FIchiran->lvNotes.RowCount() != state.range(0))
      state.SkipWithError("the list does not hold a row for every note");
  });
  state.SetItemsProcessed(state.iterations());
}

void FrameDragWithList(benchmark::State& state) { DragAmong(state, true); }
void FrameDragWithList_floor(benchmark::State& state) { DragAmong(state, false); }

// The search typed and taken back, a letter at a time: every iteration
// narrows the rows once.
void SearchKey(benchmark::State& state) {
  testing::ProgramFolder folder(BenchBaseDir());
  WriteNoteFolder(folder, static_cast<int>(state.range(0)), false);
  ProgramRun run;
  run.Run(folder, [&](TfrmMain& main) {
    main.OpenNotesList();
    ui::Edit& search = main.FIchiran->edSearch;
    const std::string typed[] = {"ｶ", ""};
    size_t step = 0;
    for (auto _ : state) search.NotifyEdited(typed[++step & 1]);
  });
  state.SetItemsProcessed(state.iterations());
}

void SearchKey_floor(benchmark::State& state) {
  testing::ProgramFolder folder(BenchBaseDir());
  WriteNoteFolder(folder, static_cast<int>(state.range(0)), false);
  ProgramRun run;
  run.Run(folder, [&](TfrmMain& main) {
    std::vector<std::string> folded;
    for (TfrmTavlo* note : main.FNoteList)
      folded.push_back(notes_list::FoldForSearch(note->lbNaiyou.Caption()));
    const std::string queries[] = {notes_list::FoldForSearch("ｶ"), ""};
    size_t step = 0;
    for (auto _ : state) {
      const std::string& query = queries[++step & 1];
      size_t found = 0;
      for (const std::string& text : folded) found += notes_list::MatchesSearch(text, query);
      benchmark::DoNotOptimize(found);
    }
  });
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(FrameDragWithList)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameDragWithList_floor)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SearchKey)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SearchKey_floor)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavlo::bench
