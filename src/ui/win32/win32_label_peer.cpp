// The peers of a label. In a form that paints its labels (a note), the label
// has no window: the form paints it and hands it the mouse over its bounds, as
// the platform's graphic controls are made. Elsewhere (the dialog) it is a
// window of the program's own class that paints the caption itself.
#include <string>

#include "base/win32/text.h"
#include "ui/form.h"
#include "ui/win32/accessible_name.h"
#include "ui/win32/win32_backend.h"
#include "ui/win32/win32_peer.h"
#include "ui/win32/win32_peers.h"

namespace tavlo::win32 {

namespace {

// The caption on the label's colour (a transparent label: its form's), in
// the label's font, over r.
void DrawLabel(HDC dc, const RECT& r, const ui::Label& label, Win32Backend& backend) {
  TColor back = label.Transparent() && label.Parent() ? label.Parent()->Color() : label.Color();
  UniqueBrush brush(CreateSolidBrush(Win32Backend::ToColorRef(back)));
  FillRect(dc, &r, brush.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Win32Backend::ToColorRef(label.Font().Color));
  SelectedObject font(dc, backend.FontHandle(label.Font()));
  std::wstring text = Widen(label.Caption());
  UINT format = DT_NOPREFIX | DT_EXPANDTABS | (label.WordWrap() ? DT_WORDBREAK : 0);
  RECT box = r;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
}

class LabelPeer final : public Win32Peer {
 public:
  using Win32Peer::Win32Peer;
  void Moved() override { InvalidateRect(hwnd_, nullptr, TRUE); }

 private:
  HWND MakeWindow() override {
    return MakeChildWindow(0, LabelClass(backend_.Instance()),
                           AccessibleText(control_.Caption()).c_str(), VisibleStyle());
  }
  void Show(ui::Change what) override {
    if (what != ui::Change::Text) return Win32Peer::Show(what);
    // The window text, which shows nowhere, is what screen readers read.
    SetWindowTextW(hwnd_, AccessibleText(control_.Caption()).c_str());
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
  bool Paints() const override { return true; }
  void Paint() override {
    PaintDC paint(hwnd_);
    RECT r;
    GetClientRect(hwnd_, &r);
    DrawLabel(paint.get(), r, static_cast<ui::Label&>(control_), backend_);
  }
};

class PaintedLabelPeer final : public Win32Peer {
 public:
  using Win32Peer::Win32Peer;
  // No window, ever: its form's window paints it.
  void Start() override { shown_ = Bounds(); }
  void Changed(ui::Change what) override;
  bool PaintsOnParent() const override { return true; }
  void PaintOn(HDC dc) override {
    DrawLabel(dc, Bounds(), static_cast<ui::Label&>(control_), backend_);
  }
  RECT HintRect() const override { return Bounds(); }

 private:
  HWND MakeWindow() override { return nullptr; }
  RECT Bounds() const { return DrawnBounds(control_); }
  // The form's window, when it has one; never made for a label's sake.
  HWND FormWindow() const {
    auto* parent = static_cast<Win32Peer*>(control_.Parent()->Peer());
    return parent ? parent->Handle() : nullptr;
  }
  void Repaint(HWND form) {
    // Where it was and where it is now.
    InvalidateRect(form, &shown_, TRUE);
    shown_ = Bounds();
    InvalidateRect(form, &shown_, TRUE);
  }

  RECT shown_{};
};

void PaintedLabelPeer::Changed(ui::Change what) {
  HWND form = FormWindow();
  switch (what) {
    case ui::Change::Bounds:
    case ui::Change::Visible:
    case ui::Change::Appearance:
      if (form) Repaint(form);
      else shown_ = Bounds();
      break;
    case ui::Change::Text:
      if (!form) break;
      Repaint(form);
      // Readers hear the note's text as the note window's name.
      NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, form, OBJID_CLIENT, CHILDID_SELF);
      break;
    case ui::Change::Hint:
      backend_.Hints().HintChanged(*this);
      break;
    case ui::Change::Enabled:
    case ui::Change::Focus:
    case ui::Change::Selection:
      break;
  }
}

// The rule: a label directly on a form whose style asks for painted labels.
bool PaintedByItsForm(const ui::Control& label) {
  const ui::Control* parent = label.Parent();
  return parent && parent->Kind() == ui::ControlKind::Form &&
         static_cast<const ui::Form*>(parent)->Style().paintsLabels;
}

}  // namespace

std::unique_ptr<Win32Peer> MakeLabelPeer(Win32Backend& backend, ui::Control& control) {
  if (PaintedByItsForm(control)) return std::make_unique<PaintedLabelPeer>(backend, control);
  return std::make_unique<LabelPeer>(backend, control);
}

}  // namespace tavlo::win32
