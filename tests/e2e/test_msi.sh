#!/usr/bin/env bash
# The per-user MSI package: its tables as msiinfo shows them, then Wine's
# msiexec installing, upgrading and removing it silently. It runs in a prefix
# of its own, so that the installed products and shortcuts stay out of the
# shared one, and every program of that prefix runs in one virtual desktop,
# as every program of a Windows session shares one: the package's custom
# action finds the running tray program there, as it would on Windows.
set -u
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/../../scripts/lib/wine.sh"
. "$(dirname "$0")/../../bench/limits.sh"

root=$(cd "$(dirname "$0")/../.." && pwd)
actions_dll="$E2E_BUILD/installer/msi/MorvalenActions.dll"
fresh_work msi

cmake --build "$E2E_BUILD" --target dist >"$work/dist.log" 2>&1
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$E2E_BUILD/CMakeCache.txt")
msi="$(cd "$E2E_BUILD" && pwd)/Morvalen-$version.msi"
check "dist leaves Morvalen-$version.msi beside the zip" test -s "$msi" -a -s "$E2E_BUILD/Morvalen-$version.zip"
# Windows Installer compares three fields of a version: the older package
# differs in the third.
older_version=1.0.0.1
older_msi="$work/Morvalen-$older_version.msi"
bash "$root/installer/msi/build_msi.sh" "$older_msi" "$older_version" "$E2E_BUILD/scheduler/Morvalen.exe" \
  "$actions_dll" >"$work/older.log" 2>&1
check "an older package builds from the same sources" test -s "$older_msi"

# --- The tables -----------------------------------------------------------
# msiinfo writes a table's binary fields as files into the current folder.
mkdir -p "$work/tables"
table() { (cd "$work/tables" && msiinfo export "$1" "$2" 2>/dev/null) | tail -n +4 | tr -d '\r'; }
property() { table "$1" Property | awk -F'\t' -v key="$2" '$1 == key { print $2 }'; }
sequence_of() { table "$msi" InstallExecuteSequence | awk -F'\t' -v action="$1" '$1 == action { print $3 }'; }
before() { local a b; a=$(sequence_of "$1") b=$(sequence_of "$2"); [ -n "$a" ] && [ -n "$b" ] && [ "$a" -lt "$b" ]; }
has_row() { table "$msi" "$1" | grep -q -x -F "$2" || { echo "   no row \"$2\" in $1"; return 1; }; }

check "ProductVersion is the project's" test "$(property "$msi" ProductVersion)" = "$version"
check "both packages share the UpgradeCode" \
  test -n "$(property "$msi" UpgradeCode)" -a "$(property "$msi" UpgradeCode)" = "$(property "$older_msi" UpgradeCode)"
check "each package has its own ProductCode" test "$(property "$msi" ProductCode)" != "$(property "$older_msi" ProductCode)"
# Per user: no ALLUSERS, and the summary's word count says no elevation (8).
word_count=$(msiinfo suminfo "$msi" | sed -n 's/^Source: \([0-9]*\).*/\1/p')
check "per user, without elevation" eval '[ -z "$(property "$msi" ALLUSERS)" ] && (( ${word_count:-0} & 8 ))'
support_url=$(sed -n 's/^constexpr char kSupportPageUrl\[\] = "\([^"]*\)";$/\1/p' "$root/scheduler/core/texts.h")
check "the installed programs' entry links the program's support page" test "$(property "$msi" ARPHELPLINK)" = "$support_url"
check "and shows the icon the package carries" \
  eval 'table "$msi" Icon | cut -f1 | grep -q -x -F "$(property "$msi" ARPPRODUCTICON)"'
check "into LocalAppData\\Programs\\Morvalen" eval 'has_row Directory "$(printf "INSTALLDIR\tUserProgramsFolder\tMorvalen")" &&
  has_row Directory "$(printf "UserProgramsFolder\tLocalAppDataFolder\tPrograms")"'
for folder in DesktopFolder StartupFolder; do
  check "a shortcut Morvalen in $folder to the program" \
    eval 'table "$msi" Shortcut | cut -f2,3,5 | grep -q -x -F "$(printf "$folder\tMorvalen\t[INSTALLDIR]Morvalen.exe")"'
done
check "the settings keys go to Morvalen.ini, section Morvalen, under the program's names" \
  test "$(table "$msi" IniFile | awk -F'\t' '$2 == "Morvalen.ini" && $3 == "INSTALLDIR" && $4 == "Morvalen" { print $5 }' |
    sort | tr '\n' ' ')" = "CheckFlag ExecCheck Hour Min Mode TimerFlag "
