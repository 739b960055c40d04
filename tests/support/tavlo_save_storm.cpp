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

#include "app/main_tavlo.h"
#include "note/def_tavlo.h"
#include "os/posix/posix_file_system.h"
#include "support/headless_backend.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tavlo_save_storm <program folder> <rounds>\n");
    return 2;
  }
  int rounds = std::atoi(argv[2]);
  tavlo::testing::HeadlessBackend backend;
  tavlo::testing::FakeClock clock;
  tavlo::testing::RecordingShell shell;
  tavlo::testing::FakeInstanceLock lock;
  tavlo::testing::InMemorySharedMemory sharedMemory;
  tavlo::os::PosixFileSystem files;
  tavlo::os::Services services{files, clock, shell, sharedMemory,
                               std::string(argv[1]) + "/tavlo.exe"};
  // The left edges, 1000 pixels apart per note, name the notes: a desktop
  // wide enough to show them all, so that none is moved onto a monitor.
  backend.monitors = {{{0, 0, 1000000, 768}, {0, 0, 1000000, 748}}};
  backend.userScript = [&](tavlo::ui::Application& app) {
    auto& main = static_cast<tavlo::TfrmMain&>(*app.MainForm());
    for (int round = 1; round <= rounds; ++round) {
      for (tavlo::TfrmTavlo* note : main.FNoteList) {
        // "start <k>" or "storm <k> round <r>": k follows the first space.
        int k = std::atoi(note->lbNaiyou.Caption().c_str() + note->lbNaiyou.Caption().find(' '));
        note->lbNaiyou.SetCaption("storm " + std::to_string(k) + " round " + std::to_string(round));
        note->SetBounds(1000 * k + round, note->Top(), note->Width(), note->Height());
        main.SaveNote(*note);
      }
    }
  };
  return tavlo::RunTavlo(backend, services, lock);
}
