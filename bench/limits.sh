# The footprint limits of the two programs, shared by the benchmark and by
# the test command, which checks the deterministic ones.

MORVALEN_EXE_LIMIT=$((64 * 1024))
SETUP_EXE_LIMIT=$((56 * 1024))
# DLLs that every Windows installation carries: a program that imports only
# these needs nothing installed beside it (no C++ runtime, no framework DLL).
WINDOWS_DLLS="kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll comctl32.dll comdlg32.dll ole32.dll oleaut32.dll shlwapi.dll msvcrt.dll version.dll"

exe_imports() {  # exe_imports EXE: its imported DLLs, lower case, one a line
  i686-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: *//p' | tr 'A-Z' 'a-z' | tr -d '\r'
}

foreign_imports() {  # foreign_imports EXE: the imported DLLs that are not Windows' own
  local dll
  for dll in $(exe_imports "$1"); do
    case " $WINDOWS_DLLS " in *" $dll "*) ;; *) echo "$dll" ;; esac
  done
}