check "the keys are written and removed by the standard actions" \
  eval '[ -n "$(sequence_of WriteIniValues)" ] && [ -n "$(sequence_of RemoveIniValues)" ]'
check "a running copy is closed before the files in use are checked" before CloseMorvalen InstallValidate
check "the older copy is removed after the newer is in place" before InstallFinalize RemoveExistingProducts
check "the custom action's DLL is carried in the package" eval 'table "$msi" Binary | cut -f1 | grep -q -x MorvalenActions'
check "it exports its entry undecorated" eval 'i686-w64-mingw32-objdump -p "$actions_dll" | grep -q "\] CloseMorvalen$"'
check "and imports only Windows' own DLLs: $(exe_imports "$actions_dll" | tr '\n' ' ')" \
  eval '[ -z "$(foreign_imports "$actions_dll")" ]'

# --- Under Wine -----------------------------------------------------------
if ! wine_session_start "$work/session" use-display; then
  check "a Wine prefix of its own starts" false
  exit 0
fi
trap 'wineserver -k >/dev/null 2>&1' EXIT
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null 2>&1 </dev/null
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1024x768 /f >/dev/null 2>&1 </dev/null
# The desktop that start-up made is not virtual; the next one is.
wineserver -k >/dev/null 2>&1
wineserver -p >/dev/null 2>&1 </dev/null

# msiexec PACKAGE-ACTION ARGS...: Wine gives the exit code modulo 256, so
# 1603 (the installation failed) arrives as 67.
msiexec() {  # msiexec /i|/x PACKAGE [PROPERTY=VALUE...]
  local action=$1 package=$2
  shift 2
  wine msiexec "$action" "$(windows_path "$package")" /qn /l*v "$(windows_path "$work/msiexec.log")" "$@" \
    >/dev/null 2>&1 </dev/null
}
failed_install=$((1603 % 256))

programs="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/AppData/Local/Programs"
installed="$programs/Morvalen"
ini="$installed/Morvalen.ini"
desktop_link="$HOME/Morvalen.lnk"
[ -d "$HOME/Desktop" ] && desktop_link="$HOME/Desktop/Morvalen.lnk"
startup_link() { find "$WINEPREFIX/drive_c/users" -path '*/Start Menu/Programs/*' -iname Morvalen.lnk 2>/dev/null | head -1; }
# What is not the package's must outlive its removal.
mkdir -p "$programs/Other"
echo keep >"$programs/Other/keep.txt"
echo keep >"$HOME/keep.txt"

products() { wine uninstaller --list 2>/dev/null </dev/null | tr -d '\r' | grep -F '|||Morvalen' | cut -d'|' -f1; }
# The settings file as sorted lines: the profile writer's order carries no meaning.
settings() { tr -d '\r' <"$ini" | sort | tr '\n' ' '; }
start_from_startup_link() {  # start_from_startup_link TRACE: Morvalen.exe with Wine's tray trace
  # The relay shows each tick's read of the clock (the tray is told only of a changed tip).
  wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d 'kernel32.GetLocalTime' /f >/dev/null 2>&1 </dev/null
  (WINEDEBUG=+systray,+relay wine start /unix "$(startup_link)" >"$1" 2>&1 </dev/null &)
  wait_for 30 frame_up
}
# The ticks, by their reads of the clock, one a second.
ticks_in() { grep -a -c -i 'Call kernel32\.GetLocalTime(' "$1"; }
ticks_go_on() {  # ticks_go_on TRACE
  local before
  before=$(ticks_in "$1")
  sleep 3
  [ "$(ticks_in "$1")" -ge $((before + 2)) ]
}
logged() { iconv -f CP932 -t UTF-8 "$work/msiexec.log" 2>/dev/null | grep -a -q -F "$1"; }

# A mistyped value refuses the whole installation, by the check of its
# property (Wine's log names the action, not its text).
while read -r refused refusing; do
  msiexec /i "$msi" "$refused"
  status=$?
  check "$refused is refused by $refusing (exit $status)" eval '[ $status -eq $failed_install ] && logged "$refusing"'
done <<'CASES'
SLOT1_HOUR=24 RefuseHour
SLOT1_HOUR=-1 RefuseHour
SLOT1_HOUR=7x RefuseHour
SLOT1_MIN=60 RefuseMin
SLOT1_MIN=ab RefuseMin
SLOT1_MODE=3 RefuseMode
SLOT1_EXECCHECK=2 RefuseExecCheck
TIMERFLAG=8 RefuseTimerFlag
CHECKFLAG=4 RefuseCheckFlag
CASES
check "and nothing of a refused one is left" eval '[ ! -e "$installed" ] && [ -z "$(products)" ]'

