// tavlo-bench-driver.exe: the timing side of the benchmarks run under Wine.
// It starts a program (tavlo.exe, or the floor program that stands for the
// least a program must do), waits until the program answers that the note
// with a given key exists, and reports as one JSON line on standard output:
// the time from the launch to that answer, optionally the process's memory
// and handles, and optionally command round trips. Then it ends the program.
//
//   tavlo-bench-driver start <program.exe> <key> [--resources]
//                            [--commands <count>] [--bare <count>] [--pause <file>]
//                            [--probe <seconds> <every ms>]
//
// A key of "-" waits only for the command window (the idle floor has no notes).
// --commands: <count> round trips each of command 0 (version), 2 (bounds of
// the note found, which saves it) and 13 (find the key again).
// --bare: <count> round trips of the command message with a code the floor
// program ignores: a message to a window that does nothing.
// --pause <file>: once the note answers, the start's line is printed, <file>
// is made, and the driver waits until <file>.go exists before anything else:
// the caller counts every process's processor time at that moment, so that
// the start-up and the commands are measured apart.
// --probe: once the note is there, prints "ready" on its standard error, then
// for <seconds> asks for the version every <every ms>, as a script polling
// the program would, and reports the longest wait for an answer and the
// waits longer than 100 ms (when, from "ready", and how long): the time the
// program answered no one while a script (follow_probe.py) changed its
// folder.
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tavlo_command.h"

namespace {

// Generous: 5,000 notes under Wine on a loaded machine take a while.
constexpr double kStartDeadlineSeconds = 600;
// A program that reads all its notes before it handles any message (the
// floor) answers the first question only then.
constexpr UINT kAnswerTimeoutMs = static_cast<UINT>(kStartDeadlineSeconds * 1000);
// A code no program acts on: the bare round trip.
constexpr tavlo_int32 kIgnoredCode = -1000;

double Seconds() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "tavlo-bench-driver: %s (error %lu)\n", what, GetLastError());
  std::exit(1);
}

struct Client {
  HANDLE mapping = nullptr;
  TavloCommandBlock* block = nullptr;
  HWND window = nullptr;

  // True once the block exists and names the program's window.
  bool Attach() {
    if (!block) {
      mapping = OpenFileMappingA(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, TAVLO_COMMAND_BLOCK_NAME);
      if (!mapping) return false;
      block = static_cast<TavloCommandBlock*>(
          MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, TAVLO_COMMAND_BLOCK_SIZE));
      if (!block) Fail("MapViewOfFile");
    }
    if (!window) {
      HWND named = TAVLO_HWND_FROM_HANDLE(block->Handle);
      if (block->Handle == 0 || !IsWindow(named)) return false;
      window = named;
    }
    return true;
  }

  void Send(tavlo_int32 code) {
    block->Code = code;
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutA(window, TAVLO_WM_NOTECOMMAND, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &ignored))
      Fail("the program did not answer the command message");
  }

  // The reference of the note with that key, or 0 (also while the program
  // still loads its notes).
  tavlo_uint32 Find(const char* key) {
    std::strncpy(block->Text2.Text, key, TAVLO_TEXT_SIZE - 1);
    Send(TAVLO_CMD_FIND_BY_KEY);
    return block->Code == TAVLO_RESULT_OK ? block->Handle : 0;
  }

  ~Client() {
    if (block) UnmapViewOfFile(block);
    if (mapping) CloseHandle(mapping);
  }
};

struct WindowCount {
  DWORD pid;
  int windows;
};

BOOL CALLBACK CountChild(HWND, LPARAM data) {
  ++reinterpret_cast<WindowCount*>(data)->windows;
  return TRUE;
}

BOOL CALLBACK CountTop(HWND window, LPARAM data) {
  auto* count = reinterpret_cast<WindowCount*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != count->pid) return TRUE;
  ++count->windows;
  EnumChildWindows(window, CountChild, data);
  return TRUE;
}

// The process's windows: its top-level windows and all their descendants.
int CountWindows(DWORD pid) {
  WindowCount count{pid, 0};
  EnumWindows(CountTop, reinterpret_cast<LPARAM>(&count));
  return count.windows;
}

std::string Resources(HANDLE process, DWORD pid) {
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory))
    Fail("GetProcessMemoryInfo");
  DWORD handles = 0;
  GetProcessHandleCount(process, &handles);
  char text[512];
  std::snprintf(text, sizeof text,
                ", \"working_set\": %llu, \"private_bytes\": %llu, \"kernel_handles\": %lu, "
                "\"windows\": %d, \"user_objects\": %lu, \"gdi_objects\": %lu",
                static_cast<unsigned long long>(memory.WorkingSetSize),
                static_cast<unsigned long long>(memory.PrivateUsage), handles, CountWindows(pid),
                GetGuiResources(process, GR_USEROBJECTS), GetGuiResources(process, GR_GDIOBJECTS));
  return text;
}

// The processor time the process has used, kernel time included.
double ProcessorSeconds(HANDLE process) {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) return 0;
  auto seconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) *
           1e-7;
  };
  return seconds(kernel) + seconds(user);
}

