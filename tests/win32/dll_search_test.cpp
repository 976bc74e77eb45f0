// Where the programs' DLLs come from once WinMain has restricted the search,
// in a program of its own: the restriction holds for the whole process. It
// carries the installer's manifest, which asks for the common controls 6.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "winsvc/process.h"

namespace {

// Built with the tests and copied beside this program.
const char kPlanted[] = "morvalen_planted.dll";

std::string ModulePath(HMODULE module) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(module, path, sizeof path);
  return path;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

// In this order: the first needs the search as the process started with it.
TEST(DllSearch, ADllBesideTheProgramIsFoundOnlyUntilTheSearchIsRestricted) {
  HMODULE planted = LoadLibraryA(kPlanted);
  ASSERT_NE(planted, static_cast<HMODULE>(NULL)) << "the planted DLL must be found beside the program at first";
  FreeLibrary(planted);

  EXPECT_EQ(winsvc::RestrictDllSearch(), winsvc::DLL_SEARCH_SYSTEM_ONLY);
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA(kPlanted), static_cast<HMODULE>(NULL));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  // The system's own DLLs still load, from the system folder.
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, sizeof system);
  HMODULE cabinet = LoadLibraryA("cabinet.dll");
  ASSERT_NE(cabinet, static_cast<HMODULE>(NULL));
  EXPECT_EQ(Lower(ModulePath(cabinet)).rfind(Lower(system) + "\\", 0), 0u) << ModulePath(cabinet);
}

TEST(DllSearch, TheCommonControlsStillComeAsVersion6UnderTheManifest) {
  winsvc::RestrictDllSearch();
  ASSERT_EQ(GetModuleHandleA("comctl32.dll"), static_cast<HMODULE>(NULL)) << "this program must not import them";
  ASSERT_TRUE(winsvc::LoadCommonControls(ICC_PROGRESS_CLASS));
  HMODULE controls = GetModuleHandleA("comctl32.dll");
  ASSERT_NE(controls, static_cast<HMODULE>(NULL));

  // Version 6 is the side-by-side assembly the manifest names; the version
  // Wine's copy reports of itself stays 5.81, so its folder tells.
  const std::string path = Lower(ModulePath(controls));
  EXPECT_NE(path.find("\\winsxs\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6.0."), std::string::npos)
      << path;

  WNDCLASSEXA progress = {};
  progress.cbSize = sizeof progress;
  EXPECT_TRUE(GetClassInfoExA(NULL, PROGRESS_CLASSA, &progress));
}

}  // namespace
