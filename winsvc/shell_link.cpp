#include "winsvc/shell_link.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include "winsvc/scoped.h"
#include "winsvc/text.h"

namespace winsvc {

HRESULT CreateShellLink(const wchar_t* linkPath, const char* description, const wchar_t* targetPath) {
  // Windows' shell refuses a longer link path, Wine would save it; both must
  // meet the same limit.
  if (lstrlenW(linkPath) >= MAX_PATH) return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
  // A thread whose COM is set up otherwise can still make the link object.
  const ScopedComInit com;
  ComPtr<IShellLinkW> link;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.OutVoid());
  if (FAILED(result)) return result;
  ComPtr<IPersistFile> file;
  if (FAILED(result = link->QueryInterface(IID_IPersistFile, file.OutVoid()))) return result;
  if (FAILED(result = link->SetPath(targetPath)) || FAILED(result = link->SetDescription(WideText(description))))
    return result;
  return file->Save(linkPath, TRUE);
}

}  // namespace winsvc
