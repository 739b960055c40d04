/*
 * Plays the windowing platform in memory, so that the program runs without a screen and a test can
 * act as its user. Creating a peer records the application, its forms and the focus;
 * RunMessageLoop then hands that application to the test's script, and message boxes, modal forms
 * and popups call the test's hooks or use its answers and return at once. Timers tick when Advance
 * is called, on the caller's thread. The registry, startup folder and shared memory keep their
 * state in objects that a test can inspect. The User functions deliver input only to a control
 * that is visible and enabled together with all its parents.
 */
#include "support/headless_backend.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ui/dialog_controls.h"
#include "ui/form.h"
#include "ui/list_view.h"

namespace tavlo::testing {

namespace {

// The peer's life stands for the window's. What the constructor adds to the backend the destructor
// must take back, because those counts and lists outlive the peer.
class HeadlessPeer : public ui::ControlPeer {
 public:
  HeadlessPeer(ui::Control& control, HeadlessBackend& backend)
      : control_(control), backend_(backend) {
    ++backend_.livePeers;
    if (control.Kind() == ui::ControlKind::Form) {
      backend_.forms.push_back(static_cast<ui::Form*>(&control));
      // A window of its own, as on Windows; the controls in it are not
      // counted (most have no window until they show).
      backend_.Windows().Took();
    }
  }
  // The control is still asked for its kind here, so the peer has to go before its control does.
  // Clearing the focus keeps the backend from pointing at a control that is gone.
  ~HeadlessPeer() override {
    --backend_.livePeers;
    if (control_.Kind() == ui::ControlKind::Form) backend_.Windows().Gave();
    std::erase(backend_.forms, &control_);
    if (backend_.focused == &control_) backend_.focused = nullptr;
  }
  // Focus is noted for every control, but only a form's change of bounds leads to a further
  // notification.
  void Changed(ui::Change what) override {
    if (what == ui::Change::Focus) backend_.focused = &control_;
    if (what != ui::Change::Bounds || control_.Kind() != ui::ControlKind::Form) return;
    // A real window reports its client area after every size change.
    auto& form = static_cast<ui::Form&>(control_);
    ui::Size frame = HeadlessBackend::FrameOf(form);
    // The client area is the outer size less the frame: a form of 206 by 125 with a fixed frame
    // reports 200 by 100.
    form.NotifyClientSize(form.Width() - frame.width, form.Height() - frame.height);
  }

