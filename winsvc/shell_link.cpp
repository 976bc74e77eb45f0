#include "winsvc/shell_link.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

namespace winsvc {

int CreateShellLink(const char* linkPath, const char* description, const char* targetPath) {
  CoInitialize(NULL);
  int result = 0;
  IShellLinkA* link = NULL;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = NULL;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      if (SUCCEEDED(link->SetPath(targetPath)) && SUCCEEDED(link->SetDescription(description))) {
        WCHAR widePath[MAX_PATH];
        ZeroMemory(widePath, sizeof widePath);
        // A path that does not convert whole would save the link somewhere
        // else, or nowhere the caller asked for; it is not saved at all.
        if (MultiByteToWideChar(CP_ACP, 0, linkPath, -1, widePath, MAX_PATH) != 0 &&
            SUCCEEDED(file->Save(widePath, TRUE)))
          result = 1;
      }
      file->Release();
    }
    link->Release();
  }
  CoUninitialize();
  return result;
}

}  // namespace winsvc
