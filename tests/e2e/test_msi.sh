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
. "$(dirname "$0")/msi_rules.sh"

root=$(cd "$(dirname "$0")/../.." && pwd)
actions_dll="$E2E_BUILD/installer/msi/MorvalenActions.dll"
fresh_work msi

cmake --build "$E2E_BUILD" --target dist >"$work/dist.log" 2>&1
# The version the build was configured with, and the language the product
# is in, Japanese: what the package's tables must say, known apart from the
# scripts that write them.
version=$(sed -n 's/^MORVALEN_VERSION:STRING=//p' "$E2E_BUILD/CMakeCache.txt")
product_language=1041
msi="$(cd "$E2E_BUILD" && pwd)/Morvalen-$version.msi"
check "dist leaves Morvalen-$version.msi beside the zip" test -s "$msi" -a -s "$E2E_BUILD/Morvalen-$version.zip"
# The next release as it would be made: these sources built apart with the
# version's last field one higher, given as a release build gives it, and
# packed by the dist target, without the tests.
next_version=${version%.*}.$((${version##*.} + 1))
next_build="$work/next-build"
next_msi="$next_build/Morvalen-$next_version.msi"
next_program="$next_build/scheduler/Morvalen.exe"
# A release writes its changelog's section before it is built, and the dist
# target refuses it otherwise: the next release is built from a copy of these
# sources whose changelog gains that section, as its author would write it.
next_sources="$work/next-sources"
copy_next_sources() {
  mkdir -p "$next_sources" &&
    tar -C "$root" --exclude=./build --exclude=./.git -cf - . | tar -C "$next_sources" -xf - &&
    sed -i "0,/^## \[/s//## [$next_version] - $(date -u +%F)\n\n### Changed\n\n- The upgrade test's next release.\n\n&/" \
      "$next_sources/CHANGELOG.md"
}
build_next_release() {
  copy_next_sources &&
    (cd "$next_sources" && cmake --preset win32 -B "$next_build" -D MORVALEN_VERSION="$next_version" -D MORVALEN_GTEST_SOURCE=/none) &&
    cmake --build "$next_build" --target dist
}
check "the next release $next_version builds from these sources, given its version" eval 'build_next_release >"$work/next.log" 2>&1'
check "its packages bear that version" test -s "$next_msi" -a -s "$next_build/Morvalen-$next_version.zip"
# The manifests name the assembly's version, which has four fields.
for program in scheduler/Morvalen.exe installer/setup.exe; do
  check "its $(basename "$program")'s manifest names version $next_version" \
    grep -a -q "name=\"[A-Za-z.]*\" version=\"$next_version\"" "$next_build/$program"
done
resource_version() { python3 "$root/installer/msi/file_version.py" "$1" | cut -d' ' -f1; }
check "its Morvalen.exe is another file, of version $next_version" \
  eval '! cmp -s "$next_program" "$E2E_BUILD/scheduler/Morvalen.exe" && [ "$(resource_version "$next_program")" = "$next_version" ]'
check "and its build's own version is unchanged: $version" \
  test "$(sed -n 's/^MORVALEN_VERSION:STRING=//p' "$E2E_BUILD/CMakeCache.txt")" = "$version"

# --- The version ----------------------------------------------------------
# Windows Installer compares three fields of at most 255.255.65535; the
# package folds the resource version's four into them.
package_version() { cmake -D MORVALEN_VERSION="$1" -P "$root/cmake/version.cmake" 2>/dev/null; }
while read -r given expected; do
  folded=$(package_version "$given")
  status=$?
  if [ "$expected" = refused ]; then
    check "version $given is refused" test $status -ne 0 -a -z "$folded"
  else
    check "version $given is package version $expected" test $status -eq 0 -a "$folded" = "$expected"
  fi
done <<'CASES'
1.0.1.1 1.0.1001
1.0.1.999 1.0.1999
1.0.2.0 1.0.2000
01.00.2.007 1.0.2007
1.0.65.535 1.0.65535
255.255.0.0 255.255.0
1.0.65.536 refused
1.0.66.0 refused
1.0.1.1000 refused
256.0.0.0 refused
1.256.0.0 refused
1.0.99999999999999999999.0 refused
1.0.1 refused
1.0.1.x refused
CASES
# Each release in turn, at the edges of the fields, must compare higher.
releases="1.0.0.0 1.0.0.1 1.0.0.999 1.0.1.0 1.0.1.1 1.0.64.999 1.0.65.0 1.0.65.535 1.1.0.0 2.0.0.0 255.255.65.535"
folded_releases=$(for release in $releases; do package_version "$release"; done)
check "releases in turn fold into package versions in turn: $(echo $folded_releases)" \
  eval '[ "$(wc -l <<<"$folded_releases")" -eq $(wc -w <<<"$releases") ] &&
    [ "$(sort -t. -k1,1n -k2,2n -k3,3n -u <<<"$folded_releases")" = "$folded_releases" ]'
# The build refuses it already when it is configured.
configure_version() {  # configure_version VERSION: a project of that version that reads cmake/version.cmake
  local project="$work/configure-$1"
  mkdir -p "$project"
  printf 'cmake_minimum_required(VERSION 3.21)\nproject(Probe VERSION %s LANGUAGES NONE)\ninclude(%s)\n' \
    "$1" "$root/cmake/version.cmake" >"$project/CMakeLists.txt"
  cmake -S "$project" -B "$project/build" >"$project/log" 2>&1
}
check "configuring version $version succeeds" configure_version "$version"
check "configuring version 1.0.1.1000 fails, naming the revision" \
  eval '! configure_version 1.0.1.1000 && grep -q "revision must stay below 1000" "$work/configure-1.0.1.1000/log"'

# --- The tables -----------------------------------------------------------
# msiinfo writes a table's binary fields as files into the current folder.
mkdir -p "$work/tables"
table() { (cd "$work/tables" && msiinfo export "$1" "$2" 2>/dev/null) | tail -n +4 | tr -d '\r'; }
property() { table "$1" Property | awk -F'\t' -v key="$2" '$1 == key { print $2 }'; }
sequence_of() { table "$msi" InstallExecuteSequence | awk -F'\t' -v action="$1" '$1 == action { print $3 }'; }
before() { local a b; a=$(sequence_of "$1") b=$(sequence_of "$2"); [ -n "$a" ] && [ -n "$b" ] && [ "$a" -lt "$b" ]; }
has_row() { table "$msi" "$1" | grep -q -x -F "$2" || { echo "   no row \"$2\" in $1"; return 1; }; }

check "ProductVersion is the project's, folded" test "$(property "$msi" ProductVersion)" = "$(package_version "$version")"
check "the next release's is $(package_version "$next_version")" \
  test "$(property "$next_msi" ProductVersion)" = "$(package_version "$next_version")"
# The VERSIONED rule below compares the File table with file_version.py,
# which also wrote it: these rows hold both to the build's version and the
# product's language, each known on its own.
for release in "$msi $version" "$next_msi $next_version"; do
  read -r package release_version <<<"$release"
  check "$(basename "$package") gives Morvalen.exe version $release_version, language $product_language, in its File table" \
    test "$(table "$package" File | awk -F'\t' '$1 == "MorvalenExe" { print $5 "/" $6 }')" = "$release_version/$product_language"
done
check "file_version.py reads Morvalen.exe as $version $product_language" \
  test "$(python3 "$root/installer/msi/file_version.py" "$E2E_BUILD/scheduler/Morvalen.exe")" = "$version $product_language"
# Windows Installer takes the product's language from the Template, which
# must list ProductLanguage.
summary_field() { msiinfo suminfo "$1" | tr -d '\r' | sed -n "s/^$2: //p"; }
for package in "$msi" "$next_msi"; do
  check "$(basename "$package") is in language $product_language: ProductLanguage and the summary's Template (Intel;$product_language)" \
    eval '[ "$(property "$package" ProductLanguage)" = "$product_language" ] &&
      [ "$(summary_field "$package" Template)" = "Intel;$product_language" ]'
done
check "both packages share the UpgradeCode" \
  test -n "$(property "$msi" UpgradeCode)" -a "$(property "$msi" UpgradeCode)" = "$(property "$next_msi" UpgradeCode)"
check "each package has its own ProductCode" test "$(property "$msi" ProductCode)" != "$(property "$next_msi" ProductCode)"
# An install that runs elevated keeps only the secure public properties.
for secure in SLOT1_EXECCHECK SLOT1_HOUR SLOT1_MIN SLOT1_MODE TIMERFLAG CHECKFLAG WIX_UPGRADE_DETECTED; do
  check "$secure is secure" eval 'tr ";" "\n" <<<"$(property "$msi" SecureCustomProperties)" | grep -q -x "$secure"'
done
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
check "a closed copy starts again once the older copy's removal is over" before RemoveExistingProducts StartMorvalenAgain
# Windows Installer reads every string in the database's code page, which
# Wine's msiexec takes from the system: only the tables show it.
# https://learn.microsoft.com/en-us/windows/win32/msi/code-page-handling-windows-installer-
check "the package's code page is 932" \
  test "$(msiinfo export "$msi" _ForceCodepage | tr -d '\r' | awk -F'\t' '$2 == "_ForceCodepage" { print $1 }')" = 932
japanese_refusals() {  # each refusal's text holds Japanese, stored as code page 932 bytes
  local texts
  texts=$( (table "$msi" CustomAction | awk -F'\t' '$2 == 19 { print $4 }'; table "$msi" LaunchCondition | cut -f2) |
    grep -v '^$')
  [ "$(wc -l <<<"$texts")" -ge 7 ] && ! grep -q -v -P '[\x{3040}-\x{30ff}]' <<<"$texts" &&
    while IFS= read -r text; do grep -a -q -F "$(iconv -f UTF-8 -t CP932 <<<"$text" | head -c 40)" "$msi" || return 1; done <<<"$texts"
}
check "its refusals are Japanese, held in code page 932" japanese_refusals
check "the custom action's DLL is carried in the package" eval 'table "$msi" Binary | cut -f1 | grep -q -x MorvalenActions'
check "it exports its entry undecorated" eval 'i686-w64-mingw32-objdump -p "$actions_dll" | grep -q "\] CloseMorvalen$"'
# msi.dll is the installer's, which loads the action.
check "and imports only Windows' own DLLs: $(exe_imports "$actions_dll" | tr '\n' ' ')" \
  eval '[ -z "$(WINDOWS_DLLS="$WINDOWS_DLLS msi.dll" foreign_imports "$actions_dll")" ]'

# --- Validation -----------------------------------------------------------
check_msi_rules "$msi" "$next_msi"
# Each rule finds its fault, planted in a copy of the package: one statement,
# or several joined by " ;; ", with the package's version and UpgradeCode
# for @ProductVersion@ and @UpgradeCode@.
check_planted_faults "$msi" <<'CASES'
ICE38|UPDATE `Component` SET `KeyPath` = 'MorvalenExe', `Attributes` = 0 WHERE `Component` = 'Program'
ICE38|UPDATE `Component` SET `KeyPath` = '', `Attributes` = 0 WHERE `Component` = 'SettingHour'
ICE43|UPDATE `Registry` SET `Root` = 2 WHERE `Component_` = 'Program'
ICE18|UPDATE `Component` SET `KeyPath` = '', `Attributes` = 0 WHERE `Component` = 'SettingHour'
ICE64|DELETE FROM `RemoveFile` WHERE `FileKey` = 'RemoveUserPrograms'
ICE64|DELETE FROM `RemoveFile` WHERE `FileKey` = 'RemoveInstallDir'
VERSIONED|UPDATE `File` SET `Version` = '' WHERE `File` = 'MorvalenExe'
VERSIONED|UPDATE `File` SET `Version` = '1.0.1.0' WHERE `File` = 'MorvalenExe'
VERSIONED|UPDATE `File` SET `Language` = '' WHERE `File` = 'MorvalenExe'
VERSIONED|INSERT INTO `MsiFileHash` (`File_`, `Options`, `HashPart1`, `HashPart2`, `HashPart3`, `HashPart4`) VALUES ('MorvalenExe', 0, 1, 2, 3, 4)
FIRSTINSTALL|UPDATE `InstallExecuteSequence` SET `Condition` = '' WHERE `Action` = 'WriteIniValues'
FIRSTINSTALL|UPDATE `InstallExecuteSequence` SET `Condition` = 'NOT Installed' WHERE `Action` = 'WriteIniValues'
FIRSTINSTALL|UPDATE `InstallExecuteSequence` SET `Condition` = 'NOT WIX_UPGRADE_DETECTED' WHERE `Action` = 'WriteIniValues'
FIRSTINSTALL|UPDATE `InstallExecuteSequence` SET `Condition` = 'NOT Installed OR NOT WIX_UPGRADE_DETECTED' WHERE `Action` = 'WriteIniValues'
FIRSTINSTALL|DELETE FROM `InstallExecuteSequence` WHERE `Action` = 'WriteIniValues'
KEEPONUPGRADE|UPDATE `InstallExecuteSequence` SET `Condition` = '' WHERE `Action` = 'RemoveIniValues'
KEEPONUPGRADE|UPDATE `InstallExecuteSequence` SET `Condition` = 'NOT Installed' WHERE `Action` = 'RemoveIniValues'
SAMEVERSION|DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED' ;; INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('@UpgradeCode@', '@ProductVersion@', 1, 'WIX_UPGRADE_DETECTED')
SAMEVERSION|DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_DOWNGRADE_DETECTED' ;; INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMin`, `Attributes`, `ActionProperty`) VALUES ('@UpgradeCode@', '@ProductVersion@', 258, 'WIX_DOWNGRADE_DETECTED')
ROLLBACK|DELETE FROM `InstallExecuteSequence` WHERE `Action` = 'StartMorvalenOnRollback'
ROLLBACK|UPDATE `InstallExecuteSequence` SET `Condition` = '' WHERE `Action` = 'StartMorvalenOnRollback'
ROLLBACK|UPDATE `CustomAction` SET `Type` = 1234 WHERE `Action` = 'StartMorvalenOnRollback'
ROLLBACK|UPDATE `CustomAction` SET `Type` = 3538 WHERE `Action` = 'StartMorvalenOnRollback'
ROLLBACK|UPDATE `CustomAction` SET `Type` = 1298 WHERE `Action` = 'StartMorvalenOnRollback'
ROLLBACK|UPDATE `InstallExecuteSequence` SET `Sequence` = 4100 WHERE `Action` = 'StartMorvalenOnRollback'
LANGUAGE|UPDATE `Property` SET `Value` = '1033' WHERE `Property` = 'ProductLanguage'
CASES
# The language's other half lives in the summary, which msibuild -s sets.
planted="$work/planted.msi"
cp "$msi" "$planted"
msibuild "$planted" -s "$(summary_field "$msi" Subject)" "$(summary_field "$msi" Author)" "Intel;1033" >/dev/null 2>&1
check "LANGUAGE finds: the Template Intel;1033 as wixl writes it" eval 'msi_rule_violations "$planted" | grep -q "^LANGUAGE: "'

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

# msiexec /i|/x|/f PACKAGE ARGS...: Wine gives the exit code modulo 256, so
# 1603 (the installation failed) arrives as 67. traced_msiexec TRACE ... runs
# it with Wine's tray trace in TRACE, where a program that the package starts
# writes its own.
run_msiexec() {  # run_msiexec ERRORS /i|/x|/f PACKAGE [PROPERTY=VALUE...]
  local errors=$1 action=$2 package=$3
  shift 3
  wine msiexec "$action" "$(windows_path "$package")" /qn /l*v "$(windows_path "$work/msiexec.log")" "$@" \
    >/dev/null 2>"$errors" </dev/null
}
msiexec() { run_msiexec /dev/null "$@"; }
# A program the package starts inherits the trace, and with it the relay of
# its clock reads (the RelayInclude key start_from_startup_link sets).
traced_msiexec() {
  local trace=$1
  shift
  WINEDEBUG=+systray,+relay run_msiexec "$trace" "$@"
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
from_installed_folder() {  # the running Morvalen.exe is the package's
  local pid
  pid=$(prefix_pid Morvalen.exe) &&
    tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q -F 'AppData\Local\Programs\Morvalen\Morvalen.exe'
}
# Its own close takes the tray icon away (NIM_DELETE); a killed copy would not.
closed_politely() { grep -a -q 'Shell_NotifyIconW dwMessage = 2' "$1"; }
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

# The first release made the program's file its component's key path, with
# the GUID below. The component kept it: an upgrade from that release keeps
# the program and the settings, where a new GUID would remove both with the
# older copy.
first_release="$work/first-release.msi"
cp "$msi" "$first_release"
msibuild "$first_release" \
  -q "UPDATE \`Component\` SET \`KeyPath\` = 'MorvalenExe', \`Attributes\` = 0,
      \`ComponentId\` = '{4AC865C2-F56D-47AB-BAF4-8FFD3A5E7952}' WHERE \`Component\` = 'Program'" \
  -q "UPDATE \`Property\` SET \`Value\` = '1.0.1' WHERE \`Property\` = 'ProductVersion'" \
  -q "UPDATE \`Property\` SET \`Value\` = '{6D2B1E0A-3C1F-4E8B-9A57-2F0C8D4B7E61}' WHERE \`Property\` = 'ProductCode'" \
  >/dev/null 2>&1
msiexec /i "$first_release" SLOT1_HOUR=5
check "a package as the first release made it installs (exit $?)" test $? -eq 0
wait_for 10 test -s "$ini"
msiexec /i "$msi"
check "this one upgrades it (exit $?)" test $? -eq 0
check "keeping the program" cmp -s "$installed/Morvalen.exe" "$E2E_BUILD/scheduler/Morvalen.exe"
check "and its settings" test "$(settings)" = "ExecCheck=1 Hour=5 [Morvalen] "
check "with one entry in the installed programs" test "$(products)" = "$(property "$msi" ProductCode)"
# No copy ran, so none was closed, and none may be started.
sleep 2
check "and starts no program, none having run" morvalen_gone
msiexec /x "$msi"
status=$?
check "which removes all of it (exit $status)" eval '[ $status -eq 0 ] && [ ! -e "$installed" ] && [ -z "$(products)" ]'

# The package seeds the settings; a repeat leaves the running program alone,
# and the next release keeps them. A deployment tool gives every later run
# the first one's command line again.
hour=$(( ($(date +%-H) + 2) % 24 ))
seed_options="SLOT1_HOUR=$hour SLOT1_MIN=0 SLOT1_MODE=2 TIMERFLAG=1"
msiexec /i "$msi" $seed_options
check "installs with properties (exit $?)" test $? -eq 0
# Wine's profile writer may still be flushing when msiexec has ended.
wait_for 10 test -s "$ini"
check "the properties seed Morvalen.ini with the program's keys and texts" \
  test "$(settings)" = "ExecCheck=1 Hour=$hour Min=0 Mode=2 TimerFlag=8 [Morvalen] "

check "the Startup shortcut starts the installed program" start_from_startup_link "$work/first.trace"
check "from the installed folder" from_installed_folder
check "and it ticks" ticks_go_on "$work/first.trace"
first_pid=$(prefix_pid Morvalen.exe)
# The user moves the slot: from now on the file is theirs.
user_hour=$(( (hour + 1) % 24 ))
user_settings="ExecCheck=1 Hour=$user_hour Min=0 Mode=2 TimerFlag=8 [Morvalen] "
sed -i "s/^Hour=$hour\r\?\$/Hour=$user_hour\r/" "$ini"
check "the user's Hour is in Morvalen.ini" test "$(settings)" = "$user_settings"

# A deployment tool runs the same package again, or repairs it: where the
# program's file stays, the program must go on, or tonight's action would be
# skipped, and the user's Hour stays. Wine's msiexec /f does not take a
# product code ("not implemented"); the repair it would start is an
# installation with REINSTALL and REINSTALLMODE as its letters give them, as
# here: /fa is REINSTALLMODE=a, a bare /f the default omus.
while IFS='|' read -r again options; do
  msiexec /i "$msi" ${options//SEED/$seed_options}
  status=$?
  check "$again succeeds (exit $status)" test $status -eq 0
  check "and leaves the program running, the same copy" \
    eval '[ "$(prefix_pid Morvalen.exe)" = "$first_pid" ] && ticks_go_on "$work/first.trace"'
  check "and one entry in the installed programs" test "$(products)" = "$(property "$msi" ProductCode)"
  check "and the user's settings as they were" test "$(settings)" = "$user_settings"
done <<'CASES'
the same package installed again|
the same package installed again with its first command line|SEED
a default repair, as msiexec /f asks it|REINSTALL=ALL REINSTALLMODE=omus
a repair of missing files alone, as msiexec /fp asks it|REINSTALL=ALL REINSTALLMODE=p
CASES
check "the program was never asked to close" eval '! closed_politely "$work/first.trace"'

# A repair that replaces the program's file of the same version closes the
# running copy first, as an upgrade does, and starts it again after: with
# the file in use it would end in 3010, the file replaced at the next start.
# Windows refuses to replace a running program's file; Wine does not, so the
# close and the start again are what these rows see.
running_pid=$first_pid running_trace=$work/first.trace repair=0
# The closed copy's process may stay a moment as Linux's zombie of Wine's.
running_gone() { ! kill -0 "$running_pid" 2>/dev/null; }
while IFS='|' read -r forced options; do
  repair=$((repair + 1))
  traced_msiexec "$work/repair-$repair.trace" /i "$msi" ${options//SEED/$seed_options}
  status=$?
  check "$forced succeeds (exit $status)" test $status -eq 0
  check "having closed the running copy as its tray menu's exit does" \
    eval 'wait_for 10 running_gone && closed_politely "$running_trace"'
  check "and started the installed program again, which ticks" \
    eval 'wait_for 30 morvalen_running && from_installed_folder && wait_for 30 frame_up && ticks_go_on "$work/repair-$repair.trace"'
  check "and one entry in the installed programs" test "$(products)" = "$(property "$msi" ProductCode)"
  check "and the user's settings as they were" test "$(settings)" = "$user_settings"
  running_pid=$(prefix_pid Morvalen.exe) running_trace=$work/repair-$repair.trace
done <<'CASES'
a repair that replaces every file, as msiexec /fa asks it|REINSTALL=ALL REINSTALLMODE=a
a repair that replaces files of an equal version, as msiexec /fpecms asks it|REINSTALL=ALL REINSTALLMODE=pecms
a repair that replaces every file, given the first command line|REINSTALL=ALL REINSTALLMODE=amus SEED
CASES

# The settings dialog shows what the program reads from the seeded file.
setting_dialog="時刻・動作設定"
tell_frame "$ID_TIME_SETTING"
check "its settings dialog opens" drive wait-window "$setting_dialog" 10
check "showing slot 1 on at the user's time, power off" \
  test "$(drive checked "$setting_dialog" "$IDC_CHECK_SLOT1")/$(drive text "$setting_dialog" "$IDC_EDIT_HOUR1")/$(drive text "$setting_dialog" "$IDC_EDIT_MIN1")/$(drive text "$setting_dialog" "$IDC_COMBO_MODE1")" = "1/$user_hour/0/電源断"
screenshot "$work/seeded-dialog.png" 1024x768+0+0
# A key the user wrote must survive the upgrade: the file is theirs by now.
printf 'Hour2=9\r\n' >>"$ini"

traced_msiexec "$work/next.trace" /i "$next_msi" $seed_options
check "the next release upgrades, the dialog still open (exit $?)" test $? -eq 0
check "the running copy was closed first" wait_for 10 running_gone
check "as its tray menu's exit closes it" closed_politely "$running_trace"
check "one copy is left in the installed programs, the next" test "$(products)" = "$(property "$next_msi" ProductCode)"
# Windows Installer replaces the program only because the File table gives
# its version: Wine would copy it anyway, so the tables' rule stands for that.
mkdir -p "$work/next-files"
msiextract -C "$work/next-files" "$next_msi" >/dev/null 2>&1
check "the program is the next release's, byte for byte" \
  cmp -s "$installed/Morvalen.exe" "$(find "$work/next-files" -name Morvalen.exe | head -1)"
check "its version resource reads $next_version" test "$(resource_version "$installed/Morvalen.exe")" = "$next_version"
check "the settings, the user's Hour and key too, are kept" \
  test "$(settings)" = "ExecCheck=1 Hour2=9 Hour=$user_hour Min=0 Mode=2 TimerFlag=8 [Morvalen] "
check "the closed program runs again" wait_for 30 morvalen_running
check "from the installed folder" from_installed_folder
check "with its tray icon, and it ticks" eval 'wait_for 30 frame_up && ticks_go_on "$work/next.trace"'

# Removal while it runs, its settings dialog open.
tell_frame "$ID_TIME_SETTING"
drive wait-window "$setting_dialog" 10 >/dev/null
msiexec /x "$next_msi"
check "removal with the program running succeeds (exit $?)" test $? -eq 0
check "and ends the program" wait_for 10 morvalen_gone
check "as its tray menu's exit would" closed_politely "$work/next.trace"
sleep 2
check "and does not start it again" morvalen_gone
check "it takes the program folder, the settings file with it" test ! -e "$installed"
check "and both shortcuts" test ! -e "$desktop_link" -a -z "$(startup_link)"
check "and the entry in the installed programs" test -z "$(products)"
check "and its marks under HKCU" eval '! wine reg query "HKCU\\Software\\Morvalen" /s 2>/dev/null </dev/null | grep -q REG_'
check "and nothing else" test -s "$programs/Other/keep.txt" -a -s "$HOME/keep.txt"

# --- Another installation -------------------------------------------------
# setup.exe installed a copy of its own in another folder, with its own
# schedule: the package's upgrades and removal must never close it, and
# never start the package's copy in its place.
morvalen_pids() {  # every Morvalen.exe of this prefix
  local pid
  for pid in $(pgrep -f '(^|\\)Morvalen\.exe( |"|$)'); do
    grep -qzxF "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null && echo "$pid"
  done
}
place_counting_program
(WINEDEBUG=+relay wine start /unix "$work/app/Morvalen.exe" >"$work/other.trace" 2>&1 </dev/null &)
wait_for 30 frame_up
other_pid=$(morvalen_pids)
check "a copy in another folder runs" test -n "$other_pid"
# The same process, alone: never closed, and no copy of the package's started.
only_the_other_runs() { [ "$(morvalen_pids)" = "$other_pid" ]; }
# A deployment tool's rebuild of this release: the same version, a new
# ProductCode, as every build makes.
rebuilt_msi="$work/rebuilt-$version.msi"
bash "$root/installer/msi/build_msi.sh" "$rebuilt_msi" "$version" "$E2E_BUILD/scheduler/Morvalen.exe" "$actions_dll" \
  >"$work/rebuilt.log" 2>&1
msiexec /i "$msi"
check "the package installs beside it (exit $?)" test $? -eq 0
check "and leaves it running, alone" only_the_other_runs
msiexec /i "$rebuilt_msi"
check "a rebuild of the same version upgrades in place (exit $?)" test $? -eq 0
check "leaving one entry, the rebuild's" \
  eval '[ "$(products)" = "$(property "$rebuilt_msi" ProductCode)" ] && [ "$(property "$rebuilt_msi" ProductCode)" != "$(property "$msi" ProductCode)" ]'
check "and the other copy running, alone" only_the_other_runs
# Wine's removal of the older copy inside an upgrade takes the UpgradeCode's
# registration with it, the newer copy's included, so that under Wine no
# later package finds the newer copy to upgrade: each upgrade here starts
# from a first install.
msiexec /x "$rebuilt_msi"
check "the removal of the rebuild leaves the other copy running, alone (exit $?)" only_the_other_runs
msiexec /i "$next_msi"
msiexec /i "$msi"
status=$?
check "an older release is refused as a downgrade (exit $status)" eval '[ $status -eq $failed_install ] && logged "LaunchConditions"'
check "leaving the next installed" test "$(products)" = "$(property "$next_msi" ProductCode)"
msiexec /x "$next_msi"
msiexec /i "$msi"
msiexec /i "$next_msi"
check "the next release upgrades this one (exit $?)" test $? -eq 0
check "leaving one entry, the next" test "$(products)" = "$(property "$next_msi" ProductCode)"
check "and the other copy running, alone" only_the_other_runs
msiexec /x "$next_msi"
check "the removal succeeds (exit $?)" test $? -eq 0
check "and leaves the other copy running, alone, and ticking" \
  eval 'only_the_other_runs && ticks_go_on "$work/other.trace"'
check "and its folder and settings" eval '[ -s "$work/app/Morvalen.exe" ] && [ -s "$work/app/Morvalen.ini" ]'
tell_frame "$ID_APP_EXIT"
wait_for 10 morvalen_gone

# --- A failure after the close --------------------------------------------
# The next release with an action planted after its files are placed, one
# that fails as a full disk or a policy would: the installation rolls back,
# and the copy it closed must run again.
failing_msi="$work/failing-$next_version.msi"
cp "$next_msi" "$failing_msi"
msibuild "$failing_msi" \
  -q "INSERT INTO \`CustomAction\` (\`Action\`, \`Type\`, \`Source\`, \`Target\`)
      VALUES ('PlantedFailure', 1058, 'INSTALLDIR', '\"[SystemFolder]cmd.exe\" /c exit 1')" \
  -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('PlantedFailure', 6590)" >/dev/null 2>&1
msiexec /i "$msi"
start_from_startup_link "$work/before-failure.trace"
closed_pid=$(prefix_pid Morvalen.exe)
check "before the failing release, the package's copy runs" test -n "$closed_pid"
# Wine's msi trace names each script it runs (2 is the rollback) and each
# program a custom action starts.
WINEDEBUG=+msi run_msiexec "$work/rollback.trace" /i "$failing_msi"
status=$?
check "the failing release fails (exit $status)" test $status -ne 0
# The closed copy's process may stay a moment as Linux's zombie of Wine's.
check "having closed the running copy" eval '! morvalen_pids | grep -q -x "$closed_pid"'
check "and leaves this release's entry" test "$(products)" = "$(property "$msi" ProductCode)"
rollback_starts() {
  awk '/execute_script executing script 2/ { rollback = 1 } rollback && /HANDLE_CustomType18 exe/' "$work/rollback.trace" |
    grep -a -q -F 'AppData\\Local\\Programs\\Morvalen\\Morvalen.exe'
}
check "its rollback starts the installed Morvalen.exe" rollback_starts
last_line_of() { iconv -f CP932 -t UTF-8 "$work/msiexec.log" 2>/dev/null | grep -a -n -F "$1" | tail -1 | cut -d: -f1; }
check "after the planted failure, as the verbose log shows" \
  eval '[ "$(last_line_of StartMorvalenOnRollback)" -gt "$(last_line_of PlantedFailure)" ]'
# Windows' rollback puts the older files back before this last step; Wine's
# removes the newer ones and restores nothing, so there the program is gone.
if [ -e "$installed/Morvalen.exe" ]; then
  check "and the program runs again" wait_for 30 morvalen_running
else
  echo "   (Wine's rollback left no Morvalen.exe to start: the trace and the log stand for the start)"
fi
msiexec /x "$msi"
wait_for 10 morvalen_gone
