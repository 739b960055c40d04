// The peer of a splitter: a bar of the button face colour that passes the
// mouse to the program, which does the resizing.
#include "ui/win32/win32_backend.h"
#include "ui/win32/win32_peer.h"
#include "ui/win32/win32_peers.h"

namespace tavlo::win32 {

namespace {

constexpr wchar_t kSplitterClass[] = L"TSplitter";

class SplitterPeer final : public Win32Peer {
 public:
  using Win32Peer::Win32Peer;

 private:
  static const wchar_t* SplitterClass(HINSTANCE instance);
  HWND MakeWindow() override {
    return MakeChildWindow(0, SplitterClass(backend_.Instance()), L"", VisibleStyle());
  }
};

const wchar_t* SplitterPeer::SplitterClass(HINSTANCE instance) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Win32Peer::LabelProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZEWE));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kSplitterClass;
    RegisterClassExW(&wc);
    registered = true;
  }
  return kSplitterClass;
}

}  // namespace

std::unique_ptr<Win32Peer> MakeSplitterPeer(Win32Backend& backend, ui::Control& control) {
  return std::make_unique<SplitterPeer>(backend, control);
}

}  // namespace tavlo::win32
