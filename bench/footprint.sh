#!/usr/bin/env bash
# The footprint benchmark: Morvalen.exe (watch on, one slot hours away) and
# the bare reference tray program, each run alone for a minute in turn, in
# one Wine prefix and one virtual desktop, ROUNDS times (default 3), the
# order swapped every round so that drift falls on both. Prints the medians,
# their ratios and the targets; it reports, it does not fail on a figure.
#   bench/footprint.sh BUILD-FOLDER [ROUNDS]
set -u -o pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
rounds=${2:-3}
. "$here/../scripts/lib/wine.sh"
. "$here/limits.sh"

work=$(mktemp -d /tmp/morvalen-bench.XXXXXX)
trap 'wine_session_stop; rm -rf "$work"' EXIT
wine_session_start "$work/wine" || { echo "could not start Wine"; exit 1; }

desktop=morvalen-bench
hz=$(getconf CLK_TCK)
# The tray at the right end of the desktop's taskbar.
tray_crop=44x20+980+748

mkdir -p "$work/morvalen" "$work/reference"
cp "$build/scheduler/Morvalen.exe" "$work/morvalen/"
cp "$build/bench/reference_tray.exe" "$work/reference/"

# The Linux process of a program of this prefix: other sessions may run it too.
linux_pid() {  # linux_pid EXE-NAME
  local pid
  for pid in $(pgrep -f "^$1"); do
    grep -qz "^WINEPREFIX=$WINEPREFIX\$" "/proc/$pid/environ" 2>/dev/null && { echo "$pid"; return 0; }
  done
  return 1
}
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }  # utime + stime
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
tray_hash() { import -window root -crop "$tray_crop" +repage rgb:- 2>/dev/null | md5sum | cut -c1-32; }
sleep_until() { local rest=$(( $1 - $(now_ms) )); [ $rest -gt 0 ] && sleep "$(awk -v r=$rest 'BEGIN { print r / 1000 }')"; }

# The desktop first, alone, so that every run starts on the same warm
# desktop and the empty tray can be seen.
(wine explorer "/desktop=$desktop,1024x768" >"$work/desktop.log" 2>&1 </dev/null &)
for _ in $(seq 100); do
  id=$(xdotool search --name "^$desktop( - Wine desktop)?\$" 2>/dev/null | head -1)
  [ -n "$id" ] && break
  sleep 0.2
