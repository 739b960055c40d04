// The properties dialog: its layout, its buttons and tabs, and the handlers of
// its controls. What each use does with it is with the use: the default
// settings in dialogs/default_settings.cpp, the timer in timer/, the layer
// names in layers/.
#include "dialogs/prop_tavlo.h"

#include <string>

#include "app/main_tavlo.h"
#include "base/convert.h"
#include "base/errors.h"
#include "base/shift_jis.h"
#include "ui/application.h"

namespace tavlo {

namespace {

ui::FormStyle DialogStyle() {
  // A fixed dialog frame with a close box and nothing to minimise.
  return {.border = ui::BorderStyle::Dialog,
          .sizingFrame = false,
          .minimizeBox = false,
          .systemMenu = true};
}

// A one-line label as wide as its text in the dialog's 12-pixel font: six
// pixels for each byte of the text in Shift-JIS, where a full-width character
// takes two (UTF-8 takes three, and would make the label half as wide again).
void PlaceLabel(ui::Label& label, int x, int y, const std::string& caption) {
  // The width follows from the caption: "高さ" is four bytes in Shift-JIS, so 4 * 6 + 2 gives 26
  // pixels. Placed at x = 100 it ends at 126, just short of its edit at 128. A longer caption
  // therefore needs its neighbour on the right moved by hand.
  label.SetCaption(caption);
  label.SetBounds(x, y, static_cast<int>(ShiftJisLength(caption)) * 6 + 2, 13);
}

// The index is the stored weekday, Monday = 0 to Sunday = 6. It becomes each menu item's Tag and,
// through mnuwMonClick, FWeekday, so reordering this table changes what a chosen day means.
const char* const kWeekdays[] = {"月曜日", "火曜日", "水曜日", "木曜日",
                                 "金曜日", "土曜日", "日曜日"};
// Paired by index with kWeekdays; both tables need seven entries in the same order.
const char* const kWeekdayNames[] = {"mnuwMon", "mnuwTue", "mnuwWed", "mnuwThr",
                                     "mnuwFri", "mnuwSat", "mnuwSun"};

}  // namespace

// Clearing the pointer after the release makes a second call do nothing, so the dialog can be
// given back early without being released twice through this object.
void DialogRelease::Now() {
  if (!dialog_) return;
  app_.Release(*dialog_);
  dialog_ = nullptr;
}

// Every control takes its parent as first argument, so a container must exist before what it
// holds. C++ builds members in the order the class declares them, whatever the order here: a new
// control has to be declared after its parent in the header too. The body then places the
// controls, gives them starting values and connects the handlers. The dialog keeps a reference to
// the main window, which has to outlive it.
TfrmPropTavlo::TfrmPropTavlo(ui::Application& app, TfrmMain& owner)
    : ui::Form(app, "frmPropTavlo", DialogStyle()),
      PageControl1(*this, "PageControl1"),
      TabSheet1(PageControl1, "TabSheet1"),
      Panel1(TabSheet1, "Panel1"),
      ScrollBox1(Panel1, "ScrollBox1"),
      lbSize(ScrollBox1, "lbSize"),
      Label2(TabSheet1, "Label2"),
      edHaba(TabSheet1, "edHaba"),
      Label3(TabSheet1, "Label3"),
      edTakasa(TabSheet1, "edTakasa"),
      btFont(TabSheet1, "btFont"),
      btColor(TabSheet1, "btColor"),
      Panel4(TabSheet1, "Panel4"),
      cbButton(Panel4, "cbButton"),
      cbVisible(Panel4, "cbVisible"),
      cbWindowsStart(Panel4, "cbWindowsStart"),
      lbKankaku(Panel4, "lbKankaku"),
      edKankaku(Panel4, "edKankaku"),
      UpDownKankaku(Panel4, "UpDownKankaku"),
      lbHotKeyNew(TabSheet1, "lbHotKeyNew"),
      hkNewNote(TabSheet1, "hkNewNote"),
      lbHotKeyList(TabSheet1, "lbHotKeyList"),
      hkNotesList(TabSheet1, "hkNotesList"),
      TabSheet2(PageControl1, "TabSheet2"),
      Panel2(TabSheet2, "Panel2"),
      RadioButton1(Panel2, "RadioButton1"),
      edDayAfter(Panel2, "edDayAfter"),
      Label5(Panel2, "Label5"),
      edHourAfter(Panel2, "edHourAfter"),
      Label7(Panel2, "Label7"),
      edMinuteAfter(Panel2, "edMinuteAfter"),
      Label8(Panel2, "Label8"),
      RadioButton2(Panel2, "RadioButton2"),
      CheckBox1(Panel2, "CheckBox1"),
      RadioGroup2(Panel2, "RadioGroup2"),
      edYear(Panel2, "edYear"),
      UpDown1(Panel2, "UpDown1"),
      Label13(Panel2, "Label13"),
      edMonth(Panel2, "edMonth"),
      UpDown2(Panel2, "UpDown2"),
      Label9(Panel2, "Label9"),
      edDay(Panel2, "edDay"),
      UpDown3(Panel2, "UpDown3"),
      Label10(Panel2, "Label10"),
      edHour(Panel2, "edHour"),
      UpDown4(Panel2, "UpDown4"),
      Label11(Panel2, "Label11"),
      edMinute(Panel2, "edMinute"),
      UpDown5(Panel2, "UpDown5"),
      Label12(Panel2, "Label12"),
      Panel3(TabSheet2, "Panel3"),
      RadioGroup1(Panel3, "RadioGroup1"),
      TabSheet3(PageControl1, "TabSheet3"),
      TabSheet4(PageControl1, "TabSheet4"),
      chkFile(TabSheet4, "chkFile"),
      lbFileName(TabSheet4, "lbFileName"),
      edFileName(TabSheet4, "edFileName"),
      btOpen(TabSheet4, "btOpen"),
      ScrollBox2(TabSheet4, "ScrollBox2"),
      lbPreview(ScrollBox2, "lbPreview"),
      medTime(TabSheet4, "medTime"),
      TabSheet5(PageControl1, "TabSheet5"),
      lbKaisouName(TabSheet5, "lbKaisouName"),
      lbKaisouAll(TabSheet5, "lbKaisouAll"),
      btOk(*this, "btOk"),
      btCancel(*this, "btCancel"),
      btKousin(*this, "btKousin"),
      PopupMenu1("PopupMenu1"),
      owner_(owner) {
  SetCaption("プロパティ");
  SetFont(tavlo::Font{});
  ui::Size screen = App().ScreenSize();
  // Half of what the screen has left over goes to each side, which centres the dialog.
  SetBounds((screen.width - kWidth) / 2, (screen.height - kHeight) / 2, kWidth, kHeight);

  PageControl1.SetBounds(8, 8, 401, 273);
  TabSheet1.SetCaption("付箋の設定");
  TabSheet1.SetHelpContext(1);
  TabSheet2.SetCaption("タイマーの設定");
  TabSheet2.SetHelpContext(5);
  TabSheet3.SetCaption("特殊な操作");
  TabSheet4.SetCaption("リカバリー");
  TabSheet5.SetCaption("階層の設定");
  // A starting choice; whoever opens the dialog for one purpose narrows it to a single tab with
  // ShowOnlyTab.
  PageControl1.SetActivePage(&TabSheet1);

  // Each of these fills one tab. Where a control gets both a starting value and a handler, the
  // value is set first, so building the dialog doesn't run the handlers on half-built tabs.
  LayOutDefaultsTab();
  LayOutTimerTab();
  LayOutRecoveryTab();
  LayOutLayerTab();

  // The three buttons belong to the form, not to a tab, so they stay in place whichever tab is
  // shown. The pages end at 8 + 273 = 281, seven pixels above them.
  btOk.SetBounds(16, 288, 121, 25);
  btOk.SetCaption("O  K");
  btCancel.SetBounds(152, 288, 121, 25);
  btCancel.SetCaption("キャンセル");
  btKousin.SetBounds(288, 288, 121, 25);
  btKousin.SetCaption("更新");
  // Enabled by the change handlers of the first tab as soon as something there differs, and
  // disabled again once btKousinClick has stored the settings.
  btKousin.SetEnabled(false);
  btOk.OnClick = [this](ui::Control&) { btOkClick(); };
  btCancel.OnClick = [this](ui::Control&) { btCancelClick(); };
  btKousin.OnClick = [this](ui::Control&) { btKousinClick(); };

  // One handler serves all seven items and tells them apart by Tag. mnuwItems keeps plain pointers
  // to the items made by PopupMenu1, so they hold only as long as the menu keeps those items.
  for (int day = 0; day < 7; ++day) {
    ui::MenuItem& item = PopupMenu1.Add(kWeekdayNames[day], kWeekdays[day]);
    item.Tag = day;
    item.RadioItem = true;
    item.OnClick = [this](ui::MenuItem& clicked) { mnuwMonClick(clicked); };
    mnuwItems[static_cast<size_t>(day)] = &item;
  }
  mnuwItems[0]->SetChecked(true);

  OnShow = [this](ui::Form&) { FormShow(); };
}

TfrmPropTavlo::~TfrmPropTavlo() = default;

// lbSize is more than a sample: its font, colour, width and height are what btPropClick and
// btKousinClick store as the defaults. The edits on this tab only steer it.
void TfrmPropTavlo::LayOutDefaultsTab() {
  Panel1.SetBounds(8, 8, 377, 113);
  ScrollBox1.SetAlign(Align::Client);
  // The size has to come from the two fields or from dragging, not from the length of the caption.
  lbSize.SetAutoSize(false);
  lbSize.SetWordWrap(true);
  lbSize.SetCaption("付箋のデフォルトサイズ");
  lbSize.SetColor(8454143);
  lbSize.SetParentColor(false);
  // The same 177 by 33 as the texts put into edHaba and edTakasa below; preview and fields must
  // start out equal.
  lbSize.SetBounds(0, 0, 177, 33);
  // The button argument is dropped, so a press of any mouse button that reaches the label starts
  // sizing.
  lbSize.OnMouseDown = [this](ui::Control&, ui::MouseButton, int, int) { lbSizeMouseDown(); };
  lbSize.OnMouseMove = [this](ui::Control&, int x, int y) { lbSizeMouseMove(x, y); };
  lbSize.OnMouseUp = [this](ui::Control&, ui::MouseButton, int, int) { lbSizeMouseUp(); };

  PlaceLabel(Label2, 16, 132, "幅");
  edHaba.SetBounds(36, 128, 49, 20);
  edHaba.SetText("177");
  PlaceLabel(Label3, 100, 132, "高さ");
  edTakasa.SetBounds(128, 128, 49, 20);
  edTakasa.SetText("33");
  // Connected after the texts are set, so the starting values don't count as changes by the user.
  edHaba.OnChange = [this](ui::Control&) { edHabaChange(); };
  edTakasa.OnChange = [this](ui::Control&) { edTakasaChange(); };

  btFont.SetBounds(216, 126, 169, 25);
  btFont.SetCaption("標準フォントの変更");
  btFont.OnClick = [this](ui::Control&) { btFontClick(); };
  btColor.SetBounds(216, 158, 169, 25);
  btColor.SetCaption("付箋の色変更");
  btColor.OnClick = [this](ui::Control&) { btColorClick(); };

  // Four rows in the panel: its two check boxes, starting with Windows
  // beside hiding at start, and the spacing.
  Panel4.SetBounds(8, 156, 201, 85);
  // The rows start at 4, 23, 42 and 61, 19 pixels apart. The last one ends at 61 + 20 = 81, inside
  // the panel's height of 85, so a fifth row needs a taller panel.
  cbButton.SetBounds(8, 4, 185, 17);
  cbButton.SetCaption("アイコンをボタン化する");
  cbButton.SetHint("付箋を関連付けた時のアイコンをボタン化します");
  cbButton.SetShowHint(true);
  cbButton.OnClick = [this](ui::Control&) { cbButtonClick(); };
  cbVisible.SetBounds(8, 23, 185, 17);
  cbVisible.SetCaption("起動時にTavloを消す");
  cbWindowsStart.SetBounds(8, 42, 185, 17);
  cbWindowsStart.SetCaption("Windowsの起動時に開始する");
  cbWindowsStart.SetHint("この PC にサインインしたとき Tavlo を開始します");
  cbWindowsStart.SetShowHint(true);
  cbWindowsStart.OnClick = [this](ui::Control&) { cbWindowsStartClick(); };
  PlaceLabel(lbKankaku, 8, 65, "整列時、付箋と付箋の間隔");
  edKankaku.SetBounds(156, 61, 25, 20);
  // The spacing is read back from the up-down's Position, not from the text of edKankaku, so this
  // range is the one that bounds the stored value.
  UpDownKankaku.SetRange(0, 150);
  UpDownKankaku.SetAssociate(&edKankaku);
  UpDownKankaku.SetPosition(10);
  edKankaku.OnChange = [this](ui::Control&) { edKankakuChange(); };

  // The hot keys, in the column under the font and colour buttons.
  struct HotKeyRow {
    ui::Label& label;
    ui::HotKey& key;
    int top;
    const char* caption;
    const char* hint;
  } hotKeys[] = {
      {lbHotKeyNew, hkNewNote, 190, "新規付箋",
       "どこからでも新しい付箋を作るキー（Backspace で「なし」にすると使いません）"},
      {lbHotKeyList, hkNotesList, 216, "付箋の一覧",
       "どこからでも付箋の一覧を開くキー（Backspace で「なし」にすると使いません）"},
  };
  // The rows hold references, so the loop sets up the members themselves. The label sits four
  // pixels lower than its field to line up with the text in it. Both fields share one change
  // handler, as it need not know which key changed.
  for (HotKeyRow& row : hotKeys) {
    PlaceLabel(row.label, 216, row.top + 4, row.caption);
    row.key.SetBounds(282, row.top, 103, 20);
    row.key.SetHint(row.hint);
    row.key.SetShowHint(true);
    row.key.SetAccessibleName(std::string(row.caption) + "のホットキー");
    row.key.OnChange = [this](ui::Control&) { hkNewNoteChange(); };
  }
}

void TfrmPropTavlo::LayOutTimerTab() {
  Panel2.SetBounds(8, 0, 193, 241);
  RadioButton1.SetBounds(8, 8, 145, 25);
  RadioButton1.SetCaption("～（分、時、日）後指定");
  // Set before RadioButton1Click is connected further down, so that handler does not run here.
  RadioButton1.SetChecked(true);
  struct Offset {
    ui::Edit& edit;
    int x, y;
    ui::Label& label;
    int labelX, labelY;
    const char* unit;
  } offsets[] = {
      {edDayAfter, 10, 40, Label5, 33, 44, "日後"},
      {edHourAfter, 10, 72, Label7, 35, 76, "時間後"},
      {edMinuteAfter, 90, 72, Label8, 113, 76, "分後"},
  };
  // These are plain edits without an up-down, so nothing on this tab limits what is typed into
  // them.
  for (Offset& o : offsets) {
    o.edit.SetBounds(o.x, o.y, 23, 20);
    o.edit.SetText("0");
    PlaceLabel(o.label, o.labelX, o.labelY, o.unit);
  }
  RadioButton2.SetBounds(8, 104, 153, 17);
  RadioButton2.SetCaption("時間指定");
  CheckBox1.SetBounds(80, 104, 105, 17);
  CheckBox1.SetCaption("毎回設定にする");
  RadioGroup2.SetBounds(8, 136, 169, 49);
  RadioGroup2.SetCaption("毎回設定");
  RadioGroup2.SetColumns(2);
  // The order is a contract: RadioGroup2Click branches on the index and stores index + 1 in
  // FRepeatKind, so "毎月" is 1 and "毎時" is 4. Moving an item means changing the switch as well.
  RadioGroup2.SetItems({"毎月", "毎日", "毎週", "毎時"});
  // Stays hidden until CheckBox1 is ticked.
  RadioGroup2.SetVisible(false);

  // Each up-down sits just right of its edit.
  struct DateField {
    ui::Edit& edit;
    ui::UpDown& upDown;
    int x, y, width, min, max;
    ui::Label& label;
    int labelX, labelY;
    const char* unit;
  } fields[] = {
      {edYear, UpDown1, 9, 192, 36, 0, 2100, Label13, 60, 196, "年"},
      {edMonth, UpDown2, 74, 192, 21, 1, 12, Label9, 112, 196, "月"},
      {edDay, UpDown3, 130, 192, 21, 1, 31, Label10, 168, 196, "日"},
      {edHour, UpDown4, 74, 213, 21, 0, 23, Label11, 111, 221, "時"},
      {edMinute, UpDown5, 130, 213, 21, 0, 59, Label12, 168, 221, "分"},
  };
  for (DateField& f : fields) {
    f.edit.SetBounds(f.x, f.y, f.width, 20);
    // The range comes before the position, so that the starting value lies within it: month and
    // day start at 1, year, hour and minute at 0.
    f.upDown.SetRange(f.min, f.max);
    f.upDown.SetAssociate(&f.edit);
    f.upDown.SetPosition(f.min);
    PlaceLabel(f.label, f.labelX, f.labelY, f.unit);
  }

  Panel3.SetBounds(208, 0, 185, 241);
  RadioGroup1.SetBounds(16, 16, 153, 217);
  RadioGroup1.SetCaption("タイマー時の動作");
  // RadioGroup1Click stores index + 1 in FTimerAction: 1 brings to the front, 2 launches, 3 beeps.
  // The order must stay as it is for those numbers to keep their meaning.
  RadioGroup1.SetItems({"前面に出す", "起動する", "ビープ音を鳴らす"});

  RadioButton1.OnClick = [this](ui::Control&) { RadioButton1Click(); };
  RadioButton2.OnClick = [this](ui::Control&) { RadioButton2Click(); };
  CheckBox1.OnClick = [this](ui::Control&) { CheckBox1Click(); };
  RadioGroup2.OnClick = [this](ui::Control&) { RadioGroup2Click(); };
  RadioGroup1.OnClick = [this](ui::Control&) { RadioGroup1Click(); };
}

void TfrmPropTavlo::LayOutRecoveryTab() {
  chkFile.SetBounds(8, 8, 200, 17);
  chkFile.SetCaption("ファイルを関連付ける");
  chkFile.OnClick = [this](ui::Control&) { chkFileClick(); };
  PlaceLabel(lbFileName, 24, 32, "関連付けられたファイル名");
  // The label, the field and the button start disabled to match the unticked chkFile; chkFileClick
  // switches the three together.
  lbFileName.SetEnabled(false);
  edFileName.SetBounds(24, 48, 321, 20);
  edFileName.SetEnabled(false);
  btOpen.SetBounds(352, 47, 25, 22);
  btOpen.SetCaption("...");
  btOpen.SetEnabled(false);
  btOpen.OnClick = [this](ui::Control&) { btOpenClick(); };
  ScrollBox2.SetBounds(8, 80, 377, 121);
  lbPreview.SetAutoSize(false);
  lbPreview.SetWordWrap(true);
  lbPreview.SetBounds(0, 0, 177, 33);
  medTime.SetBounds(8, 212, 121, 20);
  medTime.EditMask = "!9999/99/99 !90:00;1;_";
}

// The layers are numbered 1 to 7 and slot 0 stands for all of them. Slot 0 has a radio button but
// no edit, so edKaisou[0] stays empty and loops over the names must start at 1.
void TfrmPropTavlo::LayOutLayerTab() {
  PlaceLabel(lbKaisouName, 48, 0, "階層名");
  // Placed by hand and not evenly spaced; layer 1 uses index 0, hence the layer - 1 below.
  const int radioTops[] = {16, 46, 75, 105, 135, 165, 194};
  const int editTops[] = {14, 44, 75, 105, 135, 165, 196};
  for (size_t layer = 1; layer <= 7; ++layer) {
    std::string n = IntToStr(static_cast<std::int64_t>(layer));
    rbKaisou[layer] = std::make_unique<ui::RadioButton>(TabSheet5, "rbKaisou" + n);
    rbKaisou[layer]->SetBounds(24, radioTops[layer - 1], 17, 17);
    edKaisou[layer] = std::make_unique<ui::Edit>(TabSheet5, "edKaisou" + n);
    edKaisou[layer]->SetBounds(48, editTops[layer - 1], 121, 20);
  }
  rbKaisou[0] = std::make_unique<ui::RadioButton>(TabSheet5, "rbKaisouAll");
  rbKaisou[0]->SetBounds(24, 224, 17, 17);
  rbKaisou[0]->SetChecked(true);
  PlaceLabel(lbKaisouAll, 49, 226, "全階層");
  for (size_t layer = 0; layer <= 7; ++layer) {
    // The Tag carries the layer number. A click copies it into the Tag of lbKaisouAll, which thus
    // holds the current choice: 0 for all layers, 1 to 7 for one.
    rbKaisou[layer]->SetTag(static_cast<std::intptr_t>(layer));
    rbKaisou[layer]->OnClick = [this](ui::Control& button) { rbKaisou1Click(button); };
  }
}

// The wanted sheet becomes active before the others are hidden, so the active page is not one of
// those that vanish. The sheet must belong to PageControl1, or every tab ends up hidden. btOkClick
// later looks at the active page to tell which use the dialog has.
void TfrmPropTavlo::ShowOnlyTab(ui::TabSheet& sheet, int helpContext) {
  PageControl1.SetActivePage(&sheet);
  for (ui::TabSheet* s : PageControl1.Sheets()) s->SetTabVisible(s == &sheet);
  SetHelpContext(helpContext);
}

// ---- The dialog as a whole ----

void TfrmPropTavlo::FormShow() {
  // Filling the fields before showing may have enabled it.
  btKousin.SetEnabled(false);
}

void TfrmPropTavlo::btOkClick() {
  // The size fields matter just for the defaults; with another tab showing, their text must not
  // block OK. When the check throws, the modal result is not set and the dialog stays open.
  if (PageControl1.ActivePage() == &TabSheet1) CheckSizeFields();
  SetModalResult(ui::mrOk);
}

// Drops what is in the controls, but not what 更新 has already stored.
void TfrmPropTavlo::btCancelClick() { SetModalResult(ui::mrCancel); }

// ---- "付箋の設定" ----

// While typing, a size field that holds no whole number (yet) leaves the
// preview as it was. Taking the settings then would store the preview's size
// while the field says another, and the user would never learn which: the
// error names the field's text and the dialog stays open.
void TfrmPropTavlo::CheckSizeFields() const {
  // The numbers are thrown away, as the preview already has them; what counts is the exception for
  // text such as "12a". With both fields wrong, the width is the one reported.
  StrToIntTyped(edHaba.Text());
  StrToIntTyped(edTakasa.Text());
}

// Stores the settings and leaves the dialog open. The check comes first, so a bad size leaves
// every setting as it was.
void TfrmPropTavlo::btKousinClick() {
  CheckSizeFields();
  TfrmMain& main = owner_;
  main.FontDialog1.Font = lbSize.Font();
  main.ColorDialog1.Color = lbSize.Color();
  main.FDefaultWidth = lbSize.Width();
  main.FDefaultHeight = lbSize.Height();
  main.FDefaultButtonMode = cbButton.Checked() ? 1 : 0;
  main.FArrangeSpacing = UpDownKankaku.Position();
  main.TakePcSettings(*this);
  main.SaveSettings();
  // Comes last: if storing or saving throws, the button stays enabled and the user can try again.
  btKousin.SetEnabled(false);
}

// The preview follows each keystroke: typing 177 passes through widths 1, 17 and 177. Text that
// can't be converted leaves both the preview and the state of 更新 alone, and the error is held back
// until CheckSizeFields.
void TfrmPropTavlo::edHabaChange() {
  int width = 0;
  try {
    width = StrToIntTyped(edHaba.Text());
  } catch (const ConvertError&) {
    return;  // not a whole number (yet): the preview keeps its size
  }
  lbSize.SetWidth(width);
  btKousin.SetEnabled(true);
}

// The counterpart of edHabaChange for the height.
void TfrmPropTavlo::edTakasaChange() {
  int height = 0;
  try {
    height = StrToIntTyped(edTakasa.Text());
  } catch (const ConvertError&) {
    return;
  }
  lbSize.SetHeight(height);
  btKousin.SetEnabled(true);
}

void TfrmPropTavlo::btFontClick() {
  // The dialog opens on the stored default, which changes only through OK or 更新.
  ui::FontDialog& dialog = owner_.FontDialog1;
  // FontDialog1.Font doubles as the stored default, so the dialog's choice must not remain in it.
  // The choice goes to the preview, and the old value is put back whether the user accepted or
  // cancelled.
  tavlo::Font kept = dialog.Font;
  if (dialog.Execute(App())) {
    lbSize.SetFont(dialog.Font);
    btKousin.SetEnabled(true);
  }
  dialog.Font = kept;
}

void TfrmPropTavlo::btColorClick() {
  ui::ColorDialog& dialog = owner_.ColorDialog1;
  // As with the font: ColorDialog1.Color is itself the stored default, so it is put back and the
  // new colour lives in the preview until it is stored.
  TColor kept = dialog.Color;
  if (dialog.Execute(App())) {
    lbSize.SetColor(dialog.Color);
    btKousin.SetEnabled(true);
  }
  dialog.Color = kept;
}

// Nothing is copied here; the state is read from the check box when the settings are stored.
void TfrmPropTavlo::cbButtonClick() { btKousin.SetEnabled(true); }

void TfrmPropTavlo::edKankakuChange() { btKousin.SetEnabled(true); }

// Serves both hot-key fields, not just the one it is named after.
void TfrmPropTavlo::hkNewNoteChange() { btKousin.SetEnabled(true); }

void TfrmPropTavlo::cbWindowsStartClick() { btKousin.SetEnabled(true); }

// While this is set, lbSizeMouseMove resizes the preview; otherwise it just picks the cursor.
void TfrmPropTavlo::lbSizeMouseDown() { FSizing = true; }

// The coordinates count from the preview's upper left corner, so the pointer's position is the new
// size: a drag to (120, 60) makes it 120 wide and 60 high.
void TfrmPropTavlo::lbSizeMouseMove(int x, int y) {
  if (FSizing) {
    // The lower right corner follows the pointer, from wherever the press was.
    lbSize.SetWidth(x);
    // The fields must follow the drag, as the stored size comes from the preview while
    // CheckSizeFields reads the text.
    edHaba.SetText(IntToStr(x));
    lbSize.SetHeight(y);
    edTakasa.SetText(IntToStr(y));
    return;
  }
  // Near the right or lower edge the pointer hints at sizing.
  int w = lbSize.Width(), h = lbSize.Height();
  // The corner has to be tested first, since it also meets both edge tests. At 177 by 33 the zones
  // begin past x = 172 and y = 28: (175, 30) is the corner, (175, 10) the right edge and (50, 30)
  // the lower edge.
  if (x > w - 5 && y > h - 5)
    lbSize.SetCursor(ui::crSizeNWSE);
  else if (x > w - 5)
    lbSize.SetCursor(ui::crSizeWE);
  else if (y > h - 5)
    lbSize.SetCursor(ui::crSizeNS);
  else
    lbSize.SetCursor(ui::crDefault);
}

void TfrmPropTavlo::lbSizeMouseUp() { FSizing = false; }

// ---- "リカバリー" ----

void TfrmPropTavlo::chkFileClick() {
  bool on = chkFile.Checked();
  lbFileName.SetEnabled(on);
  edFileName.SetEnabled(on);
  btOpen.SetEnabled(on);
}

void TfrmPropTavlo::btOpenClick() {
  // The open dialog belongs to the main window and is borrowed here. Cancelling leaves the field's
  // text as it was.
  ui::OpenDialog& dialog = owner_.OpenDialog1;
  if (dialog.Execute(App())) edFileName.SetText(dialog.FileName);
}

// ---- "タイマーの設定" ----

void TfrmPropTavlo::RadioButton1Click() {
  // A time counted from now uses the three offset fields; the date fields and the repeat controls
  // are disabled. Their values and their visibility stay untouched, so switching back finds them
  // as they were left.
  for (ui::Control* c : {&edDayAfter, &edHourAfter, &edMinuteAfter}) c->SetEnabled(true);
  // The type is spelled out because the list mixes pointers to different control classes, from
  // which none could be deduced; the list above holds edits alone.
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &edYear, &edMonth, &edDay, &edHour, &edMinute, &UpDown1, &UpDown2, &UpDown3, &UpDown4,
           &UpDown5, &RadioGroup2, &CheckBox1})
    c->SetEnabled(false);
}

