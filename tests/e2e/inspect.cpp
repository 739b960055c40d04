// inspect.exe: looks at a running Windows program from the inside of Wine, for
// the end-to-end tests (harness.py). Every result is one JSON object per line,
// in UTF-8, so the Python side never has to guess an encoding: texts are read
// with the W APIs and converted here.
//
//   inspect.exe env                         code page, screen size, tick count
//   inspect.exe procs <image>               processes with that image name
//   inspect.exe windows <image> [--children]
//                                           top-level windows of those processes
//                                           in z-order (top first); with
//                                           --children every descendant window too
//   inspect.exe msgbox <caption>            "#32770" boxes with that caption: text
//                                           and buttons
//   inspect.exe ls <pattern>                FindFirstFile/FindNextFile names in the
//                                           order the program itself would see them
//   inspect.exe post|send <hwnd> <msg> <wparam> <lparam>
//                                           deliver a window message from another
//                                           process
//   inspect.exe accname <hwnd>              the name a screen reader reads for the
//                                           window (its accessible object's name)
//   inspect.exe foreground                  the foreground window
//   inspect.exe namechanges <image> <ready-file> <ms> <count>
//                                           the accessible names that change in
//                                           those processes' windows, as a screen
//                                           reader hears of them: writes ready-file
//                                           once listening, then one line per
//                                           change until count or ms
//
// Exit code 0 when the command ran (an empty answer is not an error), 2 on a
// usage error.

// windows.h first: the other two need its types.
// clang-format off
#include <windows.h>
#include <oleacc.h>
#include <shellapi.h>
#include <tlhelp32.h>
// clang-format on

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <initializer_list>
#include <string>
#include <vector>

#include "os/win32/unique_handle.h"
#include "utf8_json.h"

namespace {

using tavlo::e2e::Quote;
using tavlo::e2e::Utf8;
using tavlo::win32::UniqueFileHandle;
using tavlo::win32::UniqueFind;

std::string List(std::initializer_list<long long> values) {
  std::string out = "[";
  for (long long value : values) {
    if (out.size() > 1) out += ',';
    out += std::to_string(value);
  }
  out += ']';
  return out;
}

std::string Rect(const RECT& r) { return List({r.left, r.top, r.right, r.bottom}); }

long long Handle(HWND window) { return static_cast<long long>(reinterpret_cast<intptr_t>(window)); }

// One JSON object, built by appending fields in order.
class Object {
 public:
  Object& Raw(const char* key, const std::string& json) {
    out_ += out_.empty() ? '{' : ',';
    out_ += '"';
    out_ += key;
    out_ += "\":";
    out_ += json;
    return *this;
  }
  Object& Str(const char* key, const std::string& utf8) { return Raw(key, Quote(utf8)); }
  Object& Int(const char* key, long long value) { return Raw(key, std::to_string(value)); }
  Object& Bool(const char* key, bool value) { return Raw(key, value ? "true" : "false"); }
  std::string Text() const { return out_.empty() ? "{}" : out_ + "}"; }

 private:
  std::string out_;
};

// Raw bytes to stdout: the CRT's text mode would turn "\n" into "\r\n" and
// nothing here may be re-encoded on the way.
void Emit(const Object& object) {
  std::string data = object.Text();
  data += '\n';
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), data.data(), static_cast<DWORD>(data.size()), &written,
            nullptr);
}

int Usage(const char* message) {
  std::fprintf(stderr, "inspect: %s\n", message);
  return 2;
}

