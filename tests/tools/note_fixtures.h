#pragma once
// Note files for the tool's tests, made by the program's own writers, and a
// file system that lets the tests see that the tool never writes.
#include <gtest/gtest.h>

#include <string>

#include "base/errors.h"
#include "format/line_list.h"
#include "format/note_label_data.h"
#include "format/note_lines.h"
#include "format/note_record.h"
#include "os/posix/posix_file_system.h"
#include "support/program_fixture.h"

namespace tavlo::notes::testing {

using tavlo::testing::ProgramFolder;

// A label as the program stores a note's: text, its own font, the usual flags.
inline format::NoteLabelData Label(const std::string& caption) {
  format::NoteLabelData label;
  label.name = "lbNaiyou";
  label.tag = 1;
  label.left = 0;
  label.top = 0;
  label.width = 169;
  label.height = 25;
  label.hint = "No.1";
  label.align = Align::Client;
  label.autoSize = false;
  label.caption = caption;
  label.color = 8454143;
  label.font = format::StoredFont::Of(Font{});
  label.parentColor = false;
  label.parentFont = false;
  label.showHint = true;
  label.transparent = true;
  label.wordWrap = true;
  return label;
}

inline format::NoteRecord Record(int left, int top) {
  format::NoteRecord record;
  record.Left = left;
  record.Top = top;
  record.Width = 177;
  record.Height = 33;
  record.Color = 8454143;
  record.IconWidth = 32;
  record.IconHeight = 32;
  return record;
}

inline std::string Da2(format::NoteRecord record) {
  return format::RecordToLines(record).Serialize();
}

// A line file ("tavlo.xxx") as the program writes one.
inline std::string LineFile(const std::vector<std::string>& lines) {
  format::LineList list;
  for (const std::string& line : lines) list.Append(line);
  return list.Serialize();
}

// The first count lines of a ".da2".
inline std::string FirstLines(const std::string& da2, size_t count) {
  format::LineList all = format::LineList::Parse(da2), some;
  for (size_t i = 0; i < count && i < all.Count(); ++i) some.Append(all.Get(i));
  return some.Serialize();
}

inline void WriteNote(const ProgramFolder& folder, const std::string& base,
                      const format::NoteRecord& record, const format::NoteLabelData& label) {
  folder.Write(base + ".da2", Da2(record));
  folder.Write(base + ".dat", format::WriteNoteLabel(label));
}

// Reads like the system's files; any attempt to change a file fails the test.
class ReadOnlyFiles : public os::FileSystem {
 public:
  std::vector<std::string> List(const std::string& dir, const std::string& pattern) override {
    return files_.List(dir, pattern);
  }
  bool Exists(const std::string& path) override { return files_.Exists(path); }
  std::string ReadAll(const std::string& path) override { return files_.ReadAll(path); }
  void WriteAtomic(const std::string& path, std::string_view) override {
    ADD_FAILURE() << "wrote " << path;
    throw FileError("no writing");
  }
  void WriteDurable(const std::string& path, std::string_view) override {
    ADD_FAILURE() << "wrote " << path;
    throw FileError("no writing");
  }
  bool Delete(const std::string& path) override {
    ADD_FAILURE() << "deleted " << path;
    return false;
  }
  bool Rename(const std::string& from, const std::string&) override {
    ADD_FAILURE() << "renamed " << from;
    return false;
  }
  void Replace(const std::string& from, const std::string&) override {
    ADD_FAILURE() << "replaced with " << from;
    throw FileError("no writing");
  }
  bool MakeFolder(const std::string& path) override {
    ADD_FAILURE() << "made folder " << path;
    return false;
  }

 private:
  os::PosixFileSystem files_;
};

}  // namespace tavlo::notes::testing