void TfrmPropTavlo::RadioButton2Click() {
  // The mirror image of RadioButton1Click. A control added to one of the two lists belongs in the
  // other as well.
  for (ui::Control* c : {&edDayAfter, &edHourAfter, &edMinuteAfter}) c->SetEnabled(false);
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &edYear, &edMonth, &edDay, &edHour, &edMinute, &UpDown1, &UpDown2, &UpDown3, &UpDown4,
           &UpDown5, &RadioGroup2, &CheckBox1})
    c->SetEnabled(true);
}

// Shows or hides each field together with its up-down and label. The minute has no parameter,
// since every kind of repetition needs it and it stays visible. Hiding doesn't clear a value.
void TfrmPropTavlo::ShowDateFields(bool year, bool month, bool day, bool hour) {
  struct Field {
    bool shown;
    ui::Control *edit, *upDown, *label;
  } fields[] = {
      {year, &edYear, &UpDown1, &Label13},
      {month, &edMonth, &UpDown2, &Label9},
      {day, &edDay, &UpDown3, &Label10},
      {hour, &edHour, &UpDown4, &Label11},
  };
  for (const Field& f : fields)
    for (ui::Control* c : {f.edit, f.upDown, f.label}) c->SetVisible(f.shown);
}

void TfrmPropTavlo::CheckBox1Click() {
  if (CheckBox1.Checked()) {
    RadioGroup2.SetVisible(true);
    // Run by hand because the group may already hold a choice from before: its fields and
    // FRepeatKind have to match it again. With "毎週" chosen, this also opens the weekday menu.
    RadioGroup2Click();
    return;
  }
  RadioGroup2.SetVisible(false);
  ShowDateFields(true, true, true, true);
  // 0 means no repetition; the kinds start at 1.
  FRepeatKind = 0;
}

