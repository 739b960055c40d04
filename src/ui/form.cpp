#include "ui/form.h"

#include <algorithm>

#include "ui/application.h"

namespace tavlo::ui {

Form::Form(Application& app, std::string name, FormStyle style)
    : Control(app, nullptr, ControlKind::Form, std::move(name)), style_(style) {
  // Forms start invisible; Show makes them appear.
  Control::SetVisible(false);
  CreatePeer();
}

Form::~Form() = default;

void Form::SetMinTrackSize(int width, int height) {
  minTrackWidth_ = width;
  minTrackHeight_ = height;
  if (Width() < width || Height() < height) SetBounds(Left(), Top(), Width(), Height());
}

void Form::SetBounds(int left, int top, int width, int height) {
  // The system keeps a window with a frame at its smallest tracking size, also
  // when the program asks for less.
  Control::SetBounds(left, top, std::max(width, minTrackWidth_), std::max(height, minTrackHeight_));
}

void Form::SetClientSize(int width, int height) {
  Size outer = App().GetBackend().OuterSizeFor(*this, width, height);
  SetBounds(Left(), Top(), outer.width, outer.height);
}

void Form::NotifyClientSize(int width, int height) {
  if (width == clientWidth_ && height == clientHeight_) return;
  clientWidth_ = width;
  clientHeight_ = height;
  Realign();
}

void Form::Resized() {
  // The client size follows the outer size; the back end tells us the new one
  // while the peer applies the bounds, so here we only realign and report.
  Realign();
  if (OnResize) App().Guard([&] { OnResize(*this); });
}

void Form::Show() {
  SetVisible(true);
  BringToFront();
}

void Form::SetVisible(bool visible) {
  bool wasVisible = Visible();
  Control::SetVisible(visible);
  if (visible && !wasVisible && OnShow) App().Guard([&] { OnShow(*this); });
}

void Form::Close() {
  if (OnClose) App().Guard([&] { OnClose(*this); });
  if (modal_) {
    modalResult_ = mrCancel;
    return;
  }
  SetVisible(false);
  App().FormClosed(*this);
}

int Form::ShowModal() {
  modalResult_ = mrNone;
  modal_ = true;
  Show();
  {
    Application::NestedLoop nested(App());
    App().GetBackend().RunModal(*this);
  }
  modal_ = false;
  SetVisible(false);
  return modalResult_;
}

void Form::BringToFront() { App().GetBackend().BringToFront(*this, true); }

void Form::ShowInactive() {
  showingInactive_ = true;
  struct Restore {
    bool& flag;
    ~Restore() { flag = false; }
  } restore{showingInactive_};
  SetVisible(true);
  App().GetBackend().BringToFront(*this, false);
}

void Form::SetTopmost(bool topmost) {
  topmost_ = topmost;
  App().GetBackend().SetTopmost(*this, topmost);
}

void Form::SetForeground() { App().GetBackend().SetForeground(*this); }

void Form::SetAcceptFiles(bool accept) {
  acceptsFiles_ = accept;
  App().GetBackend().AcceptFiles(*this, accept);
}

void Form::NotifyHelp() { App().ShowHelp(HelpContext()); }

void Form::NotifyHotKey(int id) {
  if (OnHotKey) App().Guard([&] { OnHotKey(*this, id); });
}

bool Form::NotifyUserMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  bool handled = false;
  if (OnUserMessage) App().Guard([&] { handled = OnUserMessage(*this, message, wParam, lParam); });
  return handled;
}

}  // namespace tavlo::ui
