// Which id the identity read returns. The product asks for the 128-bit id by
// the class number of its own; this test takes FileIdInfo and FILE_ID_INFO
// from the SDK's headers of Windows 8, so that a wrong number there, which
// Wine refuses and the 64-bit fallback would hide, shows.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0602
#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include "tests/win32/temp_folder.h"
#include "winsvc/files.h"

namespace {

typedef BOOL(WINAPI* ByHandleEx)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);

TEST(FileIdentity, IsThe128BitIdWhereTheSystemGivesIt) {
  TempFolder folder;
  folder.Write("a.txt", "a");
  const std::wstring path = folder.File(L"a.txt");
  const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const ByHandleEx byHandleEx = reinterpret_cast<ByHandleEx>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFileInformationByHandleEx")));
  FILE_ID_INFO wide = {};
  const bool systemGivesIt = byHandleEx != NULL && byHandleEx(file, FileIdInfo, &wide, sizeof wide);
  BY_HANDLE_FILE_INFORMATION narrow = {};
  ASSERT_TRUE(GetFileInformationByHandle(file, &narrow));
  CloseHandle(file);

  files::FileIdentity identity;
  ASSERT_EQ(winsvc::ReadFileIdentity(path.c_str(), identity), 0u);
  EXPECT_EQ(identity.wide, systemGivesIt);
  if (systemGivesIt) {
    EXPECT_EQ(identity.volume, wide.VolumeSerialNumber);
    EXPECT_EQ(memcmp(identity.id, wide.FileId.Identifier, sizeof identity.id), 0);
  } else {
    EXPECT_EQ(identity.volume, narrow.dwVolumeSerialNumber);
    EXPECT_EQ(memcmp(identity.id, &narrow.nFileIndexLow, sizeof narrow.nFileIndexLow), 0);
  }
}

}  // namespace
