// The peer of an image: the shell icon of a file, stretched over the window.
#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include <string>

#include "base/win32/text.h"
#include "ui/win32/win32_backend.h"
#include "ui/win32/win32_peer.h"
#include "ui/win32/win32_peers.h"

namespace tavlo::win32 {

UniqueBitmap IconBitmap(const std::string& path) {
  UniqueDC dc;
  UniqueBitmap bitmap;
  {
    WindowDC screen(nullptr);
    dc.reset(CreateCompatibleDC(screen.get()));
    bitmap.reset(CreateCompatibleBitmap(screen.get(), 32, 32));
  }
  // Declared after dc: the bitmap leaves the DC before the DC goes.
  SelectedObject selected(dc.get(), bitmap.get());
  RECT square{0, 0, 32, 32};
  FillRect(dc.get(), &square, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SHFILEINFOW info{};
  // The return value tells whether there is an icon; the handle may be garbage otherwise.
  if (SHGetFileInfoW(Widen(path).c_str(), 0, &info, sizeof info, SHGFI_ICON) && info.hIcon) {
    UniqueIcon icon(info.hIcon);
    DrawIconEx(dc.get(), 0, 0, icon.get(), 32, 32, 0, nullptr, DI_NORMAL);
  }
  return bitmap;
}

namespace {

// Of the label's window class: it paints itself, and the mouse and the
// context menu reach the program as over a label.
class ImagePeer final : public Win32Peer {
 public:
  using Win32Peer::Win32Peer;

 private:
  HWND MakeWindow() override {
    return MakeChildWindow(0, LabelClass(backend_.Instance()), L"", VisibleStyle());
  }
  void UpdatePicture() override;
  bool Paints() const override { return true; }
  void Paint() override;

  UniqueBitmap picture_;
};

void ImagePeer::UpdatePicture() {
  const std::string& source = static_cast<ui::Image&>(control_).IconSource();
  picture_.reset();
  if (source.empty()) return;
  picture_ = IconBitmap(source);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void ImagePeer::Paint() {
  PaintDC paint(hwnd_);
  HDC dc = paint.get();
  RECT r;
  GetClientRect(hwnd_, &r);
  if (picture_) {
    UniqueDC source(CreateCompatibleDC(dc));
    SelectedObject selected(source.get(), picture_.get());
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, r.right, r.bottom, source.get(), 0, 0, 32, 32, SRCCOPY);
  } else {
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
}

}  // namespace

std::unique_ptr<Win32Peer> MakeImagePeer(Win32Backend& backend, ui::Control& control) {
  return std::make_unique<ImagePeer>(backend, control);
}

}  // namespace tavlo::win32
