#pragma once
// A top-level window: the main window, a note, a dialog.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace tavlo::ui {

enum class BorderStyle {
  None,         // no caption, no frame
  Single,       // caption and a fixed frame
  Dialog,       // caption and a dialog frame
};

// How the window is framed; fixed when the window is made.
struct FormStyle {
  BorderStyle border = BorderStyle::Single;
  // A frame the user can drag to resize the window (borderless notes have one).
  bool sizingFrame = false;
  bool minimizeBox = true;
  // Without a system menu there is no close box either.
  bool systemMenu = true;
  // Its labels have no windows of their own: the form paints them and hands
  // them the mouse, as the platform's graphic controls are made. A window
  // less per label, where a program shows thousands of such forms; screen
  // readers read the labels' text as the form's name.
  bool paintsLabels = false;
};

// The first message number a program may give a meaning of its own (WM_USER).
inline constexpr unsigned kFirstUserMessage = 0x0400;
// The end of that range: the numbers from here on belong to other conventions.
inline constexpr unsigned kEndOfUserMessages = 0x8000;
// Modal results: what ended a modal run of a form.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

class Form : public Control {
 public:
  Form(Application& app, std::string name, FormStyle style);
  ~Form() override;

  const FormStyle& Style() const { return style_; }

  // The smallest size the frame can be dragged or set to.
  int MinTrackWidth() const { return minTrackWidth_; }
  int MinTrackHeight() const { return minTrackHeight_; }
  void SetMinTrackSize(int width, int height);

  void SetBounds(int left, int top, int width, int height) override;
  int ClientWidth() const override { return clientWidth_; }
  int ClientHeight() const override { return clientHeight_; }
  // Sizes the window so that its client area gets this size.
  void SetClientSize(int width, int height);

  // Make visible and bring to the front; runs OnShow when it was hidden.
  void Show();
  // The same without activating it: the active window keeps the keyboard.
  void ShowInactive();
  bool ShowingInactive() const { return showingInactive_; }
  void SetVisible(bool visible) override;
  void Hide() { SetVisible(false); }
  // Asks the form to close: OnClose runs; closing the main form ends the program,
  // closing a modal form ends its modal run with mrCancel.
  void Close();

  // Shows the form and runs the back end's modal loop until a modal result is
  // set; the program's other windows take no input meanwhile, timers go on.
  // The form is hidden again before this returns the result.
  int ShowModal();
  bool Modal() const { return modal_; }
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }
  void BringToFront();
  // On or off the always-on-top band.
  void SetTopmost(bool topmost);
  bool Topmost() const { return topmost_; }
  void SetForeground();

  bool AcceptsFiles() const { return acceptsFiles_; }
  void SetAcceptFiles(bool accept);

  std::function<void(Form&)> OnShow, OnClose;
  std::function<void(Form&, const std::vector<std::string>& files)> OnDropFiles;
  // A message of the program's own range (kFirstUserMessage and above) sent to
  // the window, by this program or another one; true when it was handled.
  std::function<bool(Form&, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)>
      OnUserMessage;
  // A hot key registered on this window (Backend::RegisterHotKey) was
  // pressed, wherever the keyboard's focus was.
  std::function<void(Form&, int id)> OnHotKey;

  // Back end side.
  void NotifyClientSize(int width, int height);
  void NotifyDropFiles(const std::vector<std::string>& files) {
    if (OnDropFiles) OnDropFiles(*this, files);
  }
  // The user asked to close the window (the close box, Alt+F4).
  void NotifyCloseRequest() { Close(); }
  void NotifyHelp();
  void NotifyHotKey(int id);
  // False when nothing handled it; the platform's default handling follows then.
  bool NotifyUserMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

 protected:
  void Resized() override;

 private:
  FormStyle style_;
  int minTrackWidth_ = 0, minTrackHeight_ = 0;
  int clientWidth_ = 0, clientHeight_ = 0;
  bool topmost_ = false;
  bool acceptsFiles_ = false;
  bool showingInactive_ = false;  // while ShowInactive makes it visible
  bool modal_ = false;
  int modalResult_ = mrNone;
};

}  // namespace tavlo::ui
