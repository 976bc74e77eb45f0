#!/usr/bin/env bash
# What Morvalen.exe asks of Windows' window guards, in Wine's relay trace,
# since Wine keeps neither guard: the frame lets the shell's TaskbarCreated
# broadcast through the message filter of an elevated process, and each box
# raised from the tray, the tray's menu or a tick comes to the front and
# stays above the active window (the frame that owns it is hidden).
#
# The tick's box follows an exit Windows refused. Here Wine refuses it: the
# prefix is the script's own, kept without wineboot.exe, which Wine's
# ExitWindowsEx starts to end the session; should the exit go through all
# the same, it ends this prefix alone.
set -u
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/../../scripts/lib/wine.sh"

desktop=morvalen-window-guards
fresh_work window-guards
place_counting_program

# The prefix outlives the script, so that a second run in a session is not
# kept waiting for its making.
wine_env "$E2E_WORK/prefix-window-guards"
mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1 </dev/null
trap 'wineserver -k >/dev/null 2>&1 </dev/null' EXIT
[ -e "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1 </dev/null
rm -f "$WINEPREFIX/drive_c/windows/system32/wineboot.exe" "$WINEPREFIX/drive_c/windows/syswow64/wineboot.exe"
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 </dev/null
# Only this prefix's programs are traced: the key is not the session's.
wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ \
  /d 'user32.RegisterWindowMessageW;user32.ChangeWindowMessageFilterEx;user32.MessageBoxW;user32.ExitWindowsEx;shell32.Shell_NotifyIconW' \
  /f >/dev/null 2>&1 </dev/null

# Watch off, and slots in this minute and the next: whenever the watch is
# switched on, its first tick fires one.
minute() { date -d "+$1 min" "+$2"; }
printf '[Morvalen]\r\nTimerFlag=0\r\nExecCheck=1\r\nHour=%d\r\nMin=%d\r\nMode=2\r\nExecCheck2=1\r\nHour2=%d\r\nMin2=%d\r\nMode2=2\r\n' \
  "$(minute 0 %-H)" "$(minute 0 %-M)" "$(minute 1 %-H)" "$(minute 1 %-M)" >"$work/app/Morvalen.ini"

trace="$work/trace.log"
(cd "$work/app" && WINEDEBUG=+relay wine explorer "/desktop=$desktop,1024x768" Morvalen.exe >"$trace" 2>&1 </dev/null &)
check "starts under the relay trace" wait_for 30 frame_up

# A middle click's question, answered Cancel.
probe tray "$WM_MBUTTONDOWN" >/dev/null
check "a middle click asks before the power-off" drive wait-window Morvalen 10
drive click Morvalen "$IDCANCEL" >/dev/null
drive wait-gone Morvalen 10 >/dev/null

# The menu's watch command, with the settings file now a folder: the switch
# cannot be saved, and while that box is open the first tick fires a slot,
# whose exit is refused and shown in a second box.
rm "$work/app/Morvalen.ini"
mkdir "$work/app/Morvalen.ini"
tell_frame "$ID_TIMER_WATCH"
answer_errors() {
  local boxes=0
  while drive wait-window "Morvalen - Error" 10 >/dev/null; do
    drive click "Morvalen - Error" "$IDOK" >/dev/null
    boxes=$((boxes + 1))
    [ $boxes -lt 4 ] || break
    sleep 0.5
  done
  echo "   error boxes answered: $boxes"
  [ $boxes -eq 2 ]
}
check "the unsaved switch and the refused exit each raise a box" answer_errors
tell_frame "$ID_APP_EXIT"
check "ends when told" wait_for 10 frame_gone
wineserver -k >/dev/null 2>&1 </dev/null

# The program's thread: the one that added the tray icon.
thread=$(grep -a -m1 'Call shell32.Shell_NotifyIconW(00000000' "$trace" | cut -d: -f1)
echo "   the program's thread: ${thread:-not found}"
grep -a "^${thread:-none}:\(Call\|Ret \)" "$trace" >"$work/calls"
# The message id Windows gave "TaskbarCreated": the Ret after its Call.
message=$(awk '/Call user32.RegisterWindowMessageW\(.*L"TaskbarCreated"\)/ { want = 1; next }
               want && /Ret  user32.RegisterWindowMessageW\(\)/ { sub(/.*retval=/, ""); print substr($0, 1, 8); exit }' \
  "$work/calls")
echo "   TaskbarCreated is message ${message:-not found}"
filter=$(grep -a -m1 'Call user32.ChangeWindowMessageFilterEx(' "$work/calls")
echo "   ${filter:-no filter call}"
# The frame: the owner of the boxes it raises.
frame=$(grep -a -m1 'Call user32.MessageBoxW(' "$work/calls" | sed 's/.*MessageBoxW(\([0-9a-f]*\),.*/\1/')
check "the frame lets TaskbarCreated through its message filter (MSGFLT_ALLOW)" \
  grep -a -q "Call user32.ChangeWindowMessageFilterEx(${frame:-none},${message:-none},00000001,00000000)" "$work/calls"
filter_before_icon() {
  awk '/Call user32.ChangeWindowMessageFilterEx\(/ { filtered = 1 }
       /Call shell32.Shell_NotifyIconW\(00000000/ { added = 1; exit }
       END { exit !(filtered && added) }' "$work/calls"
}
check "before it adds its icon" filter_before_icon

# Each box's flags, in the order raised: MB_SETFOREGROUND | MB_TOPMOST
# (0x00050000) with the question's OK and Cancel, then with the error icon.
awk '/Call user32.MessageBoxW\(/ { sub(/\) ret=.*/, ""); print "box " substr($0, length($0) - 7) }
     /Call user32.ExitWindowsEx\(/ { print "exit" }' "$work/calls" >"$work/boxes"
echo "   $(tr '\n' ';' <"$work/boxes")"
check "the question comes to the front: MB_OKCANCEL | MB_SETFOREGROUND | MB_TOPMOST" \
  test "$(sed -n 1p "$work/boxes")" = "box 00050001"
check "so does the box of the unsaved switch, and after the refused exit its box" \
  test "$(sed -n '2,4p' "$work/boxes" | tr '\n' ' ')" = "box 00050010 exit box 00050010 "
