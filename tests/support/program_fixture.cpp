/*
 * Gives each test a throw-away folder on the real disk, runs the whole program in it on the
 * headless back end, and checks the files and notes that result. A ProgramFolder owns the
 * directory, and TavloRun joins the scripted back end, clock, shell and other fakes into the
 * services that RunTavlo receives. ForEveryStop repeats such runs with the disk cut off at
 * successive points, each followed by a normal run on the same folder. The remaining helpers drive
 * notes through control notifications, compare them with expectations, and build file contents in
 * memory.
 */
#include "support/program_fixture.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "format/component_stream.h"
#include "support/shift_jis_bytes.h"

namespace tavlo::testing {

// A non-empty base wins, then a non-empty TMPDIR, then /tmp. The parent must already exist, since
// mkdtemp creates only the last directory.
ProgramFolder::ProgramFolder(const std::string& base) {
  const char* tmp = std::getenv("TMPDIR");
  std::string parent = !base.empty() ? base : tmp && *tmp ? tmp : "/tmp";
  std::string pattern = parent + "/tavlo-test-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, NUL-terminated copy of the pattern.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
  // The other methods append file names directly to path_, so it must keep its trailing slash.
  path_ = std::string(buffer.data()) + "/";
}

ProgramFolder::~ProgramFolder() {
  // With the folders the program makes in it (that of deleted notes).
  std::error_code ignored;
  // The error_code overload reports a failed removal without throwing, which would end the process
  // in a destructor.
  std::filesystem::remove_all(path_, ignored);
}

void ProgramFolder::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ + name, std::ios::binary);
  out << bytes;
}

