#!/usr/bin/env bash
# The footprint benchmark: Morvalen.exe (watch on, one slot hours away) and
# the bare reference tray program, in one Wine prefix and one virtual
# desktop. A round watches the desktop with no program of ours (what
# wineserver and the desktop's explorer cost anyway), then runs each
# program alone in turn, the order swapped every round so that drift falls
# on both, then the two side by side. Each run is measured from its 10th
# second for WINDOW seconds (default 60: Morvalen.exe tells the tray only
# of a changed tip, once a minute, so a shorter window would hold that call
# in some rounds and not in others, and their median would leave it out).
# The CPU ratio comes from the side-by-side window, where both programs
# meet the same moment of a shared machine: run alone in turn, the two
# meet different moments, and the ratio of their runs strays much farther
# from round to round, the more so the busier the machine. A tick's run
# time still varies by a fifth from one second to the next, so rounds go
# on until that ratio is known to within 5 %, at least 10 and at most
# MAX-ROUNDS (default 40). Prints the medians, the ratios
# with their spread, the whole cost per minute (the program and what it costs
# the tray's side) against the reference's, and the targets; it reports, it
# does not fail on a figure.
#   bench/footprint.sh BUILD-FOLDER [MAX-ROUNDS [WINDOW]]
set -u -o pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
max_rounds=${2:-40}
window=${3:-60}
warmup=10
min_rounds=$((max_rounds < 10 ? max_rounds : 10))
precision=5
. "$here/../scripts/lib/wine.sh"
. "$here/limits.sh"
. "$here/stats.sh"

work=$(mktemp -d /tmp/morvalen-bench.XXXXXX)
trap 'exec 7>&-; wine_session_stop; rm -rf "$work"' EXIT
wine_session_start "$work/wine" || { echo "could not start Wine"; exit 1; }
# Wine's HID bus driver polls for devices all the time, and its traffic
# through wineserver would bury the little that a tray program asks of it:
# the prefix is started again without it.
wineserver -k
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winebus.sys=d"
wineserver -p </dev/null >/dev/null 2>&1 || { echo "could not start wineserver"; exit 1; }

desktop=morvalen-bench
# The tray at the right end of the desktop's taskbar.
tray_crop=44x20+980+748

mkdir -p "$work/morvalen" "$work/reference"
cp "$build/scheduler/Morvalen.exe" "$work/morvalen/"
cp "$build/bench/reference_tray.exe" "$work/reference/"

prefix_pids() {  # prefix_pids PATTERN: every process of this prefix whose command line matches
  local pid
  for pid in $(pgrep -f "$1"); do
    grep -qz "^WINEPREFIX=$WINEPREFIX\$" "/proc/$pid/environ" 2>/dev/null && echo "$pid"
  done
}
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
tray_hash() { import -window root -crop "$tray_crop" +repage rgb:- 2>/dev/null | md5sum | cut -c1-32; }
sleep_until() { local rest=$(( $1 - $(now_ms) )); [ $rest -gt 0 ] && sleep "$(awk -v r=$rest 'BEGIN { print r / 1000 }')"; }

# Run time comes from each thread's schedstat, in nanoseconds: the clock-tick
# counts of /proc/PID/stat are 10 ms coarse, as much as a tenth of what a
# tray program spends in a minute. Once a thread has ended, its count lives
# on only inside the process's coarse total, so the threads are read every
# second of the window and each keeps its last reading: a thread that ends
# loses at most its last second, and the runs say how many ended.
declare -A first_ns last_ns last_seen
read_threads() {  # read_threads GROUP SAMPLE PID...
  local group=$1 sample=$2 pid task ns rest key
  shift 2
  for pid in "$@"; do
    for task in /proc/"$pid"/task/*; do
      read -r ns rest 2>/dev/null <"$task/schedstat" || continue
      key="$group/${task##*/}"
      # A thread first seen after the window opened began inside it.
      if [ -z "${first_ns[$key]+set}" ]; then
        if [ "$sample" -eq 0 ]; then first_ns[$key]=$ns; else first_ns[$key]=0; fi
      fi
      last_ns[$key]=$ns last_seen[$key]=$sample
    done
  done
}
window_ns() {  # window_ns GROUP: the group's run time in the window
  local key sum=0
  for key in "${!last_ns[@]}"; do
    [ "${key%%/*}" = "$1" ] && sum=$((sum + last_ns[$key] - first_ns[$key]))
  done
  echo "$sum"
}
ended_threads() {  # ended_threads LAST-SAMPLE: threads gone before the window closed
  local key n=0
  for key in "${!last_seen[@]}"; do [ "${last_seen[$key]}" -lt "$1" ] && n=$((n + 1)); done
  echo "$n"
}
per_minute() { awk -v ns="$1" -v s="$window" 'BEGIN { if (ns == "-") print "-"; else printf "%.2f", ns / 1e6 * 60 / s }'; }

