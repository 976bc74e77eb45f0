#!/usr/bin/env bash
# The one-minute endurance run: Morvalen.exe ticking with its dialogs opened
# and closed, its resource counts and memory ending where they started.
# scripts/endurance runs the long one.
set -u
. "$(dirname "$0")/lib.sh"

work="$E2E_WORK/endurance"
mkdir -p "$work"
bash "$(dirname "$0")/../../scripts/endurance" 1 >"$work/report.txt" 2>&1
status=$?
sed 's/^/   /' "$work/report.txt"
verdict() { grep -q "^$1 .* ok" "$work/report.txt"; }
check "runs a minute with its dialogs cycled, every count back where it started" \
  eval '[ $status -eq 0 ] && grep -q " 0 failed; still running: yes$" "$work/report.txt"'
check "handles end where they started" verdict handles
# Wine gives no GDI count; where one is given, scripts/endurance fails on a
# change, and the first case reads its status.
check "windows end where they started" verdict user
check "resident memory ends where it started" verdict rss_kb
