// One start of the whole program on the headless back end, in the program
// folder given, ended at once as the user would end it. The crash test runs
// it as a child process and kills it at random moments of the start-up load.
#include <cstdio>
#include <string>

#include "support/program_fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tavlo_start <program folder>\n");
    return 2;
  }
  tavlo::testing::TavloRun run(std::string(argv[1]) + "/");
  return run.Run();
}
