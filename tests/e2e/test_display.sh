#!/usr/bin/env bash
# What the two programs show, read back from the running programs: the tray
# tip (from Wine's tooltip trace, which gives the text the tip window drew),
# the power-off question, the settings dialog, and the installer's caption,
# status and completion box from a setup.ini in code page 932. Every text
# must read the same under each code page. The power-off question's
# screenshot goes to docs/.
# code pages: all
set -u
. "$(dirname "$0")/lib.sh"

driver="$E2E_BUILD/tests/e2e/morvalen_driver.exe"
probe_exe="$E2E_BUILD/tests/e2e/morvalen_probe.exe"
desktop=morvalen-display
work="$E2E_WORK/display"
rm -rf "$work"
mkdir -p "$work/app"
cp "$E2E_BUILD/scheduler/Morvalen.exe" "$work/app/"

drive() { wine "$driver" --desktop "$1" "${@:2}" >"$work/answer" 2>>"$work/driver.log" </dev/null; local s=$?; tr -d '\r' <"$work/answer"; return $s; }
probe() { wine "$probe_exe" --desktop "$desktop" "$@" >"$work/probe-answer" 2>>"$work/probe.log" </dev/null; }

# The form Wine's trace gives a text in: printable ASCII as it is, every
# other character as a backslash and four hex digits.
wine_escape() {
  local hex code
  for hex in $(printf '%s' "$1" | iconv -f UTF-8 -t UTF-32BE | od -An -v -tx1 |
               awk '{ for (i = 1; i <= NF; i++) { h = h $i; if (++n % 4 == 0) { print h; h = "" } } }'); do
    code=$((16#$hex))
    if [ "$code" -ge 32 ] && [ "$code" -lt 127 ] && [ "$code" -ne 92 ]; then
      printf "\\x$(printf %x "$code")"
    else
      printf '\\%04x' "$code"
    fi
  done
}

# The 1024 x 768 desktop's place on the X screen, and its tray's: our icon is
# the only one, at the right end of the taskbar.
desk_x=0 desk_y=0
place_desktop() {
  local id
  id=$(xdotool search --name "^$desktop\$" 2>/dev/null | head -1)
  [ -n "$id" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$id")"
  desk_x=$X desk_y=$Y
}
icon_x() { echo $((desk_x + 1010)); }
icon_y() { echo $((desk_y + 757)); }
blue_in_tray() {
  import -window root -crop "44x20+$((desk_x + 980))+$((desk_y + 748))" +repage "$work/tray.png"
  [ "$(convert "$work/tray.png" -fill black +opaque '#0000FF' -fill white -opaque '#0000FF' \
       -format '%[fx:round(mean*w*h)]' info:)" -gt 30 ]
}

trace="$work/trace.log"
shown_tips() { grep -a -c 'TOOLTIPS_Show Show tooltip' "$trace"; }
last_tip() { grep -a 'TOOLTIPS_Show Show tooltip' "$trace" | tail -1 | sed 's/.*Show tooltip [0-9]*, L"\(.*\)", size.*/\1/'; }
# tip_reads TEXT: the mouse comes to rest on the icon; the tip shown is TEXT.
tip_reads() {
  local before
  before=$(shown_tips)
  xdotool mousemove 500 400
  sleep 0.5
  xdotool mousemove "$(icon_x)" "$(icon_y)"
  wait_for 10 eval '[ "$(shown_tips)" -gt "$before" ]' || { echo "   no tip shown"; return 1; }
  [ "$(last_tip)" = "$(wine_escape "$1")" ] || { echo "   the tip was L\"$(last_tip)\""; return 1; }
}

# --- The tray program --------------------------------------------------------

(cd "$work/app" && WINEDEBUG=+tooltips wine explorer "/desktop=$desktop,1024x768" Morvalen.exe >"$trace" 2>&1 </dev/null &)
wait_for 30 place_desktop
check "tray program starts with its icon" wait_for 30 blue_in_tray
check "the first tick's tip reads 時刻・動作の設定がされていません" tip_reads "時刻・動作の設定がされていません"
xdotool click 1
sleep 1
check "watch off, the tip reads タイマ監視していません" tip_reads "タイマ監視していません"

xdotool click 2
check "a middle click asks before the power-off" drive "$desktop" wait-window Morvalen 10
check "the question reads 電源断を行います / よろしいですか？" \
  test "$(drive "$desktop" text Morvalen 65535)" = "$(printf '電源断を行います\nよろしいですか？')"
if read -r x y w h <<<"$(drive "$desktop" rect Morvalen)"; then
  sleep 0.5
  screenshot "$(shot_path power-off-question)" "$((w + 24))x$((h + 24))+$((desk_x + x - 12))+$((desk_y + y - 12))"
fi
drive "$desktop" click Morvalen 2 >/dev/null
check "Cancel leaves it running" drive "$desktop" wait-gone Morvalen 10

probe post 32771  # the settings command
setting="時刻・動作設定"
check "the settings dialog is found by its caption 時刻・動作設定" drive "$desktop" wait-window "$setting" 15
check "its first box reads 設定1" test "$(drive "$desktop" text "$setting" 1015)" = "設定1"
check "its lists read 再起動 for a missing file" test "$(drive "$desktop" text "$setting" 1004)" = "再起動"
drive "$desktop" click "$setting" 2 >/dev/null
check "the settings dialog closes" drive "$desktop" wait-gone "$setting" 10
probe post 57665  # the menu's exit
check "the tray program ends when told" wait_for 15 eval '! probe frame'
wineserver -k >/dev/null 2>&1

# --- The installer -----------------------------------------------------------

package="$work/package"
mkdir -p "$package"
cp "$E2E_BUILD/installer/setup.exe" "$package/"
printf 'file a\r\n' >"$package/a.txt"
# The package's texts are in code page 932, whatever the system's.
printf '[APP]\r\nName=ソフト\r\nDefaultPath=.\\Target\r\n[FILES]\r\nCount=1\r\n1=a.txt\r\n' |
  iconv -f UTF-8 -t CP932 >"$package/setup.ini"
setup_desktop=morvalen-display-setup
title="ソフト - brannick installer"
(cd "$package" && wine explorer "/desktop=$setup_desktop,1024x768" setup.exe >"$work/setup.log" 2>&1 </dev/null &)
check "the installer's caption reads $title" drive "$setup_desktop" wait-window "$title" 30
check "its box reads デスクトップにショートカットを作成" \
  test "$(drive "$setup_desktop" text "$title" 1002)" = "デスクトップにショートカットを作成"
drive "$setup_desktop" click "$title" 1 >/dev/null
box=$(drive "$setup_desktop" wait-owned "$title" 60)
check "the run ends with インストール完了" test "$box" = "インストール完了"
check "the status reads インストール中" test "$(drive "$setup_desktop" text "$title" 1005)" = "インストール中"
if [ -n "$box" ]; then
  check "the completion text reads as written" \
    test "$(drive "$setup_desktop" text "$box" 65535)" = "残った「setup.exe」と「setup.ini」は削除して下さい"
  drive "$setup_desktop" click "$box" 1 >/dev/null
fi
check "the installer ends after the box" drive "$setup_desktop" wait-gone "$title" 20
check "the file is in the target" test -e "$package/Target/a.txt" -a ! -e "$package/a.txt"
wineserver -k >/dev/null 2>&1
