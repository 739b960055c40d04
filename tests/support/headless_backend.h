#pragma once
// A back end without windows: controls keep their state, message boxes and
// menus answer from a script, timers tick only when the test moves the clock.
// The whole program runs on it, deterministically.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/font.h"
#include "os/services.h"
#include "ui/application.h"
#include "ui/backend.h"
#include "ui/control.h"
#include "ui/menu.h"
#include "ui/timer.h"

namespace tavlo::testing {

class HeadlessBackend : public ui::Backend {
 public:
  struct ShownMessage {
    std::string text;
    std::string caption;
    unsigned flags = 0;
  };

  // ---- Script ----
  // Answers for the next message boxes; when empty, OK boxes answer IDOK and
  // Yes/No boxes IDNO.
  std::deque<int> messageAnswers;
  // Runs inside a popup menu; may click an item. Without it menus are dismissed.
  std::function<void(ui::PopupMenu&, int x, int y)> onPopup;
  // The user's actions while the message loop runs.
  std::function<void(ui::Application&)> userScript;
  // The user in the font and colour dialogs: change the value and return true
  // to confirm. Without them, the dialogs are cancelled.
  std::function<bool(Font&)> onFontDialog;
  std::function<bool(std::int32_t&)> onColorDialog;
  // The user's actions while the program lets pending events run in the
  // middle of its own work (as it does after each note it makes).
  std::function<void(ui::Application&)> onProcessMessages;
  // The user inside a modal form: clicks its controls, types into it, lets
  // time pass. When the form still has no modal result afterwards, the user
  // closes it with its close box. Without it, every modal form is closed so.
  std::function<void(ui::Form&)> onModal;
  ui::Size screen{1024, 768};
  ui::Point cursor{0, 0};
  // The desktop's monitors: one of the screen's size whose work area leaves
  // the taskbar's 20 pixels at the bottom. A test may change them and then
  // tell the program with DisplayChange.
  std::vector<ui::Monitor> monitors{{{0, 0, 1024, 768}, {0, 0, 1024, 748}}};

  // ---- What was shown ----
  std::vector<ShownMessage> messages;
  std::vector<std::pair<std::string, int>> helpRequests;
  int popups = 0;
  bool applicationWindowHidden = false;
  std::string applicationTitle;
  std::vector<ui::Form*> frontOrder;  // forms brought to front, latest last
  std::vector<ui::Form*> activated;   // those of them that were also activated
  int modalRuns = 0;
  std::vector<ui::Form*> modalForms;  // running now, innermost last
  int beeps = 0;
  // Controls in existence (each has a peer while it lives).
  int livePeers = 0;
  // The control the program last gave the keyboard focus, while it lives.
  ui::Control* focused = nullptr;

  // ---- The system ----
  // The end of the Windows session as the system brings it: every top-level
  // window is asked, then, when all agreed, every one is told whether the
  // session ends. False when one refused. ending false: the session was
  // cancelled after the question.
  bool EndSession(bool ending = true);
  // The monitors changed.
  void DisplayChange();
  // Another start of the program asks this one to show itself.
  void ShowRequest() {
    if (app_) app_->NotifyShowRequest();
  }
  // Top-level windows in existence, oldest first.
  std::vector<ui::Form*> forms;

  // ---- Time ----
  // Moves time on; every enabled timer ticks once per full interval passed,
  // and the clock's tick count, when one is given, moves with it.
  void Advance(unsigned ms);
  std::uint32_t* tickCount = nullptr;