# measure_window START-MS [GROUP=PID...]: samples the programs given,
# wineserver and the desktop's explorer every second from START-MS for the
# window.
measure_window() {
  local start=$1 second program
  shift
  first_ns=() last_ns=() last_seen=()
  for second in $(seq 0 "$window"); do
    sleep_until $((start + second * 1000))
    for program in "$@"; do read_threads "${program%%=*}" "$second" "${program#*=}"; done
    read_threads wineserver "$second" $wineserver_pids
    read_threads desktop "$second" "$desktop_pid"
  done
}

# The desktop first, alone, so that every run starts on the same warm
# desktop and the empty tray can be seen. wineserver closes a desktop soon
# after the last program on it ends, so a console program that waits on a
# pipe nobody writes to keeps it open between the runs, at no cost.
mkfifo "$work/keep-desktop"
(wine explorer "/desktop=$desktop,1024x768" cmd /c pause <"$work/keep-desktop" >"$work/desktop.log" 2>&1 &)
exec 7>"$work/keep-desktop"
for _ in $(seq 100); do
  id=$(xdotool search --name "^$desktop( - Wine desktop)?\$" 2>/dev/null | head -1)
  [ -n "$id" ] && break
  sleep 0.2
done
[ -n "${id:-}" ] || { echo "no desktop"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$id")"
tray_crop="44x20+$((980 + X))+$((748 + Y))"
# The explorer that owns the desktop and its tray; each program is started
# by a second explorer that only hands it over.
desktop_pid=$(xdotool getwindowpid "$id" 2>/dev/null)
wineserver_pids=$(prefix_pids wineserver)
[ -n "$desktop_pid" ] && [ -n "$wineserver_pids" ] || { echo "no desktop process or wineserver"; exit 1; }
sleep 2
empty_tray=$(tray_hash)

# Each window appends a line: round name tray_ms cpu rss_at_warmup rss_at_end
# wineserver desktop ended (CPU in ms per minute, memory in kB, "-" where a
# figure does not apply).
record() {  # record ROUND NAME TRAY-MS GROUP|- RSS-START RSS-END SHARED|-
  local cpu=- shared="- -"
  [ "$4" = - ] || cpu=$(per_minute "$(window_ns "$4")")
  [ "$7" = - ] || shared="$(per_minute "$(window_ns wineserver)") $(per_minute "$(window_ns desktop)")"
  echo "$1 $2 $3 $cpu $5 $6 $shared $(ended_threads "$window")" >>"$work/runs"
}

folder_of() { echo "$work/$1"; }
exe_of() { case "$1" in morvalen) echo Morvalen.exe ;; reference) echo reference_tray.exe ;; esac; }

# launch NAME [timed]: starts the program on the desktop and sets launched_at
# (ms), launched_pid and, when timed, tray_ms: from the start to its icon.
launch() {
  local name=$1 exe folder
  exe=$(exe_of "$name") folder=$(folder_of "$name")
  if [ "$name" = morvalen ]; then
    printf '[Morvalen]\r\nExecCheck=1\r\nHour=%d\r\nMin=0\r\nMode=1\r\nTimerFlag=8\r\n' \
      $(( ($(date +%-H) + 3) % 24 )) >"$folder/Morvalen.ini"
  fi
  [ -e "/proc/$desktop_pid" ] || { echo "the desktop's explorer has ended" >&2; exit 1; }
  # The tray as it stands without this program: the baseline its icon is
  # seen against.
  local before=
  [ "${2:-}" = timed ] && before=$(tray_hash)
  launched_at=$(now_ms) launched_pid= tray_ms=-
  (cd "$folder" && wine explorer "/desktop=$desktop,1024x768" "$exe" >>"$work/$name.log" 2>&1 </dev/null &)
  if [ -n "$before" ]; then
    while [ $(( $(now_ms) - launched_at )) -lt 20000 ]; do
      if [ "$(tray_hash)" != "$before" ]; then tray_ms=$(( $(now_ms) - launched_at )); break; fi
    done
  fi
  for _ in $(seq 100); do launched_pid=$(prefix_pids "^$exe" | head -1) && [ -n "$launched_pid" ] && break; sleep 0.1; done
  [ -n "$launched_pid" ] && return 0
  echo "$name did not start:" >&2
  tail -5 "$work/$name.log" >&2
  return 1
}

