#pragma once
// Owning types for the Win32 handles the program frees itself. A handle held
// by one of these is freed on every way out of its scope, an exception
// included; a raw handle is only ever borrowed from one (get()) or handed to
// the system for good (release()). Handles the system owns or shares (stock
// objects, LoadIcon's icons, a menu attached to another) are never put in one.
#include <windows.h>

#include <utility>

namespace tavlo::win32 {

// Traits give the handle type, its "no handle" value and how to free it.
template <typename Traits>
class Unique {
 public:
  using Handle = typename Traits::Handle;

  Unique() noexcept = default;
  explicit Unique(Handle handle) noexcept : handle_(handle) {}
  Unique(Unique&& other) noexcept : handle_(other.release()) {}
  Unique& operator=(Unique&& other) noexcept {
    reset(other.release());
    return *this;
  }
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;
  ~Unique() { reset(); }

  Handle get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != Traits::Invalid(); }
  // Gives the handle up without freeing it: to whoever frees it now.
  [[nodiscard]] Handle release() noexcept { return std::exchange(handle_, Traits::Invalid()); }
  void reset(Handle handle = Traits::Invalid()) noexcept {
    Handle old = std::exchange(handle_, handle);
    if (old != Traits::Invalid()) Traits::Close(old);
  }

 private:
  Handle handle_ = Traits::Invalid();
};

namespace handle_traits {

// Most kernel objects (mutexes, mappings) answer NULL when they fail...
struct Kernel {
  using Handle = HANDLE;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { CloseHandle(h); }
};
// ...CreateFileW and CreateToolhelp32Snapshot answer INVALID_HANDLE_VALUE.
struct File {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { CloseHandle(h); }
};
struct Find {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { FindClose(h); }
};
// The ownership of a mutex this thread waited for, not the handle: given
// back before the handle (its own UniqueHandle) is closed.
struct MutexOwnership {
  using Handle = HANDLE;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { ReleaseMutex(h); }
};
// Memory the system allocated for the caller (CommandLineToArgvW's array).
template <typename T>
struct Local {
  using Handle = T*;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle memory) { LocalFree(memory); }
};
template <typename T>
struct View {
  using Handle = T*;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle view) { UnmapViewOfFile(view); }
};
template <typename T>
struct GdiObject {
  using Handle = T;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle object) { DeleteObject(object); }
};
// Memory DCs (CreateCompatibleDC); a window's DC goes back with ReleaseDC.
struct MemoryDC {
  using Handle = HDC;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle dc) { DeleteDC(dc); }
};
struct Icon {
  using Handle = HICON;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle icon) { DestroyIcon(icon); }
};
struct Menu {
  using Handle = HMENU;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle menu) { DestroyMenu(menu); }
};

}  // namespace handle_traits

using UniqueHandle = Unique<handle_traits::Kernel>;
using UniqueFileHandle = Unique<handle_traits::File>;
using UniqueFind = Unique<handle_traits::Find>;
using HeldMutex = Unique<handle_traits::MutexOwnership>;
template <typename T>
using UniqueLocal = Unique<handle_traits::Local<T>>;
template <typename T = void>
using UniqueView = Unique<handle_traits::View<T>>;
using UniqueFont = Unique<handle_traits::GdiObject<HFONT>>;
using UniqueBitmap = Unique<handle_traits::GdiObject<HBITMAP>>;
using UniqueBrush = Unique<handle_traits::GdiObject<HBRUSH>>;
using UniqueDC = Unique<handle_traits::MemoryDC>;
using UniqueIcon = Unique<handle_traits::Icon>;
using UniqueMenu = Unique<handle_traits::Menu>;

// The DC of a window (of the screen for nullptr), for the scope only.
class WindowDC {
 public:
  explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// BeginPaint ... EndPaint around one WM_PAINT.
class PaintDC {
 public:
  explicit PaintDC(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  ~PaintDC() { EndPaint(window_, &paint_); }
  PaintDC(const PaintDC&) = delete;
  PaintDC& operator=(const PaintDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_;
  HDC dc_;
};

// An object selected into a DC for the scope: the DC's previous one goes back
// in, so that neither is deleted while the DC still holds it.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (old_) SelectObject(dc_, old_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace tavlo::win32
