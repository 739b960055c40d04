// The settings file "tavlo.xxx" and the default font and colour files.
#include <string>

#include "app/main_tavlo.h"
#include "base/convert.h"
#include "base/errors.h"
#include "format/file_switch.h"
#include "store/default_files.h"

namespace tavlo {

namespace {
constexpr const char* kSettingsFile = store::kSettingsFileName;
constexpr char kFontFile[] = "font.dat";
constexpr char kColorFile[] = "color.dat";
constexpr char kCurrentMark[] = "130";
constexpr char kLegacyMark[] = "Ver1.10";
constexpr int kSettingsLines = 18;

void AppendDefaultLines(store::LineList& buffer, int width, int height, int left, int top) {
  buffer.Clear();
  for (const std::string& line :
       {std::string(kCurrentMark), IntToStr(width), IntToStr(height), IntToStr(left), IntToStr(top),
        std::string("0"), std::string("0"), std::string("10")})
    buffer.Append(line);
  while (buffer.Count() < kSettingsLines) buffer.Append(" ");
}
}  // namespace

void TfrmMain::LoadSettings() {
  os::FileSystem& files = Services().files;
  // Each default file costs only its own default when it is missing or broken;
  // the settings and the notes are read in any case.
  try {
    store::ReadFontDialog(files.ReadAll(FProgramDir + kFontFile), FontDialog1, FFontNameForm);
  } catch (const TavloError&) {
  }
  try {
    store::ReadColorDialog(files.ReadAll(FProgramDir + kColorFile), ColorDialog1);
  } catch (const TavloError&) {
  }

  // A change of note files that an earlier run did not finish is finished,
  // or undone, before anything is read; it may carry the settings file. It is
  // a step of its own: when it cannot be finished, the journal and its files
  // wait for the next start, the notes are not read (a new switch would take
  // the journal's place), and the settings are read as they are.
  bool switchFinished = true;
  try {
    for (const std::string& name : store::FinishInterruptedSwitch(files, FProgramDir))
      SetAsideFile(FProgramDir + name);
  } catch (const FileError& error) {
    switchFinished = false;
    App().ShowMessageBox(
        "前回の起動で途中だった付箋ファイルの入れ替えを終えられませんでした。付箋は読み込まず、"
        "ファイルはそのまま残しています。次回の起動時にもう一度試みます。\n" +
            std::string(error.what()),
        kAppTitle, ui::mbOK | ui::mbIconError);
  }
  BlockObstacleNumbers();

  bool notesLoaded = false;
  try {
    std::string settingsBytes;
    try {
      settingsBytes = files.ReadAll(FProgramDir + kSettingsFile);
    } catch (const FileError&) {
      // There but unreadable (locked, access denied): this run goes on with
      // the defaults and leaves the file as it is, never writing them over it.
      if (files.Exists(FProgramDir + kSettingsFile)) FKeepSettingsFile = true;
      throw;
    }
    mmIni = store::LineList::Parse(settingsBytes);
    auto line = [&](size_t i) { return store::ReadSettingsLine(mmIni, i); };
    auto lineInt = [&](size_t i) { return StrToInt(line(i)); };
    const std::string mark = line(0);
    if (mark == kCurrentMark) {
      FDefaultWidth = lineInt(1);
      FDefaultHeight = lineInt(2);
      SetLeft(lineInt(3));
      SetTop(lineInt(4));
      FDefaultButtonMode = lineInt(5);
      FCurrentLayer = lineInt(6);
      if (FCurrentLayer != 0) {
        // Items 1-7 are the layers, the eighth is "全層"; anything else is a broken file.
        if (FCurrentLayer < 1 || FCurrentLayer > 8)
          throw ConvertError("'" + line(6) + "' は階層ではありません");
        mnu3KaisouItems[FCurrentLayer == 8 ? 0 : static_cast<size_t>(FCurrentLayer)]->SetChecked(
            true);
      }
      FArrangeSpacing = lineInt(7);
      FHideAtStartup = line(8) != " ";
      LoadLayerNames();
      if (switchFinished) {
        LoadAllNotes();
        notesLoaded = true;
      }
    } else if (mark == kLegacyMark && switchFinished) {
      mmIni.Replace(0, kCurrentMark);
      FDefaultWidth = lineInt(1);
      FDefaultHeight = lineInt(2);
      SetLeft(200);
      SetTop(240);
      FCurrentLayer = 0;
      FDefaultButtonMode = 0;
      FArrangeSpacing = 10;
      // Reads the old note lines still in the buffer, then brings the buffer
      // into the current format (ConvertLegacySettings).
      ImportLegacyNotes();
      notesLoaded = true;
    } else if (mark == kLegacyMark) {
      // Imported at a start that can finish the switch; until then the file
      // stays in its older format, which this run neither reads nor writes.
      FKeepSettingsFile = true;
      throw ConvertError("older settings kept for the next start");
    } else {
      throw ConvertError("unknown settings format");
    }
  } catch (const TavloError&) {
    AppendDefaultLines(mmIni, 177, 33, 200, 240);
    FDefaultWidth = 177;
    FDefaultHeight = 33;
    FDefaultButtonMode = 0;
    FCurrentLayer = 0;
    FArrangeSpacing = 10;
    StoreLayerNames();
  }
  // Note files left in the folder must never be overwritten by new notes
  // numbered from 1; they are loaded at the next start.
  if (!notesLoaded) ReserveUnloadedNoteNumbers();
  ReportSetAsideFiles();
}

void TfrmMain::ConvertLegacySettings() {
  AppendDefaultLines(mmIni, FDefaultWidth, FDefaultHeight, Left(), Top());
  StoreLayerNames();
}

void TfrmMain::SaveSettings() {
  if (FKeepSettingsFile) return;
  mmIni.Replace(1, IntToStr(FDefaultWidth));
  mmIni.Replace(2, IntToStr(FDefaultHeight));
  mmIni.Replace(3, IntToStr(Left()));
  mmIni.Replace(4, IntToStr(Top()));
  mmIni.Replace(5, IntToStr(FDefaultButtonMode));
  mmIni.Replace(6, IntToStr(FCurrentLayer));
  mmIni.Replace(7, IntToStr(FArrangeSpacing));
  mmIni.Replace(8, FHideAtStartup ? "1" : " ");
  StoreLayerNames();
  Services().files.WriteAtomic(FProgramDir + kSettingsFile, mmIni.Serialize());
}

void TfrmMain::WriteDefaultFiles() {
  // The colour is written also when the font could not be; the font's failure is reported.
  try {
    Services().files.WriteAtomic(FProgramDir + kFontFile,
                                 store::WriteFontDialog(FontDialog1, FFontNameForm));
  } catch (const FileError&) {
    Services().files.WriteAtomic(FProgramDir + kColorFile, store::WriteColorDialog(ColorDialog1));
    throw;
  }
  Services().files.WriteAtomic(FProgramDir + kColorFile, store::WriteColorDialog(ColorDialog1));
}

}  // namespace tavlo
