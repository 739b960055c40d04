// The entry point of tavlo.exe: the Win32 back ends around the program.
#include <windows.h>

#include "app/main_tavlo.h"
#include "os/win32/win32_folder_kind.h"
#include "os/win32/win32_folder_watch.h"
#include "os/win32/win32_registry.h"
#include "os/win32/win32_services.h"
#include "ui/win32/win32_backend.h"

// Builds the Win32 implementations as locals, gathers them into one Services value and passes that
// to RunTavlo with the window back end and the instance lock; what RunTavlo returns becomes the
// exit code. Several members of services are pointers to these locals, so the locals must live in
// this frame until RunTavlo has returned.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  tavlo::win32::Win32InstanceLock lock;
  tavlo::win32::Win32FileSystem files;
  tavlo::win32::Win32Clock clock;
  tavlo::win32::Win32Shell shell;
  tavlo::win32::Win32SharedMemory sharedMemory;
  tavlo::win32::Win32FolderWatch folderWatch;
  tavlo::win32::Win32FolderKind folderKind;
  tavlo::win32::Win32UserRegistry registry;
  tavlo::win32::Win32StartupFolder startupFolder;
  tavlo::os::Services services{files, clock, shell, sharedMemory, tavlo::win32::ExecutablePath()};
  services.folderWatch = &folderWatch;
  services.folderKind = &folderKind;
  services.registry = &registry;
  services.startupFolder = &startupFolder;
  services.localDataDir = tavlo::win32::LocalDataFolder();
  services.computerName = tavlo::win32::ComputerName();
  tavlo::win32::Win32Backend backend(instance);
  return tavlo::RunTavlo(backend, services, lock);
}
