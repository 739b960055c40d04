// The settings file "tavlo.xxx" and the default font and colour files.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_tavlo.h"
#include "base/convert.h"
#include "base/errors.h"
#include "format/file_switch.h"
#include "format/program_folder.h"
#include "format/settings_lines.h"
#include "os/folder_listing.h"
#include "store/default_files.h"
#include "store/save_failures.h"

namespace tavlo {

namespace {
using format::kColorFileName, format::kFontFileName, format::kSettingsFileName,
    format::kSettingsLineCount;

// No file the program writes comes near this; it is a note file's limit too.
constexpr std::uint64_t kMaxSettingsFileBytes = 4u << 20;

// The bytes of one of the three files, or none when it cannot be read:
// missing, locked, access denied, too large, or no regular file at all (a
// folder, a pipe, a device). present: something is there under the name all
// the same, which the program must then leave as it is.
std::optional<std::string> ReadSettingsFile(os::FileSystem& files, const std::string& dir,
                                            const char* name, bool& present) {
  try {
    return files.ReadAtMost(dir + name, kMaxSettingsFileBytes);
  } catch (const std::exception&) {
  }
  try {
    present = files.EntryExists(dir + name);
  } catch (const std::exception&) {
    present = true;  // not known to be missing: left alone all the same
  }
  return std::nullopt;
}

// The lines after the first count, as read, ended by a line end; empty when
// there are none. Nothing reads them, so they are kept without a string per
// line: a file of millions of lines costs its own bytes and no more.
std::string LinesAfter(std::string_view bytes, size_t count) {
  std::vector<std::string_view> head = format::LineList::StoredLines(bytes, count);
  if (head.size() < count) return {};
  size_t at = static_cast<size_t>(head.back().data() - bytes.data()) + head.back().size();
  // Past its line end: CR, LF or CR LF.
  if (at < bytes.size() && bytes[at] == '\r') {
    ++at;
    if (at < bytes.size() && bytes[at] == '\n') ++at;
  } else if (at < bytes.size() && bytes[at] == '\n') {
    ++at;
  }
  std::string tail(bytes.substr(at));
  if (!tail.empty() && tail.back() != '\r' && tail.back() != '\n') tail += "\r\n";
  return tail;
}
}  // namespace

void TfrmMain::LoadSettings() {
  os::FileSystem& files = Services().files;
  // Each default file costs only its own default, whatever it holds; one that
  // is there but cannot be read stays as it is, also at exit.
  if (auto bytes = ReadSettingsFile(files, FProgramDir, kFontFileName, FKeepFontFile)) {
    try {
      store::ReadFontDialog(*bytes, FontDialog1, FFontNameForm);
    } catch (const std::exception&) {
    }
  }
  if (auto bytes = ReadSettingsFile(files, FProgramDir, kColorFileName, FKeepColorFile)) {
    try {
      store::ReadColorDialog(*bytes, ColorDialog1);
    } catch (const std::exception&) {
    }
  }

  // A change of note files that an earlier run did not finish is finished,
  // or undone, before anything is read; it may carry the settings file. It is
  // a step of its own: when it cannot be finished, the journal and its files
  // wait for the next start, the notes are not read (a new switch would take
  // the journal's place), and the settings are read as they are.
  // The folder is listed once for all the steps of the start that ask what
  // is there, and again only when finishing the switch changed it.
  StartFollowingFolder();
  os::FolderListing listing(files, FProgramDir);
  bool switchFinished = true;
  if (listing.AnyFile(format::LeftBySwitch)) {
    try {
      for (const std::string& name : format::FinishInterruptedSwitch(files, FProgramDir))
        SetAsideFile(FProgramDir + name);
    } catch (const std::exception& error) {
      switchFinished = false;
      App().ShowMessageBox(
          "前回の起動で途中だった付箋ファイルの入れ替えを終えられませんでした。付箋は読み込まず、"
          "ファイルはそのまま残しています。次回の起動時にもう一度試みます。\n" +
              std::string(error.what()),
          kAppTitle, ui::mbOK | ui::mbIconError);
    }
    listing = os::FolderListing(files, FProgramDir);
  }
  // A switch left for the next start: the files under the notes' names are
  // not yet what they will be, and nothing of them is followed.
  if (!switchFinished) StopFollowingFolder();
  BlockObstacleNumbers(listing);
  FShared = FolderIsShared(listing);
  OpenKnowledge();

  // The notes are loaded whatever the settings file holds, unless they are
  // in the older format, whose lines only that file keeps.
  bool loadNotes = switchFinished;
  bool notesLoaded = false;
  try {
    // There but unreadable (locked, access denied, a folder, too large): this
    // run goes on with the defaults and leaves the file as it is, never
    // writing them over it.
    std::optional<std::string> bytes =
        ReadSettingsFile(files, FProgramDir, kSettingsFileName, FKeepSettingsFile);
    if (!bytes) throw FileError("settings file not read");
    mmIni = format::LineList::ParseHead(*bytes, kSettingsLineCount);
    FSettingsTail = LinesAfter(*bytes, kSettingsLineCount);
    const format::SettingsForm form = format::SettingsFormOf(mmIni);
    if (form == format::SettingsForm::Current) {
      format::SettingsValues read = CurrentSettings();
      if (!format::ReadSettingsLines(mmIni, read)) {
        // A broken file gives the defaults; what the window took from the
        // lines before the broken one, its place and the layer's check, it
        // keeps.
        SetLeft(read.left);
        SetTop(read.top);
        CheckCurrentLayer(read.currentLayer);
        throw ConvertError("broken settings");
      }
      ApplySettings(read);
    } else if (form == format::SettingsForm::Legacy && switchFinished) {
      loadNotes = false;
      // The old note lines follow the settings: all of them are read.
      mmIni = format::LineList::Parse(*bytes);
      FSettingsTail.clear();
      mmIni.Replace(0, format::kSettingsMark);
      std::optional<format::SettingsValues> read = format::ReadLegacySettingsLines(mmIni);
      if (!read) throw ConvertError("broken older settings");
      // The layer names stay the menus' own until the buffer takes the
      // current format.
      read->layerNames = CurrentSettings().layerNames;
      ApplySettings(*read);
      // Reads the old note lines still in the buffer, then brings the buffer
      // into the current format (ConvertLegacySettings).
      ImportLegacyNotes();
      notesLoaded = true;
    } else if (form == format::SettingsForm::Legacy) {
      // Imported at a start that can finish the switch; until then the file
      // stays in its older format, which this run neither reads nor writes.
      FKeepSettingsFile = true;
      throw ConvertError("older settings kept for the next start");
    } else {
      throw ConvertError("unknown settings format");
    }
  } catch (const std::exception&) {
    // The window stays where it is; the file takes the defaults' place
    // until the first save writes the window's.
    const format::SettingsValues defaults;
    format::SettingsValues lines = defaults;
    lines.layerNames = CurrentSettings().layerNames;
    mmIni = format::SettingsLinesOf(lines);
    FSettingsTail.clear();
    FDefaultWidth = defaults.defaultWidth;
    FDefaultHeight = defaults.defaultHeight;
    FDefaultButtonMode = defaults.buttonMode;
    FCurrentLayer = defaults.currentLayer;
    FArrangeSpacing = defaults.arrangeSpacing;
  }
  if (loadNotes) {
    try {
      LoadAllNotes(listing);
      notesLoaded = true;
    } catch (const std::exception& error) {
      // Nothing was deleted yet: the notes are closed again and wait on disk.
      CloseLoadedNotes();
      App().ShowMessageBox(
          "付箋を読み込めませんでした。付箋ファイルはそのまま残し、次回の起動時に読み込みます。\n" +
              std::string(error.what()),
          kAppTitle, ui::mbOK | ui::mbIconError);
    }
  }
  // Note files left in the folder must never be overwritten by new notes
  // numbered from 1; they are loaded at the next start.
  if (!notesLoaded) ReserveUnloadedNoteNumbers();
  ReportUnreadNoteFiles();
}

void TfrmMain::ConvertLegacySettings() {
  mmIni = format::SettingsLinesOf(CurrentSettings());
  FSettingsTail.clear();
}

format::SettingsValues TfrmMain::CurrentSettings() const {
  format::SettingsValues values;
  values.defaultWidth = FDefaultWidth;
  values.defaultHeight = FDefaultHeight;
  values.left = Left();
  values.top = Top();
  values.buttonMode = FDefaultButtonMode;
  values.currentLayer = FCurrentLayer;
  values.arrangeSpacing = FArrangeSpacing;
  values.hideAtStartup = FHideAtStartup;
  values.layerNames = LayerNames();
  return values;
}

void TfrmMain::ApplySettings(const format::SettingsValues& values) {
  FDefaultWidth = values.defaultWidth;
  FDefaultHeight = values.defaultHeight;
  SetLeft(values.left);
  SetTop(values.top);
  FDefaultButtonMode = values.buttonMode;
  FCurrentLayer = values.currentLayer;
  CheckCurrentLayer(FCurrentLayer);
  FArrangeSpacing = values.arrangeSpacing;
  FHideAtStartup = values.hideAtStartup;
  SetLayerNames(values.layerNames);
}

void TfrmMain::SaveSettings() {
  if (FKeepSettingsFile) return;
  format::WriteSettingsLines(CurrentSettings(), mmIni);
  try {
    Services().files.WriteAtomic(FProgramDir + kSettingsFileName,
                                 mmIni.Serialize() + FSettingsTail);
    FSaveFailures->Succeeded();
  } catch (const FileError& error) {
    SettingsWriteFailed(error);
  }
}

void TfrmMain::SettingsWriteFailed(const FileError& error) {
  // A folder that refuses one file refuses the next alike: the user hears of
  // it once in a run, whether first at start-up or first here.
  if (FSaveFailures->SettingsFailed(error.Cause())) throw RepeatedFileError(error.what());
  throw error;
}

void TfrmMain::WriteDefaultFiles() {
  os::FileSystem& files = Services().files;
  auto write = [&](const char* name, bool keep, const std::string& bytes) {
    if (!keep) files.WriteAtomic(FProgramDir + name, bytes);
  };
  // The colour is written also when the font could not be; when both fail,
  // the colour's failure is the one reported.
  try {
    try {
      write(kFontFileName, FKeepFontFile, store::WriteFontDialog(FontDialog1, FFontNameForm));
    } catch (const FileError&) {
      write(kColorFileName, FKeepColorFile, store::WriteColorDialog(ColorDialog1));
      throw;
    }
    write(kColorFileName, FKeepColorFile, store::WriteColorDialog(ColorDialog1));
  } catch (const FileError& error) {
    SettingsWriteFailed(error);
  }
}

}  // namespace tavlo