std::wstring ClassOf(HWND window) {
  wchar_t buffer[256] = {};
  int n = GetClassNameW(window, buffer, 256);
  return std::wstring(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

// The caption the system keeps for the window: never blocks on a busy program.
std::wstring StoredText(HWND window) {
  std::vector<wchar_t> buffer(8192);
  int n = InternalGetWindowText(window, buffer.data(), static_cast<int>(buffer.size()));
  return std::wstring(buffer.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

// The text as the control itself reports it (an edit control's caption is its
// content), with a timeout so that a hung program cannot hang the tests.
std::wstring ControlText(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
    return StoredText(window);
  std::vector<wchar_t> buffer(length + 2);
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(),
                           reinterpret_cast<LPARAM>(buffer.data()), SMTO_ABORTIFHUNG, 2000,
                           &copied))
    return StoredText(window);
  return std::wstring(buffer.data(), copied <= length ? copied : length);
}

std::vector<DWORD> ProcessesNamed(const wchar_t* image) {
  std::vector<DWORD> pids;
  UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return pids;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL ok = Process32FirstW(snapshot.get(), &entry); ok;
       ok = Process32NextW(snapshot.get(), &entry)) {
    if (lstrcmpiW(entry.szExeFile, image) == 0) pids.push_back(entry.th32ProcessID);
  }
  return pids;
}

bool Contains(const std::vector<DWORD>& pids, DWORD pid) {
  for (DWORD p : pids)
    if (p == pid) return true;
  return false;
}

// Fields common to top-level and child windows.
Object& AddWindowFields(Object& object, HWND window, const std::wstring& text) {
  RECT screen{};
  GetWindowRect(window, &screen);
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  auto style = static_cast<long long>(
      static_cast<unsigned long long>(GetWindowLongPtrW(window, GWL_STYLE)) & 0xFFFFFFFFull);
  auto exStyle = static_cast<long long>(
      static_cast<unsigned long long>(GetWindowLongPtrW(window, GWL_EXSTYLE)) & 0xFFFFFFFFull);
  // A check box's or radio button's mark: 0 clear, 1 checked. Asked of
  // those alone: a push button has none, and each question waits for the
  // program's thread.
  switch (GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
      if (lstrcmpiW(ClassOf(window).c_str(), L"Button") == 0) {
        DWORD_PTR check = 0;
        SendMessageTimeoutW(window, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 1000, &check);
        object.Int("check", static_cast<long long>(check));
      }
      break;
    default:
      break;
  }
  return object.Int("hwnd", Handle(window))
      .Int("pid", pid)
      .Str("class", Utf8(ClassOf(window)))
      .Str("text", Utf8(text))
      .Raw("rect", Rect(screen))
      .Raw("client_origin", List({origin.x, origin.y}))
      .Raw("client_size", List({client.right, client.bottom}))
      .Bool("visible", IsWindowVisible(window))
      .Bool("enabled", IsWindowEnabled(window))
      .Int("style", style)
      .Int("exstyle", exStyle);
}

struct WindowList {
  std::vector<DWORD> pids;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param) {
  auto* list = reinterpret_cast<WindowList*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (Contains(list->pids, pid)) list->windows.push_back(window);
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  return TRUE;
}

std::vector<HWND> Descendants(HWND window) {
  std::vector<HWND> children;
  EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

void EmitChild(HWND top, HWND child) {
  HWND parent = GetParent(child);
  RECT inParent{};
  GetWindowRect(child, &inParent);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&inParent), 2);
  Object object;
  object.Str("kind", "child")
      .Int("top", Handle(top))
      .Int("parent", Handle(parent))
      .Int("id", GetDlgCtrlID(child));
  object.Raw("pos", Rect(inParent));
  Emit(AddWindowFields(object, child, ControlText(child)));
}

int CmdEnv() {
  // The primary monitor's work area: the desktop less the taskbar.
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  Emit(Object()
           .Int("acp", GetACP())
           .Int("oemcp", GetOEMCP())
           .Raw("screen", List({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}))
           .Raw("work", Rect(work))
           .Int("tick", static_cast<long long>(GetTickCount64())));
  return 0;
}

int CmdProcs(const wchar_t* image) {
  for (DWORD pid : ProcessesNamed(image)) Emit(Object().Int("pid", pid));
  return 0;
}

int CmdWindows(const wchar_t* image, bool withChildren) {
  WindowList list;
  list.pids = ProcessesNamed(image);
  if (list.pids.empty()) return 0;
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&list));
  int z = 0;
  for (HWND window : list.windows) {
    Object object;
    object.Str("kind", "top").Int("z", z++).Int("owner", Handle(GetWindow(window, GW_OWNER)));
    Emit(AddWindowFields(object, window, StoredText(window)));
    if (withChildren)
      for (HWND child : Descendants(window)) EmitChild(window, child);
  }
  return 0;
}

struct BoxSearch {
  std::wstring caption;
  std::vector<HWND> boxes;
};

BOOL CALLBACK CollectBox(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<BoxSearch*>(param);
  if (ClassOf(window) == L"#32770" && StoredText(window) == search->caption)
    search->boxes.push_back(window);
  return TRUE;
}

int CmdMsgBox(const wchar_t* caption) {
  BoxSearch search{caption, {}};
  EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&search));
  for (HWND box : search.boxes) {
    // A message box keeps its message in the static control with id 0xFFFF.
    wchar_t text[4096] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 4096);
    std::string buttons = "[";
    for (HWND child : Descendants(box)) {
      if (lstrcmpiW(ClassOf(child).c_str(), L"Button") != 0) continue;
      RECT r{};
      GetWindowRect(child, &r);
      if (buttons.size() > 1) buttons += ',';
      buttons += Object()
                     .Int("hwnd", Handle(child))
                     .Int("id", GetDlgCtrlID(child))
                     .Str("text", Utf8(ControlText(child)))
                     .Raw("rect", Rect(r))
                     .Bool("visible", IsWindowVisible(child))
                     .Bool("enabled", IsWindowEnabled(child))
                     .Text();
    }
    buttons += ']';
    Object object;
    object.Str("kind", "msgbox");
    AddWindowFields(object, box, StoredText(box))
        .Str("message", Utf8(text))
        .Raw("buttons", buttons);
    Emit(object);
  }
  return 0;
}

int CmdLs(const wchar_t* pattern) {
  WIN32_FIND_DATAW found{};
  UniqueFind find(FindFirstFileW(pattern, &found));
  if (!find) return 0;
  do {
    Emit(Object().Str("name", Utf8(found.cFileName)));
  } while (FindNextFileW(find.get(), &found));
  return 0;
}