  // ---- Backend ----
  std::unique_ptr<ui::ControlPeer> CreatePeer(ui::Control& control) override;
  void RunMessageLoop() override;
  void Quit() override { quit_ = true; }
  void ProcessMessages() override {
    ++processMessagesCalls;
    if (onProcessMessages && app_) onProcessMessages(*app_);
  }
  int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void RunModal(ui::Form& form) override;
  void Beep() override { ++beeps; }
  void Popup(ui::PopupMenu& menu, int x, int y) override;
  void TimerChanged(ui::Timer& timer) override;
  void TimerDestroyed(ui::Timer& timer) override { timers_.erase(&timer); }
  ui::Point CursorPos() override { return cursor; }
  ui::Size ScreenSize() override { return screen; }
  const std::vector<ui::Monitor>& Monitors() override { return monitors; }
  void ShowHelp(const std::string& helpFile, int context) override {
    helpRequests.emplace_back(helpFile, context);
  }
  void HideApplicationWindow() override { applicationWindowHidden = true; }
  void SetApplicationTitle(const std::string& title) override { applicationTitle = title; }
  // A made-up handle per window, never 0, stable while the window lives.
  std::uint32_t WindowHandle(const ui::Form& form) override;
  void BringToFront(ui::Form& form, bool activate) override {
    frontOrder.push_back(&form);
    if (activate) activated.push_back(&form);
  }
  void SetTopmost(ui::Form&, bool) override {}
  void SetForeground(ui::Form& form) override { frontOrder.push_back(&form); }
  void AcceptFiles(ui::Form&, bool) override {}
  ui::Size OuterSizeFor(const ui::Form& form, int clientWidth, int clientHeight) override;
  void AddTrayIcon(ui::Form& owner, unsigned callbackMessage, const std::string& tip) override {
    trayOwner = &owner;
    trayMessage = callbackMessage;
    trayTip = tip;
  }
  void RemoveTrayIcon() override { trayOwner = nullptr; }
  ui::Form* trayOwner = nullptr;
  unsigned trayMessage = 0;
  std::string trayTip;
  // A mouse message on the tray icon, as the shell delivers it.
  void TrayMouse(std::intptr_t mouseMessage) {
    if (trayOwner) trayOwner->NotifyUserMessage(trayMessage, 1, mouseMessage);
  }
  // The user in the open dialog: set the name and return true to confirm.
  std::function<bool(std::string&)> onOpenDialog;
  bool RunOpenDialog(std::string& fileName) override {
    return onOpenDialog && onOpenDialog(fileName);
  }
  bool RunFontDialog(Font& font) override {
    ++fontDialogs;
    return onFontDialog && onFontDialog(font);
  }
  bool RunColorDialog(std::int32_t& color) override {
    ++colorDialogs;
    return onColorDialog && onColorDialog(color);
  }
  int fontDialogs = 0;
  int colorDialogs = 0;

  // ---- Hot keys ----
  // Keys other programs hold: registering one of them is refused.
  std::vector<ui::ShortCut> heldByOthers;
  struct RegisteredHotKey {
    ui::Form* form;
    int id;
    ui::ShortCut key;
  };
  // Registered now, in the order they came.
  std::vector<RegisteredHotKey> hotKeys;
  bool RegisterHotKey(ui::Form& form, int id, ui::ShortCut key) override;
  void UnregisterHotKey(ui::Form& form, int id) override;
  // Letters and digits as themselves, F1 ... F24, any other "Key<code>".
  std::string KeyName(int virtualKey) override;
  // The user presses the keys anywhere on the desktop; false when no window
  // registered them, and the keys reach whatever has the keyboard.
  bool PressHotKey(ui::ShortCut key);
  // The frame around a form's client area: left+right and top+bottom.
  static ui::Size FrameOf(const ui::Form& form);

  int processMessagesCalls = 0;
  ui::Application* App() const { return app_; }

