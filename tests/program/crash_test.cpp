// The start-up load killed for real: a child process starts the program in a
// folder of 200 notes that all change numbers, and is killed with SIGKILL at a
// random moment; a normal start follows and must find every note exactly once,
// with its text, font, colour, place, flags, timer, link and key.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <iostream>
#include <map>
#include <random>
#include <set>

#include "base/shift_jis.h"
#include "format/component_stream.h"
#include "format/file_switch.h"
#include "format/note_flags.h"
#include "support/child_process.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

constexpr int kNotes = 200;
constexpr int kKills = 100;

// What note i (1 ... kNotes) holds; every field differs from note to note.
NoteExpectation Planned(int i) {
  NoteExpectation e;
  // Some texts, links and keys Shift-JIS cannot hold: wide strings and UTF-8 lines.
  e.text = (i % 10 == 0 ? "Café 😀 " : "付箋 ") + std::to_string(i) + (i % 3 == 0 ? "\n二行目" : "");
  e.left = i * 37 % 900;
  e.top = i * 53 % 700;
  e.width = 100 + i % 50;
  e.height = 20 + i % 30;
  e.color = i * 0x010305 & 0xFFFFFF;
  format::NoteFlags flags;
  flags.SetLayer(static_cast<unsigned>(i % 8));
  flags.SetHidden(i % 5 == 0);
  if (i % 4 == 0) {
    flags.SetTimerAction(1);
    e.timerAt = 45000 + i / 64.0;  // exact in the file's 15 digits
  }
  e.flags = flags.Signed();
  e.fileName = i % 6 == 0
                   ? (i % 12 ? "C:\\tools\\app" : "C:\\Zoë\\報告–") + std::to_string(i) + ".exe"
                   : " ";
  e.key = i % 7 == 0 ? (i % 14 ? "key" : "키") + std::to_string(i) : " ";
  const char* fontName = i % 2 ? "ＭＳ 明朝" : i % 10 ? "ＭＳ Ｐゴシック" : "맑은 고딕";
  e.font = Font{fontName, -12 - i % 5, kShiftJisCharset, clWindowText,
                static_cast<std::uint8_t>(i % 16)};
  return e;
}