bool ParseNumber(const wchar_t* text, long long& value) {
  wchar_t* end = nullptr;
  value = std::wcstoll(text, &end, 0);
  return end != text && *end == L'\0';
}

int CmdMessage(bool send, wchar_t** args) {
  long long window = 0, message = 0, wParam = 0, lParam = 0;
  if (!ParseNumber(args[0], window) || !ParseNumber(args[1], message) ||
      !ParseNumber(args[2], wParam) || !ParseNumber(args[3], lParam))
    return Usage("post/send want numbers: <hwnd> <msg> <wparam> <lparam>");
  HWND target = reinterpret_cast<HWND>(static_cast<intptr_t>(window));
  auto msg = static_cast<UINT>(message);
  auto w = static_cast<WPARAM>(wParam);
  auto l = static_cast<LPARAM>(lParam);
  if (send) {
    DWORD_PTR result = 0;
    BOOL ok = SendMessageTimeoutW(target, msg, w, l, SMTO_NORMAL, 30000, &result);
    Emit(Object().Bool("ok", ok).Int("result", static_cast<long long>(result)));
  } else {
    Emit(Object().Bool("ok", PostMessageW(target, msg, w, l)));
  }
  return 0;
}

HWND WindowArgument(const wchar_t* text) {
  long long window = 0;
  if (!ParseNumber(text, window)) return nullptr;
  return reinterpret_cast<HWND>(static_cast<intptr_t>(window));
}

// As a screen reader asks: the window's accessible object, through the
// window's own answer to WM_GETOBJECT or the system's stand-in.
int CmdAccName(HWND window) {
  if (!window) return Usage("accname wants a window handle");
  HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  Object object;
  IAccessible* accessible = nullptr;
  HRESULT hr = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible));
  object.Int("found", hr);
  if (SUCCEEDED(hr) && accessible) {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    object.Int("hr", accessible->get_accName(self, &name));
    object.Str("name", Utf8(name ? std::wstring(name, SysStringLen(name)) : std::wstring()));
    SysFreeString(name);
    accessible->Release();
  }
  Emit(object);
  if (SUCCEEDED(init)) CoUninitialize();
  return 0;
}

struct NameChanges {
  std::vector<DWORD> pids;
  int seen = 0;
};
NameChanges* g_nameChanges = nullptr;

void CALLBACK OnNameChange(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                           DWORD) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (!g_nameChanges || !Contains(g_nameChanges->pids, pid)) return;
  ++g_nameChanges->seen;
  Emit(Object().Int("hwnd", Handle(window)).Int("object", object).Int("child", child));
}

int CmdNameChanges(const wchar_t* image, const wchar_t* readyFile, const wchar_t* ms,
                   const wchar_t* count) {
  long long timeout = 0, wanted = 0;
  if (!ParseNumber(ms, timeout) || !ParseNumber(count, wanted))
    return Usage("namechanges <image> <ready-file> <ms> <count>");
  NameChanges changes;
  changes.pids = ProcessesNamed(image);
  g_nameChanges = &changes;
  // Out of context: the events come to this thread's message loop.
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr,
                                       OnNameChange, 0, 0, WINEVENT_OUTOFCONTEXT);
  if (!hook) return Usage("SetWinEventHook failed");
  UniqueFileHandle ready(CreateFileW(readyFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeout);
  while (changes.seen < wanted && GetTickCount64() < end) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  UnhookWinEvent(hook);
  g_nameChanges = nullptr;
  return 0;
}

int CmdForeground() {
  Emit(Object().Int("hwnd", Handle(GetForegroundWindow())));
  return 0;
}

int Run(int argc, wchar_t** argv) {
  if (argc < 2) return Usage("no command (env, procs, windows, msgbox, ls, post, send)");
  std::wstring command = argv[1];
  if (command == L"env") return CmdEnv();
  if (command == L"procs" && argc == 3) return CmdProcs(argv[2]);
  if (command == L"windows" && (argc == 3 || argc == 4)) {
    bool children = argc == 4 && std::wstring(argv[3]) == L"--children";
    if (argc == 4 && !children) return Usage("windows <image> [--children]");
    return CmdWindows(argv[2], children);
  }
  if (command == L"msgbox" && argc == 3) return CmdMsgBox(argv[2]);
  if (command == L"ls" && argc == 3) return CmdLs(argv[2]);
  if ((command == L"post" || command == L"send") && argc == 6)
    return CmdMessage(command == L"send", argv + 2);
  if (command == L"accname" && argc == 3) return CmdAccName(WindowArgument(argv[2]));
  if (command == L"foreground" && argc == 2) return CmdForeground();
  if (command == L"namechanges" && argc == 6)
    return CmdNameChanges(argv[2], argv[3], argv[4], argv[5]);
  return Usage("unknown command or wrong number of arguments");
}

}  // namespace

int main() {
  // The narrow argv would pass through the ANSI code page; the wide command
  // line keeps Japanese captions and paths intact.
  int argc = 0;
  tavlo::win32::UniqueLocal<wchar_t*> argv(CommandLineToArgvW(GetCommandLineW(), &argc));
  if (!argv) return Usage("cannot read the command line");
  return Run(argc, argv.get());
}
