#!/usr/bin/env bash
# The per-machine MSI package: its tables as msiinfo shows them, then Wine's
# msiexec installing, starting at logon, upgrading and removing it, in a
# 32-bit prefix and in a 64-bit one, each made here for its own architecture
# and used for every row of that architecture. The copy it installs in
# Program Files also runs over its Morvalen.ini made read-only and under a
# policy that forbids the exit, and ends for Restart Manager's close.
# code pages: 932 (the package's texts are ASCII, and test_msi.sh and
# test_unicode_paths.sh cover the program's own under the others)
set -u
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/../../scripts/lib/wine.sh"
. "$(dirname "$0")/msi_rules.sh"

root=$(cd "$(dirname "$0")/../.." && pwd)
fresh_work msi-machine

cmake --build "$E2E_BUILD" --target dist >"$work/dist.log" 2>&1
version=$(sed -n 's/^MORVALEN_VERSION:STRING=//p' "$E2E_BUILD/CMakeCache.txt")
build=$(cd "$E2E_BUILD" && pwd)
msi=$build/Morvalen-$version-machine.msi user_msi=$build/Morvalen-$version.msi
check "dist leaves Morvalen-$version-machine.msi beside the per-user package" test -s "$msi" -a -s "$user_msi"

# A changed build of the next release: the same program with the version
# resource's revision one higher, in both fixed versions, so that its bytes
# and its version differ as a rebuilt release's do.
next_version=${version%.*}.$((${version##*.} + 1))
next_program="$work/next/Morvalen.exe" next_msi="$work/Morvalen-$next_version-machine.msi"
raise_revision() {  # raise_revision IN OUT
  python3 - "$1" "$2" <<'PY'
import struct, sys
image = bytearray(open(sys.argv[1], "rb").read())
fixed = image.find(struct.pack("<I", 0xFEEF04BD))
for field in (12, 20):  # dwFileVersionLS, dwProductVersionLS
    low = struct.unpack_from("<I", image, fixed + field)[0]
    struct.pack_into("<I", image, fixed + field, low + 1)
open(sys.argv[2], "wb").write(image)
PY
}
resource_version() { python3 "$root/installer/msi/file_version.py" "$1" | cut -d' ' -f1; }
mkdir -p "$work/next"
raise_revision "$build/scheduler/Morvalen.exe" "$next_program"
bash "$root/installer/msi/build_msi.sh" "$next_msi" "$next_version" "$next_program" \
  "$build/installer/msi/MorvalenActions.dll" machine >"$work/next.log" 2>&1
check "a changed build of $next_version packs, its Morvalen.exe of version $next_version" \
  eval '[ -s "$next_msi" ] && [ "$(resource_version "$next_program")" = "$next_version" ]'

# --- The tables -----------------------------------------------------------
mkdir -p "$work/tables"
table() { (cd "$work/tables" && msiinfo export "$1" "$2" 2>/dev/null) | tail -n +4 | tr -d '\r'; }
property() { table "$1" Property | awk -F'\t' -v key="$2" '$1 == key { print $2 }'; }
check "ALLUSERS is 1: installed for the machine" test "$(property "$msi" ALLUSERS)" = 1
check "its UpgradeCode is its own, not the per-user package's" \
  eval '[ -n "$(property "$msi" UpgradeCode)" ] && [ "$(property "$msi" UpgradeCode)" != "$(property "$user_msi" UpgradeCode)" ]'
check "the next release shares it" test "$(property "$msi" UpgradeCode)" = "$(property "$next_msi" UpgradeCode)"
component_ids() { table "$1" Component | cut -f2 | sort; }
check "no component GUID is in both packages" test -z "$(comm -12 <(component_ids "$msi") <(component_ids "$user_msi"))"
file_names() { table "$1" File | cut -f3 | sort; }
check "it installs the per-user package's files: $(file_names "$msi" | tr '\n' ' ')" \
  test "$(file_names "$msi")" = "$(file_names "$user_msi")"
check "the same properties seed the same keys of Morvalen.ini" \
  test "$(table "$msi" IniFile | cut -f2-7 | sort)" = "$(table "$user_msi" IniFile | cut -f2-7 | sort)"
check "no shortcut: every logon starts it from the Run key" test -z "$(table "$msi" Shortcut)"

check_msi_rules "$msi" "$next_msi" "$user_msi"
# Each per-machine rule finds its fault planted in a copy of the package,
# and so do the per-user package's rules, which hold of this one too.
check_planted_faults "$msi" <<'CASES'
PERMACHINE|INSERT INTO `Directory` (`Directory`, `Directory_Parent`, `DefaultDir`) VALUES ('ProgramFiles64Folder', 'TARGETDIR', '.') ;; UPDATE `Directory` SET `Directory_Parent` = 'ProgramFiles64Folder' WHERE `Directory` = 'INSTALLDIR'
HKCU|UPDATE `Registry` SET `Root` = 1 WHERE `Registry` = 'SeededHour'
RUNENTRY|DELETE FROM `Registry` WHERE `Registry` = 'RunAtLogon'
RUNENTRY|UPDATE `Registry` SET `Value` = '[INSTALLDIR]Morvalen.exe' WHERE `Registry` = 'RunAtLogon'
RUNENTRY|UPDATE `Registry` SET `Root` = 1 WHERE `Registry` = 'RunAtLogon'
RUNENTRY|UPDATE `Registry` SET `Component_` = 'SettingHour' WHERE `Registry` = 'RunAtLogon'
SESSIONSTART|UPDATE `InstallExecuteSequence` SET `Condition` = 'UserSID <> "S-1-5-18"' WHERE `Action` = 'StartMorvalen'
SESSIONSTART|UPDATE `InstallExecuteSequence` SET `Condition` = 'NOT Installed AND NOT WIX_UPGRADE_DETECTED' WHERE `Action` = 'StartMorvalen'
RESTARTMANAGER|INSERT INTO `Property` (`Property`, `Value`) VALUES ('MSIRESTARTMANAGERCONTROL', 'Disable')
RESTARTMANAGER|INSERT INTO `Property` (`Property`, `Value`) VALUES ('MSIRMSHUTDOWN', '2')
RESTARTMANAGER|INSERT INTO `Property` (`Property`, `Value`) VALUES ('MSIDISABLERMRESTART', '1')
RESTARTMANAGER|CREATE TABLE `Dialog` (`Dialog` CHAR(72) NOT NULL, `HCentering` SHORT NOT NULL, `VCentering` SHORT NOT NULL, `Width` SHORT NOT NULL, `Height` SHORT NOT NULL, `Attributes` LONG, `Title` CHAR(128) LOCALIZABLE, `Control_First` CHAR(50) NOT NULL, `Control_Default` CHAR(50), `Control_Cancel` CHAR(50) PRIMARY KEY `Dialog`) ;; INSERT INTO `Dialog` (`Dialog`, `HCentering`, `VCentering`, `Width`, `Height`, `Control_First`) VALUES ('FilesInUse', 50, 50, 370, 270, 'Text')
VERSIONED|UPDATE `File` SET `Version` = '' WHERE `File` = 'MorvalenExe'
FIRSTINSTALL|UPDATE `InstallExecuteSequence` SET `Condition` = 'NOT Installed' WHERE `Action` = 'WriteIniValues'
KEEPONUPGRADE|UPDATE `InstallExecuteSequence` SET `Condition` = '' WHERE `Action` = 'RemoveIniValues'
SAMEVERSION|DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED' ;; INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('@UpgradeCode@', '@ProductVersion@', 1, 'WIX_UPGRADE_DETECTED')
CASES

# --- Under Wine, one prefix for each architecture ---------------------------
# The prefix last used ends with the script, and an X server of its own too,
# where the session had none to lend.
trap '[ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1; [ -z "${MORVALEN_XVFB_PID:-}" ] || kill "$MORVALEN_XVFB_PID"' EXIT
failed_install=$((1603 % 256))
# prefix_for ARCH: a prefix made for that architecture, its server running.
prefix_for() {
  export WINEPREFIX="$work/$1/prefix" HOME="$work/$1/home"
  mkdir -p "$WINEPREFIX" "$HOME"
  WINEARCH=$1 wineboot -i >/dev/null 2>&1 </dev/null || return 1
  wineserver -k >/dev/null 2>&1 </dev/null
  wineserver_wait_end
  wine_session_start "$work/$1" use-display && wine wineboot >/dev/null 2>&1 </dev/null
}
msiexec() {  # msiexec /i|/x PACKAGE [PROPERTY=VALUE...]
  local action=$1 package=$2
  shift 2
  wine msiexec "$action" "$(windows_path "$package")" /qn /l*v "$(windows_path "$work/msiexec.log")" "$@" \
    >/dev/null 2>&1 </dev/null
}
logged() { iconv -f CP932 -t UTF-8 "$work/msiexec.log" 2>/dev/null | grep -a -q -F "$1"; }
products() { wine uninstaller --list 2>/dev/null </dev/null | tr -d '\r' | grep -F '|||Morvalen' | cut -d'|' -f1; }
# query VIEW KEY: reg's answer in the registry's 32-bit or 64-bit view.
query() { wine reg query "$2" /reg:"$1" /s >"$work/query" 2>/dev/null </dev/null; tr -d '\r' <"$work/query"; }
run_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
run_entry() { query "$1" "$run_key" | sed -n 's/^ *Morvalen *REG_SZ *//p'; }
uninstall_entry() { query 32 "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1" | grep -a -c 'DisplayName *REG_SZ *Morvalen$'; }
morvalen_pids() {  # every Morvalen.exe of this prefix, with its command line
  local pid
  for pid in $(pgrep -f '(^|\\)Morvalen\.exe( |"|$)'); do
    grep -qzxF "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null && echo "$pid $(tr '\0' ' ' <"/proc/$pid/cmdline")"
  done
}
# The one running copy is the machine's, with its tray frame.
only_the_machines_runs() {
  local running
  running=$(morvalen_pids)
  [ "$(wc -l <<<"$running")" -eq 1 ] && grep -q -F "$program_folder_windows\\Morvalen.exe" <<<"$running" && frame_up
}
settings() { tr -d '\r' <"$installed/Morvalen.ini" | sort | tr '\n' ' '; }
# A logon as Wine makes it: the session's processes end, and wineboot starts
# the Run entries, then the Startup folder's. As Windows' logon does, the
# 64-bit wineboot of a 64-bit prefix runs the Run entries of both views, the
# 32-bit view's (this package's) among them.
logon() {  # logon [TRACE]: with Wine's process trace in TRACE
  wineserver -k >/dev/null 2>&1 </dev/null
  wineserver_wait_end
  wineserver -p >/dev/null 2>&1 </dev/null
  if [ -n "${1:-}" ]; then WINEDEBUG=+process wine wineboot >/dev/null 2>"$1" </dev/null
  else wine wineboot >/dev/null 2>&1 </dev/null; fi
}
# started TRACE PROGRAM: Wine's process trace, which doubles each backslash,
# shows a process made from the program's path.
started() { grep -a 'CreateProcessInternalW' "$1" | sed 's/\\\\/\\/g' | grep -a -q -i -F "$2"; }
exit_policy='HKLM\SOFTWARE\Policies\Morvalen'
setting_dialog="時刻・動作設定"
ini_unchanged() { cmp -s "$installed/Morvalen.ini" "$work/before.ini"; }
# The tray menu's items, black or greyed (menu_items), from a right click on
# the icon; a click beside the menu closes it again.
tray_menu_items() {
  probe tray "$WM_RBUTTONDOWN" >/dev/null
  wait_for 10 menu_open || return 1
  sleep 0.5
  menu_items
  xdotool mousemove $((desk_x + 300)) $((desk_y + 300)) click 1
  wait_for 10 eval '! menu_open'
}

hour=$(( ($(date +%-H) + 2) % 24 ))
for arch in win32 win64; do
  if ! prefix_for "$arch"; then
    check "a $arch prefix of its own starts" false
    continue
  fi
  program_folder=$WINEPREFIX/drive_c/"Program Files"
  [ "$arch" = win32 ] || program_folder="$program_folder (x86)"
  installed=$program_folder/Morvalen program_folder_windows=$(windows_path "$program_folder")\\Morvalen

  msiexec /i "$msi" SLOT1_HOUR=$hour SLOT1_MIN=0 SLOT1_MODE=2
  check "$arch: installs silently with properties (exit $?)" test $? -eq 0
  check "$arch: into $program_folder_windows, the folder for 32-bit programs" \
    cmp -s "$installed/Morvalen.exe" "$build/scheduler/Morvalen.exe"
  [ "$arch" = win32 ] ||
    check "$arch: and nothing into the 64-bit Program Files" test ! -e "$WINEPREFIX/drive_c/Program Files/Morvalen"
  product_code=$(property "$msi" ProductCode)
  check "$arch: registered for the machine, in the installed programs and in HKLM's Uninstall key" \
    eval '[ "$(products)" = "$product_code" ] && [ "$(uninstall_entry "$product_code")" -eq 1 ]'
  check "$arch: the Run entry of the 32-bit view starts the installed program, quoted" \
    test "$(run_entry 32)" = "\"$program_folder_windows\\Morvalen.exe\""
  [ "$arch" = win32 ] ||
    check "$arch: as HKLM\\Software\\WOW6432Node's, the 64-bit view having none" test -z "$(run_entry 64)"
  wait_for 10 test -s "$installed/Morvalen.ini"
  check "$arch: the properties seed Morvalen.ini" test "$(settings)" = "ExecCheck=1 Hour=$hour Min=0 Mode=2 [Morvalen] "
  check "$arch: the install starts Morvalen once, in the installing user's session" wait_for 30 only_the_machines_runs

  # A standard user finds the machine's Morvalen.ini read-only, and an
  # administrator may forbid the exit: the installed copy, started again in
  # a desktop of its own under both, shows its switches and its dialog
  # read-only and no box, and still ends for Restart Manager's close. The
  # file's mode and the policy are restored before the logon.
  ini_mode=$(stat -c %a "$installed/Morvalen.ini")
  tell_frame "$ID_APP_EXIT"
  wait_for 10 morvalen_gone
  chmod a-w "$installed/Morvalen.ini"
  cp "$installed/Morvalen.ini" "$work/before.ini"
  wine reg add "$exit_policy" /v AllowExit /t REG_DWORD /d 0 /f /reg:64 >/dev/null 2>&1 </dev/null
  wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d "$restart_relay" /f >/dev/null 2>&1 </dev/null
  desktop=morvalen-$arch trace="$work/$arch-relay.log"
  (cd "$installed" && WINEDEBUG=+relay wine explorer "/desktop=$desktop,1024x768" Morvalen.exe >"$trace" 2>&1 </dev/null &)
  if wait_for 30 frame_up; then
    wait_for 10 place_desktop
    check "$arch: started over a read-only Morvalen.ini, it shows no error box" no_box
    check "$arch: it registers for Restart Manager's restart, RESTART_NO_REBOOT alone" registers_restart "$trace"
    items=$(tray_menu_items)
    check "$arch: its menu greys the two switches and, under AllowExit 0, the exit: $items" test "$items" = bggbbg
    tell_frame "$ID_TIME_SETTING"
    if drive wait-window "$setting_dialog" 10 >/dev/null; then
      read -r dx dy dw dh <<<"$(drive rect "$setting_dialog")"
      screenshot "$work/$arch-dialog-read-only.png" "$(on_screen "${dw}x${dh}+${dx}+${dy}")"
      check "$arch: its dialog's slots are read-only" \
        test "$(drive enabled "$setting_dialog" "$IDC_CHECK_SLOT1")$(drive enabled "$setting_dialog" "$IDC_EDIT_HOUR1")" = 00
      drive click "$setting_dialog" "$IDOK" >/dev/null
      check "$arch: and closes with no box, writing nothing" \
        eval 'drive wait-gone "$setting_dialog" 10 && no_box && ini_unchanged'
    else
      check "$arch: its dialog opens" false
    fi
    check "$arch: it agrees to close for Restart Manager, under AllowExit 0 too" \
      test "$(probe end-session "$ENDSESSION_CLOSEAPP")" = agreed
    check "$arch: and ends" wait_for 15 morvalen_gone
  else
    check "$arch: the installed copy starts again over a read-only Morvalen.ini" false
  fi
  desktop=
  chmod "$ini_mode" "$installed/Morvalen.ini"
  wine reg delete "$exit_policy" /f /reg:64 >/dev/null 2>&1 </dev/null

  logon
  check "$arch: Wine's logon starts it from the Run entry, alone" wait_for 30 only_the_machines_runs

  # An administrator's change, and a key only they wrote, are the file's
  # from now on: a repeat, a repair and the next release keep them.
  sed -i "s/^Hour=$hour\r\?\$/Hour=$(( (hour + 1) % 24 ))\r/" "$installed/Morvalen.ini"
  printf 'Hour2=9\r\n' >>"$installed/Morvalen.ini"
  user_settings=$(settings)
  if [ "$arch" = win32 ]; then
    running=$(morvalen_pids)
    # Wine's msiexec /f takes no product code; /fa is REINSTALLMODE=a.
    while IFS='|' read -r again options; do
      msiexec /i "$msi" ${options//SEED/SLOT1_HOUR=$hour SLOT1_MIN=0 SLOT1_MODE=2}
      status=$?
      check "$arch: $again succeeds (exit $status)" test $status -eq 0
      check "$arch: and keeps Morvalen.ini, one entry and the same copy running" \
        eval '[ "$(settings)" = "$user_settings" ] && [ "$(products)" = "$product_code" ] && [ "$(morvalen_pids)" = "$running" ]'
    done <<'CASES'
the same package again with its first command line|SEED
a repair, as msiexec /fa asks it|REINSTALL=ALL REINSTALLMODE=a
CASES
  fi

  if [ "$arch" = win64 ]; then
    # A user installs the per-user package beside the machine's: at logon the
    # Run entries start before the Startup folder, so the machine's copy
    # holds the single-instance mutex first and the user's ends at once.
    msiexec /i "$user_msi"
    check "$arch: the per-user package installs beside it (exit $?)" test $? -eq 0
    check "$arch: with its Startup shortcut" \
      eval 'find "$WINEPREFIX/drive_c/users" -path "*/Start Menu/Programs/*" -iname Morvalen.lnk | grep -q .'
    logon "$work/logon.trace"
    check "$arch: at logon the machine's copy runs, and no other" wait_for 30 only_the_machines_runs
    sleep 3
    check "$arch: still alone a moment later" only_the_machines_runs
    check "$arch: both were started, the user's from its Startup shortcut" \
      eval 'started "$work/logon.trace" "$program_folder_windows\\Morvalen.exe" &&
        started "$work/logon.trace" "AppData\\Local\\Programs\\Morvalen\\Morvalen.exe"'
    msiexec /x "$user_msi"
    status=$?
    check "$arch: the per-user package goes again, the machine's staying installed and running (exit $status)" \
      eval '[ $status -eq 0 ] && [ "$(products)" = "$product_code" ] && only_the_machines_runs'
  fi

  # Windows Installer's Restart Manager closes the running copies before it
  # replaces the file; Wine's msiexec has none, so the copy is ended first,
  # as its menu's exit does.
  tell_frame "$ID_APP_EXIT"
  wait_for 10 morvalen_gone
  msiexec /i "$next_msi" SLOT1_HOUR=$hour SLOT1_MIN=0 SLOT1_MODE=2
  check "$arch: the changed build upgrades it (exit $?)" test $? -eq 0
  check "$arch: replacing the program with the new bytes, of version $next_version" \
    eval 'cmp -s "$installed/Morvalen.exe" "$next_program" && [ "$(resource_version "$installed/Morvalen.exe")" = "$next_version" ]'
  check "$arch: keeping Morvalen.ini as the user left it" test "$(settings)" = "$user_settings"
  check "$arch: leaving one entry, the new one's" test "$(products)" = "$(property "$next_msi" ProductCode)"
  check "$arch: and the Run entry" test "$(run_entry 32)" = "\"$program_folder_windows\\Morvalen.exe\""
  sleep 2
  check "$arch: an upgrade starts nothing itself: Restart Manager restarts the copies it closed" morvalen_gone

  msiexec /x "$next_msi"
  check "$arch: removal succeeds (exit $?)" test $? -eq 0
  check "$arch: and leaves no file, no folder" test ! -e "$installed"
  check "$arch: no Run entry in either view" test -z "$(run_entry 32)$(run_entry 64)"
  check "$arch: no registration" \
    eval '[ -z "$(products)" ] && [ "$(uninstall_entry "$(property "$next_msi" ProductCode)")" -eq 0 ]'
  check "$arch: and no marks under HKLM\\Software\\Morvalen" eval '! query 32 "HKLM\\Software\\Morvalen" | grep -q REG_'

  if [ "$arch" = win64 ]; then
    # Wine's removal of the older copy inside an upgrade drops the newer
    # copy's UpgradeCode registration (test_msi.sh), so the downgrade starts
    # from a first install of the newer release.
    msiexec /i "$next_msi"
    msiexec /i "$msi"
    status=$?
    check "$arch: an older release is refused as a downgrade (exit $status)" \
      eval '[ $status -eq $failed_install ] && logged "LaunchConditions" && [ "$(products)" = "$(property "$next_msi" ProductCode)" ]'
    msiexec /x "$next_msi"
  fi
  wineserver -k >/dev/null 2>&1 </dev/null
  wineserver_wait_end
done