close_program() {  # close_program NAME PID
  # WM_CLOSE to its windows, as a user's logoff would: each removes its
  # icon. taskkill sees only the windows of its own desktop, so it runs on
  # ours.
  wine explorer "/desktop=$desktop,1024x768" taskkill /im "$(exe_of "$1")" >/dev/null 2>&1 </dev/null
  for _ in $(seq 100); do [ -e "/proc/$2" ] || break; sleep 0.1; done
  if [ -e "/proc/$2" ]; then
    echo "$1 did not close; ended by force" >&2
    kill -KILL "$2" 2>/dev/null
  fi
}

wait_for_empty_tray() {
  for _ in $(seq 50); do [ "$(tray_hash)" = "$empty_tray" ] && break; sleep 0.1; done
  sleep 2
}

run_idle() {  # run_idle ROUND: the window with no program of ours
  measure_window "$(now_ms)"
  record "$1" idle - - - - shared
}

run_alone() {  # run_alone ROUND NAME
  local pid rss_start rss_end
  launch "$2" timed || return 1
  pid=$launched_pid
  sleep_until $((launched_at + warmup * 1000))
  rss_start=$(rss_kb "$pid")
  measure_window $((launched_at + warmup * 1000)) "$2=$pid"
  rss_end=$(rss_kb "$pid")
  # Where the resident memory lies: kB per mapped module, the last round's.
  awk '/^[0-9a-f]+-[0-9a-f]+ / { file = $6 } /^Rss:/ { if (file ~ /\.(dll|so|exe)$/) { n = split(file, p, "/"); rss[p[n]] += $2 } else rss["(heap+stacks+anonymous)"] += $2 }
       END { for (f in rss) print rss[f], f }' "/proc/$pid/smaps" 2>/dev/null | sort -rn >"$work/modules-$2"
  record "$1" "$2" "$tray_ms" "$2" "${rss_start:--}" "${rss_end:--}" shared
  close_program "$2" "$pid"
  wait_for_empty_tray
}

# run_side_by_side ROUND FIRST SECOND: the two at once, measured from the
# second's 10th second.
run_side_by_side() {
  local first second
  launch "$2" || return 1
  first=$launched_pid
  if launch "$3"; then
    second=$launched_pid
    sleep_until $((launched_at + warmup * 1000))
    measure_window $((launched_at + warmup * 1000)) "$2=$first" "$3=$second"
    record "$1" "$2-beside" - "$2" - - -
    record "$1" "$3-beside" - "$3" - - -
    record "$1" both - - - - shared
    close_program "$3" "$second"
  fi
  close_program "$2" "$first"
  wait_for_empty_tray
}

# column NAME COLUMN: one run's figure a line, by round.
column() { awk -v n="$1" -v c="$2" '$2 == n && $c != "-" { print $1, $c }' "$work/runs" | sort -n | cut -d' ' -f2; }
# paired NAME-A NAME-B COLUMN OP: "round figure" a line, A's figure over (OP
# /) or less (OP -) B's, from the two runs of each round.
paired() {
  join <(awk -v n="$1" -v c="$3" '$2 == n && $c != "-" { print $1, $c }' "$work/runs" | sort -k1,1) \
       <(awk -v n="$2" -v c="$3" '$2 == n && $c != "-" { print $1, $c }' "$work/runs" | sort -k1,1) |
    awk -v op="$4" '{ if (op == "-") print $1, $2 - $3; else if ($3 > 0) print $1, $2 / $3 }' | sort -n
}
# ratio_summary NAME-A NAME-B COLUMN: prints "ratio spread iqr interval".
# The ratio is the median of the rounds' own ratios, so that drift across
# rounds cancels within each; the spread is how far the median's 95 %
# interval reaches from it, the farther side, in per cent.
ratio_summary() { paired "$1" "$2" "$3" / | cut -d' ' -f2 | ratio_line; }
cpu_ratio_precise() {
  local ratio spread rest
  read -r ratio spread rest < <(ratio_summary morvalen-beside reference-beside 4)
  within_spread "$spread" "$precision"
}

