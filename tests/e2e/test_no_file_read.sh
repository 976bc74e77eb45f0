#!/usr/bin/env bash
# The tick works on the slots in memory: Wine's file and profile trace of a
# running Morvalen.exe shows Morvalen.ini read at start-up and never again
# over the ticks that follow.
set -u
. "$(dirname "$0")/lib.sh"

desktop=morvalen-no-read
fresh_work no-file-read
place_counting_program
# The ticks are counted by their reads of the clock, the one call each makes
# whatever the tip.
relay_only 'kernel32.GetLocalTime'

trace="$work/trace.log"
ini_reads() { grep -a -i -c 'morvalen\.ini' "$1"; }
ticks() { grep -a -c -i 'Call kernel32\.GetLocalTime(' "$1"; }

(cd "$work/app" && WINEDEBUG=+file,+profile,+relay wine explorer "/desktop=$desktop,1024x768" Morvalen.exe \
   >"$trace" 2>&1 </dev/null &)
check "starts under the file trace" wait_for 30 frame_up
# Start-up is over once the frame exists and has ticked once; what the
# trace gets from then on belongs to the ticks.
sleep 2
offset=$(stat -c %s "$trace")
sleep 7
tail -c +"$((offset + 1))" "$trace" >"$work/ticks.log"
head -c "$offset" "$trace" >"$work/startup.log"
echo "   start-up: $(ini_reads "$work/startup.log") trace lines name Morvalen.ini;" \
  "ticks: $(ticks "$work/ticks.log") clock reads, $(ini_reads "$work/ticks.log") lines name it"
check "the trace sees the start-up read the file" test "$(ini_reads "$work/startup.log")" -gt 0
check "at least five ticks were traced" test "$(ticks "$work/ticks.log")" -ge 5
check "no tick touches Morvalen.ini" test "$(ini_reads "$work/ticks.log")" -eq 0

tell_frame "$ID_APP_EXIT"
check "ends when told" wait_for 10 frame_gone