void TfrmPropTavlo::RadioGroup2Click() {
  switch (RadioGroup2.ItemIndex()) {
    case 0:  // 毎月: the day and the time
      ShowDateFields(false, false, true, true);
      break;
    case 1:  // 毎日: the time
      ShowDateFields(false, false, false, true);
      break;
    case 2: {  // 毎週: the time, and which day of the week
      ShowDateFields(false, false, false, true);
      ui::Point at = App().CursorPos();
      // Stays alive to the end of this case and so covers the popup menu. The braces of the case
      // are needed, as C++ forbids jumping past such initialised variables to the later labels.
      ui::Application::NestedLoop nested(App());
      // The day arrives through mnuwMonClick. Closing the menu without a choice leaves FWeekday as
      // it was, while the repetition still becomes weekly below.
      App().GetBackend().Popup(PopupMenu1, at.x, at.y);
      break;
    }
    case 3:  // 毎時: the minute only
      ShowDateFields(false, false, false, false);
      break;
    default:
      break;
  }
  // Gives 1 monthly, 2 daily, 3 weekly and 4 hourly. An index of -1 goes through the default
  // branch and gives 0, the same as no repetition.
  FRepeatKind = RadioGroup2.ItemIndex() + 1;
}

void TfrmPropTavlo::RadioGroup1Click() {
  btOk.SetEnabled(true);
  FTimerAction = RadioGroup1.ItemIndex() + 1;
}

void TfrmPropTavlo::mnuwMonClick(ui::MenuItem& item) {
  item.SetChecked(true);
  // The Tag set in the constructor is the day itself: "金曜日" gives 4.
  FWeekday = static_cast<int>(item.Tag);
}

// ---- "階層の設定" ----

void TfrmPropTavlo::rbKaisou1Click(ui::Control& button) { lbKaisouAll.SetTag(button.Tag()); }

}  // namespace tavlo
