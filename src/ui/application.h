#pragma once
// The application object: owns every window, runs the message loop, and
// reports failures that escape an event handler.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/backend.h"
#include "ui/form.h"

namespace tavlo::ui {

class Application {
 public:
  explicit Application(Backend& backend);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  Backend& GetBackend() const { return backend_; }

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title);
  const std::string& HelpFile() const { return helpFile_; }
  void SetHelpFile(const std::string& file) { helpFile_ = file; }

  // Creates a window owned by the application; the first one becomes the main
  // window, whose closing ends the message loop.
  template <class T, class... Args>
  T& CreateForm(Args&&... args) {
    auto form = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T& ref = *form;
    Adopt(std::move(form));
    return ref;
  }
  Form* MainForm() const { return mainForm_; }

  // Destroys a window once the event being handled has finished, so a handler
  // may release the window it was called from.
  void Release(Form& form);
  // The same for a control taken off its window (hidden at once): a handler
  // may replace the control whose event is running. Destroyed only once no
  // event handler is on the stack below.
  void Release(std::unique_ptr<Control> control);
  // Destroys released windows and controls; called by the back end between events.
  void DestroyReleased();

  // The main window's loop: returns when the main window has closed.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  void ProcessMessages();

  int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags);
  // The general error report: the failure's message in a box with the
  // application title as caption; the program goes on.
  void ShowException(const std::exception& error);
  // Runs an event handler; a failure it throws reaches the general error report.
  template <class F>
  void Guard(F&& handler) {
    try {
      handler();
    } catch (const std::exception& error) {
      ShowException(error);
    }
  }
  void ShowHelp(int context);

  // Held while a loop runs inside an event handler (a modal form, a message
  // box, a menu, a common dialog, pending events let run): events handled
  // meanwhile must not take away what that handler holds.
  class NestedLoop {
   public:
    explicit NestedLoop(Application& app) : app_(app) { ++app_.nestedLoops_; }
    ~NestedLoop() { --app_.nestedLoops_; }
    NestedLoop(const NestedLoop&) = delete;
    NestedLoop& operator=(const NestedLoop&) = delete;

   private:
    Application& app_;
  };
  bool InNestedLoop() const { return nestedLoops_ > 0; }

  Point CursorPos() const { return backend_.CursorPos(); }
  Size ScreenSize() const { return backend_.ScreenSize(); }
  const std::vector<Monitor>& Monitors() const { return backend_.Monitors(); }

  // What the system tells the whole program rather than one window. The end
  // of the Windows session (log off, shut down, restart) comes in two steps:
  // the program is asked whether the session may end (true: yes), then told
  // whether it ends; once told it does, the program may be stopped at any
  // moment after the handler returns. The system tells every top-level
  // window, so each handler may be called more than once for one event.
  std::function<bool()> OnQueryEndSession;
  std::function<void(bool ending)> OnEndSession;
  // The monitors changed: one added or removed, a resolution changed.
  std::function<void()> OnDisplayChange;
  // Another start of the program, which ends at once, asks this one to show
  // itself.
  std::function<void()> OnShowRequest;

  // Back end side. Nobody may answer a message box while the session ends:
  // failures of the session handlers are not reported.
  bool NotifyQueryEndSession();
  void NotifyEndSession(bool ending);
  void NotifyDisplayChange();
  void NotifyShowRequest();

 private:
  void Adopt(std::unique_ptr<Form> form);
  friend class Form;
  void FormClosed(Form& form);

  Backend& backend_;
  std::string title_;
  std::string helpFile_;
  std::vector<std::unique_ptr<Form>> forms_;
  std::vector<Form*> released_;
  std::vector<std::unique_ptr<Control>> releasedControls_;
  Form* mainForm_ = nullptr;
  bool terminated_ = false;
  int nestedLoops_ = 0;
};

}  // namespace tavlo::ui