done
[ -n "${id:-}" ] || { echo "no desktop"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$id")"
tray_crop="44x20+$((980 + X))+$((748 + Y))"
sleep 2

# wineserver and explorer do the work the programs ask of them (timers,
# the tray icon's redraw): their share is shown beside.
prefix_pids() {  # prefix_pids PATTERN: every process of this prefix whose command line matches
  local pid
  for pid in $(pgrep -f "$1"); do
    grep -qz "^WINEPREFIX=$WINEPREFIX\$" "/proc/$pid/environ" 2>/dev/null && echo "$pid"
  done
}
helper_ticks() {  # helper_ticks PIDS...: their CPU ticks together
  local pid sum=0 ticks
  for pid in "$@"; do ticks=$(cpu_ticks "$pid"); sum=$((sum + ${ticks:-0})); done
  echo "$sum"
}

run_once() {  # run_once NAME FOLDER EXE: appends "name tray_ms cpu_ms_per_min rss10 rss60 helpers_ms_per_min"
  local name=$1 folder=$2 exe=$3 start pid tray=-1 cpu10 cpu60 rss10 rss60 helpers10 helpers60
  if [ "$name" = morvalen ]; then
    printf '[Morvalen]\r\nExecCheck=1\r\nHour=%d\r\nMin=0\r\nMode=1\r\nTimerFlag=8\r\n' \
      $(( ($(date +%-H) + 3) % 24 )) >"$folder/Morvalen.ini"
  fi
  # The tray as it stands with no program of ours: the baseline the icon
  # is seen against.
  empty_tray=$(tray_hash)
  start=$(now_ms)
  (cd "$folder" && wine explorer "/desktop=$desktop,1024x768" "$exe" >"$work/$name.log" 2>&1 </dev/null &)
  while [ $(( $(now_ms) - start )) -lt 20000 ]; do
    if [ "$(tray_hash)" != "$empty_tray" ]; then tray=$(( $(now_ms) - start )); break; fi
  done
  for _ in $(seq 100); do pid=$(linux_pid "$exe") && break; sleep 0.1; done
  if [ -z "$pid" ]; then
    echo "$name did not start:" >&2
    tail -5 "$work/$name.log" >&2
    return 1
  fi
  sleep_until $((start + 10000))
  cpu10=$(cpu_ticks "$pid") rss10=$(rss_kb "$pid")
  local helpers
  helpers=$(prefix_pids wineserver; prefix_pids 'explorer\.exe')
  helpers10=$(helper_ticks $helpers)
  sleep_until $((start + 60000))
  cpu60=$(cpu_ticks "$pid") rss60=$(rss_kb "$pid")
  # Where the resident memory lies: kB per mapped module, the last round's.
  awk '/^[0-9a-f]+-[0-9a-f]+ / { file = $6 } /^Rss:/ { if (file ~ /\.(dll|so|exe)$/) { n = split(file, p, "/"); rss[p[n]] += $2 } else rss["(heap, stacks, anonymous)"] += $2 }
       END { for (f in rss) print rss[f], f }' "/proc/$pid/smaps" 2>/dev/null | sort -rn >"$work/modules-$name"
  helpers60=$(helper_ticks $helpers)
  # From the 10th to the 60th second, as milliseconds per minute.
  echo "$name $tray $(( (cpu60 - cpu10) * 1000 * 60 / 50 / hz )) $rss10 $rss60 $(( (helpers60 - helpers10) * 1000 * 60 / 50 / hz ))" >>"$work/runs"
  # WM_CLOSE to its windows, as a user's logoff would: each removes its icon.
  wine taskkill /im "$exe" >/dev/null 2>&1 </dev/null
  for _ in $(seq 100); do [ -e "/proc/$pid" ] || break; sleep 0.1; done
  kill "$pid" 2>/dev/null
  for _ in $(seq 50); do [ "$(tray_hash)" = "$empty_tray" ] && break; sleep 0.1; done
  sleep 2
}

: >"$work/runs"
for round in $(seq "$rounds"); do
  echo "round $round of $rounds" >&2
  if [ $((round % 2)) -eq 1 ]; then
    run_once morvalen "$work/morvalen" Morvalen.exe
    run_once reference "$work/reference" reference_tray.exe
  else
    run_once reference "$work/reference" reference_tray.exe
    run_once morvalen "$work/morvalen" Morvalen.exe
  fi
done

median() {  # median NAME COLUMN
  awk -v n="$1" -v c="$2" '$1 == n { print $c }' "$work/runs" | sort -n |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
within() { awk -v r="$1" -v t="$2" 'BEGIN { exit !(r != "-" && r <= t) }' && echo meets || echo MISSES; }

echo
echo "Runs (name, ms to tray icon, CPU ms/min, RSS kB at 10 s, at 60 s, wineserver+explorer CPU ms/min):"
sed 's/^/  /' "$work/runs"
echo
printf '%-34s %12s %12s %7s  %-22s %s\n' "figure (median of $rounds)" Morvalen.exe reference ratio target verdict
row() {  # row LABEL COLUMN TARGET-RATIO|-
  local m r q
  m=$(median morvalen "$2") r=$(median reference "$2") q=$(ratio "$m" "$r")
  if [ "$3" = - ]; then printf '%-34s %12s %12s %7s  %-22s %s\n' "$1" "$m" "$r" "$q" "(shown)" ""
  else printf '%-34s %12s %12s %7s  %-22s %s\n' "$1" "$m" "$r" "$q" "<= $3 x reference" "$(within "$q" "$3")"; fi
}
row "CPU time, ms per minute" 3 1.1
row "resident memory after 10 s, kB" 4 1.1
row "resident memory after 60 s, kB" 5 1.1
row "start to tray icon, ms" 2 -
row "wineserver+explorer CPU, ms/min" 6 -
echo
echo "Resident kB per module where the two differ by 64 kB or more (last round, at 60 s):"
join -1 2 -2 2 -a 1 -a 2 -e 0 -o 0,1.1,2.1 <(awk '{ r = $1; $1 = ""; sub(/^ /, ""); gsub(/ /, "_"); print r, $0 }' "$work/modules-morvalen" | sort -k2) \
  <(awk '{ r = $1; $1 = ""; sub(/^ /, ""); gsub(/ /, "_"); print r, $0 }' "$work/modules-reference" | sort -k2) |
  awk '{ d = $2 - $3; if (d >= 64 || d <= -64) printf "  %-30s Morvalen %6d  reference %6d  difference %+6d\n", $1, $2, $3, d }' | sort -t'e' -k1,1 | sort -k7 -rn
echo
size_row() {  # size_row EXE LIMIT
  local size
  size=$(stat -c %s "$1")
  printf '%-34s %12s %12s %7s  %-22s %s\n' "$(basename "$1") size, bytes" "$size" "" "" "<= $2" \
    "$([ "$size" -le "$2" ] && echo meets || echo MISSES)"
}
size_row "$build/scheduler/Morvalen.exe" "$MORVALEN_EXE_LIMIT"
size_row "$build/installer/setup.exe" "$SETUP_EXE_LIMIT"
printf '%-34s %12s\n' "reference_tray.exe size, bytes" "$(stat -c %s "$build/bench/reference_tray.exe")"
for exe in scheduler/Morvalen.exe installer/setup.exe bench/reference_tray.exe; do
  foreign=$(foreign_imports "$build/$exe")
  printf '%-20s imports %s: %s\n' "$(basename "$exe")" "$(exe_imports "$build/$exe" | tr '\n' ' ')" \
    "$([ -z "$foreign" ] && echo "only Windows' own DLLs" || echo "MISSES, not Windows' own: $foreign")"
done