std::string ProgramFolder::Read(const std::string& name) const {
  std::ifstream in(path_ + name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

format::Component ProgramFolder::Dat(int number) const {
  return format::ReadComponentStream(Read("Label" + std::to_string(number) + ".dat"));
}

std::string ProgramFolder::DatCaption(int number) const {
  return DatCaption("Label" + std::to_string(number) + ".dat");
}

// Gives an empty string both for a missing Caption property and for an empty caption.
std::string ProgramFolder::DatCaption(const std::string& datName) const {
  format::Component c = format::ReadComponentStream(Read(datName));
  const format::Value* caption = c.Find("Caption");
  return caption ? format::ValueToText(*caption) : std::string();
}

// For 3 and ".dat" this gives "Label3-別の内容-PC-A.dat", which the prefix "Label3" matches as well as
// "Label3.dat".
std::string OtherTextNote(int beside, const std::string& extension) {
  return "Label" + std::to_string(beside) + "-別の内容-PC-A" + extension;
}

// Returns the text held in the value without passing it through ValueToText, for tests that
// compare the stored bytes.
std::string ProgramFolder::DatCaptionBytes(int number) const {
  format::Component c = Dat(number);
  const format::Value* caption = c.Find("Caption");
  return caption ? caption->text : std::string();
}

bool ProgramFolder::Exists(const std::string& name) const {
  struct stat st {};
  return ::stat((path_ + name).c_str(), &st) == 0;
}

// Subfolders are listed too, and an empty prefix matches every name. A folder that cannot be
// opened gives an empty list.
std::vector<std::string> ProgramFolder::Names(const std::string& prefix) const {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(path_.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != ".." && n.starts_with(prefix)) names.push_back(n);
    }
    ::closedir(d);
  }
  // readdir promises no order, so sorting keeps comparisons repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> ProgramFolder::Files(const std::string& prefix) const {
  std::map<std::string, std::string> files;
  for (const std::string& name : Names(prefix)) {
    struct stat st {};
    if (::stat((path_ + name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) files[name] = Read(name);
  }
  return files;
}

void ProgramFolder::CopyFixture(const std::string& name) const {
  std::string dir = std::string(TAVLO_FIXTURES_DIR) + "/" + name + "/";
  DIR* d = ::opendir(dir.c_str());
  if (!d) throw std::runtime_error("no fixture " + name);
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    std::ifstream in(dir + n, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    Write(n, s.str());
  }
  ::closedir(d);
}

// With failMove set, only the first path is moved: given three paths, one is deleted and recorded
// as a batch of its own, the other two stay, and the result is false.
bool RecyclingFileSystem::MoveToRecycleBin(const std::vector<std::string>& paths) {
  if (!hasBin) return false;
  std::vector<Recycled> moved;
  for (const std::string& path : paths) {
    if (failMove && !moved.empty()) break;
    // The bytes must be read before Delete, as the bin entry is the only copy afterwards.
    std::string bytes = ReadAll(path);
    if (!Delete(path)) return false;
    moved.push_back({ExtractFileName(path), bytes});
  }
  bin.push_back(moved);
  return !failMove;
}

// The script runs inside the program's message loop, when the main form exists; an empty script is
// allowed.
int TavloRun::Run(const std::function<void(TfrmMain&)>& script) {
  backend.userScript = [&](ui::Application& app) {
    if (script) script(static_cast<TfrmMain&>(*app.MainForm()));
  };
  // Lets the back end's Advance move this run's clock together with its timers.
  backend.tickCount = &clock.tick;
  os::Services services{*files, clock, shell, sharedMemory, ExePath()};
  services.folderWatch = &folderWatch;
  services.folderKind = &folderKind;
  services.localDataDir = localDataDir;
  services.computerName = computerName;
  services.registry = &registry;
  services.startupFolder = &startupFolder;
  return RunTavlo(backend, services, lock);
}

int ForEveryStop(const std::function<void(const ProgramFolder&)>& prepare,
                 const std::function<void(const ProgramFolder&, TfrmMain&, int stop)>& check) {
  return ForEveryStop(prepare, nullptr, false, check);
}

// The first run, with -1, counts the changes made on the disk. Stops 0 to that count follow, so 3
// changes mean four stopped runs, each on a newly prepared folder. Both prepare and act must
// behave the same every time, or the count no longer fits the later runs.
int ForEveryStop(const std::function<void(const ProgramFolder&)>& prepare,
                 const std::function<void(const ProgramFolder&, TavloRun&, TfrmMain&)>& act, bool bin,
                 const std::function<void(const ProgramFolder&, TfrmMain&, int stop)>& check) {
  auto runOn = [&](const ProgramFolder& folder, StoppingFileSystem& disk) {
    TavloRun run(folder);
    disk.hasBin = bin;
    run.files = &disk;
    run.Run([&](TfrmMain& main) {
      if (act) act(folder, run, main);
    });
  };
  int whole = 0;
  {
    ProgramFolder folder;
    prepare(folder);
    StoppingFileSystem disk(-1);
    runOn(folder, disk);
    whole = disk.changes;
  }
  for (int stop = 0; stop <= whole; ++stop) {
    ProgramFolder folder;
    prepare(folder);
    {
      // This scope ends the stopped run and its disk before the next start, which therefore sees
      // only what reached the folder.
      StoppingFileSystem disk(stop);
      runOn(folder, disk);
    }
    TavloRun next(folder);
    next.Run([&](TfrmMain& main) { check(folder, main, stop); });
  }
  return whole;
}

// Relies on the click having appended the new note at the end of FNoteList.
TfrmTavlo& NewNote(TfrmMain& main) {
  main.btNew.NotifyClick();
  return *main.FNoteList.back();
}

// Enters the text by the user's route: double-click the label, type in the editor, release Escape.
TfrmTavlo& NewNote(TfrmMain& main, const std::string& text) {
  TfrmTavlo& note = NewNote(main);
  note.lbNaiyou.NotifyDblClick();
  note.reNaiyou.NotifyText(text);
  note.reNaiyou.NotifyKeyUp(ui::VK_ESCAPE_KEY);
  return note;
}

void ExpectNote(const TfrmTavlo& note, const NoteExpectation& e, const std::string& where) {
  EXPECT_EQ(note.lbNaiyou.Caption(), e.text) << where;
  EXPECT_EQ(note.Left(), e.left) << where;
  EXPECT_EQ(note.Top(), e.top) << where;
  EXPECT_EQ(note.Width(), e.width) << where;
  EXPECT_EQ(note.Height(), e.height) << where;
  EXPECT_EQ(note.Color(), e.color) << where;
  EXPECT_EQ(note.FFlags.Signed(), e.flags) << where;
  EXPECT_EQ(note.FTimerAt, e.timerAt) << where;
  EXPECT_EQ(note.FFileName, e.fileName) << where;
  EXPECT_EQ(note.FExternalName, e.key) << where;
  EXPECT_TRUE(note.lbNaiyou.Font() == e.font) << where << ": font " << note.lbNaiyou.Font().Name;
}

void ExpectNotes(const std::vector<TfrmTavlo*>& notes, const std::vector<NoteExpectation>& expected,
                 const std::string& context) {
  // ASSERT leaves this function on a count mismatch, so the loop cannot index past the shorter
  // list; the calling test still goes on.
  ASSERT_EQ(notes.size(), expected.size()) << context;
  for (size_t i = 0; i < expected.size(); ++i) {
    std::string where = context + ", note " + std::to_string(i + 1);
    // Notes are numbered from 1 in list order.
    EXPECT_EQ(notes[i]->Number(), static_cast<int>(i + 1)) << where;
    ExpectNote(*notes[i], expected[i], where);
  }
}

std::string Da2(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

// Yields 18 lines plus the extras: layerLine is the seventh, and the seven names, converted to
// Shift-JIS, are the 12th to 18th. With extra 2 the last line is "extra 1".
std::vector<std::string> SettingsLines(const std::string& layerLine, size_t extra) {
  std::vector<std::string> lines = {"130",     "177", "33", "300", "400", "0",
                                    layerLine, "10",  " ",  " ",   " "};
  for (const char* name : {"一", "二", "三", "四", "五", "六", "七"})
    lines.push_back(test::Sjis(name));
  for (size_t i = 0; i < extra; ++i) lines.push_back("extra " + std::to_string(i));
  return lines;
}

std::string NoteDa2(int left, int top, std::int32_t flags, int color) {
  return Da2({std::to_string(left), "177", std::to_string(top), "33", std::to_string(flags), "0",
              std::to_string(color), " ", " ", "32", "32"});
}

std::string LabelStream(const std::string& caption) {
  format::Component c{"TLabel", "lbNaiyou", {}, {}};
  c.properties.push_back({"Align", format::Value::Ident("alClient")});
  c.properties.push_back({"AutoSize", format::Value::Bool(false)});
  c.properties.push_back({"Caption", format::Value::String(caption)});
  c.properties.push_back({"Transparent", format::Value::Bool(true)});
  c.properties.push_back({"WordWrap", format::Value::Bool(true)});
  return format::WriteComponentStream(c);
}

}  // namespace tavlo::testing
