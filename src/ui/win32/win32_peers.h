#pragma once
// The peers: one real window per portable control.
#include <windows.h>

#include "os/win32/unique_handle.h"
#include "ui/control.h"
#include "ui/win32/win32_backend.h"

namespace tavlo::win32 {

class Win32Peer : public ui::ControlPeer {
 public:
  Win32Peer(Win32Backend& backend, ui::Control& control);
  ~Win32Peer() override;
  void Changed(ui::Change what) override;

  HWND Handle() const { return hwnd_; }
  // The window, made now if a form has none yet.
  HWND EnsureWindow();
  ui::Control& Control() const { return control_; }
  Win32Backend& Backend() const { return backend_; }
  static Win32Peer* FromHandle(HWND hwnd);

  static LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK LabelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static const wchar_t* LabelClass(HINSTANCE instance);
  // For the system's own controls (buttons, edits): keys, mouse and the
  // context menu reach the program.
  static LRESULT CALLBACK SystemControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                                            UINT_PTR id, DWORD_PTR data);
  static const wchar_t* SplitterClass(HINSTANCE instance);

 private:
  LRESULT HandleForm(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT HandleLabel(UINT msg, WPARAM wp, LPARAM lp);
  bool HandleMouse(UINT msg, WPARAM wp, LPARAM lp);
  bool ShowContextMenu(LPARAM lp);
  void ReportBounds();
  void ReportPendingClientSize();
  void PaintLabel();
  void PaintImage();
  // The shell icon of a file on a white 32 x 32 square (white alone when the
  // file has no icon).
  static UniqueBitmap IconBitmap(const std::string& path);
  void UpdatePicture();
  void UpdateTooltip();
  // On a mouse move over the control.
  void ShowTooltipOnHover(WPARAM wp, LPARAM lp);
  void CreateControlWindow();
  // Visible, in a form whose window is visible: the control needs its window.
  bool WantsWindow() const;
  // Windows for the visible child controls that have none yet.
  void CreateChildWindows();

  Win32Backend& backend_;
  ui::Control& control_;
  HWND hwnd_ = nullptr;
  bool tooltipAdded_ = false;
  bool boundsPending_ = false;  // on a hidden form: bounds not yet given to the window
  UniqueBitmap picture_;        // an image's or a button's picture
};

}  // namespace tavlo::win32
