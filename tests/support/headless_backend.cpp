#include "support/headless_backend.h"

#include "ui/form.h"

namespace tavlo::testing {

namespace {

class HeadlessPeer : public ui::ControlPeer {
 public:
  explicit HeadlessPeer(ui::Control& control) : control_(control) {}
  void Changed(ui::Change what) override {
    if (what != ui::Change::Bounds || control_.Kind() != ui::ControlKind::Form) return;
    // A real window reports its client area after every size change.
    auto& form = static_cast<ui::Form&>(control_);
    ui::Size frame = HeadlessBackend::FrameOf(form);
    form.NotifyClientSize(form.Width() - frame.width, form.Height() - frame.height);
  }

 private:
  ui::Control& control_;
};

}  // namespace

ui::Size HeadlessBackend::FrameOf(const ui::Form& form) {
  const ui::FormStyle& style = form.Style();
  if (style.border == ui::BorderStyle::None) return style.sizingFrame ? ui::Size{8, 8} : ui::Size{0, 0};
  return {6, 25};  // a fixed frame of 3 and a caption of 19
}

ui::Size HeadlessBackend::OuterSizeFor(const ui::Form& form, int clientWidth, int clientHeight) {
  ui::Size frame = FrameOf(form);
  return {clientWidth + frame.width, clientHeight + frame.height};
}

std::unique_ptr<ui::ControlPeer> HeadlessBackend::CreatePeer(ui::Control& control) {
  app_ = &control.App();
  return std::make_unique<HeadlessPeer>(control);
}

void HeadlessBackend::RunMessageLoop() {
  quit_ = false;
  if (userScript && app_) userScript(*app_);
  app_->DestroyReleased();
  // The user ends the program when the script did not.
  if (!quit_ && app_ && app_->MainForm()) app_->MainForm()->Close();
}

int HeadlessBackend::ShowMessageBox(const std::string& text, const std::string& caption,
                                unsigned flags) {
  messages.push_back({text, caption, flags});
  if (!messageAnswers.empty()) {
    int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
  }
  return (flags & 0xF) == ui::mbYesNo ? ui::idNo : ui::idOK;
}

void HeadlessBackend::Popup(ui::PopupMenu& menu, int x, int y) {
  ++popups;
  if (menu.OnPopup) menu.OnPopup(menu);
  if (onPopup) onPopup(menu, x, y);
}

std::uint32_t HeadlessBackend::WindowHandle(const ui::Form& form) {
  auto it = windowHandles_.find(&form);
  if (it != windowHandles_.end()) return it->second;
  // Spaced as real handles are, and with the high bit set, so that nothing
  // may pass for a small count or survive being taken as a signed value.
  auto handle = static_cast<std::uint32_t>(0x800A0104u + 0x10000u * windowHandles_.size());
  windowHandles_.emplace(&form, handle);
  return handle;
}

void HeadlessBackend::TimerChanged(ui::Timer& timer) {
  if (timer.Enabled())
    timers_[&timer] = TimerState{};
  else
    timers_.erase(&timer);
}

void HeadlessBackend::Advance(unsigned ms) {
  for (unsigned step = 0; step < ms; ++step) {
    std::vector<ui::Timer*> due;
    for (auto& [timer, state] : timers_)
      if (++state.elapsed >= timer->Interval()) {
        state.elapsed = 0;
        due.push_back(timer);
      }
    for (ui::Timer* timer : due)
      if (timers_.count(timer)) timer->Tick();
  }
}

namespace {
class InMemoryBlock : public os::SharedBlock {
 public:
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

std::unique_ptr<os::SharedBlock> InMemorySharedMemory::Create(const std::string& name,
                                                            std::size_t size) {
  if (failCreate) return nullptr;
  std::shared_ptr<Shared>& shared = blocks_[name];
  if (!shared) shared = std::make_shared<Shared>();
  if (shared->bytes.size() < size) shared->bytes.resize(size);
  return std::make_unique<InMemoryBlock>(shared, std::span(shared->bytes.data(), size),
                                         shared->holders);
}

std::span<std::uint8_t> InMemorySharedMemory::Bytes(const std::string& name) {
  auto it = blocks_.find(name);
  if (it == blocks_.end()) return {};
  return it->second->bytes;
}

bool InMemorySharedMemory::Closed(const std::string& name) const {
  auto it = blocks_.find(name);
  return it != blocks_.end() && it->second->holders == 0;
}

}  // namespace tavlo::testing
