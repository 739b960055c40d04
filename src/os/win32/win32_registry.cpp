/*
 * Reads and writes values under HKEY_CURRENT_USER, and lists and removes the shortcuts in the
 * user's Startup folder. Text and binary values are read in two calls, one for the size and one
 * for the data; a failure of either gives none. Shortcuts finds the .lnk files, then has
 * ShortcutTarget load each through the shell's COM object, which needs the ComForCall that
 * Shortcuts holds around the loop. Strings are widened on the way in and narrowed on the way out,
 * and nothing is cached between calls.
 */
#include "os/win32/win32_registry.h"

#include <windows.h>
// shlobj.h and objbase.h need windows.h before them.
#include <objbase.h>
#include <shlobj.h>

#include "base/win32/text.h"
#include "os/win32/unique_handle.h"

namespace tavlo::win32 {

namespace {

// Closes the key on each return path of DeleteValue; a key that was never opened stays null and is
// left alone.
struct OpenedKey {
  HKEY key = nullptr;
  ~OpenedKey() {
    if (key) RegCloseKey(key);
  }
};

}  // namespace

std::optional<std::string> Win32UserRegistry::ReadText(const std::string& key,
                                                       const std::string& name) {
  // Read as stored (the system refuses to expand while it reads, under
  // Wine), then an expandable text's variables expanded (%ProgramFiles%).
  constexpr DWORD kTexts = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
  std::wstring wideKey = Widen(key), wideName = Widen(name);
  DWORD size = 0, type = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, wideKey.c_str(), wideName.c_str(), kTexts, nullptr, nullptr,
                   &size) != ERROR_SUCCESS)
    return std::nullopt;
  // One character more than the size asks for: 8 bytes give 4 + 1 = 5 characters, so the second
  // call is offered 10 bytes.
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, wideKey.c_str(), wideName.c_str(), kTexts, &type,
                   text.data(), &size) != ERROR_SUCCESS)
    return std::nullopt;
  // The size now counts the bytes really read, terminator included: "abc" comes back as 8 bytes,
  // is cut to 4 characters, and loses its final zero below.
  text.resize(size / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  if (type == REG_EXPAND_SZ) {
    DWORD length = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    std::wstring expanded(length, L'\0');
    // The length includes the terminator, hence the cut by one. If the expansion fails or its
    // length has changed since the first call, the text is returned with its variables unexpanded.
    if (length > 0 && ExpandEnvironmentStringsW(text.c_str(), expanded.data(), length) == length) {
      expanded.resize(length - 1);
      text = expanded;
    }
  }
  return Narrow(text);
}

