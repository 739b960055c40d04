// tavlo-bench-floor.exe: the least a Win32 program must do to start with the
// notes of its folder, written plainly, as the floor the real start-up is
// measured against. It serves the command block and message of
// tavlo_command.h, but only to answer "find by key" (code 13) once its notes
// are up, so that the driver times both programs by the same question.
//
// With no argument, over the program folder (the folder of this exe):
//   add a tray icon, as the program adds its own before its notes load: from
//   then on Wine's desktop goes over the taskbar entry of every earlier window
//   at each new one, and both programs pay for that alike; read the settings
//   file; list Label*.dat in name order; read both files of each note; take
//   place, size and key from the .da2 and the text from the .dat; make one
//   bordered popup window per note with a text child showing the text, and
//   paint it, and hand on the messages that came meanwhile (the driver's
//   questions among them), as a program that stays responsive while it loads
//   must; then number the notes 1 ... n, delete the files of numbers no
//   longer used (each name looked at once) and write both files of every
//   note atomically (temporary file, flush, replace). The icon goes when the
//   program ends.
// With --idle: the command window only, answering every message with nothing:
// the floor of a command round trip.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tavlo_command.h"

namespace {

struct Note {
  std::wstring oldName;  // "Label7", without extension
  std::string da2, dat;
  std::string key;
  HWND window = nullptr;
};

TavloCommandBlock* gBlock = nullptr;
std::vector<Note> gNotes;
bool gIdle = false;
bool gLoaded = false;

std::string ReadWhole(const std::wstring& path) {
  std::string data;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return data;
  LARGE_INTEGER size{};
  GetFileSizeEx(file, &size);
  data.resize(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  if (!data.empty()) ReadFile(file, data.data(), static_cast<DWORD>(data.size()), &read, nullptr);
  data.resize(read);
  CloseHandle(file);
  return data;
}

bool WriteAtomic(const std::wstring& path, const std::string& bytes) {
  std::wstring temp = path + L".tmp";
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size() && FlushFileBuffers(file);
  CloseHandle(file);
  return ok && MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The Caption string of a label's component stream: a short (tag 6) or long
// (tag 12) string after the property name.
std::wstring CaptionOf(const std::string& stream) {
  static const char kName[] = "\x07" "Caption";
  size_t at = stream.find(kName, 0, sizeof kName - 1);
  if (at == std::string::npos) return L"";
  at += sizeof kName - 1;
  if (at >= stream.size()) return L"";
  size_t length = 0, start = 0;
  if (stream[at] == 6 && at + 1 < stream.size()) {
    length = static_cast<unsigned char>(stream[at + 1]);
    start = at + 2;
  } else if (stream[at] == 12 && at + 5 <= stream.size()) {
    std::uint32_t n = 0;
    std::memcpy(&n, stream.data() + at + 1, 4);
    length = n;
    start = at + 5;
  } else {
    return L"";
  }
  length = std::min(length, stream.size() - std::min(start, stream.size()));
  std::wstring text(length, L'\0');
  int made = MultiByteToWideChar(932, 0, stream.data() + start, static_cast<int>(length), text.data(),
                                 static_cast<int>(length));
  text.resize(static_cast<size_t>(std::max(made, 0)));
  return text;
}

int IntAt(const std::vector<std::string>& lines, size_t index, int otherwise) {
  return index < lines.size() ? std::atoi(lines[index].c_str()) : otherwise;
}

// Whether "Label" N (in any case) is one of the names Label1 ... LabelCount
// the notes are written under: read off the name itself, without comparing
// it with every new name.
bool NameInUse(const std::wstring& name, size_t count) {
  if (name.size() < 6 || name.size() > 15 || _wcsnicmp(name.c_str(), L"Label", 5) != 0) return false;
  size_t number = 0;
  for (size_t i = 5; i < name.size(); ++i) {
    if (name[i] < L'0' || name[i] > L'9' || (i == 5 && name[i] == L'0')) return false;
    number = number * 10 + static_cast<size_t>(name[i] - L'0');
  }
  return number >= 1 && number <= count;
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == TAVLO_WM_NOTECOMMAND) {
    if (gIdle || gBlock->Code != TAVLO_CMD_FIND_BY_KEY) return 0;
    if (!gLoaded) {
      gBlock->Code = TAVLO_RESULT_BUSY;
      return 0;
    }
    std::string key(gBlock->Text2.Text, strnlen(gBlock->Text2.Text, TAVLO_TEXT_SIZE));
    gBlock->Handle = 0;
    for (size_t i = 0; i < gNotes.size(); ++i)
      if (gNotes[i].key == key) {
        gBlock->Handle = static_cast<tavlo_uint32>(i + 1);
        break;
      }
    gBlock->Code = TAVLO_RESULT_OK;
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

void LoadNotes(const std::wstring& dir, HINSTANCE instance, HFONT font) {
  ReadWhole(dir + L"tavlo.xxx");

  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((dir + L"Label*.dat").c_str(), &found);
  std::vector<std::wstring> names;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = found.cFileName;
      names.push_back(name.substr(0, name.size() - 4));
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  // Name order without regard to case, as the notes are numbered.
  std::sort(names.begin(), names.end(),
            [](const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) < 0; });

  for (const std::wstring& name : names) {
    Note note;
    note.oldName = name;
    note.dat = ReadWhole(dir + name + L".dat");
    note.da2 = ReadWhole(dir + name + L".da2");
    std::vector<std::string> lines = Lines(note.da2);
    note.key = lines.size() > 8 ? lines[8] : " ";
    int left = IntAt(lines, 0, 0), width = IntAt(lines, 1, 177), top = IntAt(lines, 2, 0),
        height = IntAt(lines, 3, 33);
    note.window = CreateWindowExW(WS_EX_TOOLWINDOW, L"FloorNote", L"", WS_POPUP | WS_THICKFRAME, left, top,
                                  width, height, nullptr, nullptr, instance, nullptr);
    RECT client{};
    GetClientRect(note.window, &client);
    HWND text = CreateWindowExW(0, L"STATIC", CaptionOf(note.dat).c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 0,
                                0, client.right, client.bottom, note.window, nullptr, instance, nullptr);
    SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Painted the moment it is shown, as the user sees each note appear.
    ShowWindow(note.window, SW_SHOWNOACTIVATE);
    UpdateWindow(note.window);
    gNotes.push_back(std::move(note));
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  std::vector<std::wstring> newNames;
  for (size_t i = 0; i < gNotes.size(); ++i) newNames.push_back(L"Label" + std::to_wstring(i + 1));
  for (const Note& note : gNotes)
    if (!NameInUse(note.oldName, gNotes.size())) {
      DeleteFileW((dir + note.oldName + L".dat").c_str());
      DeleteFileW((dir + note.oldName + L".da2").c_str());
    }
  for (size_t i = 0; i < gNotes.size(); ++i) {
    WriteAtomic(dir + newNames[i] + L".da2", gNotes[i].da2);
    WriteAtomic(dir + newNames[i] + L".dat", gNotes[i].dat);
  }
  gLoaded = true;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  gIdle = std::wcsstr(commandLine, L"--idle") != nullptr;
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring dir = exe;
  dir.erase(dir.find_last_of(L'\\') + 1);

  HANDLE mapping =
      CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, TAVLO_COMMAND_BLOCK_SIZE,
                         TAVLO_COMMAND_BLOCK_NAME);
  if (!mapping) return 1;
  gBlock = static_cast<TavloCommandBlock*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!gBlock) return 1;

  WNDCLASSEXW main{};
  main.cbSize = sizeof main;
  main.lpfnWndProc = MainProc;
  main.hInstance = instance;
  main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  main.lpszClassName = L"FloorMain";
  RegisterClassExW(&main);
  WNDCLASSEXW note{};
  note.cbSize = sizeof note;
  note.lpfnWndProc = DefWindowProcW;
  note.hInstance = instance;
  note.hbrBackground = CreateSolidBrush(0x80FFFF);
  note.lpszClassName = L"FloorNote";
  RegisterClassExW(&note);

  HWND window = CreateWindowExW(0, L"FloorMain", L"Floor", WS_OVERLAPPEDWINDOW, 200, 240, 177, 60, nullptr,
                                nullptr, instance, nullptr);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  NOTIFYICONDATAW icon{};
  icon.cbSize = NOTIFYICONDATAW_V1_SIZE;
  icon.hWnd = window;
  icon.uID = 1;
  icon.uFlags = NIF_ICON | NIF_TIP;
  icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  std::wcscpy(icon.szTip, L"Floor");
  Shell_NotifyIconW(NIM_ADD, &icon);
  gBlock->Handle = static_cast<tavlo_uint32>(reinterpret_cast<UINT_PTR>(window));
  std::strcpy(gBlock->Text1, TAVLO_COMMAND_VERSION_TEXT);

  if (!gIdle) {
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                             L"ＭＳ Ｐゴシック");
    LoadNotes(dir, instance, font);
  }

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  Shell_NotifyIconW(NIM_DELETE, &icon);
  return 0;
}