 private:
  ui::Application* app_ = nullptr;
  bool quit_ = false;
  struct TimerState {
    unsigned elapsed = 0;
  };
  std::map<ui::Timer*, TimerState> timers_;
  std::map<const ui::Form*, std::uint32_t> windowHandles_;
};

// What a user can reach: the control and every window around it are visible
// and enabled. The helpers below act only on such a control and otherwise fail
// the test, so a script cannot click what a person could not.
bool Reachable(const ui::Control& control);
void UserClick(ui::Control& control);
// Replaces the edit's text as typing would.
void UserType(ui::Control& edit, const std::string& text);
// Presses and releases a key (its virtual-key code) in the control, as it
// reaches the control that has the keyboard focus: OnKeyDown, then OnKeyUp.
void UserKey(ui::Control& control, int key);
// Presses the up-down's arrow: +1 up, -1 down.
void UserStep(ui::Control& upDown, int delta);
// Presses, moves (through each point in turn) and releases the left button on
// the control, in its own coordinates.
void UserDrag(ui::Control& control, std::vector<ui::Point> path);
// Presses a key with its modifiers in a hot-key control (none: Backspace,
// which empties it).
void UserSetHotKey(ui::Control& hotKey, ui::ShortCut key);
// Double-clicks a row of a list view.
void UserDoubleClickRow(ui::Control& list, int row);
// Chooses the tab at this position among the visible tabs.
void UserSelectTab(ui::Control& pageControl, int index);

// A clock the test sets. Each reading may move it on, as real time passes
// between two readings.
class FakeClock : public os::Clock {
 public:
  TDateTime now = 45000.5;       // 2023-03-15 12:00
  TDateTime stepPerReading = 0;
  std::uint32_t tick = 3600000;  // an hour after the system started
  // Milliseconds each reading of the tick count moves it on.
  std::uint32_t tickPerReading = 0;
  int readings = 0;
  TDateTime Now() override {
    ++readings;
    TDateTime read = now;
    now += stepPerReading;
    return read;
  }
  std::uint32_t TickCount() override {
    std::uint32_t read = tick;
    tick += tickPerReading;
    return read;
  }
};

class RecordingShell : public os::Shell {
 public:
  struct Launch {
    std::string file;
    std::optional<std::string> parameters, directory;
    std::uint32_t owner = 0;  // the window handle given
  };
  std::vector<Launch> launches;
  // The user's actions while a launch lets events run, as the shell's call
  // does while it starts the program.
  std::function<void()> onExecute;
  void Execute(std::uint32_t owner, const std::string& file,
               const std::optional<std::string>& parameters,
               const std::optional<std::string>& directory) override {
    launches.push_back({file, parameters, directory, owner});
    if (onExecute) onExecute();
  }
};

// Named shared memory within the test process: a block stays readable by the
// test after the program has let it go, which the test can see in Closed.
class InMemorySharedMemory : public os::SharedMemory {
 public:
  // Makes Create fail, as when the system cannot map the block.
  bool failCreate = false;

  std::unique_ptr<os::SharedBlock> Create(const std::string& name, std::size_t size) override;
  // The bytes of a block made under that name; empty when there is none.
  std::span<std::uint8_t> Bytes(const std::string& name);
  // True when a block of that name was made and every holder has released it.
  bool Closed(const std::string& name) const;

 private:
  struct Shared {
    std::vector<std::uint8_t> bytes;
    int holders = 0;
  };
  std::map<std::string, std::shared_ptr<Shared>> blocks_;
};

// The current user's registry in memory: key -> value name -> value.
class HeadlessRegistry : public os::UserRegistry {
 public:
  struct Value {
    enum class Type { Text, Number, Binary } type = Type::Text;
    std::string bytes;  // a text's, or the binary data
    std::uint32_t number = 0;
  };
  std::map<std::string, std::map<std::string, Value>> keys;
  // Refuses every write and deletion, as under a policy that locks them.
  bool readOnly = false;

  void SetText(const std::string& key, const std::string& name, const std::string& text) {
    keys[key][name] = {Value::Type::Text, text, 0};
  }
  void SetBinary(const std::string& key, const std::string& name, const std::string& bytes) {
    keys[key][name] = {Value::Type::Binary, bytes, 0};
  }
  const Value* Find(const std::string& key, const std::string& name) const;

  std::optional<std::string> ReadText(const std::string& key, const std::string& name) override;
  std::optional<std::uint32_t> ReadNumber(const std::string& key, const std::string& name) override;
  std::optional<std::string> ReadBytes(const std::string& key, const std::string& name) override;
  bool WriteText(const std::string& key, const std::string& name, const std::string& value) override;
  bool WriteNumber(const std::string& key, const std::string& name, std::uint32_t value) override;
  bool DeleteValue(const std::string& key, const std::string& name) override;
};

// The Startup folder's shortcuts, by path, with their targets.
class HeadlessStartupFolder : public os::StartupFolder {
 public:
  std::vector<Shortcut> shortcuts;
  std::vector<Shortcut> Shortcuts() override { return shortcuts; }
  bool Remove(const std::string& shortcutPath) override;
};

class FakeInstanceLock : public os::InstanceLock {
 public:
  bool otherRunning = false;
  bool held = false;
  int showRequests = 0;  // asked of the running instance
  bool OtherInstanceRunning(const std::string&) override { return otherRunning; }
  void Acquire(const std::string&) override { held = true; }
  void Release() override { held = false; }
  void AskRunningInstanceToShow() override { ++showRequests; }
};

}  // namespace tavlo::testing
