/*
 * Owns the program's windows and puts off freeing them until the handler that let them go has
 * returned. Release hides a window or control and queues it, and DestroyReleased frees what is
 * queued. Calls that let events run inside a handler raise nestedLoops_, and while it is above
 * zero released controls outlive the handler that may still be using them.
 */
#include "ui/application.h"

#include <algorithm>

#include "base/errors.h"

namespace tavlo::ui {

Application::Application(Backend& backend) : backend_(backend) {}

Application::~Application() {
  // The main window goes first, so its destruction still sees the others.
  if (mainForm_) {
    auto it = std::find_if(forms_.begin(), forms_.end(),
                           [&](const std::unique_ptr<Form>& f) { return f.get() == mainForm_; });
    if (it != forms_.end()) {
      // The entry leaves forms_ and mainForm_ is cleared before the window dies, so a FormClosed
      // call during its destruction matches nothing.
      auto main = std::move(*it);
      forms_.erase(it);
      mainForm_ = nullptr;
      main.reset();
    }
  }
  while (!forms_.empty()) forms_.pop_back();
}

void Application::SetTitle(const std::string& title) {
  title_ = title;
  backend_.SetApplicationTitle(title);
}

void Application::Adopt(std::unique_ptr<Form> form) {
  if (!mainForm_) mainForm_ = form.get();
  forms_.push_back(std::move(form));
}

void Application::Release(Form& form) {
  form.SetVisible(false);
  if (std::find(released_.begin(), released_.end(), &form) == released_.end())
    released_.push_back(&form);
}

void Application::Release(std::unique_ptr<Control> control) {
  if (!control) return;
  // Giving up the alignment lets the siblings take the room; SetVisible then finds Align::None and
  // does not realign again.
  control->SetAlign(Align::None);
  control->SetVisible(false);
  releasedControls_.push_back(std::move(control));
}

void Application::DestroyReleased() {
  // Inside a nested loop, the handler that opened it may be the event of a
  // released control: only those of a window going now go with it.
  if (nestedLoops_ == 0) releasedControls_.clear();
  while (!released_.empty()) {
    Form* form = released_.back();
    released_.pop_back();
    // These must die before the window: a control's destructor still writes to its parent's child
    // list.
    std::erase_if(releasedControls_, [form](const std::unique_ptr<Control>& control) {
      for (Control* up = control->Parent(); up; up = up->Parent())
        if (up == form) return true;
      return false;
    });
    auto it = std::find_if(forms_.begin(), forms_.end(),
                           [&](const std::unique_ptr<Form>& f) { return f.get() == form; });
    if (it != forms_.end()) forms_.erase(it);
  }
}

void Application::Run() {
  // A Terminate before the loop starts is honoured: the main window is never shown.
  if (!mainForm_ || terminated_) return;
  mainForm_->Show();
  backend_.RunMessageLoop();
}

void Application::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  backend_.Quit();
}

void Application::FormClosed(Form& form) {
  if (&form == mainForm_) Terminate();
}

void Application::ProcessMessages() {
  NestedLoop nested(*this);
  backend_.ProcessMessages();
  // The count is still raised here, so released windows go but a released control stays unless its
  // window goes too.
  DestroyReleased();
}

int Application::ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  NestedLoop nested(*this);
  return backend_.ShowMessageBox(text, caption, flags);
}

void Application::ShowException(const std::exception& error) {
  if (dynamic_cast<const RepeatedFileError*>(&error)) return;
  NestedLoop nested(*this);
  backend_.ShowMessageBox(error.what(), title_, mbOK | mbIconError);
}

bool Application::NotifyQueryEndSession() {
  try {
    return !OnQueryEndSession || OnQueryEndSession();
  } catch (const std::exception&) {
    // A handler that fails counts as a yes, as does having none.
    return true;
  }
}

void Application::NotifyEndSession(bool ending) {
  try {
    if (OnEndSession) OnEndSession(ending);
  } catch (const std::exception&) {
  }
}

void Application::NotifyDisplayChange() {
  if (OnDisplayChange) Guard([this] { OnDisplayChange(); });
}

void Application::NotifyShowRequest() {
  if (OnShowRequest) Guard([this] { OnShowRequest(); });
}

void Application::ShowHelp(int context) {
  if (!helpFile_.empty()) backend_.ShowHelp(helpFile_, context);
}

}  // namespace tavlo::ui
