#pragma once
// Shared by the benchmarks: the folder they run in, note folders of any size,
// a clock that reads the real time, and the plain file calls the floors use.
#include <ctime>
#include <string>
#include <string_view>

#include "base/date_time.h"
#include "os/services.h"
#include "support/program_fixture.h"

namespace tavlo::bench {

// Where the program folders go: $TAVLO_BENCH_DIR, else /dev/shm when it
// exists (a RAM disk, so the figures show the program's own work and not the
// disk's flush time), else $TMPDIR or /tmp.
std::string BenchBaseDir();

// The bytes of one note as the program keeps it on disk.
std::string NoteDa2(int i, bool timer);
std::string NoteDat(int i);
std::string SettingsBytes();

// The settings file and notes 1 ... count, under the numbers stride,
// 2 * stride, ... (a stride of 2 leaves a gap after every note, so that a
// start moves every note to a new number).
void WriteNoteFolder(const testing::ProgramFolder& folder, int count, bool timers, int stride = 1);

// The local time, read as the Windows build reads it: one call, then the
// calendar conversion.
class LocalClock : public os::Clock {
 public:
  TDateTime Now() override;
  // The system's milliseconds, plus those skipped.
  std::uint32_t TickCount() override;
  // Milliseconds a benchmark skipped over: a wait that is not the program's
  // work (a settle time) passes at once.
  std::uint32_t skipped = 0;
};
TDateTime LocalNow();

// Plain POSIX calls, as a minimal program would make them.
std::string PlainRead(const std::string& path);
bool PlainExists(const std::string& path);
// The file's bytes into data; false (data left empty) when it cannot be
// opened, as a missing file: one open call, no separate question first.
bool PlainReadIfAny(const std::string& path, std::string& data);
// Temporary file, write, fsync, rename over the old file.
void PlainWriteAtomic(const std::string& path, std::string_view bytes);

double SecondsNow();
// The processor time of the calling thread, kernel time included.
double CpuSecondsNow();

}  // namespace tavlo::bench
