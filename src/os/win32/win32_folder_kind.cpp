#include "os/win32/win32_folder_kind.h"

#include <windows.h>

#include "base/win32/text.h"

namespace tavlo::win32 {

bool Win32FolderKind::IsShared(const std::string& dir) {
  std::wstring path = Widen(dir);
  // A share named by its server ("\\server\share\...", also as "\\?\UNC\...").
  auto startsWith = [&](const wchar_t* head) { return path.rfind(head, 0) == 0; };
  if (startsWith(L"\\\\?\\UNC\\")) return true;
  if (startsWith(L"\\\\") && !startsWith(L"\\\\?\\") && !startsWith(L"\\\\.\\")) return true;
  // A drive letter mapped to a share.
  wchar_t volume[MAX_PATH + 1] = {};
  if (GetVolumePathNameW(path.c_str(), volume, MAX_PATH) && GetDriveTypeW(volume) == DRIVE_REMOTE)
    return true;
  // Under a folder a cloud engine registered with the system (OneDrive,
  // Dropbox, Google Drive, iCloud, Box). The call is in cldapi.dll, which
  // older systems and Wine lack: looked up, never linked.
  using GetSyncRootInfo = HRESULT(WINAPI*)(LPCWSTR, int, void*, DWORD, DWORD*);
  static const GetSyncRootInfo getSyncRootInfo = [] {
    HMODULE cldapi = LoadLibraryExW(L"cldapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return cldapi ? reinterpret_cast<GetSyncRootInfo>(
                        reinterpret_cast<void*>(GetProcAddress(cldapi, "CfGetSyncRootInfoByPath")))
                  : nullptr;
  }();
  if (!getSyncRootInfo) return false;
  // The basic class: the sync root's file id only. Room to spare, and a
  // "more data" answer still says there is a sync root.
  constexpr int kSyncRootInfoBasic = 0;
  unsigned char info[64] = {};
  DWORD returned = 0;
  HRESULT result = getSyncRootInfo(path.c_str(), kSyncRootInfoBasic, info, sizeof info, &returned);
  return SUCCEEDED(result) || result == HRESULT_FROM_WIN32(ERROR_MORE_DATA);
}

}  // namespace tavlo::win32
