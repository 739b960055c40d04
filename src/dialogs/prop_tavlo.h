#pragma once
// The properties dialog "プロパティ": five tabs and three speed buttons. Each
// use shows only its own tab: the defaults for new notes (TabSheet1), a note's
// timer (TabSheet2) or the layer names (TabSheet5); "特殊な操作" and
// "リカバリー" are never shown. A dialog lives for one use: its caller makes
// it, runs it modally and releases it.
#include <array>
#include <memory>

#include "ui/control.h"
#include "ui/dialog_controls.h"
#include "ui/form.h"
#include "ui/menu.h"

namespace tavlo {

class TfrmMain;

class TfrmPropTavlo : public ui::Form {
 public:
  static constexpr int kWidth = 434;
  static constexpr int kHeight = 346;

  TfrmPropTavlo(ui::Application& app, TfrmMain& owner);
  ~TfrmPropTavlo() override;

  TfrmMain& Owner() const { return owner_; }

  // Makes the sheet the active page, takes every other sheet's tab away and
  // gives the dialog the sheet's help topic.
  void ShowOnlyTab(ui::TabSheet& sheet, int helpContext);

  ui::PageControl PageControl1;

  // ---- "付箋の設定": the defaults for new notes ----
  ui::TabSheet TabSheet1;
  ui::Panel Panel1;
  ui::ScrollBox ScrollBox1;
  ui::Label lbSize;  // its size is the default note size; dragged with the mouse
  ui::Label Label2;
  ui::Edit edHaba;
  ui::Label Label3;
  ui::Edit edTakasa;
  ui::SpeedButton btFont;
  ui::SpeedButton btColor;
  ui::Panel Panel4;
  ui::CheckBox cbButton;
  ui::CheckBox cbVisible;
  // Settings of this PC, kept in its registry, not in the folder's files.
  ui::CheckBox cbWindowsStart;  // "Windowsの起動時に開始する"
  ui::Label lbKankaku;
  ui::Edit edKankaku;
  ui::UpDown UpDownKankaku;
  // The hot keys of this PC: a new note and the notes list.
  ui::Label lbHotKeyNew;
  ui::HotKey hkNewNote;
  ui::Label lbHotKeyList;
  ui::HotKey hkNotesList;

  // ---- "タイマーの設定" ----
  ui::TabSheet TabSheet2;
  ui::Panel Panel2;  // the modes
  ui::RadioButton RadioButton1;
  ui::Edit edDayAfter;
  ui::Label Label5;
  ui::Edit edHourAfter;
  ui::Label Label7;
  ui::Edit edMinuteAfter;
  ui::Label Label8;
  ui::RadioButton RadioButton2;
  ui::CheckBox CheckBox1;
  ui::RadioGroup RadioGroup2;
  ui::Edit edYear;
  ui::UpDown UpDown1;
  ui::Label Label13;
  ui::Edit edMonth;
  ui::UpDown UpDown2;
  ui::Label Label9;
  ui::Edit edDay;
  ui::UpDown UpDown3;
  ui::Label Label10;
  ui::Edit edHour;
  ui::UpDown UpDown4;
  ui::Label Label11;
  ui::Edit edMinute;
  ui::UpDown UpDown5;
  ui::Label Label12;
  ui::Panel Panel3;  // the action
  ui::RadioGroup RadioGroup1;

  // ---- "特殊な操作" (empty) ----
  ui::TabSheet TabSheet3;

  // ---- "リカバリー": laid out, read by nothing ----
  ui::TabSheet TabSheet4;
  ui::CheckBox chkFile;
  ui::Label lbFileName;
  ui::Edit edFileName;
  ui::SpeedButton btOpen;
  ui::ScrollBox ScrollBox2;
  ui::Label lbPreview;
  ui::MaskEdit medTime;

  // ---- "階層の設定" ----
  ui::TabSheet TabSheet5;
  ui::Label lbKaisouName;
  // [n] the row of layer n: rbKaisou1 ... rbKaisou7 and edKaisou1 ... edKaisou7;
  // [0] rbKaisouAll (edKaisou[0] stays empty).
  std::array<std::unique_ptr<ui::RadioButton>, 8> rbKaisou;
  std::array<std::unique_ptr<ui::Edit>, 8> edKaisou;
  ui::Label lbKaisouAll;  // its Tag holds the chosen layer while the dialog is open

  ui::SpeedButton btOk;
  ui::SpeedButton btCancel;
  ui::SpeedButton btKousin;

  // The weekday menu of the timer tab: mnuwMon ... mnuwSun, Tags 0 ... 6.
  ui::PopupMenu PopupMenu1;
  std::array<ui::MenuItem*, 7> mnuwItems{};

  bool FSizing = false;
  int FTimerAction = 0;
  int FRepeatKind = 0;
  int FWeekday = 0;

  // ---- Handlers ----
  void FormShow();
  void btOkClick();
  void btCancelClick();
  void btKousinClick();
  void edHabaChange();
  void edTakasaChange();
  void btFontClick();
  void btColorClick();
  void cbButtonClick();
  void edKankakuChange();
  void hkNewNoteChange();
  void cbWindowsStartClick();
  void lbSizeMouseDown();
  void lbSizeMouseMove(int x, int y);
  void lbSizeMouseUp();
  void chkFileClick();
  void btOpenClick();
  void RadioButton1Click();
  void RadioButton2Click();
  void CheckBox1Click();
  void RadioGroup2Click();
  void RadioGroup1Click();
  void mnuwMonClick(ui::MenuItem& item);
  void rbKaisou1Click(ui::Control& button);

 private:
  void LayOutDefaultsTab();
  void LayOutTimerTab();
  void LayOutRecoveryTab();
  void LayOutLayerTab();
  // The controls of the absolute date that the repeat kinds show and hide.
  void ShowDateFields(bool year, bool month, bool day, bool hour);
  // Throws ConvertError for a size field that holds no whole number.
  void CheckSizeFields() const;

  TfrmMain& owner_;
};

// Releases a dialog when its use ends, however it ends; Now() releases it
// earlier. A released dialog is destroyed between events, so nothing may touch
// it afterwards.
class DialogRelease {
 public:
  DialogRelease(ui::Application& app, ui::Form& dialog) : app_(app), dialog_(&dialog) {}
  ~DialogRelease() { Now(); }
  DialogRelease(const DialogRelease&) = delete;
  DialogRelease& operator=(const DialogRelease&) = delete;
  void Now();

 private:
  ui::Application& app_;
  ui::Form* dialog_;
};

}  // namespace tavlo
