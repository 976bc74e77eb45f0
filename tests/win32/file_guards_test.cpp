// The file moves where Windows is stricter than Wine: a scanner that opens a
// new file at once, file ids that cannot tell, a start in the Windows folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "common/utf16.h"
#include "installer/core/texts.h"
#include "installer/install_run.h"
#include "installer/services.h"
#include "installer/silent.h"
#include "tests/win32/code_page_text.h"
#include "tests/win32/install_fixture.h"
#include "tests/win32/temp_folder.h"
#include "winsvc/files.h"

namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

const wchar_t kScannerFile[] = L"MORVALEN_SCANNER_FILE";
const wchar_t kScannerSharing[] = L"MORVALEN_SCANNER_SHARING";
const wchar_t kScannerReady[] = L"MORVALEN_SCANNER_READY";
const DWORD kScannerHoldMilliseconds = 60;

std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH] = {};
  GetEnvironmentVariableW(name, value, MAX_PATH);
  return value;
}

// The other program: this test binary again, running only the scanner below,
// which opens the file the way a scanner or the indexer does the moment it
// appears, tells the test so, and lets go a moment later.
class Scanner {
 public:
  Scanner(const wchar_t* path, DWORD sharing) {
    const std::wstring ready = L"morvalen-scanner-" + std::to_wstring(GetCurrentProcessId());
    ready_ = CreateEventW(NULL, TRUE, FALSE, ready.c_str());
    SetEnvironmentVariableW(kScannerFile, path);
    SetEnvironmentVariableW(kScannerSharing, std::to_wstring(sharing).c_str());
    SetEnvironmentVariableW(kScannerReady, ready.c_str());
    // Its own report would be counted among this run's.
    wchar_t output[MAX_PATH] = {};
    const DWORD outputLength = GetEnvironmentVariableW(L"GTEST_OUTPUT", output, MAX_PATH);
    SetEnvironmentVariableW(L"GTEST_OUTPUT", NULL);
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(NULL, program, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(program) +
                        L"\" --gtest_also_run_disabled_tests --gtest_filter=Scanner.DISABLED_HoldsTheFileItIsGiven";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (CreateProcessW(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
      CloseHandle(process.hThread);
      process_ = process.hProcess;
      const HANDLE either[] = {ready_, process_};
      holding_ = WaitForMultipleObjects(2, either, FALSE, 30000) == WAIT_OBJECT_0;
    }
    if (outputLength > 0 && outputLength < MAX_PATH) SetEnvironmentVariableW(L"GTEST_OUTPUT", output);
  }
  ~Scanner() {
    if (process_ != NULL) {
      WaitForSingleObject(process_, 30000);
      CloseHandle(process_);
    }
    if (ready_ != NULL) CloseHandle(ready_);
  }
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;

  bool holding() const { return holding_; }

 private:
  HANDLE ready_ = NULL;
  HANDLE process_ = NULL;
  bool holding_ = false;
};

TEST(Scanner, DISABLED_HoldsTheFileItIsGiven) {
  const std::wstring path = Environment(kScannerFile);
  const DWORD sharing = static_cast<DWORD>(_wtoi(Environment(kScannerSharing).c_str()));
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, sharing, NULL, OPEN_EXISTING, 0, NULL);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
  const HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, Environment(kScannerReady).c_str());
  ASSERT_NE(ready, static_cast<HANDLE>(NULL));
  SetEvent(ready);
  CloseHandle(ready);
  Sleep(kScannerHoldMilliseconds);
  CloseHandle(file);
}

// The copy, and then the scanner's open of it, as Windows lets a scanner
// have it the moment the copy closes the file.
class ScannedCopy : public winsvc::TemporaryContent {
 public:
  ScannedCopy(const std::wstring& source, DWORD sharing) : source_(source), sharing_(sharing) {}
  DWORD Write(const wchar_t* temporary) override {
    if (!CopyFileW(source_.c_str(), temporary, TRUE)) return GetLastError();
    scanner_ = new Scanner(temporary, sharing_);
    return 0;
  }
  ~ScannedCopy() { delete scanner_; }
  bool scanned() const { return scanner_ != NULL && scanner_->holding(); }

 private:
  std::wstring source_;
  DWORD sharing_;
  Scanner* scanner_ = NULL;
};

TEST(ReplaceWith, AScannerThatOpensTheNewFileIsWaitedOut) {
  const struct {
    const char* name;
    DWORD sharing;
  } rows[] = {
      // Refuses the flush its write access.
      {"a scanner that shares reading only", FILE_SHARE_READ},
      // Lets the flush through, and refuses the rename.
      {"a scanner that shares all but deletion", FILE_SHARE_READ | FILE_SHARE_WRITE},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    folder.Write("source.exe", "MZ new");
    folder.Write("tool.exe", "MZ old");
    ScannedCopy content(folder.File(L"source.exe"), row.sharing);
    EXPECT_EQ(winsvc::ReplaceWith(folder.File(L"tool.exe").c_str(), content), 0u);
    EXPECT_TRUE(content.scanned());
    EXPECT_EQ(folder.Read("tool.exe"), "MZ new");
  }
}

