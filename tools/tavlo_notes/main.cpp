// tavlo-notes: reads a Tavlo program folder from the command line.
#include <exception>

#include "commands.h"
#include "encoding.h"
#include "host.h"

int main(int argc, char** argv) {
  using namespace tavlo::notes;
  try {
    CommandResult result = RunCommand(CommandLineArguments(argc, argv), SystemFiles());
    WriteOutput(result.out);
    WriteError(result.err);
    return result.exitCode;
  } catch (const std::exception& e) {
    // Out of memory: nothing a folder can cause.
    WriteError("tavlo-notes: " + Printable(e.what()).text + "\n");
  } catch (...) {
    WriteError("tavlo-notes: unexpected error\n");
  }
  return kExitError;
}
