#!/usr/bin/env bash
# Restart Manager's close of the running Morvalen.exe, as Windows Installer
# drives it before an upgrade replaces the file: WM_QUERYENDSESSION with
# ENDSESSION_CLOSEAPP, then WM_ENDSESSION, sent from outside to the real
# program, with and without a policy that forbids the exit. Wine's relay
# trace shows the program's registration for the restart that follows, with
# its flags: RESTART_NO_REBOOT (8) alone, and no command line.
set -u
. "$(dirname "$0")/lib.sh"

desktop=morvalen-end-session
fresh_work end-session
place_counting_program

policy_key='HKCU\Software\Policies\Morvalen'
reg() { wine reg "$@" >/dev/null 2>&1 </dev/null; }
reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ \
  /d "$restart_relay;shell32.Shell_NotifyIconW" /f
trap "reg delete 'HKCU\\Software\\Wine\\Debug' /v RelayInclude /f; reg delete '$policy_key' /f" EXIT

end_case() {  # end_case NAME
  local name=$1 trace="$work/$1.log"
  (cd "$work/app" && WINEDEBUG=+relay wine explorer "/desktop=$desktop,1024x768" Morvalen.exe >"$trace" 2>&1 </dev/null &)
  if ! wait_for 30 frame_up; then
    check "$name: starts" false
    return
  fi
  check "$name: registers for the restart after an update, crash or hang, not a reboot" \
    registers_restart "$trace"
  check "$name: agrees to close for Restart Manager" test "$(probe end-session "$ENDSESSION_CLOSEAPP")" = agreed
  check "$name: the frame closes" wait_for 15 frame_gone
  check "$name: the program ends" wait_for 15 morvalen_gone
  check "$name: its tray icon is removed" grep -a -q 'Call shell32.Shell_NotifyIconW(00000002' "$trace"
}

end_case "no policy"

reg add "$policy_key" /v AllowExit /t REG_DWORD /d 0 /f
# The menu's exit is refused under the policy; Restart Manager's close is not.
(cd "$work/app" && wine explorer "/desktop=$desktop,1024x768" Morvalen.exe >"$work/refused.log" 2>&1 </dev/null &)
if wait_for 30 frame_up; then
  tell_frame "$ID_APP_EXIT"
  sleep 2
  check "AllowExit 0: the menu's exit changes nothing" frame_up
  probe close >/dev/null
  wait_for 15 frame_gone
fi
end_case "AllowExit 0"
