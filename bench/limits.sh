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

# What the PE header of both programs must say, DllCharacteristics: ASLR
# (DYNAMIC_BASE 0x0040), DEP (NX_COMPAT 0x0100) and TERMINAL_SERVER_AWARE
# (0x8000), without which a Remote Desktop Session Host gives each user a
# private Windows folder in place of the system's. "PE Format", Microsoft's
# documentation: https://learn.microsoft.com/en-us/windows/win32/debug/pe-format#dll-characteristics
EXE_DLL_CHARACTERISTICS=00008140

exe_dll_characteristics() {  # exe_dll_characteristics EXE: the field, as 8 hexadecimal digits
  i686-w64-mingw32-objdump -p "$1" | sed -n 's/^DllCharacteristics[[:space:]]*\([0-9a-fA-F]*\).*/\1/p'
}

exe_imported_functions() {  # exe_imported_functions EXE: the names it imports, one a line
  i686-w64-mingw32-objdump -p "$1" | awk '/^[[:space:]]*DLL Name:/ { listing = 1; next }
    listing && NF == 3 && $1 ~ /^[0-9a-f]+$/ { print $3 }'
}
