// The main window: its layout, start-up and exit.
#include "app/main_tavlo.h"

#include "base/convert.h"
#include "note/def_tavlo.h"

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

struct ButtonLayout {
  ui::Button TfrmMain::*button;
  const char* name;
  const char* caption;
  const char* hint;
  bool enabled;
};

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

const char* const kLayerCaptions[] = {"階層１", "階層２", "階層３", "階層４",
                                      "階層５", "階層６", "階層７"};

}  // namespace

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
      services_(services) {
  SetCaption("Tavlo");
  SetColor(clBtnFace);
  SetFont(ui::Font{});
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
    button.SetShowHint(layout.hint[0] != '\0');
    button.SetEnabled(layout.enabled);
    button.SetVisible(true);
    x += 32;
  }
  btNew.OnClick = [this](ui::Control&) { btNewClick(); };
  btHide.OnClick = [this](ui::Control&) { btHideClick(); };
  btProp.OnClick = [this](ui::Control&) { btPropClick(); };
  btKaisou.OnClick = [this](ui::Control&) { btKaisouClick(); };
  btEnd.OnClick = [this](ui::Control&) { btEndClick(); };

  FontDialog1.Font = ui::Font{};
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
  app.OnQueryEndSession = [this] { return WMQueryEndSession(); };
  app.OnEndSession = [this](bool ending) { WMEndSession(ending); };
  app.OnDisplayChange = [this] { WMDisplayChange(); };
  OnDropFiles = [this](ui::Form&, const std::vector<std::string>& files) { MainDropFiles(files); };
  OnUserMessage = [this](ui::Form&, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    return MainWindowMessage(message, wParam, lParam);
  };
}

TfrmMain::~TfrmMain() {
  App().OnQueryEndSession = nullptr;
  App().OnEndSession = nullptr;
  App().OnDisplayChange = nullptr;
}

void TfrmMain::BuildNoteMenu() {
  ui::PopupMenu& m = PopupMenu1;
  ui::MenuItem& showTop = m.Add("mnuShowTop", "常に手前に表示(&S)");
  showTop.Enabled = false;
  m.Add("mnuHide", "非表示(&V)").OnClick = [this](ui::MenuItem&) { mnuHideClick(); };
  mnuKaisou = &m.Add("mnuKaisou", "階層(&K)");
  mnuKaisouItems[0] = &mnuKaisou->Add("mnuAllKaisou", "全階層");
  for (int layer = 1; layer <= 7; ++layer) {
    ui::MenuItem& item =
        mnuKaisou->Add("mnuKaisou" + IntToStr(layer), kLayerCaptions[layer - 1]);
    item.Tag = layer;
    mnuKaisouItems[static_cast<size_t>(layer)] = &item;
  }
  for (ui::MenuItem* item : mnuKaisouItems) {
    item->RadioItem = true;
    item->OnClick = [this](ui::MenuItem& clicked) { mnuAllKaisouClick(clicked); };
  }
  mnuKaisouItems[0]->SetChecked(true);
  m.Add("N5", "-");
  m.Add("mnuNew", "新規付箋(&N)").OnClick = [this](ui::MenuItem&) { mnuNewClick(); };
  m.Add("mnuCopy", "複製(&C)").OnClick = [this](ui::MenuItem&) { mnuCopyClick(); };
  m.Add("N1", "-");
  m.Add("mnuFont", "フォントの変更(&F)").OnClick = [this](ui::MenuItem&) { mnuFontClick(); };
  m.Add("mnuColor", "付箋の色変更(&H)").OnClick = [this](ui::MenuItem&) { mnuColorClick(); };
  m.Add("N2", "-");
  m.Add("mnuShell", "ﾌｧｲﾙの関連付け(&K)").OnClick = [this](ui::MenuItem&) { mnuShellClick(); };
  TimerOn1 = &m.Add("TimerOn1", "Timer On(&T)");
  TimerOn1->OnClick = [this](ui::MenuItem&) { TimerOn1Click(); };
  m.Add("N3", "-");
  m.Add("mnuEnd", "削除(&E)").OnClick = [this](ui::MenuItem&) { mnuEndClick(); };
  m.Add("N4", "-");
  mnuAboutVersion = &m.Add("mnuAboutVersion", kAppTitle);
  mnuAboutCredit = &m.Add("mnuAboutCredit", "作: ruv ／ 付箋をいつもそばに");
  mnuAboutCredit->OnClick = [this](ui::MenuItem&) { mnuAboutCreditClick(); };
}