run_round() {  # run_round ROUND: the order alone and the order of starting side by side swap every round
  local first=morvalen second=reference
  [ $(($1 % 2)) -eq 1 ] || { first=reference second=morvalen; }
  run_idle "$1"
  run_alone "$1" "$first"
  run_alone "$1" "$second"
  run_side_by_side "$1" "$first" "$second"
}

print_windows() {
  echo "Windows, from a run's ${warmup}th second for ${window} s (CPU in ms per minute, memory in kB;"
  echo "-beside: the two side by side, both: wineserver and the desktop then; ended: threads of the"
  echo "programs, wineserver or the desktop that ended inside the window):"
  printf '  %5s %-16s %8s %8s %8s %8s %10s %8s %6s\n' round window tray_ms cpu \
    "rss_${warmup}s" "rss_$((warmup + window))s" wineserver desktop ended
  awk '{ printf "  %5s %-16s %8s %8s %8s %8s %10s %8s %6s\n", $1, $2, $3, $4, $5, $6, $7, $8, $9 }' "$work/runs"
}

per_round() {  # per_round NAME-A NAME-B: the rounds' CPU ratios, six a line
  paired "$1" "$2" 4 / |
    awk '{ printf "%s%d: %.3f", NR % 6 == 1 ? "  " : "   ", $1, $2 } NR % 6 == 0 { print "" } END { if (NR % 6) print "" }'
}

print_round_ratios() {
  echo "Per-round CPU ratio, Morvalen.exe over reference, side by side:"
  per_round morvalen-beside reference-beside
  echo "and alone in turn:"
  per_round morvalen reference
}

figure_format='%-36s %12s %12s %6s %7s %11s %6s  %-18s %s\n'
figure_row() {  # figure_row LABEL SUFFIX COLUMN TARGET-RATIO|-: SUFFIX picks the windows, "" alone or -beside
  local m r q spread iqr interval target="(shown)" verdict=
  m=$(column "morvalen$2" "$3" | median) r=$(column "reference$2" "$3" | median)
  read -r q spread iqr interval < <(ratio_summary "morvalen$2" "reference$2" "$3")
  [ "$4" = - ] || target="<= $4 x reference" verdict=$(within "$q" "$4")
  printf "$figure_format" "$1" "$m" "$r" "$q" "$spread" "$interval" "$iqr" "$target" "$verdict"
}

# whole NAME: "round figure" a line: the program's own run time alone plus
# its share of the tray's side (wineserver and the desktop's explorer, less
# the same round's window with no program), CPU ms per minute.
whole() {
  join <(awk -v n="$1" '$2 == n && $4 != "-" && $7 != "-" { print $1, $4, $7, $8 }' "$work/runs" | sort -k1,1) \
       <(awk '$2 == "idle" && $7 != "-" { print $1, $7, $8 }' "$work/runs" | sort -k1,1) |
    awk '{ print $1, $2 + ($3 - $5) + ($4 - $6) }' | sort -n
}
# The whole cost's ratio, from each round's two runs alone: "ratio spread iqr interval".
whole_ratio_summary() {
  join <(whole morvalen | sort -k1,1) <(whole reference | sort -k1,1) |
    awk '$3 > 0 { print $2 / $3 }' | ratio_line
}
whole_row() {
  local m r q spread iqr interval
  m=$(whole morvalen | cut -d' ' -f2 | median) r=$(whole reference | cut -d' ' -f2 | median)
  read -r q spread iqr interval < <(whole_ratio_summary)
  printf "$figure_format" "whole cost, ms per minute, alone" "$m" "$r" "$q" "$spread" "$interval" "$iqr" \
    "<= 0.5 x reference" "$(within "$q" 0.5)"
}