// A scanner or a sync client that holds the old file open, without sharing
// its deletion, refuses the rename over it (on NTFS often as
// ERROR_ACCESS_DENIED): the rename is waited out as the flush is. A
// read-only destination is still refused at once.
TEST(ReplaceWith, AHolderOfTheOldFileIsWaitedOut) {
  const struct {
    const char* name;
    DWORD sharing;
  } rows[] = {
      {"a holder that shares reading only", FILE_SHARE_READ},
      {"a holder that shares all but deletion", FILE_SHARE_READ | FILE_SHARE_WRITE},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    folder.Write("source.exe", "MZ new");
    folder.Write("tool.exe", "MZ old");
    const Scanner holder(folder.File(L"tool.exe").c_str(), row.sharing);
    ASSERT_TRUE(holder.holding());
    EXPECT_EQ(winsvc::ReplaceWithCopy(folder.File(L"source.exe").c_str(), folder.File(L"tool.exe").c_str()), 0u);
    EXPECT_EQ(folder.Read("tool.exe"), "MZ new");
  }
  TempFolder folder;
  folder.Write("source.exe", "MZ new");
  folder.Write("tool.exe", "MZ old");
  SetFileAttributesW(folder.File(L"tool.exe").c_str(), FILE_ATTRIBUTE_READONLY);
  const DWORD started = GetTickCount();
  EXPECT_EQ(winsvc::ReplaceWithCopy(folder.File(L"source.exe").c_str(), folder.File(L"tool.exe").c_str()),
            static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_LT(GetTickCount() - started, 250u) << "a read-only destination is no holder to wait for";
  SetFileAttributesW(folder.File(L"tool.exe").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(folder.Read("tool.exe"), "MZ old");
}

// A server that numbers no file, or a volume whose ids collide: where the ids
// cannot tell, the file is still installed, and its source stays, since the
// two names might be one file; where they say one file, nothing is touched.
TEST_F(InstallFixture, FileIdsThatCannotTellKeepTheSource) {
  const struct {
    const char* name;
    files::Sameness answer;
    bool installed;
    bool reported;
  } rows[] = {
      {"unknown", files::FILES_UNKNOWN, true, false},
      {"same", files::FILES_SAME, false, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string target = folder.File(std::string("target-") + row.name);
    Describe("[APP]\r\nDefaultPath=" + target + "\r\n[FILES]\r\nCount=2\r\n1=a.txt\r\n2=b.txt\r\n");
    Package("a.txt", "a");
    Package("b.txt", "b");
    ResetServices();
    services.compareFiles = [&row](const char16_t*, const char16_t*) { return row.answer; };
    EXPECT_EQ(RunSetupCommand(NULL, L"setup.exe /S", &services), row.reported ? kSilentIncomplete : kSilentDone);
    for (const char* name : {"a.txt", "b.txt"}) {
      EXPECT_EQ(Exists(target + "\\" + name), row.installed) << name;
      EXPECT_TRUE(folder.Exists("package\\" + std::string(name))) << name;
      EXPECT_EQ(services.failures.find(std::string(texts::kFailedFileSame) + "：" + name) != std::string::npos,
                row.reported)
          << services.failures;
    }
  }
}

// A scheduled task, a management agent or an elevated command starts setup
// in System32, where a 32-bit program's writes are redirected to SysWOW64.
TEST(WindowsFolder, NoLogIsWrittenAndNothingSweptThere) {
  wchar_t windows[MAX_PATH] = {};
  ASSERT_GT(GetSystemWindowsDirectoryW(windows, MAX_PATH), 0u);
  wchar_t temporary[MAX_PATH] = {};
  ASSERT_GT(GetTempPathW(MAX_PATH, temporary), 0u);
  const std::wstring temporaryLog = std::wstring(temporary) + L"setup.log";
  const std::wstring system = std::wstring(windows) + L"\\system32";
  wchar_t saved[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, saved);
  for (const std::wstring& start : {std::wstring(windows), system, std::wstring(windows) + L"\\"}) {
    SCOPED_TRACE(Narrow(start));
    // A temporary file of ours, as an interrupted run would leave it.
    const std::wstring left = start + (start.back() == L'\\' ? L"" : L"\\") + L"~mv0A0A";
    const HANDLE planted = CreateFileW(left.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(planted, INVALID_HANDLE_VALUE);
    CloseHandle(planted);
    DeleteFileW(temporaryLog.c_str());
    // One an earlier failing run of this test left in its prefix.
    DeleteFileW((start + L"\\setup.log").c_str());
    ASSERT_TRUE(SetCurrentDirectoryW(start.c_str()));
    const bool logged = InstallServices::Real().LogSuccess("");
    SetCurrentDirectoryW(saved);
    EXPECT_TRUE(logged);
    EXPECT_TRUE(winsvc::Exists(temporaryLog.c_str()));
    EXPECT_FALSE(winsvc::Exists((start + L"\\setup.log").c_str()));
    winsvc::RemoveLeftTemporaries((start + L"\\setup.log").c_str());
    EXPECT_TRUE(winsvc::Exists(left.c_str()));
    DeleteFileW(left.c_str());
    DeleteFileW(temporaryLog.c_str());
  }
}

}  // namespace