 private:
  ui::Control& control_;
  HeadlessBackend& backend_;
};

}  // namespace

// The sums for both sides: a fixed frame adds 3 + 3 = 6 across and 3 + 19 + 3 = 25 down. Both
// conversions between outer and client size use it, so they stay exact inverses.
ui::Size HeadlessBackend::FrameOf(const ui::Form& form) {
  const ui::FormStyle& style = form.Style();
  if (style.border == ui::BorderStyle::None) return style.sizingFrame ? ui::Size{8, 8} : ui::Size{0, 0};
  return {6, 25};  // a fixed frame of 3 and a caption of 19
}

ui::Size HeadlessBackend::OuterSizeFor(const ui::Form& form, int clientWidth, int clientHeight) {
  ui::Size frame = FrameOf(form);
  return {clientWidth + frame.width, clientHeight + frame.height};
}

// The backend learns of the application from the first control that asks for a peer; until then
// app_ is not set from here.
std::unique_ptr<ui::ControlPeer> HeadlessBackend::CreatePeer(ui::Control& control) {
  app_ = &control.App();
  return std::make_unique<HeadlessPeer>(control, *this);
}

// The whole loop is one call of the script, followed by the destruction of what was released. The
// quit flag is cleared first, so that an earlier run's end does not keep this one from closing the
// main window.
void HeadlessBackend::RunMessageLoop() {
  quit_ = false;
  if (userScript && app_) userScript(*app_);
  app_->DestroyReleased();
  // The user ends the program when the script did not.
  if (!quit_ && app_ && app_->MainForm()) app_->MainForm()->Close();
}

int HeadlessBackend::ShowMessageBox(const std::string& text, const std::string& caption,
                                unsigned flags) {
  // Recorded before the answer is chosen, so a test sees every box, whether it queued an answer or
  // not.
  messages.push_back({text, caption, flags});
  if (!messageAnswers.empty()) {
    int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
  }
  // The low four bits hold the set of buttons; the mask drops icon and other flags. With no answer
  // queued, a yes/no question gets No and everything else OK.
  return (flags & 0xF) == ui::mbYesNo ? ui::idNo : ui::idOK;
}

// Modal forms may nest, so the list works as a stack with the innermost form last. A hook that
// leaves no result stands for a user who closes the window, and the form's own close handling then
// runs.
void HeadlessBackend::RunModal(ui::Form& form) {
  ++modalRuns;
  modalForms.push_back(&form);
  if (onModal) onModal(form);
  if (form.ModalResult() == ui::mrNone) form.NotifyCloseRequest();
  modalForms.pop_back();
}

void HeadlessBackend::Popup(ui::PopupMenu& menu, int x, int y) {
  ++popups;
  // The program's handler may still change the items, so it runs before the test looks at the
  // menu.
  if (menu.OnPopup) menu.OnPopup(menu);
  if (onPopup) onPopup(menu, x, y);
}

// A form keeps the handle it got on first request. The map's size spaces new ones: the first is
// 0x800A0104, the second 0x800B0104.
std::uint32_t HeadlessBackend::WindowHandle(const ui::Form& form) {
  auto it = windowHandles_.find(&form);
  if (it != windowHandles_.end()) return it->second;
  // Spaced as real handles are, and with the high bit set, so that nothing
  // may pass for a small count or survive being taken as a signed value.
  auto handle = static_cast<std::uint32_t>(0x800A0104u + 0x10000u * windowHandles_.size());
  windowHandles_.emplace(&form, handle);
  return handle;
}

bool HeadlessBackend::EndSession(bool ending) {
  if (!app_) return true;
  // Each window hears it, whether or not an earlier one has acted on it;
  // every window reaches the same handlers of the program.
  size_t windows = forms.size();
  bool agreed = true;
  // The call stands left of the &&, so a refusal does not stop the later windows from being asked.
  // The count was taken beforehand because the handlers may open or close forms.
  for (size_t i = 0; i < windows; ++i) agreed = app_->NotifyQueryEndSession() && agreed;
  // After a refusal the session goes on, so no window is told of an end.
  if (!agreed) return false;
  for (size_t i = 0; i < windows; ++i) app_->NotifyEndSession(ending);
  return true;
}

void HeadlessBackend::DisplayChange() {
  if (app_) app_->NotifyDisplayChange();
}

// Enabling stores a fresh state, so a timer already running starts its interval anew. Disabling
// removes it, which Advance relies on.
void HeadlessBackend::TimerChanged(ui::Timer& timer) {
  if (timer.Enabled())
    timers_[&timer] = TimerState{};
  else
    timers_.erase(&timer);
}

// Goes one millisecond at a time, so that timers tick in the order of their times: with intervals
// of 100 and 250, Advance(300) ticks at 100, 200, 250 and 300.
void HeadlessBackend::Advance(unsigned ms) {
  for (unsigned step = 0; step < ms; ++step) {
    // The clock moves before the timers, so a handler reads the time at which it ticks.
    if (tickCount) ++*tickCount;
    // Due timers are gathered first, because a handler may enable or disable timers and so change
    // the map being walked.
    std::vector<ui::Timer*> due;
    for (auto& [timer, state] : timers_)
      if (++state.elapsed >= timer->Interval()) {
        state.elapsed = 0;
        due.push_back(timer);
      }
    // Looked up again, since a handler earlier in the same millisecond may have disabled this
    // timer.
    for (ui::Timer* timer : due)
      if (timers_.count(timer)) timer->Tick();
  }
}

namespace {
class InMemoryBlock : public os::SharedBlock {
 public:
  // The bytes and the holder count both live in the shared storage, so the owner pointer must be
  // kept as long as the block. It is released only after the destructor has lowered the count.
  explicit InMemoryBlock(std::shared_ptr<void> owner, std::span<std::uint8_t> bytes, int& holders)
      : owner_(std::move(owner)), bytes_(bytes), holders_(holders) {
    ++holders_;
  }
  ~InMemoryBlock() override { --holders_; }
  std::span<std::uint8_t> Bytes() override { return bytes_; }

