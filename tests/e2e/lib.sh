# Helpers for the end-to-end scripts test_*.sh in this folder. scripts/test runs each
# script with a warm Wine session (WINEPREFIX, HOME, DISPLAY exported) and:
#   E2E_RESULTS  file that gets one line per case: "pass NAME" or "fail NAME"
#   E2E_WORK     scratch folder
#   E2E_BUILD    the win32 build folder
#   E2E_CODEPAGE the ANSI code page of the session's locale (LC_ALL): 932, or
#                1252, 936 or 65001 for the scripts that say "# code pages: all"
# A script may also be run by hand the same way. Other scripts that drive the
# programs (scripts/endurance) use the helpers with E2E_WORK and E2E_BUILD
# alone.
#
# A script sets, before it calls the wrappers below:
#   work     its own scratch folder, where the wrappers keep answers and logs
#   desktop  the Wine virtual desktop its programs run in (unset: the
#            session's own, as in a prefix whose every program shares one)

: "${E2E_WORK:?}" "${E2E_BUILD:?}"
: "${E2E_CODEPAGE:=932}"
mkdir -p "$E2E_WORK"
# The programs' resource ids (ID_APP_EXIT, IDC_INSTALL_PATH, ...).
. "$E2E_BUILD/tests/e2e/ids.sh"
# Windows' own ids: the standard buttons, the text of a message box, and the
# mouse message a tray icon passes on.
IDOK=1 IDCANCEL=2 ID_BOX_TEXT=65535 WM_RBUTTONDOWN=516 WM_MBUTTONDOWN=519
E2E_DOCS="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/docs"
E2E_DRIVER="$E2E_BUILD/tests/e2e/morvalen_driver.exe"
E2E_PROBE="$E2E_BUILD/tests/e2e/morvalen_probe.exe"

# fresh_work NAME: the script's scratch folder, emptied, in $work (an
# absolute path, as Wine's programs get it from some of the scripts).
fresh_work() {
  work="$(cd "$E2E_WORK" && pwd)/$1"
  rm -rf "$work"
  mkdir -p "$work"
}

# place_counting_program: Morvalen.exe in $work/app, watch on, one slot
# three hours ahead, so that every tick counts down to it.
place_counting_program() {
  mkdir -p "$work/app"
  cp "$E2E_BUILD/scheduler/Morvalen.exe" "$work/app/"
  printf '[Morvalen]\r\nExecCheck=1\r\nHour=%d\r\nMin=0\r\nMode=2\r\nTimerFlag=8\r\n' \
    $((($(date +%-H) + 3) % 24)) >"$work/app/Morvalen.ini"
}

# relay_only CALLS: Wine's relay trace shows only the calls named
# (dll.Name;dll.Name...). The key is the calling script's alone: it goes
# when the script ends, so that the other scripts run untraced.
relay_only() {
  wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d "$1" /f >/dev/null 2>&1 </dev/null
  trap "wine reg delete 'HKCU\\Software\\Wine\\Debug' /v RelayInclude /f >/dev/null 2>&1 </dev/null" EXIT
}

# check NAME COMMAND...: one case, passed when the command succeeds.
check() {
  : "${E2E_RESULTS:?}"
  local name=$1
  shift
  if "$@"; then echo "pass $name" >>"$E2E_RESULTS"; echo "ok   $name"
  else echo "fail $name" >>"$E2E_RESULTS"; echo "FAIL $name"; fi
}

# screenshot FILE [GEOMETRY]: the whole X screen, or a part as WxH+X+Y.
screenshot() {
  if [ -n "${2:-}" ]; then import -window root -crop "$2" +repage "$1"
  else import -window root "$1"; fi
}

# wait_for SECONDS COMMAND...: polls until the command succeeds.
wait_for() {
  local deadline=$(( $(date +%s%N) / 1000000 + $1 * 1000 ))
  shift
  until "$@"; do
    [ $(( $(date +%s%N) / 1000000 )) -ge $deadline ] && return 1
    sleep 0.1
  done
}

# keep_shot FILE NAME: a screenshot taken in the work folder, to be looked
# at there, becomes the documentation's when asked (MORVALEN_SCREENSHOTS=1):
# docs/NAME.png under code page 932, docs/NAME-1252.png beside it under
# 1252, and only where its pixels differ from the one kept. A run that was
# not asked leaves the checkout clean.
keep_shot() {
  local kept
  [ "${MORVALEN_SCREENSHOTS:-0}" = 1 ] || return 0
  case "$E2E_CODEPAGE" in
    932) kept="$E2E_DOCS/$2.png" ;;
    1252) kept="$E2E_DOCS/$2-1252.png" ;;
    *) return 0 ;;
  esac
  # compare prints how many pixels differ; another size is an error.
  [ -e "$kept" ] && [ "$(compare -metric AE "$1" "$kept" null: 2>&1)" = 0 ] && return 0
  cp "$1" "$kept"
}

# --- The driver and the probe ------------------------------------------------
# Their output goes to a file: Wine's background processes would keep a pipe
# open, and the command would never end. Both answer in UTF-8.

# drive COMMAND ARGS...: the driver's answer in $desktop, on stdout.
drive() {
  wine "$E2E_DRIVER" ${desktop:+--desktop "$desktop"} "$@" >"$work/driver-answer" 2>>"$work/driver.log" </dev/null
  local status=$?
  tr -d '\r' <"$work/driver-answer"
  return $status
}
# The popup menu is open: menus are windows of their own class.
menu_open() { drive windows | grep -a -q '|#32768|'; }

