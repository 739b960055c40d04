// The whole program on the headless back end saving without pause: after the
// start-up it changes every note's text and place again and again and saves
// each note, round after round, then ends. The save crash test runs it as a
// child process and kills it at random moments.
//
// The notes start with the texts "start <k>"; note k of round r holds the
// text "storm <k> round <r>" and the left edge 1000 * k + r, so that a file on
// disk tells which note and round it is, whatever number the note has now.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/program_fixture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tavlo_save_storm <program folder> <rounds>\n");
    return 2;
  }
  int rounds = std::atoi(argv[2]);
  tavlo::testing::TavloRun run(std::string(argv[1]) + "/");
  // The left edges, 1000 pixels apart per note, name the notes: a desktop
  // wide enough to show them all, so that none is moved onto a monitor.
  run.backend.monitors = {{{0, 0, 1000000, 768}, {0, 0, 1000000, 748}}};
  return run.Run([&](tavlo::TfrmMain& main) {
    for (int round = 1; round <= rounds; ++round) {
      for (tavlo::TfrmTavlo* note : main.FNoteList) {
        // "start <k>" or "storm <k> round <r>": k follows the first space.
        int k = std::atoi(note->lbNaiyou.Caption().c_str() + note->lbNaiyou.Caption().find(' '));
        note->lbNaiyou.SetCaption("storm " + std::to_string(k) + " round " + std::to_string(round));
        note->SetBounds(1000 * k + round, note->Top(), note->Width(), note->Height());
        note->StoreShownBounds();
        main.SaveNote(*note);
      }
    }
  });
}