 private:
  std::shared_ptr<void> owner_;
  std::span<std::uint8_t> bytes_;
  int& holders_;
};
}  // namespace

// Blocks of one name share one storage, so a second opener sees what the first wrote. The storage
// grows but never shrinks here, and each block shows only the size it asked for.
std::unique_ptr<os::SharedBlock> InMemorySharedMemory::Create(const std::string& name,
                                                            std::size_t size) {
  if (failCreate) return nullptr;
  std::shared_ptr<Shared>& shared = blocks_[name];
  if (!shared) shared = std::make_shared<Shared>();
  if (shared->bytes.size() < size) shared->bytes.resize(size);
  return std::make_unique<InMemoryBlock>(shared, std::span(shared->bytes.data(), size),
                                         shared->holders);
}

// An unknown name gives an empty span. A known one stays readable after its last block is gone,
// because the map keeps the storage.
std::span<std::uint8_t> InMemorySharedMemory::Bytes(const std::string& name) {
  auto it = blocks_.find(name);
  if (it == blocks_.end()) return {};
  return it->second->bytes;
}

// False for a name never created, so a test can tell a released block from one that was not
// opened.
bool InMemorySharedMemory::Closed(const std::string& name) const {
  auto it = blocks_.find(name);
  return it != blocks_.end() && it->second->holders == 0;
}

// Refuses a key held by another program or by any form here, and an id the same form already uses.
// To change the key of an id, the form must unregister it first.
bool HeadlessBackend::RegisterHotKey(ui::Form& form, int id, ui::ShortCut key) {
  for (const ui::ShortCut& held : heldByOthers)
    if (held == key) return false;
  for (const RegisteredHotKey& hotKey : hotKeys)
    if (hotKey.key == key || (hotKey.form == &form && hotKey.id == id)) return false;
  hotKeys.push_back({&form, id, key});
  return true;
}

void HeadlessBackend::UnregisterHotKey(ui::Form& form, int id) {
  std::erase_if(hotKeys, [&](const RegisteredHotKey& k) { return k.form == &form && k.id == id; });
}

std::string HeadlessBackend::KeyName(int virtualKey) {
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
    return std::string(1, static_cast<char>(virtualKey));
  // The function keys run from 0x70 to 0x87: 0x70 - 0x6F gives F1 and 0x87 - 0x6F gives F24.
  if (virtualKey >= 0x70 && virtualKey <= 0x87) return "F" + std::to_string(virtualKey - 0x6F);
  return "Key" + std::to_string(virtualKey);
}

bool HeadlessBackend::PressHotKey(ui::ShortCut key) {
  for (const RegisteredHotKey& hotKey : hotKeys)
    if (hotKey.key == key) {
      // Copied out because the handler may register or unregister keys and so change the list. The
      // loop is left right after the call for the same reason.
      ui::Form* form = hotKey.form;
      int id = hotKey.id;
      form->NotifyHotKey(id);
      return true;
    }
  return false;
}

// Looks up without creating anything. The pointer leads into the map and is good only until that
// value is erased.
const HeadlessRegistry::Value* HeadlessRegistry::Find(const std::string& key,
                                                      const std::string& name) const {
  auto k = keys.find(key);
  if (k == keys.end()) return nullptr;
  auto v = k->second.find(name);
  return v == k->second.end() ? nullptr : &v->second;
}

std::optional<std::string> HeadlessRegistry::ReadText(const std::string& key,
                                                      const std::string& name) {
  const Value* v = Find(key, name);
  // A value of another type reads as if it were missing.
  if (!v || v->type != Value::Type::Text) return std::nullopt;
  return v->bytes;
}

std::optional<std::uint32_t> HeadlessRegistry::ReadNumber(const std::string& key,
                                                          const std::string& name) {
  const Value* v = Find(key, name);
  if (!v || v->type != Value::Type::Number) return std::nullopt;
  return v->number;
}

std::optional<std::string> HeadlessRegistry::ReadBytes(const std::string& key,
                                                       const std::string& name) {
  const Value* v = Find(key, name);
  if (!v) return std::nullopt;
  // A number is given as its four bytes, lowest first: 0x01020304 becomes 04 03 02 01.
  if (v->type == Value::Type::Number)
    return std::string{static_cast<char>(v->number & 0xFF), static_cast<char>((v->number >> 8) & 0xFF),
                       static_cast<char>((v->number >> 16) & 0xFF),
                       static_cast<char>((v->number >> 24) & 0xFF)};
  return v->bytes;
}

bool HeadlessRegistry::WriteText(const std::string& key, const std::string& name,
                                 const std::string& value) {
  if (readOnly) return false;
  SetText(key, name, value);
  return true;
}

bool HeadlessRegistry::WriteNumber(const std::string& key, const std::string& name,
                                   std::uint32_t value) {
  if (readOnly) return false;
  keys[key][name] = {Value::Type::Number, "", value};
  return true;
}

bool HeadlessRegistry::DeleteValue(const std::string& key, const std::string& name) {
  // Asked before readOnly, so deleting what does not exist succeeds even in a registry that
  // refuses changes.
  if (!Find(key, name)) return true;
  if (readOnly) return false;
  keys[key].erase(name);
  return true;
}

// Succeeds as well when no shortcut has this path.
bool HeadlessStartupFolder::Remove(const std::string& shortcutPath) {
  std::erase_if(shortcuts, [&](const Shortcut& s) { return s.path == shortcutPath; });
  return true;
}

namespace {
std::string PathOf(const ui::Control& control) {
  std::string path = control.Name();
  for (const ui::Control* c = control.Parent(); c; c = c->Parent()) path = c->Name() + "." + path;
  return path;
}

// Records the failure without ending the test; the false result makes the calling User function
// deliver nothing.
bool CheckReachable(const ui::Control& control) {
  if (Reachable(control)) return true;
  ADD_FAILURE() << PathOf(control) << " is hidden or disabled: a user cannot reach it";
  return false;
}
}  // namespace

bool Reachable(const ui::Control& control) {
  for (const ui::Control* c = &control; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

void UserClick(ui::Control& control) {
  if (CheckReachable(control)) control.NotifyClick();
}

void UserType(ui::Control& edit, const std::string& text) {
  if (!CheckReachable(edit)) return;
  // ASSERT leaves only this helper, not the test, and keeps the cast below from being reached with
  // a control of another kind.
  ASSERT_EQ(edit.Kind(), ui::ControlKind::Edit) << PathOf(edit);
  static_cast<ui::Edit&>(edit).NotifyEdited(text);
}

void UserKey(ui::Control& control, int key) {
  if (!CheckReachable(control)) return;
  control.NotifyKeyDown(key);
  control.NotifyKeyUp(key);
}

void UserStep(ui::Control& upDown, int delta) {
  if (!CheckReachable(upDown)) return;
  ASSERT_EQ(upDown.Kind(), ui::ControlKind::UpDown) << PathOf(upDown);
  static_cast<ui::UpDown&>(upDown).NotifyStep(delta);
}

// The first point is the press, and every later one a move. The last also gets the release, so a
// path of one point is a click without movement.
void UserDrag(ui::Control& control, std::vector<ui::Point> path) {
  if (!CheckReachable(control) || path.empty()) return;
  control.NotifyMouseDown(ui::MouseButton::Left, path.front().x, path.front().y);
  for (size_t i = 1; i < path.size(); ++i) control.NotifyMouseMove(path[i].x, path[i].y);
  control.NotifyMouseUp(ui::MouseButton::Left, path.back().x, path.back().y);
}

void UserSetHotKey(ui::Control& hotKey, ui::ShortCut key) {
  if (!CheckReachable(hotKey)) return;
  ASSERT_EQ(hotKey.Kind(), ui::ControlKind::HotKey) << PathOf(hotKey);
  static_cast<ui::HotKey&>(hotKey).NotifyEdited(key);
}

void UserDoubleClickRow(ui::Control& list, int row) {
  if (!CheckReachable(list)) return;
  ASSERT_EQ(list.Kind(), ui::ControlKind::ListView) << PathOf(list);
  auto& view = static_cast<ui::ListView&>(list);
  // Rows count from 0, so an empty list has no row to double-click.
  ASSERT_TRUE(row >= 0 && row < view.RowCount()) << PathOf(list) << " has no row " << row;
  view.NotifyRowDblClick(row);
}

void UserSelectTab(ui::Control& pageControl, int index) {
  if (!CheckReachable(pageControl)) return;
  ASSERT_EQ(pageControl.Kind(), ui::ControlKind::PageControl) << PathOf(pageControl);
  static_cast<ui::PageControl&>(pageControl).NotifyTabSelected(index);
}

}  // namespace tavlo::testing