// Tells the caller that the start is over (the file `marker`, made after the
// start's figures are on standard output) and waits for its go-ahead, the
// file `marker`.go.
void WaitForCaller(const std::string& marker) {
  std::printf("}\n");
  std::fflush(stdout);
  HANDLE made = CreateFileA(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (made == INVALID_HANDLE_VALUE) Fail("the marker file cannot be made");
  CloseHandle(made);
  const std::string go = marker + ".go";
  double asked = Seconds();
  while (GetFileAttributesA(go.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (Seconds() - asked > kStartDeadlineSeconds) Fail("no go-ahead came");
    Sleep(5);
  }
  // What follows is a line of its own.
  std::printf("{\"after_pause\": true");
}

// Round trips of one command, per second.
template <typename Prepare>
double RoundTrips(Client& client, int count, tavlo_int32 code, Prepare prepare) {
  double started = Seconds();
  for (int i = 0; i < count; ++i) {
    prepare(i);
    client.Send(code);
    if (code != kIgnoredCode && client.block->Code != TAVLO_RESULT_OK) Fail("a command failed");
  }
  return count / (Seconds() - started);
}

// The version asked for every everyMs for seconds: the longest round trip
// and those over 100 ms, as JSON members.
std::string Probe(Client& client, int seconds, int everyMs) {
  // The line before the JSON, for the script waiting to change the folder.
  std::fprintf(stderr, "ready\n");
  std::fflush(stderr);
  double begun = Seconds(), longest = 0;
  int asked = 0;
  std::string slow;
  while (Seconds() - begun < seconds) {
    double asking = Seconds();
    client.Send(TAVLO_CMD_VERSION);
    double waited = Seconds() - asking;
    ++asked;
    if (waited > longest) longest = waited;
    if (waited > 0.1) {
      char entry[64];
      std::snprintf(entry, sizeof entry, "%s[%.3f, %.3f]", slow.empty() ? "" : ", ", asking - begun,
                    waited);
      slow += entry;
    }
    Sleep(static_cast<DWORD>(everyMs));
  }
  char text[128];
  std::snprintf(text, sizeof text, "\"asked\": %d, \"longest_wait\": %.3f, \"slow_waits\": [", asked,
                longest);
  return text + slow + "]";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[1], "start") != 0) {
    std::fprintf(stderr,
                 "usage: tavlo-bench-driver start <program.exe> <key> [--resources] "
                 "[--commands <count>] [--bare <count>] [--pause <file>] [--probe <seconds> <every ms>]\n");
    return 2;
  }
  const char* program = argv[2];
  const char* key = argv[3];
  const bool noNote = std::strcmp(key, "-") == 0;
  bool resources = false;
  int commands = 0, bare = 0, probeSeconds = 0, probeEveryMs = 0;
  std::string pause;
  for (int i = 4; i < argc; ++i) {
    if (std::strcmp(argv[i], "--resources") == 0)
      resources = true;
    else if (std::strcmp(argv[i], "--commands") == 0 && i + 1 < argc)
      commands = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--bare") == 0 && i + 1 < argc)
      bare = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--pause") == 0 && i + 1 < argc)
      pause = argv[++i];
    else if (std::strcmp(argv[i], "--probe") == 0 && i + 2 < argc) {
      probeSeconds = std::atoi(argv[++i]);
      probeEveryMs = std::atoi(argv[++i]);
    }
    else
      return 2;
  }

  // The program's folder is its working folder, as when a user starts it.
  std::string folder = program;
  folder.erase(folder.find_last_of("\\/") + 1);
  std::string commandLine = std::string("\"") + program + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};

  double launched = Seconds();
  if (!CreateProcessA(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &process))
    Fail("CreateProcess");
  Client client;
  tavlo_uint32 note = 0;
  while (!note) {
    if (Seconds() - launched > kStartDeadlineSeconds) Fail("the note with the key never appeared");
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) Fail("the program ended");
    if (client.Attach()) note = noNote ? 1 : client.Find(key);
    // Each question is a message the program handles between two notes; asked
    // every 10 ms it costs the program next to nothing and the figure at most
    // 10 ms.
    if (!note) Sleep(10);
  }
  double ready = Seconds();

  std::printf("{\"start_seconds\": %.6f, \"cpu_seconds\": %.6f", ready - launched,
              ProcessorSeconds(process.hProcess));
  if (resources) std::printf("%s", Resources(process.hProcess, process.dwProcessId).c_str());
  if (!pause.empty()) WaitForCaller(pause);
  if (commands > 0) {
    double version = RoundTrips(client, commands, TAVLO_CMD_VERSION, [](int) {});
    double bounds = RoundTrips(client, commands, TAVLO_CMD_SET_BOUNDS, [&](int i) {
      client.block->Handle = note;
      client.block->Text2.Bounds.Left = 100 + (i & 1);
      client.block->Text2.Bounds.Top = 100;
      client.block->Text2.Bounds.Width = 177;
      client.block->Text2.Bounds.Height = 33;
    });
    double find = RoundTrips(client, commands, TAVLO_CMD_FIND_BY_KEY,
                             [&](int) { std::strncpy(client.block->Text2.Text, key, TAVLO_TEXT_SIZE - 1); });
    std::printf(", \"version_per_second\": %.1f, \"bounds_per_second\": %.1f, \"find_per_second\": %.1f",
                version, bounds, find);
  }
  if (bare > 0)
    std::printf(", \"bare_per_second\": %.1f", RoundTrips(client, bare, kIgnoredCode, [](int) {}));
  if (probeSeconds > 0) {
    std::string report = Probe(client, probeSeconds, probeEveryMs);
    std::printf(", %s, \"windows\": %d", report.c_str(), CountWindows(process.dwProcessId));
  }
  std::printf("}\n");
  std::fflush(stdout);

  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}