void TfrmMain::BuildLinkMenu() {
  ui::PopupMenu& m = PopupMenu2;
  ui::MenuItem& launch = m.Add("mnu2Kidou", "起動(&R)");
  for (size_t k = 0; k < 3; ++k) {
    mnu2Names[k] = &launch.Add("mnu2Name" + IntToStr(static_cast<int>(k) + 1), "");
    mnu2Names[k]->Visible = false;
    mnu2Names[k]->OnClick = [this](ui::MenuItem& item) { mnu2Name1Click(item); };
  }
  mnu2AutoKido = &m.Add("mnu2AutoKido", "自動起動");
  mnu2AutoKido->OnClick = [this](ui::MenuItem&) { mnu2AutoKidoClick(); };
  m.Add("N6", "-");
  ui::MenuItem& arguments = m.Add("K1", "引数の設定");
  const char* const names[] = {"mnu2Normal", "mnu2TavloHik", "mnu2Ikkatu", "mnu2NoHikisuu"};
  const char* const captions[] = {"標準（引数ごとにファイルを起動）", "付箋の内容を引数として扱う",
                                  "複数の引数を一括して処理", "引数は受け付けない"};
  for (size_t mode = 0; mode < 4; ++mode) {
    ui::MenuItem& item = arguments.Add(names[mode], captions[mode]);
    item.Tag = static_cast<std::intptr_t>(mode);
    item.RadioItem = true;
    item.GroupIndex = 1;
    item.OnClick = [this](ui::MenuItem& clicked) { mnu2NormalClick(clicked); };
    mnu2ArgumentModes[mode] = &item;
  }
  mnu2ArgumentModes[0]->SetChecked(true);
  mnu2Button = &m.Add("mnu2Button", "ボタン化");
  mnu2Button->OnClick = [this](ui::MenuItem&) { mnu2ButtonClick(); };
}

void TfrmMain::BuildTrayMenu() {
  ui::PopupMenu& m = PopupMenu3;
  mnu3New = &m.Add("mnu3New", "新規作成(&N)");
  mnu3New->OnClick = [this](ui::MenuItem&) { btNew.NotifyClick(); };
  mnu3Settei = &m.Add("mnu3Settei", "設定");
  mnu3Settei->OnClick = [this](ui::MenuItem&) { mnu3SetteiClick(); };
  mnu3Visible = &m.Add("mnu3Visible", "表示");
  Mnu3MainKaisou = &m.Add("Mnu3MainKaisou", "階層");
  for (int layer = 1; layer <= 7; ++layer) {
    ui::MenuItem& item =
        Mnu3MainKaisou->Add("mnu3Kaisou" + IntToStr(layer), kLayerCaptions[layer - 1]);
    item.Tag = layer;
    mnu3KaisouItems[static_cast<size_t>(layer)] = &item;
  }
  mnu3KaisouItems[0] = &Mnu3MainKaisou->Add("mnu3Zensou", "全層");
  for (ui::MenuItem* item : mnu3KaisouItems) {
    item->RadioItem = true;
    item->OnClick = [this](ui::MenuItem& clicked) { mnu3Kaisou1Click(clicked); };
  }
  mnu3KaisouItems[0]->SetChecked(true);
  ui::MenuItem& sort = m.Add("mnu3Seiretsu", "整列");
  sort.Add("mnu3LeftSort", "左整列").OnClick = [this](ui::MenuItem&) { ArrangeNotes(true); };
  sort.Add("mnu3RightSort", "右整列").OnClick = [this](ui::MenuItem&) { ArrangeNotes(false); };
  ui::MenuItem& exit = m.Add("Exit1", "終了(&E)");
  exit.OnClick = [this](ui::MenuItem&) { btEndClick(); };
}

void TfrmMain::FormCreate() {
  FNoteList.clear();
  FProgramDir = ExtractFilePath(Services().exePath);
  FAboutClicks = 0;
  CreateCommandBlock();
  AddTrayIcon();
  LoadSettings();
  Timer2.SetEnabled(true);
}

void TfrmMain::FormShow() {
  App().GetBackend().HideApplicationWindow();
  SetAcceptFiles(true);
  BringOnScreen(*this);
}

void TfrmMain::FormClose() { ExitSequence(false); }

void TfrmMain::FormDestroy() {
  ExitSequence(false);
  FNoteList.clear();
}

void TfrmMain::Timer2Timer() {
  if (FHideAtStartup) SetVisible(false);
  Timer2.SetEnabled(false);
}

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
  size_t index = 0;
  for (size_t i = 0; i < 7; ++i)
    if (clicks >= kFirstClick[i]) index = i;
  return kGreetings[index];
}

void TfrmMain::mnuAboutCreditClick() {
  ++FAboutClicks;
  App().ShowMessageBox(CreditGreeting(FAboutClicks), "ruvのTavlo", ui::mbOK);
}

int RunTavlo(ui::Backend& backend, os::Services& services, os::InstanceLock& lock) {
  if (lock.OtherInstanceRunning(kMutexName)) return 0;
  lock.Acquire(kMutexName);
  {
    ui::Application app(backend);
    try {
      app.SetHelpFile(kHelpFile);
      app.SetTitle(kAppTitle);
      TfrmMain& main = app.CreateForm<TfrmMain>(services);
      main.FormCreate();
      app.Run();
      main.FormDestroy();
    } catch (const std::exception& error) {
      app.ShowException(error);
    }
  }
  lock.Release();
  return 0;
}

}  // namespace tavlo
