#!/usr/bin/env bash
# An exit from outside while Morvalen.exe runs a nested loop: a WM_CLOSE to
# its frame alone, as a shutdown tool or an uninstaller sends it, while the
# popup menu, the settings dialog or the version box is open. The handler
# that runs the loop goes on using the frame when the loop returns, so the
# frame must outlive it. Under Wine a freed block seldom shows, so the heap
# checks freed memory here (GlobalFlag 0xf0 for Morvalen.exe): a freed block
# reads 0xfeeefeee, and a frame used after it was freed passes that as its
# window to PostMessageW (or PostMessageA), which Wine's relay trace shows.
set -u
. "$(dirname "$0")/lib.sh"

desktop=morvalen-exit-loop
fresh_work exit-with-loop-open

# Both keys belong to this script only: the other scripts run Morvalen.exe
# in the same prefix, and must run it without them.
heap_options='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Image File Execution Options\Morvalen.exe'
wine_debug='HKCU\Software\Wine\Debug'
reg() { wine reg "$@" >/dev/null 2>&1 </dev/null; }
reg add "$heap_options" /v GlobalFlag /t REG_DWORD /d 0xf0 /f
reg add "$wine_debug" /v RelayInclude /t REG_SZ /d 'user32.PostMessageA;user32.PostMessageW' /f
trap 'reg delete "$heap_options" /f; reg delete "$wine_debug" /v RelayInclude /f' EXIT

dialog_open() { [ "$(probe dialogs)" -gt 0 ] 2>/dev/null; }

exit_case() {  # exit_case NAME FOLDER OPEN-CHECK OPEN-COMMAND...
  local name=$1 app="$work/$2" is_open=$3
  shift 3
  mkdir -p "$app"
  cp "$E2E_BUILD/scheduler/Morvalen.exe" "$app/"
  local trace="$app/trace.log"
  (cd "$app" && WINEDEBUG=err+heap,+relay wine explorer "/desktop=$desktop,1024x768" Morvalen.exe \
     >"$trace" 2>&1 </dev/null &)
  if ! wait_for 30 frame_up; then
    check "$name: starts" false
    return
  fi
  "$@" >/dev/null
  check "$name: is open when the exit comes" wait_for 10 "$is_open"
  probe close >/dev/null
  check "$name: the exit closes the frame" wait_for 15 frame_gone
  check "$name: the program ends" wait_for 15 morvalen_gone
  local posts
  posts=$(grep -a -c 'Call user32.PostMessage[AW](' "$trace")
  echo "   $name: $posts posts traced, $(grep -a -c -i 'PostMessage[AW](feeefeee' "$trace") from a freed frame"
  check "$name: the trace sees the frame's posts" test "$posts" -gt 0
  check "$name: no post from a freed frame" eval "! grep -a -q -i 'PostMessage[AW](feeefeee' '$trace'"
  check "$name: the heap finds nothing wrong" eval "! grep -a -q 'err:heap' '$trace'"
}

exit_case "popup menu" menu menu_open probe tray "$WM_RBUTTONDOWN"
exit_case "settings dialog" settings dialog_open tell_frame "$ID_TIME_SETTING"
exit_case "version box" version dialog_open tell_frame "$ID_APP_ABOUT"