std::string PlannedLabel(const NoteExpectation& e) {
  using format::Value;
  format::Component c{"TLabel", "lbNaiyou", {}, {}};
  auto add = [&](const char* name, Value value) { c.properties.push_back({name, value}); };
  add("Align", Value::Ident("alClient"));
  add("AutoSize", Value::Bool(false));
  add("Caption", Value::Text(e.text));
  add("Font.Charset", Value::Charset(e.font.Charset));
  add("Font.Color", Value::Color(e.font.Color));
  add("Font.Height", Value::Int(e.font.Height));
  add("Font.Name", Value::Text(e.font.Name));
  std::vector<std::string> style;
  const char* const kStyles[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
  for (int bit = 0; bit < 4; ++bit)
    if (e.font.Style & (1 << bit)) style.emplace_back(kStyles[bit]);
  add("Font.Style", Value::Set(style));
  add("ParentFont", Value::Bool(false));
  add("Transparent", Value::Bool(true));
  add("WordWrap", Value::Bool(true));
  return format::WriteComponentStream(c);
}

void WritePlannedFolder(const ProgramFolder& folder) {
  std::vector<std::string> settings = SettingsLines();
  settings[3] = "200";  // the main window's left and top
  settings[4] = "240";
  folder.Write("tavlo.xxx", Da2(settings));
  for (int i = 1; i <= kNotes; ++i) {
    NoteExpectation e = Planned(i);
    std::string name = "Label" + std::to_string(i);
    folder.Write(
        name + ".da2",
        Da2({std::to_string(e.left), std::to_string(e.width), std::to_string(e.top),
             std::to_string(e.height), std::to_string(e.flags), FloatToStr(e.timerAt),
             std::to_string(e.color), EncodeLine(e.fileName), EncodeLine(e.key), "32", "32"}));
    folder.Write(name + ".dat", PlannedLabel(e));
  }
}

// Tells when the journal of a switch appears in a folder and when it goes.
class JournalWatch {
 public:
  explicit JournalWatch(const ProgramFolder& folder)
      : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    ::inotify_add_watch(fd_, folder.Path().c_str(), IN_MOVED_TO | IN_CREATE | IN_DELETE);
  }
  ~JournalWatch() { ::close(fd_); }
  JournalWatch(const JournalWatch&) = delete;
  JournalWatch& operator=(const JournalWatch&) = delete;

  // Waits until the journal is written (IN_MOVED_TO) or removed (IN_DELETE);
  // false when that did not happen within the time given.
  bool Await(std::uint32_t what, int timeoutMs) {
    long long deadline = MicrosecondsNow() + timeoutMs * 1000LL;
    for (;;) {
      while (!events_.empty()) {
        std::uint32_t event = events_.front();
        events_.erase(events_.begin());
        if (event & what) return true;
      }
      long long left = deadline - MicrosecondsNow();
      if (left <= 0) return false;
      pollfd ready{fd_, POLLIN, 0};
      ::poll(&ready, 1, static_cast<int>(left / 1000) + 1);
      alignas(inotify_event) char buffer[4096];
      ssize_t length = ::read(fd_, buffer, sizeof buffer);
      for (ssize_t at = 0; at < length;) {
        auto* event = reinterpret_cast<inotify_event*>(buffer + at);
        if (event->len && std::string(event->name) == format::kJournalName)
          events_.push_back(event->mask);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int fd_;
  std::vector<std::uint32_t> events_;  // of the journal, not yet awaited
};

// Every note exactly once and whole, whatever the order.
void ExpectEveryPlannedNote(const ProgramFolder& folder, const TfrmMain& main,
                            const std::string& context) {
  std::map<std::string, int> byText;
  for (int i = 1; i <= kNotes; ++i) byText[Planned(i).text] = i;
  ASSERT_EQ(main.FNoteList.size(), static_cast<size_t>(kNotes)) << context;
  std::vector<bool> seen(kNotes + 1, false);
  for (TfrmTavlo* note : main.FNoteList) {
    auto found = byText.find(note->lbNaiyou.Caption());
    ASSERT_NE(found, byText.end()) << context << ": unknown text " << note->lbNaiyou.Caption();
    int i = found->second;
    ASSERT_FALSE(seen[static_cast<size_t>(i)]) << context << ": note " << i << " twice";
    seen[static_cast<size_t>(i)] = true;
    ExpectNote(*note, Planned(i), context + ", planned note " + std::to_string(i));
  }
  // On disk: the two files of every number, nothing staged, no journal (and
  // the default files once a start has reached its end).
  std::set<std::string> expected = {"tavlo.xxx"};
  for (int n = 1; n <= kNotes; ++n)
    for (const char* extension : {".da2", ".dat"})
      expected.insert("Label" + std::to_string(n) + extension);
  for (const std::string& name : folder.Names()) {
    if (name == "font.dat" || name == "color.dat") continue;
    EXPECT_EQ(expected.erase(name), 1u) << context << ": " << name << " should not be there";
  }
  for (const std::string& name : expected) ADD_FAILURE() << context << ": " << name << " missing";
}

TEST(Crash, KilledAtRandomMomentsOfTheLoadEveryNoteSurvivesExactlyOnce) {
  std::string base = FolderBase();
  long long begin = MicrosecondsNow();

  // One whole start, to learn how long the child and its switch take on this
  // machine now.
  long long whole = 0, switching = 0;
  {
    ProgramFolder folder(base);
    WritePlannedFolder(folder);
    JournalWatch watch(folder);
    long long start = MicrosecondsNow();
    pid_t pid = StartHelper(TAVLO_START, folder);
    ASSERT_GT(pid, 0);
    bool journal = watch.Await(IN_MOVED_TO, 60000);
    long long written = MicrosecondsNow();
    bool removed = journal && watch.Await(IN_DELETE, 60000);
    switching = MicrosecondsNow() - written;
    int status = WaitFor(pid);
    whole = MicrosecondsNow() - start;
    ASSERT_TRUE(journal && removed) << "a start that renumbers writes and removes a journal";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  // Half the kills fall anywhere in a start; the other half inside the
  // switch, which is short: after the journal is written, before it goes.
  std::mt19937 random(20240607);
  std::uniform_int_distribution<long long> anywhere(0, whole), inSwitch(0, switching);
  std::map<std::string, int> killedWhile;
  for (int kill = 1; kill <= kKills && !HasFailure(); ++kill) {
    ProgramFolder folder(base);
    WritePlannedFolder(folder);
    JournalWatch watch(folder);
    pid_t pid = StartHelper(TAVLO_START, folder);
    ASSERT_GT(pid, 0);
    if (kill % 2 == 0) {
      watch.Await(IN_MOVED_TO, 60000);
      Sleep(inSwitch(random));
    } else {
      Sleep(anywhere(random));
    }
    ::kill(pid, SIGKILL);
    bool finished = WIFEXITED(WaitFor(pid));

    bool journal = folder.Exists(format::kJournalName), staged = false;
    for (const std::string& name : folder.Names())
      staged = staged || os::MatchesPattern(name, "Label*.new");
    ++killedWhile[finished  ? "after the end"
                  : journal ? "in the switch, journal on disk"
                  : staged  ? "writing staged files"
                            : "before staging or after the switch"];

    TavloRun next(folder);
    next.Run([&](TfrmMain& main) {
      ExpectEveryPlannedNote(folder, main, "kill " + std::to_string(kill));
    });
  }

  double seconds = (MicrosecondsNow() - begin) / 1e6;
  std::cout << "[ crash    ] " << kKills << " kills of a start of " << kNotes << " notes (a whole "
            << "start took " << whole / 1000 << " ms, its switch " << switching / 1000 << " ms), "
            << seconds << " s in all\n";
  for (const auto& [phase, count] : killedWhile)
    std::cout << "[ crash    ]   " << count << " killed " << phase << "\n";
  RecordProperty("kills", kKills);
}

}  // namespace
}  // namespace tavlo::testing