std::optional<std::uint32_t> Win32UserRegistry::ReadNumber(const std::string& key,
                                                           const std::string& name) {
  DWORD value = 0, size = sizeof value;
  // The type filter makes a value of another type fail here, so it reads as none rather than as a
  // converted number.
  if (RegGetValueW(HKEY_CURRENT_USER, Widen(key).c_str(), Widen(name).c_str(), RRF_RT_REG_DWORD,
                   nullptr, &value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

std::optional<std::string> Win32UserRegistry::ReadBytes(const std::string& key,
                                                        const std::string& name) {
  std::wstring wideKey = Widen(key), wideName = Widen(name);
  DWORD size = 0;
  // Without RRF_NOEXPAND an expandable text would come back expanded, not as the bytes stored.
  if (RegGetValueW(HKEY_CURRENT_USER, wideKey.c_str(), wideName.c_str(),
                   RRF_RT_ANY | RRF_NOEXPAND, nullptr, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  std::string bytes(size, '\0');
  if (RegGetValueW(HKEY_CURRENT_USER, wideKey.c_str(), wideName.c_str(),
                   RRF_RT_ANY | RRF_NOEXPAND, nullptr, bytes.data(), &size) != ERROR_SUCCESS)
    return std::nullopt;
  // The second call may deliver fewer bytes than the first announced. A value that has grown in
  // between fails that call and gives none.
  bytes.resize(size);
  return bytes;
}

bool Win32UserRegistry::WriteText(const std::string& key, const std::string& name,
                                  const std::string& value) {
  std::wstring text = Widen(value);
  // The byte count includes the terminator: "ab" is (2 + 1) * 2 = 6 bytes. Stored as REG_SZ, so
  // ReadText later returns any %NAME% in it unexpanded.
  return RegSetKeyValueW(HKEY_CURRENT_USER, Widen(key).c_str(), Widen(name).c_str(), REG_SZ,
                         text.c_str(),
                         static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool Win32UserRegistry::WriteNumber(const std::string& key, const std::string& name,
                                    std::uint32_t value) {
  DWORD number = value;
  return RegSetKeyValueW(HKEY_CURRENT_USER, Widen(key).c_str(), Widen(name).c_str(), REG_DWORD,
                         &number, sizeof number) == ERROR_SUCCESS;
}

bool Win32UserRegistry::DeleteValue(const std::string& key, const std::string& name) {
  OpenedKey opened;
  LSTATUS status =
      RegOpenKeyExW(HKEY_CURRENT_USER, Widen(key).c_str(), 0, KEY_SET_VALUE, &opened.key);
  // No key means no value, which is the result asked for; other failures leave it unknown whether
  // the value is there.
  if (status == ERROR_FILE_NOT_FOUND) return true;
  if (status != ERROR_SUCCESS) return false;
  status = RegDeleteValueW(opened.key, Widen(name).c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

namespace {

// COM for the time of one call, on a thread that may or may not have it.
struct ComForCall {
  // A thread that already has COM in this mode answers S_FALSE, a success that must be balanced
  // too. One in another mode makes the call fail: COM is usable there, but must not be
  // uninitialized here.
  bool initialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  ~ComForCall() {
    if (initialized) CoUninitialize();
  }
};

std::wstring StartupFolderPath() {
  PWSTR known = nullptr;
  std::wstring dir;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Startup, 0, nullptr, &known))) dir = known;
  // The path is copied into dir first. Freeing is due after a failure as well, and null is
  // accepted.
  CoTaskMemFree(known);
  return dir;
}

// The file a shortcut starts; "" when it cannot be read or names none.
std::wstring ShortcutTarget(const std::wstring& path) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return L"";
  std::wstring target;
  IPersistFile* file = nullptr;
  // The same object seen through another interface: what file loads is what link then answers for.
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t buffer[MAX_PATH * 4] = {};
    // Compared with S_OK, not SUCCEEDED: GetPath answers S_FALSE, also a success, when the
    // shortcut has no path, and target then stays empty.
    if (SUCCEEDED(file->Load(path.c_str(), STGM_READ)) &&
        link->GetPath(buffer, static_cast<int>(std::size(buffer)), nullptr, SLGP_RAWPATH) == S_OK) {
      // A raw path may hold variables (%USERPROFILE%).
      wchar_t expanded[MAX_PATH * 4] = {};
      DWORD length = ExpandEnvironmentStringsW(buffer, expanded, std::size(expanded));
      // The length includes the terminator, so one equal to the buffer's size still fits. A longer
      // result is dropped for the raw path.
      target = length > 0 && length <= std::size(expanded) ? expanded : buffer;
    }
    file->Release();
  }
  link->Release();
  return target;
}

}  // namespace

std::vector<os::StartupFolder::Shortcut> Win32StartupFolder::Shortcuts() {
  std::vector<Shortcut> found;
  std::wstring dir = StartupFolderPath();
  if (dir.empty()) return found;
  WIN32_FIND_DATAW entry{};
  UniqueFind find(FindFirstFileW((dir + L"\\*.lnk").c_str(), &entry));
  if (!find) return found;
  ComForCall com;
  do {
    // A folder may be named "x.lnk" too. In a do loop, continue goes on to the condition, so the
    // next entry is still fetched.
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::wstring path = dir + L"\\" + entry.cFileName;
    // A shortcut whose target cannot be read is still listed, with an empty target.
    found.push_back({Narrow(path), Narrow(ShortcutTarget(path))});
  } while (FindNextFileW(find.get(), &entry));
  return found;
}

bool Win32StartupFolder::Remove(const std::string& shortcutPath) {
  std::wstring path = Widen(shortcutPath);
  // A failed delete still counts as done when the path has no readable attributes, as when the
  // file was already gone.
  return DeleteFileW(path.c_str()) || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

}  // namespace tavlo::win32