print_figures() {
  printf "$figure_format" "figure (median of $rounds rounds)" Morvalen.exe reference ratio spread "95% range" IQR target verdict
  figure_row "CPU time, ms per minute" -beside 4 1.1
  figure_row "  the same, each alone in turn" "" 4 -
  whole_row
  figure_row "resident memory after ${warmup} s, kB" "" 5 1.1
  figure_row "resident memory after $((warmup + window)) s, kB" "" 6 1.1
  figure_row "start to tray icon, ms" "" 3 -
  echo "ratio: the median of the rounds' own ratios. 95% range: where that median lies at 95 %"
  echo "confidence, whatever the rounds' distribution; spread: how far that range reaches from the"
  echo "ratio. IQR: the interquartile range of the rounds' ratios over their median. Whole cost: the"
  echo "program's own run time and its share of the tray's side (wineserver and the desktop's explorer"
  echo "beyond the same round's window with no program), the reference rewriting its tip every second."
  if cpu_ratio_precise; then echo "The CPU ratio is known to within $precision % after $rounds rounds."
  else echo "The CPU ratio is NOT known to within $precision % after $rounds rounds: the machine is noisy, or too few rounds."; fi
}

# share NAME COLUMN: the median of the rounds' NAME window less their idle
# one, with the 95 % range of that median.
share() {
  paired "$1" idle "$2" - | cut -d' ' -f2 | summary |
    awk '{ if ($3 == "-") print $1; else printf "%.1f (%.1f..%.1f)\n", $1, $3, $4 }'
}
tray_side_row() {  # tray_side_row LABEL COLUMN
  printf '%-32s %20s %20s %20s %11s\n' "$1" "$(column morvalen "$2" | median)" "$(column reference "$2" | median)" \
    "$(column both "$2" | median)" "$(column idle "$2" | median)"
  printf '%-32s %20s %20s %20s\n' "  share, 95% range" "$(share morvalen "$2")" "$(share reference "$2")" \
    "$(share both "$2")"
}

print_tray_side() {
  echo "The tray's side, CPU ms per minute, medians; a share is a window's figure less that of the"
  echo "same round's window with no program. wineserver wakes every 16 ms on its own, so its share"
  echo "rides on a baseline that varies with the machine:"
  printf '%-32s %20s %20s %20s %11s\n' "" Morvalen.exe reference "the two" "no program"
  tray_side_row "wineserver" 7
  tray_side_row "desktop's explorer (the tray)" 8
}

modules_by_name() {  # modules_by_name FILE: "name kB" a line, spaces in names made underscores
  awk '{ kb = $1; $1 = ""; sub(/^ /, ""); gsub(/ /, "_"); print $0, kb }' "$1" | sort -k1,1
}

print_module_differences() {
  echo "Resident kB per module where the two differ by 64 kB or more (last round, at the window's end):"
  join -a 1 -a 2 -e 0 -o 0,1.2,2.2 <(modules_by_name "$work/modules-morvalen") <(modules_by_name "$work/modules-reference") |
    awk '{ d = $2 - $3; if (d >= 64 || d <= -64) print d, $0 }' | sort -rn |
    awk '{ printf "  %-30s Morvalen %6d  reference %6d  difference %+6d\n", $2, $3, $4, $1 }'
}

size_row() {  # size_row EXE LIMIT
  local size
  size=$(stat -c %s "$1")
  printf '%-34s %12s %12s %7s  %-22s %s\n' "$(basename "$1") size, bytes" "$size" "" "" "<= $2" \
    "$([ "$size" -le "$2" ] && echo meets || echo MISSES)"
}

print_sizes_and_imports() {
  local exe foreign
  size_row "$build/scheduler/Morvalen.exe" "$MORVALEN_EXE_LIMIT"
  size_row "$build/installer/setup.exe" "$SETUP_EXE_LIMIT"
  printf '%-34s %12s\n' "reference_tray.exe size, bytes" "$(stat -c %s "$build/bench/reference_tray.exe")"
  for exe in scheduler/Morvalen.exe installer/setup.exe bench/reference_tray.exe; do
    foreign=$(foreign_imports "$build/$exe")
    printf '%-20s imports %s: %s\n' "$(basename "$exe")" "$(exe_imports "$build/$exe" | tr '\n' ' ')" \
      "$([ -z "$foreign" ] && echo "only Windows' own DLLs" || echo "MISSES, not Windows' own: $foreign")"
  done
}

cpu_ratio_so_far() { echo "  CPU ratio so far: $(ratio_summary morvalen-beside reference-beside 4 | cut -d' ' -f1,2)"; }
: >"$work/runs"
run_rounds cpu_ratio_precise cpu_ratio_so_far

echo
print_windows
echo
print_round_ratios
echo
print_figures
echo
print_tray_side
echo
print_module_differences
echo
print_sizes_and_imports
