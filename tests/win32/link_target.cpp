#include "tests/win32/link_target.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "tests/win32/code_page_text.h"
#include "winsvc/scoped.h"

std::wstring LinkTarget(const std::wstring& linkPath, std::wstring* description) {
  const winsvc::ScopedComInit com;
  winsvc::ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.OutVoid())))
    return std::wstring();
  winsvc::ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.OutVoid()))) return std::wstring();
  if (FAILED(file->Load(linkPath.c_str(), STGM_READ))) return std::wstring();
  // The target as the shell follows it: by the link's item list, which
  // holds every name in UTF-16. Wine answers GetPath from the copy of the
  // path a link also keeps in the system's code page, where a name that code
  // page lacks reads as question marks or look-alikes.
  wchar_t path[MAX_PATH] = {};
  bool read = false;
  winsvc::ShellItemList item;
  if (item.CanFree() && SUCCEEDED(link->GetIDList(item.Out())) && item.Get() != NULL)
    read = SHGetPathFromIDListW(item.Get(), path) != FALSE;
  if (!read) read = SUCCEEDED(link->GetPath(path, MAX_PATH, NULL, SLGP_RAWPATH));
  wchar_t comment[MAX_PATH] = {};
  if (description && SUCCEEDED(link->GetDescription(comment, MAX_PATH))) *description = comment;
  return read ? path : std::wstring();
}

std::string LinkTarget(const std::string& linkPath, std::string* description) {
  // The comment as it stands when none is read, so that the caller sees it
  // untouched.
  std::wstring comment = description ? WideFromSystem(*description) : std::wstring();
  const std::wstring target = LinkTarget(WideFromSystem(linkPath), description ? &comment : nullptr);
  if (description) *description = SystemBytes(comment);
  return SystemBytes(target);
}