# probe COMMAND ARGS...: the probe's answer about the tray program in
# $desktop, on stdout.
probe() {
  wine "$E2E_PROBE" ${desktop:+--desktop "$desktop"} "$@" >"$work/probe-answer" 2>>"$work/probe.log" </dev/null
  local status=$?
  tr -d '\r' <"$work/probe-answer"
  return $status
}
# The tray program's hidden frame is there, or not.
frame_up() { probe frame >/dev/null; }
frame_gone() { ! frame_up; }
# tell_frame COMMAND-ID: the command, as its menu would send it.
tell_frame() { probe post "$1" >/dev/null; }
# no_box: a moment later, the tray program has no dialog or box open.
no_box() { sleep 1; [ "$(probe dialogs)" = 0 ]; }
# menu_items: the open popup menu's items from the top, one letter each: "b"
# where its text is black, "g" where it is greyed (Wine answers no question
# about another process's menu, so its pixels are read). Separators have no
# text.
menu_items() {
  local mx my mw mh
  read -r mx my mw mh <<<"$(drive windows | grep -a '|#32768|' | head -1 | cut -d'|' -f3)"
  screenshot "$work/menu.png" "$(on_screen "$((mw - 24))x${mh}+$((mx + 20))+${my}")"
  convert "$work/menu.png" txt:- | awk -F'[,: ]+' '
    /#000000/ { black[$2] = 1 } /#808080/ { grey[$2] = 1 }
    END {
      for (y = 0; y < 1000; y++) {
        text = (y in black) || (y in grey)
        if (text && !inside) out = out ((y in black) ? "b" : "g")
        else if (text && (y in black) && substr(out, length(out)) == "g") out = substr(out, 1, length(out) - 1) "b"
        inside = text
      }
      print out
    }'
}

# --- Restart Manager ---------------------------------------------------------
# The relay trace's calls (RelayInclude) that show the program's registration
# for the restart after an update, a crash or a hang, under the dll that
# exports it or the one it is forwarded to.
restart_relay='kernel32.RegisterApplicationRestart;kernelbase.RegisterApplicationRestart'
# registers_restart TRACE: the registration, with no command line and
# RESTART_NO_REBOOT (8) alone, since after a reboot the logon starts it.
registers_restart() {
  grep -a -q -E 'Call (kernel32|KERNEL32|kernelbase|KERNELBASE)\.RegisterApplicationRestart\((L""|[0-9a-f]{8} L""),00000008\)' "$1"
}
# ENDSESSION_CLOSEAPP: Restart Manager's reason in WM_QUERYENDSESSION and
# WM_ENDSESSION, for "probe end-session".
ENDSESSION_CLOSEAPP=1

# windows_path PATH: the path as the programs under Wine see it.
windows_path() { winepath -w "$1" >"$work/winepath" 2>/dev/null </dev/null; tr -d '\r\n' <"$work/winepath"; }
# link_target LINK: the path the shortcut file points to. A link is read
# outside any desktop: the one its installer ran in may be gone by then.
link_target() { desktop= drive link-target "$(windows_path "$1")"; }

# --- Processes of this prefix ------------------------------------------------

# prefix_pid PROGRAM: the Linux process of PROGRAM (as Morvalen.exe) in this
# Wine prefix; other sessions may run the same program. Its command line
# starts with the program's name, or its path when a shortcut started it;
# the explorer or timeout that started it names it after a blank.
prefix_pid() {
  local pid
  for pid in $(pgrep -f "(^|\\\\)${1//./\\.}( |\"|\$)"); do
    grep -qzxF "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null && { echo "$pid"; return 0; }
  done
  return 1
}
morvalen_running() { prefix_pid Morvalen.exe >/dev/null; }
morvalen_gone() { ! morvalen_running; }

# --- The tray of a 1024 x 768 virtual desktop --------------------------------
# The taskbar runs along the desktop's bottom edge with the tray at its right
# end, and our icon is the only one in it. Places are given in the desktop;
# place_desktop finds where the desktop stands on the X screen.
tray_area=44x20+980+748
tray_icon_x=1010 tray_icon_y=757
desk_x=0 desk_y=0
place_desktop() {
  local id
  # Wine names the desktop's X window "NAME - Wine desktop".
  id=$(xdotool search --name "^$desktop( - Wine desktop)?\$" 2>/dev/null | head -1)
  [ -n "$id" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$id")"
  desk_x=$X desk_y=$Y
}
# on_screen WxH+X+Y: a part of the desktop, as a part of the X screen.
on_screen() {
  local size=${1%%+*} place=${1#*+}
  echo "$size+$((${place%%+*} + desk_x))+$((${place#*+} + desk_y))"
}
icon_x() { echo $((desk_x + tray_icon_x)); }
icon_y() { echo $((desk_y + tray_icon_y)); }
# hover_icon: the mouse comes to rest on the icon afresh, as the shell wants
# it before it shows the tip.
hover_icon() {
  xdotool mousemove 500 400
  sleep 0.5
  xdotool mousemove "$(icon_x)" "$(icon_y)"
}
# pixels COLOUR WxH+X+Y: how many pixels of the desktop's part have the colour.
pixels() {
  import -window root -crop "$(on_screen "$2")" +repage "$work/part.png"
  convert "$work/part.png" -fill black +opaque "$1" -fill white -opaque "$1" -format '%[fx:round(mean*w*h)]' info:
}
# The icons' blue bars.
tray_shows_icon() { [ "$(pixels '#0000FF' "$tray_area")" -gt 30 ]; }
