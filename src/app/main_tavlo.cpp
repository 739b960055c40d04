// The main window: its layout, start-up and exit.
#include "app/main_tavlo.h"

#include <span>
#include <stdexcept>
#include <string_view>

#include "base/convert.h"
#include "command/command_server.h"
#include "knowledge/folder_knowledge.h"
#include "pairs/engine_copies.h"
#include "pairs/files_to_tell.h"
#include "pairs/half_pairs.h"
#include "note/def_tavlo.h"
#include "store/folder_follow.h"
#include "store/note_numbers.h"
#include "store/save_failures.h"

namespace tavlo {

namespace {

ui::FormStyle MainStyle() {
  // A fixed frame with only the minimise button and no system menu: the
  // program ends through its own button or the tray menu, not a close box.
  return {.border = ui::BorderStyle::Single,
          .sizingFrame = false,
          .minimizeBox = true,
          .systemMenu = false};
}

// Holds a pointer to member rather than a button, so the table can be a constant and the
// constructor applies it to its own window with this->*layout.button.
struct ButtonLayout {
  ui::Button TfrmMain::*button;
  const char* name;
  const char* caption;
  const char* hint;
  bool enabled;
};

// Row order is the order from left to right. Eight buttons of 25 with a step of 32, starting at 8,
// end at 8 + 7 * 32 + 25 = 257, which leaves a margin of 8 in the client width of 265; a ninth row
// needs a wider client area.
const ButtonLayout kButtons[] = {
    {&TfrmMain::btNew, "btNew", "新", "新規作成", true},
    {&TfrmMain::btProp, "btProp", "設", "デフォルト付箋の設定", true},
    {&TfrmMain::btLock, "btLock", "鍵", "", false},
    {&TfrmMain::btSpecial, "btSpecial", "特", "", false},
    {&TfrmMain::btKaisou, "btKaisou", "層", "階層の設定が出来ます", true},
    {&TfrmMain::btDummy2, "btDummy2", "", "", true},
    {&TfrmMain::btHide, "btHide", "消", "Tavloの非表示", true},
    {&TfrmMain::btEnd, "btEnd", "終", "終了", true},
};

// One fixed item of a menu: a row of the table each Build...Menu function
// holds. Items the program fills, shows or checks as it runs (the layer lists,
// the recent arguments, the argument modes) are added after the table, to the
// item their row made.
struct MenuRow {
  // ItemNamed finds an item by this text, so a row it looks for must keep its name in step with
  // that call.
  const char* name;
  const char* caption;                      // "-": a separator
  void (TfrmMain::*onClick)() = nullptr;    // none: the item does nothing by itself
  ui::MenuItem* TfrmMain::*keep = nullptr;  // the field the program reaches the item by
  bool enabled = true;
};

// Appends the rows to menu in table order. Each handler copies the row's member pointer but holds
// main by reference, so the window must live as long as its menu items can be clicked.
void AddMenuItems(TfrmMain& main, ui::MenuItem& menu, std::span<const MenuRow> rows) {
  for (const MenuRow& row : rows) {
    ui::MenuItem& item = menu.Add(row.name, row.caption);
    item.Enabled = row.enabled;
    if (row.onClick)
      item.OnClick = [&main, onClick = row.onClick](ui::MenuItem&) { (main.*onClick)(); };
    // The field keeps the item's address and does not own it; the menu does. Fields whose row has
    // not been added yet are still null, so code that uses one must run after this call.
    if (row.keep) main.*row.keep = &item;
  }
}

// The item a table row of menu made.
ui::MenuItem& ItemNamed(ui::MenuItem& menu, std::string_view name) {
  // Looks only at the menu's direct items, not into submenus, and the first match wins.
  for (const auto& item : menu.Items())
    if (item->Name() == name) return *item;
  // Reached only when a table and the code that extends it disagree. The menus are built in the
  // constructor, so RunTavlo catches this, shows it and never enters the message loop.
  throw std::logic_error("no menu item " + std::string(name));
}

}  // namespace

// services is kept as a reference and must outlive the window. The menus are built here, before
// FormCreate loads anything, so the item pointers are already set when settings and notes are put
// on them.
TfrmMain::TfrmMain(ui::Application& app, os::Services& services)
    : ui::Form(app, "frmMain", MainStyle()),
      btNew(*this, "btNew"),
      btProp(*this, "btProp"),
      btLock(*this, "btLock"),
      btSpecial(*this, "btSpecial"),
      btKaisou(*this, "btKaisou"),
      btDummy2(*this, "btDummy2"),
      btHide(*this, "btHide"),
      btEnd(*this, "btEnd"),
      PopupMenu1("PopupMenu1"),
      PopupMenu2("PopupMenu2"),
      PopupMenu3("PopupMenu3"),
      Timer1(app, 1000),
      Timer2(app, 1000),
      FNumbers(std::make_unique<store::NoteNumbers>()),
      FSaveFailures(std::make_unique<store::SaveFailures>()),
      FFollow(std::make_unique<store::FolderFollow>()),
      FKnowledge(std::make_unique<knowledge::FolderKnowledge>(services.files, "", "")),
      FHalfPairs(std::make_unique<pairs::HalfPairs>()),
      FToTell(std::make_unique<pairs::FilesToTell>()),
      FCopies(std::make_unique<pairs::EngineCopies>()),
      FCommands(std::make_unique<command::CommandServer>()),
      services_(services) {
  SetCaption("Tavlo");
  SetColor(clBtnFace);
  // Set before the buttons are laid out, since each of them takes its font from the window.
  SetFont(tavlo::Font{});
  SetHelpContext(2);
  SetBounds(477, 136, Width(), Height());
  SetClientSize(265, 36);

  int x = 8;
  for (const ButtonLayout& layout : kButtons) {
    ui::Button& button = this->*layout.button;
    button.SetFont(Font());
    button.SetBounds(x, 8, 25, 25);
    button.SetCaption(layout.caption);
    button.SetHint(layout.hint);
    // A button with an empty hint shows none.
    button.SetShowHint(layout.hint[0] != '\0');
    // A screen reader says what the button does, not its one character.
    button.SetAccessibleName(layout.hint);
    button.SetEnabled(layout.enabled);
    button.SetVisible(true);
    x += 32;
  }
  btNew.OnClick = [this](ui::Control&) { btNewClick(); };
  btHide.OnClick = [this](ui::Control&) { btHideClick(); };
  btProp.OnClick = [this](ui::Control&) { btPropClick(); };
  btKaisou.OnClick = [this](ui::Control&) { btKaisouClick(); };
  btEnd.OnClick = [this](ui::Control&) { btEndClick(); };

  FontDialog1.Font = tavlo::Font{};
  FontDialog1.DesignLeft = 40;
  FontDialog1.DesignTop = 40;
  ColorDialog1.Color = 8454143;  // a pale yellow
  ColorDialog1.DesignLeft = 72;
  ColorDialog1.DesignTop = 40;

  BuildNoteMenu();
  BuildLinkMenu();
  BuildTrayMenu();
  SetPopupMenu(&PopupMenu3);

  Timer1.OnTimer = [this](ui::Timer&) { App().Guard([this] { Timer1Timer(); }); };
  Timer2.OnTimer = [this](ui::Timer&) { App().Guard([this] { Timer2Timer(); }); };
  OnShow = [this](ui::Form&) { FormShow(); };
  OnClose = [this](ui::Form&) { FormClose(); };
  // The session and display events arrive at the application, not at this form, so its callbacks
  // are set there and the destructor takes them back.
  app.OnQueryEndSession = [this] { return WMQueryEndSession(); };
  app.OnEndSession = [this](bool ending) { WMEndSession(ending); };
  app.OnDisplayChange = [this] { WMDisplayChange(); };
  app.OnShowRequest = [this] { ShowMainWindow(); };
  OnDropFiles = [this](ui::Form&, const std::vector<std::string>& files) { MainDropFiles(files); };
  OnUserMessage = [this](ui::Form&, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    return MainWindowMessage(message, wParam, lParam);
  };
}

TfrmMain::~TfrmMain() {
  // The application holds these callbacks and they capture this window; called after it is gone,
  // they would reach a destroyed object.
  App().OnQueryEndSession = nullptr;
  App().OnEndSession = nullptr;
  App().OnDisplayChange = nullptr;
}

void TfrmMain::BuildNoteMenu() {
  static constexpr MenuRow kRows[] = {
      {"mnuShowTop", "常に手前に表示(&S)", nullptr, nullptr, false},  // shown greyed
      {"mnuHide", "非表示(&V)", &TfrmMain::mnuHideClick},
      {"mnuKaisou", "階層(&K)", nullptr, &TfrmMain::mnuKaisou},
      {"N5", "-"},
      {"mnuNew", "新規付箋(&N)", &TfrmMain::mnuNewClick},
      {"mnuCopy", "複製(&C)", &TfrmMain::mnuCopyClick},
      {"N1", "-"},
      {"mnuFont", "フォントの変更(&F)", &TfrmMain::mnuFontClick},
      {"mnuColor", "付箋の色変更(&H)", &TfrmMain::mnuColorClick},
      {"N2", "-"},
      {"mnuShell", "ﾌｧｲﾙの関連付け(&K)", &TfrmMain::mnuShellClick},
      {"TimerOn1", "Timer On(&T)", &TfrmMain::TimerOn1Click, &TfrmMain::TimerOn1},
      {"N3", "-"},
      {"mnuEnd", "削除(&E)", &TfrmMain::mnuEndClick},
      {"N4", "-"},
      {"mnuAboutVersion", kAppTitle, nullptr, &TfrmMain::mnuAboutVersion},
      {"mnuAboutCredit", "作: ruv ／ 付箋をいつもそばに", &TfrmMain::mnuAboutCreditClick,
       &TfrmMain::mnuAboutCredit},
  };
  AddMenuItems(*this, PopupMenu1, kRows);

  // Slot 0 stands for all layers and comes first in this menu; slots 1 to 7 match the layer
  // numbers.
  mnuKaisouItems[0] = &mnuKaisou->Add("mnuAllKaisou", "全階層");
  // Layers count from 1 and the default names from 0, so layer 1 takes kDefaultLayerNames[0]. The
  // Tag carries the layer number.
  for (int layer = 1; layer <= 7; ++layer) {
    ui::MenuItem& item =
        mnuKaisou->Add("mnuKaisou" + IntToStr(layer), format::kDefaultLayerNames[layer - 1]);
    item.Tag = layer;
    mnuKaisouItems[static_cast<size_t>(layer)] = &item;
  }
  // All eight items share one handler, which is passed the item clicked and so can tell them
  // apart.
  for (ui::MenuItem* item : mnuKaisouItems) {
    item->RadioItem = true;
    item->OnClick = [this](ui::MenuItem& clicked) { mnuAllKaisouClick(clicked); };
  }
  mnuKaisouItems[0]->SetChecked(true);
}

void TfrmMain::BuildLinkMenu() {
  static constexpr MenuRow kRows[] = {
      {"mnu2Kidou", "起動(&R)"},
      {"mnu2AutoKido", "自動起動", &TfrmMain::mnu2AutoKidoClick, &TfrmMain::mnu2AutoKido},
      {"N6", "-"},
      {"K1", "引数の設定"},
      {"mnu2Button", "ボタン化", &TfrmMain::mnu2ButtonClick, &TfrmMain::mnu2Button},
  };
  AddMenuItems(*this, PopupMenu2, kRows);

  // The arguments last given, shown once there are any.
  ui::MenuItem& launch = ItemNamed(PopupMenu2, "mnu2Kidou");
  // The names count from 1: slot 0 is "mnu2Name1". All three slots go to mnu2Name1Click, which
  // gets the item clicked.
  for (size_t k = 0; k < 3; ++k) {
    mnu2Names[k] = &launch.Add("mnu2Name" + IntToStr(static_cast<int>(k) + 1), "");
    mnu2Names[k]->Visible = false;
    mnu2Names[k]->OnClick = [this](ui::MenuItem& item) { mnu2Name1Click(item); };
  }
  ui::MenuItem& arguments = ItemNamed(PopupMenu2, "K1");
  const char* const names[] = {"mnu2Normal", "mnu2TavloHik", "mnu2Ikkatu", "mnu2NoHikisuu"};
  const char* const captions[] = {"標準（引数ごとにファイルを起動）", "付箋の内容を引数として扱う",
                                  "複数の引数を一括して処理", "引数は受け付けない"};
  // The position in names and captions is the argument mode itself, stored in Tag and used as the
  // index of mnu2ArgumentModes: "mnu2Ikkatu" is mode 2. Reordering the arrays would change what a
  // mode number means.
  for (size_t mode = 0; mode < 4; ++mode) {
    ui::MenuItem& item = arguments.Add(names[mode], captions[mode]);
    item.Tag = static_cast<std::intptr_t>(mode);
    item.RadioItem = true;
    item.GroupIndex = 1;
    item.OnClick = [this](ui::MenuItem& clicked) { mnu2NormalClick(clicked); };
    mnu2ArgumentModes[mode] = &item;
  }
  mnu2ArgumentModes[0]->SetChecked(true);
}

void TfrmMain::BuildTrayMenu() {
  static constexpr MenuRow kRows[] = {
      {"mnu3New", "新規作成(&N)", &TfrmMain::mnu3NewClick, &TfrmMain::mnu3New},
      {"mnu3Settei", "設定", &TfrmMain::mnu3SetteiClick, &TfrmMain::mnu3Settei},
      {"mnu3Visible", "表示", nullptr, &TfrmMain::mnu3Visible},
      {"Mnu3MainKaisou", "階層", nullptr, &TfrmMain::Mnu3MainKaisou},
      {"mnu3Seiretsu", "整列"},
      {"Exit1", "終了(&E)", &TfrmMain::btEndClick},
  };
  static constexpr MenuRow kArrangeRows[] = {
      {"mnu3LeftSort", "左整列", &TfrmMain::mnu3LeftSortClick},
      {"mnu3RightSort", "右整列", &TfrmMain::mnu3RightSortClick},
  };
  AddMenuItems(*this, PopupMenu3, kRows);
  // Must follow the call above: the item that takes these rows is made by its table, and ItemNamed
  // throws when it is not there.
  AddMenuItems(*this, ItemNamed(PopupMenu3, "mnu3Seiretsu"), kArrangeRows);

  for (int layer = 1; layer <= 7; ++layer) {
    ui::MenuItem& item =
        Mnu3MainKaisou->Add("mnu3Kaisou" + IntToStr(layer), format::kDefaultLayerNames[layer - 1]);
    item.Tag = layer;
    mnu3KaisouItems[static_cast<size_t>(layer)] = &item;
  }
  // Added last but kept in slot 0, unlike in the note menu. A position in this menu is therefore
  // not an index of mnu3KaisouItems: the first item shown is layer 1, in slot 1.
  mnu3KaisouItems[0] = &Mnu3MainKaisou->Add("mnu3Zensou", "全層");
  for (ui::MenuItem* item : mnu3KaisouItems) {
    item->RadioItem = true;
    item->OnClick = [this](ui::MenuItem& clicked) { mnu3Kaisou1Click(clicked); };
  }
  mnu3KaisouItems[0]->SetChecked(true);
}

// The tray menu's items that do what a button or a layer operation does.
void TfrmMain::mnu3NewClick() { btNew.NotifyClick(); }
void TfrmMain::mnu3LeftSortClick() { ArrangeNotes(true); }
void TfrmMain::mnu3RightSortClick() { ArrangeNotes(false); }

// Called once by RunTavlo, after the constructor and before the message loop. The program folder
// is set ahead of the steps that work with files.
void TfrmMain::FormCreate() {
  FNoteList.clear();
  FProgramDir = ExtractFilePath(Services().exePath);
  FAboutClicks = 0;
  CreateCommandBlock();
  // Before the notes load: its menu is there while the load's boxes show.
  AddTrayIcon();
  LoadSettings();
  PurgeOldDeletedNotes();
  // Makes entries for notes the load created hidden, so it has to come after the load.
  AddLoadedHiddenEntries();
  // Started last, because its tick reads FHideAtStartup, which holds only the default until the
  // settings are read.
  Timer2.SetEnabled(true);
}

void TfrmMain::FormShow() {
  App().GetBackend().HideApplicationWindow();
  SetAcceptFiles(true);
  BringOnScreen(*this);
  // What the load found to tell waits until now, and a moment more.
  FToTell->windowShown = true;
  // The timer may not exist yet; then there is nothing to start here.
  if (FToTell->Any() && FToTell->timer) FToTell->timer->SetEnabled(true);
}

void TfrmMain::FormClose() { ExitSequence(false); }

void TfrmMain::FormDestroy() {
  // Returns at once when closing the window or the end of the session already ran the sequence; it
  // does the work only when the loop stopped some other way. It must precede the clearing below,
  // for it walks FNoteList to commit open edits.
  ExitSequence(false);
  FNoteList.clear();
}

// Works once: the first tick hides the window if the settings ask for it, then switches the timer
// off.
void TfrmMain::Timer2Timer() {
  if (FHideAtStartup) SetVisible(false);
  Timer2.SetEnabled(false);
}

// Only closes the window; the exit work follows from OnClose, through FormClose. The tray menu's
// Exit1 uses this handler too.
void TfrmMain::btEndClick() { Close(); }

const std::string& TfrmMain::CreditGreeting(int clicks) {
  static const std::string kGreetings[] = {
      "こんにちは！Tavlo をご利用いただきありがとうございます。",
      "また会いましたね。付箋は役に立っていますか？",
      "いつもありがとうございます。今日もよい一日を。",
      "そんなに押しても何も出ませんよ。",
      "本当に何も出ませんってば。",
      "そろそろお仕事に戻りましょう。",
      "参りました。あなたの根気に拍手を送ります。",
  };
  // 1-2, 3-4, 5-7, 8-10, 11-13, 14-16, 17 and on.
  static const int kFirstClick[] = {1, 3, 5, 8, 11, 14, 17};
  // The last threshold not above clicks decides, which needs kFirstClick in ascending order. For 9
  // clicks 1, 3, 5 and 8 are reached, so index is 3; below 1 it stays 0.
  size_t index = 0;
  for (size_t i = 0; i < 7; ++i)
    if (clicks >= kFirstClick[i]) index = i;
  return kGreetings[index];
}

void TfrmMain::mnuAboutCreditClick() {
  // Counted before the greeting is chosen, so the first click asks for greeting 1. FormCreate
  // resets the count, so it lasts for one run.
  ++FAboutClicks;
  App().ShowMessageBox(CreditGreeting(FAboutClicks), "ruvのTavlo", ui::mbOK);
}

int RunTavlo(ui::Backend& backend, os::Services& services, os::InstanceLock& lock) {
  // Asked before the lock is taken. A second start only has the running program show its window,
  // and ends without making one of its own.
  if (lock.OtherInstanceRunning(kMutexName)) {
    lock.AskRunningInstanceToShow();
    return 0;
  }
  lock.Acquire(kMutexName);
  {
    // The inner block destroys the application and its windows before the lock is released, so a
    // new start cannot take the lock while this one is still being torn down.
    ui::Application app(backend);
    try {
      app.SetHelpFile(kHelpFile);
      app.SetTitle(kAppTitle);
      TfrmMain& main = app.CreateForm<TfrmMain>(services);
      main.FormCreate();
      app.Run();
      main.FormDestroy();
    } catch (const std::exception& error) {
      // The catch sits inside the block because showing the error needs the application alive.
      // Since the error stops here, the release below is still reached.
      app.ShowException(error);
    }
  }
  lock.Release();
  return 0;
}

}  // namespace tavlo
