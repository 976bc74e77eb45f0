#include "winsvc/shell_link.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include "winsvc/scoped.h"

namespace winsvc {

int CreateShellLink(const char* linkPath, const char* description, const char* targetPath) {
  // A thread whose COM is set up otherwise can still make the link object.
  const ScopedComInit com;
  ComPtr<IShellLinkA> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.OutVoid()))) return 0;
  ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.OutVoid()))) return 0;
  if (FAILED(link->SetPath(targetPath)) || FAILED(link->SetDescription(description))) return 0;
  WCHAR widePath[MAX_PATH];
  ZeroMemory(widePath, sizeof widePath);
  // A path that does not convert whole would save the link somewhere else,
  // or nowhere the caller asked for; it is not saved at all.
  if (MultiByteToWideChar(CP_ACP, 0, linkPath, -1, widePath, MAX_PATH) == 0) return 0;
  return SUCCEEDED(file->Save(widePath, TRUE)) ? 1 : 0;
}

}  // namespace winsvc
