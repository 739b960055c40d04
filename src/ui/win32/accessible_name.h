#pragma once
// A control's name for screen readers where its caption says too little.
#include <windows.h>

#include <string>

namespace tavlo::win32 {

// The answer to WM_GETOBJECT for the window's client area: the system's own
// accessible object for it, with this name. 0 when it cannot be made; the
// system then answers with its own.
LRESULT AccessibleObjectNamed(HWND hwnd, WPARAM wParam, const std::wstring& name);

// A text as a name for readers: the system keeps window texts in a heap that
// every program of the desktop shares, so a note of a megabyte lends it its
// beginning only, as much as a reader reads out, with no character cut in two.
std::wstring AccessibleText(const std::string& utf8);

}  // namespace tavlo::win32
