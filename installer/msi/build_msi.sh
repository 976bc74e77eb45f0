#!/usr/bin/env bash
# Builds an MSI package: the per-user one, or with SCOPE "machine" the
# per-machine one. wixl makes it from Morvalen.wxs, then msibuild runs the
# statements of tables.sql on it (and of machine.sql on the per-machine one)
# and gives each versioned file its version (file_version.py reads it). The
# support page and the maker's name are taken from the tray program's own
# sources, the guide and the licence from the repository. VERSION is the
# version resource's, of four fields; the package's ProductVersion is what
# cmake/version.cmake folds it into, and a version it cannot fold is refused.
#   build_msi.sh OUTPUT.msi VERSION MORVALEN.EXE ACTIONS.DLL [user|machine]
set -eu -o pipefail
[ $# -eq 4 ] || [ $# -eq 5 ] || { echo "usage: $0 OUTPUT.msi VERSION MORVALEN.EXE ACTIONS.DLL [user|machine]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
output=$1 version=$2 program=$3 actions=$4 scope=${5:-user}
statement_files=("$here/tables.sql")
case $scope in
  user) ;;
  machine) statement_files+=("$here/machine.sql") ;;
  *) echo "$0: the scope is user or machine, not $scope" >&2; exit 2 ;;
esac

quoted_value() {  # quoted_value FILE SED-PATTERN: the one value the pattern finds
  local value
  value=$(sed -n "s/$2/\\1/p" "$1")
  [ -n "$value" ] && [ "$(wc -l <<<"$value")" -eq 1 ] || { echo "$0: no single value for $2 in $1" >&2; return 1; }
  echo "$value"
}
support_url=$(quoted_value "$root/scheduler/core/texts.h" '^constexpr char kSupportPageUrl\[\] = "\([^"]*\)";$')
product_version=$(cmake -D MORVALEN_VERSION="$version" -P "$root/cmake/version.cmake")
manufacturer=$(quoted_value "$root/scheduler/resources/scheduler.rc" '^ *VALUE "CompanyName", "\([^"]*\)"$')
# The product's language is its program's: the first translation of the
# version resource, as a decimal LANGID (0x411, Japanese, is 1041).
translation=$(quoted_value "$root/scheduler/resources/scheduler.rc" '^ *VALUE "Translation", \(0x[0-9a-fA-F]*\), [0-9]*$')
language=$((translation))

# Windows Installer takes the product's language from the summary's
# Template, and ProductLanguage must be one of the Template's languages;
# wixl writes 1033 there whatever the source says. The platform, the subject
# and the author stay as wixl wrote them.
# https://learn.microsoft.com/en-us/windows/win32/msi/productlanguage
# https://learn.microsoft.com/en-us/windows/win32/msi/template-summary
set_template_language() {  # set_template_language PACKAGE
  local summary
  summary=$(msiinfo suminfo "$1" | tr -d '\r')
  msibuild "$1" -s "$(sed -n 's/^Subject: //p' <<<"$summary")" "$(sed -n 's/^Author: //p' <<<"$summary")" \
    "$(sed -n 's/^Template: \([^;]*\);.*/\1/p' <<<"$summary");$language"
}

# wixl finds the files a source names beside the source.
stage="$output.stage"
rm -rf "$stage"
mkdir -p "$stage"
trap 'rm -rf "$stage"' EXIT
cp "$here/Morvalen.wxs" "$stage/"
cp "$program" "$stage/Morvalen.exe"
cp "$actions" "$stage/MorvalenActions.dll"
cp "$root/scheduler/resources/icons/watch_on.ico" "$stage/Morvalen.ico"
# The guide and the licence, as the zip carries them.
python3 "$root/scripts/lib/release_files.py" notepad-text "$root/installer/dist/Morvalen.txt.in" "$stage/Morvalen.txt" \
  VERSION="$version"
cp "$root/LICENSE" "$stage/LICENSE"
# The cabinet keeps each file's time: the commit's, when one is given.
[ -z "${SOURCE_DATE_EPOCH:-}" ] || touch -d "@$SOURCE_DATE_EPOCH" "$stage"/*

wixl -a x86 -D Scope="$scope" -D Version="$product_version" -D Manufacturer="$manufacturer" -D SupportUrl="$support_url" \
  -D Language="$language" -o "$stage/Morvalen.msi" "$stage/Morvalen.wxs"
set_template_language "$stage/Morvalen.msi"

# The statements without their comment lines, each up to the ";" that ends
# a line (a text may hold one), on one line, with the package's own codes.
upgrade_code=$(msiinfo export "$stage/Morvalen.msi" Property | tr -d '\r' | awk -F'\t' '$1 == "UpgradeCode" { print $2 }')
statements=()
while IFS= read -r -d '' statement; do
  statement=$(tr -s ' \n' ' ' <<<"$statement" | sed 's/^ //;s/ $//')
  [ -n "$statement" ] && statements+=(-q "$statement")
done < <(sed '/^[[:space:]]*--/d; s/;[[:space:]]*$/\x00/; s/@ProductVersion@/'"$product_version"'/g; s/@UpgradeCode@/'"$upgrade_code"'/g' \
  "${statement_files[@]}")
# Windows Installer judges a file on disk against the package's by the File
# table alone: a row without a Version is an unversioned file, which never
# replaces a versioned one, so an upgrade would leave the older program in
# place. Each versioned file gets its version resource's version and
# language, and no hash: the hash is for unversioned files only.
# https://learn.microsoft.com/en-us/windows/win32/msi/file-versioning-rules
# https://learn.microsoft.com/en-us/windows/win32/msi/msifilehash-table
while IFS=$'\t' read -r key name; do
  version_language=$(python3 "$here/file_version.py" "$stage/${name#*|}") || continue
  read -r file_version language <<<"$version_language"
  statements+=(-q "UPDATE \`File\` SET \`Version\` = '$file_version', \`Language\` = '$language' WHERE \`File\` = '$key'"
    -q "DELETE FROM \`MsiFileHash\` WHERE \`File_\` = '$key'")
done < <(msiinfo export "$stage/Morvalen.msi" File | tr -d '\r' | tail -n +4 | cut -f1,3)
# The package's texts in code page 932, so that tables.sql's Japanese
# messages are held and shown as written: Windows Installer reads every
# string of the database in the database's code page, whatever the system's.
# https://learn.microsoft.com/en-us/windows/win32/msi/code-page-handling-windows-installer-
# https://learn.microsoft.com/en-us/windows/win32/msi/-forcecodepage
printf '\r\n\r\n932\t_ForceCodepage\r\n' >"$stage/_ForceCodepage.idt"
msibuild "$stage/Morvalen.msi" -i "$stage/_ForceCodepage.idt"
msibuild "$stage/Morvalen.msi" "${statements[@]}"
# The MSI tools date the summary information by the clock.
[ -z "${SOURCE_DATE_EPOCH:-}" ] || python3 "$root/scripts/lib/release_files.py" msi-times "$stage/Morvalen.msi" "$SOURCE_DATE_EPOCH"

mv "$stage/Morvalen.msi" "$output"
