#pragma once
// What every peer shares: one real window per portable control, made when it
// is needed; its bounds, visibility, enabled state, font, hint and focus; the
// mouse, the keys and the context menu. Each kind of control has a peer of its
// own (win32_peers.h), which makes the window and shows what is its alone.
#include <windows.h>

#include <string>

#include "os/win32/unique_handle.h"
#include "ui/control.h"

namespace tavlo::win32 {

class Win32Backend;

// A window is never less than zero wide or high, whatever size its control
// holds: a control may keep a size below zero that the user gave it.
inline int DrawnWidth(const ui::Control& control) {
  return control.Width() < 0 ? 0 : control.Width();
}
inline int DrawnHeight(const ui::Control& control) {
  return control.Height() < 0 ? 0 : control.Height();
}
// Where the control lies in its parent's client area, as drawn.
inline RECT DrawnBounds(const ui::Control& control) {
  return {control.Left(), control.Top(), control.Left() + DrawnWidth(control),
          control.Top() + DrawnHeight(control)};
}

// The text a window holds now.
std::wstring WindowText(HWND hwnd);
// The shell icon of a file on a white 32 x 32 square (white alone when the
// file has no icon).
UniqueBitmap IconBitmap(const std::string& path);

class Win32Peer : public ui::ControlPeer {
 public:
  Win32Peer(Win32Backend& backend, ui::Control& control);
  ~Win32Peer() override;
  // Called once, right after the peer is made: makes the window now or
  // leaves it until it is needed.
  virtual void Start();
  void Changed(ui::Change what) override;

  HWND Handle() const { return hwnd_; }
  // The window, made now if a form has none yet.
  virtual HWND EnsureWindow() { return hwnd_; }
  ui::Control& Control() const { return control_; }
  Win32Backend& Backend() const { return backend_; }
  static Win32Peer* FromHandle(HWND hwnd);

  // The window's WM_COMMAND notification, as its form receives it; true when
  // handled.
  virtual bool Command(UINT) { return false; }
  // The window's WM_NOTIFY, as its form receives it; true when handled, with
  // the message's result.
  virtual bool Notification(LPARAM, LRESULT&) { return false; }
  // A change of a child that this control places itself (a scroll box); true
  // when shown.
  virtual bool ChildChanged(Win32Peer&, ui::Change) { return false; }
  // How far the children's windows are moved from their controls' positions.
  virtual POINT ChildOffset() const { return {0, 0}; }
  // The window took the control's new bounds.
  virtual void Moved() {}

  // A control without a window of its own (a note's label): its form paints
  // it, in PaintOn, and hands it the mouse over its bounds.
  virtual bool PaintsOnParent() const { return false; }
  virtual void PaintOn(HDC) {}
  // Where the control's hint shows: in client coordinates of the window the
  // control lies in (its own, or its form's for a painted one).
  virtual RECT HintRect() const;
  // The right button or the menu key on the control: its menu, or its
  // parents'; false when none has one.
  bool ShowContextMenu(LPARAM lp);
  // The mouse over the control, which lies in `window` at `origin` (in the
  // window's client coordinates); true when handled.
  bool RouteMouse(HWND window, POINT origin, UINT msg, WPARAM wp, LPARAM lp);

 protected:
  // The control's window; null when it cannot be made.
  virtual HWND MakeWindow() = 0;
  // The window is there and knows its peer.
  virtual void Created();
  // Shows a change on the window, as most kinds show it.
  virtual void Show(ui::Change what);
  virtual void UpdatePicture() {}
  // The program hears the mouse over the system control and names it for
  // screen readers (SystemControlProc); the other system controls keep the
  // system's own handling of the buttons. Every one shows its hint.
  virtual bool ReportsMouse() const { return false; }
  // The right button or the menu key on such a control.
  virtual void ContextMenu(LPARAM lp) { ShowContextMenu(lp); }
  // True for the kinds LabelProc paints whole, in Paint.
  virtual bool Paints() const { return false; }
  virtual void Paint() {}

  void CreateControlWindow();
  // A child window at the control's bounds less the offset, in its parent's
  // window.
  HWND MakeChildWindow(DWORD exStyle, const wchar_t* windowClass, const wchar_t* text, DWORD style,
                       POINT offset = {0, 0});
  // Visible when the control is: a child made visible appears with its parent,
  // with no call of its own.
  DWORD VisibleStyle() const { return control_.Visible() ? WS_VISIBLE : 0; }
  // Visible, in a form whose window is visible: the control needs its window.
  bool WantsWindow() const;
  // Windows for the visible child controls that have none yet.
  void CreateChildWindows();
  // The window at the control's bounds.
  void Place();
  bool HandleMouse(UINT msg, WPARAM wp, LPARAM lp) { return RouteMouse(hwnd_, {0, 0}, msg, wp, lp); }
  // Raises the control's key event for a key message; false for any other.
  // keyTaken_ tells whether the handler took the key from the control.
  bool HandleKey(UINT msg, WPARAM wp);

  // The window class of labels and images; its procedure is LabelProc.
  static const wchar_t* LabelClass(HINSTANCE instance);
  // For the program's own drawn controls (labels, images, splitters).
  static LRESULT CALLBACK LabelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  // For the system's own controls (buttons, edits, tabs): keys and hints reach
  // the program, and where the peer reports it the mouse and the context menu too.
  static LRESULT CALLBACK SystemControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                            DWORD_PTR data);
  static void SubclassSystemControl(HWND hwnd);

  Win32Backend& backend_;
  ui::Control& control_;
  HWND hwnd_ = nullptr;
  // Counted in the program's windows (WindowBudget): a window made, or a
  // form's promised.
  bool counted_ = false;

 private:
  LRESULT HandleLabel(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT HandlePointer(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  bool keyTaken_ = false;
};

// The controls of the program's dialog: their windows are made with them,
// hidden until shown, in a scroll box at its scroll position.
class DialogControlPeer : public Win32Peer {
 public:
  using Win32Peer::Win32Peer;
  void Start() override { CreateControlWindow(); }

 protected:
  HWND MakeDialogWindow(DWORD exStyle, const wchar_t* windowClass, DWORD style);
};

}  // namespace tavlo::win32
