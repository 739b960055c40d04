/*
 * Makes the input and the measuring tools the benchmarks share: note and settings bytes, folders
 * filled with them, clocks, and bare POSIX file calls. The note bytes depend only on the
 * arguments, so a benchmark can build the same note again, or another version of it by passing
 * another number. WriteNoteFolder puts these bytes on disk before a program run. LocalClock adds
 * skipped waiting time to its tick count, while SecondsNow and CpuSecondsNow leave it out.
 */
#include "bench_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "base/convert.h"
#include "format/component_stream.h"

namespace tavlo::bench {

std::string BenchBaseDir() {
  if (const char* dir = std::getenv("TAVLO_BENCH_DIR"); dir && *dir) return dir;
  struct stat st {};
  if (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode)) return "/dev/shm";
  return "";
}

std::string NoteDa2(int i, bool timer) {
  // A note timer far in the future: present, never due.
  int flags = timer ? 1 << 5 : 0;
  // The remainders keep the first and third fields within 10 to 809 and 20 to 619: i = 500 gives
  // 310 and 520, i = 1500 gives 110 and 320. Numbers 800 apart share the first field, but the key
  // still tells them apart.
  return testing::Da2({std::to_string(10 + (i * 7) % 800), "177", std::to_string(20 + (i * 13) % 600),
                       "33", std::to_string(flags), timer ? "60000.5" : "0", "8454143", " ",
                       "key-" + std::to_string(i), "32", "32"});
}

std::string NoteDat(int i) {
  using format::Value;
  format::Component c{"TLabel", "lbNaiyou", {}, {}};
  auto add = [&](const char* name, Value v) { c.properties.push_back({name, std::move(v)}); };
  add("Align", Value::Ident("alClient"));
  add("AutoSize", Value::Bool(false));
  // The number must stay at the very end of the text: the arrival benchmark compares the caption's
  // tail with the version it expects.
  add("Caption", Value::Text("会議の資料を金曜までに用意する。\r\n部屋は三階の会議室、番号 " +
                               std::to_string(i)));
  add("Font.Charset", Value::Charset(128));
  add("Font.Color", Value::Color(0));
  add("Font.Height", Value::Int(-12));
  add("Font.Name", Value::Text("ＭＳ Ｐゴシック"));
  add("Font.Style", Value::Set({}));
  add("ParentFont", Value::Bool(false));
  add("Transparent", Value::Bool(true));
  add("WordWrap", Value::Bool(true));
  return format::WriteComponentStream(c);
}

std::string SettingsBytes() {
  return testing::Da2({"130", "177", "33", "200", "240", "0", "0", "10", " ", " ", " ", "一", "二", "三",
                       "四", "五", "六", "七"});
}

void WriteNoteFolder(const testing::ProgramFolder& folder, int count, bool timers, int stride) {
  folder.Write("tavlo.xxx", SettingsBytes());
  for (int i = 1; i <= count; ++i) {
    // Only the file name follows the stride; the content follows i. With a stride of 2, the third
    // note is Label6 but holds the bytes of note 3.
    std::string name = "Label" + std::to_string(i * stride);
    folder.Write(name + ".da2", NoteDa2(i, timers));
    folder.Write(name + ".dat", NoteDat(i));
  }
}

TDateTime LocalNow() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  tm t{};
  ::localtime_r(&ts.tv_sec, &t);
  // tm counts years from 1900 and months from 0, hence the two offsets; nanoseconds are cut down
  // to 0 to 999 milliseconds.
  return EncodeDateTime({t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                         static_cast<int>(ts.tv_nsec / 1000000)});
}

TDateTime LocalClock::Now() { return LocalNow(); }

std::uint32_t LocalClock::TickCount() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  // The sum wraps at 2^32 milliseconds, about 49.7 days, so only unsigned differences between two
  // readings are meaningful.
  return static_cast<std::uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000) + skipped;
}

bool PlainReadIfAny(const std::string& path, std::string& data) {
  data.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

std::string PlainRead(const std::string& path) {
  std::string data;
  if (!PlainReadIfAny(path, data)) throw std::runtime_error("open " + path);
  return data;
}

bool PlainExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

void PlainWriteAtomic(const std::string& path, std::string_view bytes) {
  // The temporary file sits in the target's own folder, because rename cannot cross file systems.
  std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("create " + temp);
  // The fsync comes before the rename, so that the final name does not point to bytes that have
  // yet to reach the disk.
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
    throw std::runtime_error("write " + temp);
  ::close(fd);
  if (::rename(temp.c_str(), path.c_str()) != 0) throw std::runtime_error("rename " + path);
}

double SecondsNow() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double CpuSecondsNow() {
  timespec ts{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace tavlo::bench
