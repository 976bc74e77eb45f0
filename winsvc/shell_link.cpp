#include "winsvc/shell_link.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include "winsvc/scoped.h"

namespace winsvc {

HRESULT CreateShellLink(const char* linkPath, const char* description, const char* targetPath) {
  // A thread whose COM is set up otherwise can still make the link object.
  const ScopedComInit com;
  ComPtr<IShellLinkA> link;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.OutVoid());
  if (FAILED(result)) return result;
  ComPtr<IPersistFile> file;
  if (FAILED(result = link->QueryInterface(IID_IPersistFile, file.OutVoid()))) return result;
  if (FAILED(result = link->SetPath(targetPath)) || FAILED(result = link->SetDescription(description))) return result;
  WCHAR widePath[MAX_PATH];
  ZeroMemory(widePath, sizeof widePath);
  // A path that does not convert whole would save the link somewhere else,
  // or nowhere the caller asked for; it is not saved at all.
  if (MultiByteToWideChar(CP_ACP, 0, linkPath, -1, widePath, MAX_PATH) == 0) return HRESULT_FROM_WIN32(GetLastError());
  return file->Save(widePath, TRUE);
}

}  // namespace winsvc
