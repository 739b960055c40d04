#include "support/program_fixture.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "store/component_stream.h"

namespace tavlo::testing {

ProgramFolder::ProgramFolder(const std::string& base) {
  const char* tmp = std::getenv("TMPDIR");
  std::string parent = !base.empty() ? base : tmp && *tmp ? tmp : "/tmp";
  std::string pattern = parent + "/tavlo-test-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
  path_ = std::string(buffer.data()) + "/";
}

ProgramFolder::~ProgramFolder() {
  for (const std::string& name : Names()) ::unlink((path_ + name).c_str());
  ::rmdir(path_.c_str());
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

std::string ProgramFolder::DatCaption(int number) const {
  store::Component c = store::ReadComponentStream(Read("Label" + std::to_string(number) + ".dat"));
  const store::Value* caption = c.Find("Caption");
  return caption ? store::ValueToText(*caption) : std::string();
}

bool ProgramFolder::Exists(const std::string& name) const {
  struct stat st {};
  return ::stat((path_ + name).c_str(), &st) == 0;
}

std::vector<std::string> ProgramFolder::Names() const {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(path_.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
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

bool RecyclingFileSystem::MoveToRecycleBin(const std::vector<std::string>& paths) {
  if (!hasBin) return false;
  std::vector<Recycled> moved;
  for (const std::string& path : paths) {
    if (failMove && !moved.empty()) break;
    std::string bytes = ReadAll(path);
    if (!Delete(path)) return false;
    moved.push_back({ExtractFileName(path), bytes});
  }
  bin.push_back(moved);
  return !failMove;
}

int TavloRun::Run(const std::function<void(TfrmMain&)>& script) {
  backend.userScript = [&](ui::Application& app) {
    if (script) script(static_cast<TfrmMain&>(*app.MainForm()));
  };
  os::Services services{*files, clock, shell, sharedMemory, folder_.Path() + "tavlo.exe"};
  return RunTavlo(backend, services, lock);
}

int ForEveryStop(const std::function<void(const ProgramFolder&)>& prepare,
                 const std::function<void(const ProgramFolder&, TfrmMain&, int stop)>& check) {
  int whole = 0;
  {
    ProgramFolder folder;
    prepare(folder);
    TavloRun run(folder);
    StoppingFileSystem disk(-1);
    run.files = &disk;
    run.Run();
    whole = disk.changes;
  }
  for (int stop = 0; stop <= whole; ++stop) {
    ProgramFolder folder;
    prepare(folder);
    {
      TavloRun stopped(folder);
      StoppingFileSystem disk(stop);
      stopped.files = &disk;
      stopped.Run();
    }
    TavloRun next(folder);
    next.Run([&](TfrmMain& main) { check(folder, main, stop); });
  }
  return whole;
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
  ASSERT_EQ(notes.size(), expected.size()) << context;
  for (size_t i = 0; i < expected.size(); ++i) {
    std::string where = context + ", note " + std::to_string(i + 1);
    EXPECT_EQ(notes[i]->Number(), static_cast<int>(i + 1)) << where;
    ExpectNote(*notes[i], expected[i], where);
  }
}

std::string Da2(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

std::string LabelStream(const std::string& caption) {
  store::Component c{"TLabel", "lbNaiyou", {}, {}};
  c.properties.push_back({"Align", store::Value::Ident("alClient")});
  c.properties.push_back({"AutoSize", store::Value::Bool(false)});
  c.properties.push_back({"Caption", store::Value::String(caption)});
  c.properties.push_back({"Transparent", store::Value::Bool(true)});
  c.properties.push_back({"WordWrap", store::Value::Bool(true)});
  return store::WriteComponentStream(c);
}

}  // namespace tavlo::testing
