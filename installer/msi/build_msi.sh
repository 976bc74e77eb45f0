#!/usr/bin/env bash
# Builds the per-user MSI package: wixl makes it from Morvalen.wxs, then
# msibuild runs the statements of tables.sql on it. The support page and the
# maker's name are taken from the tray program's own sources. VERSION is the
# version resource's, of four fields; the package's ProductVersion is what
# cmake/version.cmake folds it into, and a version it cannot fold is refused.
#   build_msi.sh OUTPUT.msi VERSION MORVALEN.EXE ACTIONS.DLL
set -eu -o pipefail
[ $# -eq 4 ] || { echo "usage: $0 OUTPUT.msi VERSION MORVALEN.EXE ACTIONS.DLL" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
output=$1 version=$2 program=$3 actions=$4

quoted_value() {  # quoted_value FILE SED-PATTERN: the one value the pattern finds
  local value
  value=$(sed -n "s/$2/\\1/p" "$1")
  [ -n "$value" ] && [ "$(wc -l <<<"$value")" -eq 1 ] || { echo "$0: no single value for $2 in $1" >&2; return 1; }
  echo "$value"
}
support_url=$(quoted_value "$root/scheduler/core/texts.h" '^constexpr char kSupportPageUrl\[\] = "\([^"]*\)";$')
product_version=$(cmake -D MORVALEN_VERSION="$version" -P "$root/cmake/version.cmake")
manufacturer=$(quoted_value "$root/scheduler/resources/scheduler.rc" '^ *VALUE "CompanyName", "\([^"]*\)"$')

# wixl finds the files a source names beside the source.
stage="$output.stage"
rm -rf "$stage"
mkdir -p "$stage"
trap 'rm -rf "$stage"' EXIT
cp "$here/Morvalen.wxs" "$stage/"
cp "$program" "$stage/Morvalen.exe"
cp "$actions" "$stage/MorvalenActions.dll"
cp "$root/scheduler/resources/icons/watch_on.ico" "$stage/Morvalen.ico"
# The cabinet keeps each file's time: the commit's, when one is given.
[ -z "${SOURCE_DATE_EPOCH:-}" ] || touch -d "@$SOURCE_DATE_EPOCH" "$stage"/*

wixl -a x86 -D Version="$product_version" -D Manufacturer="$manufacturer" -D SupportUrl="$support_url" \
  -o "$stage/Morvalen.msi" "$stage/Morvalen.wxs"

# The statements without their comment lines, each up to the ";" that ends
# a line (a text may hold one), on one line.
statements=()
while IFS= read -r -d '' statement; do
  statement=$(tr -s ' \n' ' ' <<<"$statement" | sed 's/^ //;s/ $//')
  [ -n "$statement" ] && statements+=(-q "$statement")
done < <(sed '/^[[:space:]]*--/d; s/;[[:space:]]*$/\x00/' "$here/tables.sql")
msibuild "$stage/Morvalen.msi" "${statements[@]}"
# The MSI tools date the summary information by the clock.
[ -z "${SOURCE_DATE_EPOCH:-}" ] || python3 "$root/scripts/lib/release_files.py" msi-times "$stage/Morvalen.msi" "$SOURCE_DATE_EPOCH"

mv "$stage/Morvalen.msi" "$output"
