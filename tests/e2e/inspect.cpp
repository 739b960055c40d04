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
//
// Exit code 0 when the command ran (an empty answer is not an error), 2 on a
// usage error.

#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string Utf8(const wchar_t* text, int length = -1) {
    if (length == 0) return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    if (length < 0 && !out.empty() && out.back() == '\0') out.pop_back();
    return out;
}

std::string Utf8(const std::wstring& text) { return Utf8(text.c_str(), static_cast<int>(text.size())); }

// A JSON string literal of a UTF-8 text.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string Bool(bool value) { return value ? "true" : "false"; }

std::string Num(long long value) { return std::to_string(value); }

std::string Handle(HWND window) { return Num(static_cast<long long>(reinterpret_cast<intptr_t>(window))); }

std::string Rect(const RECT& r) {
    return "[" + Num(r.left) + "," + Num(r.top) + "," + Num(r.right) + "," + Num(r.bottom) + "]";
}

// Raw bytes to stdout: the CRT's text mode would turn "\n" into "\r\n" and
// nothing here may be re-encoded on the way.
void Emit(const std::string& line) {
    std::string data = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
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
    if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                             SMTO_ABORTIFHUNG, 2000, &copied))
        return StoredText(window);
    return std::wstring(buffer.data(), copied <= length ? copied : length);
}

std::vector<DWORD> ProcessesNamed(const wchar_t* image) {
    std::vector<DWORD> pids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return pids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL ok = Process32FirstW(snapshot, &entry); ok; ok = Process32NextW(snapshot, &entry)) {
        if (lstrcmpiW(entry.szExeFile, image) == 0) pids.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return pids;
}

bool Contains(const std::vector<DWORD>& pids, DWORD pid) {
    for (DWORD p : pids)
        if (p == pid) return true;
    return false;
}

// Fields common to top-level and child windows.
std::string WindowFields(HWND window, const std::wstring& text) {
    RECT screen{};
    GetWindowRect(window, &screen);
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    auto style = static_cast<unsigned long long>(GetWindowLongPtrW(window, GWL_STYLE)) & 0xFFFFFFFFull;
    auto exStyle = static_cast<unsigned long long>(GetWindowLongPtrW(window, GWL_EXSTYLE)) & 0xFFFFFFFFull;
    return "\"hwnd\":" + Handle(window) + ",\"pid\":" + Num(pid) + ",\"class\":" + Quote(Utf8(ClassOf(window))) +
           ",\"text\":" + Quote(Utf8(text)) + ",\"rect\":" + Rect(screen) + ",\"client_origin\":[" +
           Num(origin.x) + "," + Num(origin.y) + "],\"client_size\":[" + Num(client.right) + "," +
           Num(client.bottom) + "],\"visible\":" + Bool(IsWindowVisible(window)) +
           ",\"enabled\":" + Bool(IsWindowEnabled(window)) + ",\"style\":" + Num(static_cast<long long>(style)) +
           ",\"exstyle\":" + Num(static_cast<long long>(exStyle));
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
    Emit("{\"kind\":\"child\",\"top\":" + Handle(top) + ",\"parent\":" + Handle(parent) +
         ",\"id\":" + Num(GetDlgCtrlID(child)) + ",\"pos\":" + Rect(inParent) + "," +
         WindowFields(child, ControlText(child)) + "}");
}

int CmdEnv() {
    Emit("{\"acp\":" + Num(GetACP()) + ",\"oemcp\":" + Num(GetOEMCP()) + ",\"screen\":[" +
         Num(GetSystemMetrics(SM_CXSCREEN)) + "," + Num(GetSystemMetrics(SM_CYSCREEN)) +
         "],\"tick\":" + Num(static_cast<long long>(GetTickCount64())) + "}");
    return 0;
}

int CmdProcs(const wchar_t* image) {
    for (DWORD pid : ProcessesNamed(image)) Emit("{\"pid\":" + Num(pid) + "}");
    return 0;
}

int CmdWindows(const wchar_t* image, bool withChildren) {
    WindowList list;
    list.pids = ProcessesNamed(image);
    if (list.pids.empty()) return 0;
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&list));
    int z = 0;
    for (HWND window : list.windows) {
        Emit("{\"kind\":\"top\",\"z\":" + Num(z++) + ",\"owner\":" + Handle(GetWindow(window, GW_OWNER)) + "," +
             WindowFields(window, StoredText(window)) + "}");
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
    if (ClassOf(window) == L"#32770" && StoredText(window) == search->caption) search->boxes.push_back(window);
    return TRUE;
}

int CmdMsgBox(const wchar_t* caption) {
    BoxSearch search{caption, {}};
    EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&search));
    for (HWND box : search.boxes) {
        // A message box keeps its message in the static control with id 0xFFFF.
        wchar_t text[4096] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 4096);
        std::string buttons;
        for (HWND child : Descendants(box)) {
            if (lstrcmpiW(ClassOf(child).c_str(), L"Button") != 0) continue;
            RECT r{};
            GetWindowRect(child, &r);
            if (!buttons.empty()) buttons += ",";
            buttons += "{\"hwnd\":" + Handle(child) + ",\"id\":" + Num(GetDlgCtrlID(child)) +
                       ",\"text\":" + Quote(Utf8(ControlText(child))) + ",\"rect\":" + Rect(r) +
                       ",\"visible\":" + Bool(IsWindowVisible(child)) + ",\"enabled\":" +
                       Bool(IsWindowEnabled(child)) + "}";
        }
        Emit("{\"kind\":\"msgbox\"," + WindowFields(box, StoredText(box)) + ",\"message\":" + Quote(Utf8(text)) +
             ",\"buttons\":[" + buttons + "]}");
    }
    return 0;
}

int CmdLs(const wchar_t* pattern) {
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(pattern, &found);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
        Emit("{\"name\":" + Quote(Utf8(found.cFileName)) + "}");
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return 0;
}

bool ParseNumber(const wchar_t* text, long long& value) {
    wchar_t* end = nullptr;
    value = std::wcstoll(text, &end, 0);
    return end != text && *end == L'\0';
}

int CmdMessage(bool send, wchar_t** args) {
    long long window = 0, message = 0, wParam = 0, lParam = 0;
    if (!ParseNumber(args[0], window) || !ParseNumber(args[1], message) || !ParseNumber(args[2], wParam) ||
        !ParseNumber(args[3], lParam))
        return Usage("post/send want numbers: <hwnd> <msg> <wparam> <lparam>");
    HWND target = reinterpret_cast<HWND>(static_cast<intptr_t>(window));
    auto msg = static_cast<UINT>(message);
    auto w = static_cast<WPARAM>(wParam);
    auto l = static_cast<LPARAM>(lParam);
    if (send) {
        DWORD_PTR result = 0;
        BOOL ok = SendMessageTimeoutW(target, msg, w, l, SMTO_NORMAL, 30000, &result);
        Emit("{\"ok\":" + Bool(ok) + ",\"result\":" + Num(static_cast<long long>(result)) + "}");
    } else {
        Emit("{\"ok\":" + Bool(PostMessageW(target, msg, w, l)) + "}");
    }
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
    if ((command == L"post" || command == L"send") && argc == 6) return CmdMessage(command == L"send", argv + 2);
    return Usage("unknown command or wrong number of arguments");
}

}  // namespace

int main() {
    // The narrow argv would pass through the ANSI code page; the wide command
    // line keeps Japanese captions and paths intact.
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return Usage("cannot read the command line");
    int rc = Run(argc, argv);
    LocalFree(argv);
    return rc;
}
