// The peer of a label: a window of the program's own class that paints the
// caption itself.
#include <string>

#include "base/win32/text.h"
#include "ui/win32/win32_backend.h"
#include "ui/win32/win32_peer.h"
#include "ui/win32/win32_peers.h"

namespace tavlo::win32 {

namespace {

// The window text of a label: its caption, for screen readers (the label
// paints the caption itself). The system keeps window texts in a heap that
// every program of the desktop shares, so a note of a megabyte lends it its
// beginning only, as much as a reader reads out: no character cut in two.
std::wstring WindowTextOf(const ui::Control& label) {
  constexpr size_t kMaxUnits = 32767;
  std::wstring text = Widen(label.Caption());
  if (text.size() > kMaxUnits) {
    size_t keep = kMaxUnits;
    if (IS_HIGH_SURROGATE(text[keep - 1])) --keep;
    text.resize(keep);
  }
  return text;
}

class LabelPeer final : public Win32Peer {
 public:
  using Win32Peer::Win32Peer;
  void Moved() override { InvalidateRect(hwnd_, nullptr, TRUE); }

 private:
  HWND MakeWindow() override {
    return MakeChildWindow(0, LabelClass(backend_.Instance()), WindowTextOf(control_).c_str(),
                           VisibleStyle());
  }
  void Show(ui::Change what) override {
    if (what != ui::Change::Text) return Win32Peer::Show(what);
    // The window text, which shows nowhere, is what screen readers read.
    SetWindowTextW(hwnd_, WindowTextOf(control_).c_str());
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
  bool Paints() const override { return true; }
  void Paint() override;
};

void LabelPeer::Paint() {
  PaintDC paint(hwnd_);
  HDC dc = paint.get();
  RECT r;
  GetClientRect(hwnd_, &r);
  auto& label = static_cast<ui::Label&>(control_);
  // A transparent label shows its window's colour.
  TColor back = label.Transparent() && label.Parent() ? label.Parent()->Color() : label.Color();
  UniqueBrush brush(CreateSolidBrush(Win32Backend::ToColorRef(back)));
  FillRect(dc, &r, brush.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Win32Backend::ToColorRef(label.Font().Color));
  SelectedObject font(dc, backend_.FontHandle(label.Font()));
  std::wstring text = Widen(label.Caption());
  UINT format = DT_NOPREFIX | DT_EXPANDTABS | (label.WordWrap() ? DT_WORDBREAK : 0);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

}  // namespace

std::unique_ptr<Win32Peer> MakeLabelPeer(Win32Backend& backend, ui::Control& control) {
  return std::make_unique<LabelPeer>(backend, control);
}

}  // namespace tavlo::win32
