#!/usr/bin/env bash
# What each tick asks of Windows, in Wine's relay trace of a running
# Morvalen.exe: the local time from Windows' own clock in every tick, never
# the C runtime's time functions (which read the time zone once per process),
# and the tray told only when the tip changes, not every second.
set -u
. "$(dirname "$0")/lib.sh"

desktop=morvalen-tick-calls
fresh_work tick-calls
place_counting_program

crt_time='time;_time32;_time64;localtime;_localtime32;_localtime64;_ftime;_ftime32;_ftime64;mktime;_mktime32;_mktime64;_tzset'
relay_only "kernel32.GetLocalTime;kernel32.GetSystemTime;kernel32.GetSystemTimeAsFileTime;shell32.Shell_NotifyIconW;shell32.Shell_NotifyIconA;msvcrt.${crt_time//;/;msvcrt.}"

trace="$work/trace.log"
(cd "$work/app" && WINEDEBUG=+relay wine explorer "/desktop=$desktop,1024x768" Morvalen.exe >"$trace" 2>&1 </dev/null &)
check "starts under the relay trace" wait_for 30 frame_up
# Start-up is over once the frame exists and has ticked once.
sleep 2
offset=$(stat -c %s "$trace")
sleep 8
tail -c +"$((offset + 1))" "$trace" >"$work/ticks.log"
tell_frame "$ID_APP_EXIT"
check "ends when told" wait_for 10 frame_gone

# The program's thread: the one that added the tray icon.
thread=$(grep -a -m1 'Call shell32.Shell_NotifyIconW(00000000' "$trace" | cut -d: -f1)
echo "   the program's thread: ${thread:-not found}"
check "the trace shows the program's tray add" test -n "$thread"
thread=${thread:-none}
# Its calls during the ticks, one a line: "tick", "clock", "crt" or "tray".
grep -a "^$thread:" "$work/ticks.log" | awk '
  /Call window proc .*msg=WM_TIMER/ { print "tick"; next }
  /Call (kernel32|KERNEL32)\.GetLocalTime\(/ { print "clock"; next }
  /Call msvcrt\./ { print "crt"; next }
  /Call shell32\.Shell_NotifyIcon/ { print "tray" }' >"$work/calls"
ticks=$(grep -c '^tick$' "$work/calls")
# Each tick, the calls made before the next one.
awk '/^tick$/ { if (n) print line; n++; line = "" ; next } { line = line " " $0 } END { if (n) print line }' \
  "$work/calls" >"$work/per-tick"
echo "   $ticks ticks; their calls: $(sort "$work/per-tick" | uniq -c | tr -s ' ' | tr '\n' ';')"
check "at least six ticks were traced" test "$ticks" -ge 6
check "every tick reads Windows' clock once" eval "! grep -q -v -x ' clock\( tray\)\?' '$work/per-tick'"
check "no tick calls the C runtime's time functions" eval "! grep -q '^crt$' '$work/calls'"
# The tip changes at most once in the window's minute boundary.
check "the tray is told only when the tip changed" test "$(grep -c '^tray$' "$work/calls")" -le 1