# Without properties: no settings file, so the program's defaults hold.
msiexec /i "$msi"
check "installs silently without properties (exit $?)" test $? -eq 0
check "Morvalen.exe is installed" cmp -s "$installed/Morvalen.exe" "$E2E_BUILD/scheduler/Morvalen.exe"
check "the desktop shortcut points to it" test "$(link_target "$desktop_link")" = "$(windows_path "$installed/Morvalen.exe")"
check "the Startup shortcut points to it" test "$(link_target "$(startup_link)")" = "$(windows_path "$installed/Morvalen.exe")"
check "it is in the installed programs" test "$(products)" = "$(property "$msi" ProductCode)"
check "no settings file is written" test ! -e "$ini"
msiexec /x "$msi"
check "removes silently (exit $?)" test $? -eq 0

# The older package seeds the settings; the newer one keeps them.
hour=$(( ($(date +%-H) + 2) % 24 ))
msiexec /i "$older_msi" SLOT1_HOUR=$hour SLOT1_MIN=0 SLOT1_MODE=2 TIMERFLAG=1
check "the older package installs with properties (exit $?)" test $? -eq 0
# Wine's profile writer may still be flushing when msiexec has ended.
wait_for 10 test -s "$ini"
check "the properties seed Morvalen.ini with the program's keys and texts" \
  test "$(settings)" = "ExecCheck=1 Hour=$hour Min=0 Mode=2 TimerFlag=8 [Morvalen] "

check "the Startup shortcut starts the installed program" start_from_startup_link "$work/older.trace"
check "from the installed folder" \
  eval 'tr "\0" " " <"/proc/$(prefix_pid Morvalen.exe)/cmdline" | grep -q -F "AppData\\Local\\Programs\\Morvalen\\Morvalen.exe"'
check "and it ticks" ticks_go_on "$work/older.trace"
# The settings dialog shows what the program reads from the seeded file.
setting_dialog="時刻・動作設定"
tell_frame "$ID_TIME_SETTING"
check "its settings dialog opens" drive wait-window "$setting_dialog" 10
check "showing slot 1 on at the seeded time, power off" \
  test "$(drive checked "$setting_dialog" "$IDC_CHECK_SLOT1")/$(drive text "$setting_dialog" "$IDC_EDIT_HOUR1")/$(drive text "$setting_dialog" "$IDC_EDIT_MIN1")/$(drive text "$setting_dialog" "$IDC_COMBO_MODE1")" = "1/$hour/0/電源断"
screenshot "$work/seeded-dialog.png" 1024x768+0+0
# A key the user wrote must survive the upgrade: the file is theirs by now.
printf 'Hour2=9\r\n' >>"$ini"

msiexec /i "$msi"
check "the newer package upgrades, the dialog still open (exit $?)" test $? -eq 0
check "the running copy was closed first" wait_for 10 morvalen_gone
# Its own close takes the tray icon away (NIM_DELETE); a killed copy would not.
closed_politely() { grep -a -q 'Shell_NotifyIconW dwMessage = 2' "$1"; }
check "as its tray menu's exit closes it" closed_politely "$work/older.trace"
check "one copy is left in the installed programs, the newer" test "$(products)" = "$(property "$msi" ProductCode)"
check "the program is still there" test -s "$installed/Morvalen.exe"
check "the settings, the user's key too, are kept" \
  test "$(settings)" = "ExecCheck=1 Hour2=9 Hour=$hour Min=0 Mode=2 TimerFlag=8 [Morvalen] "

# Removal while it runs, its settings dialog open.
check "the upgraded program starts again" start_from_startup_link "$work/newer.trace"
tell_frame "$ID_TIME_SETTING"
drive wait-window "$setting_dialog" 10 >/dev/null
msiexec /x "$msi"
check "removal with the program running succeeds (exit $?)" test $? -eq 0
check "and ends the program" wait_for 10 morvalen_gone
check "as its tray menu's exit would" closed_politely "$work/newer.trace"
check "it takes the program folder, the settings file with it" test ! -e "$installed"
check "and both shortcuts" test ! -e "$desktop_link" -a -z "$(startup_link)"
check "and the entry in the installed programs" test -z "$(products)"
check "and nothing else" test -s "$programs/Other/keep.txt" -a -s "$HOME/keep.txt"
