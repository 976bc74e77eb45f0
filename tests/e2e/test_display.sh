#!/usr/bin/env bash
# What the two programs show, read back from the running programs: the tray
# tip (from Wine's tooltip trace, which gives the text the tip window drew),
# the power-off question, the settings dialog, and the installer's caption,
# status and completion box from a setup.ini in code page 932. Every text
# must read the same under each code page. The power-off question's
# screenshot is the one docs/ keeps (keep_shot).
# code pages: all
set -u
. "$(dirname "$0")/lib.sh"

desktop=morvalen-display
fresh_work display
mkdir -p "$work/app"
cp "$E2E_BUILD/scheduler/Morvalen.exe" "$work/app/"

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

trace="$work/trace.log"
shown_tips() { grep -a -c 'TOOLTIPS_Show Show tooltip' "$trace"; }
last_tip() { grep -a 'TOOLTIPS_Show Show tooltip' "$trace" | tail -1 | sed 's/.*Show tooltip [0-9]*, L"\(.*\)", size.*/\1/'; }
# tip_reads TEXT: the mouse comes to rest on the icon; the tip shown is TEXT.
tip_reads() {
  local before
  before=$(shown_tips)
  hover_icon
  wait_for 10 eval '[ "$(shown_tips)" -gt "$before" ]' || { echo "   no tip shown"; return 1; }
  [ "$(last_tip)" = "$(wine_escape "$1")" ] || { echo "   the tip was L\"$(last_tip)\""; return 1; }
}

# --- The tray program --------------------------------------------------------

(cd "$work/app" && WINEDEBUG=+tooltips wine explorer "/desktop=$desktop,1024x768" Morvalen.exe >"$trace" 2>&1 </dev/null &)
wait_for 30 place_desktop
check "tray program starts with its icon" wait_for 30 tray_shows_icon
check "the first tick's tip reads 時刻・動作の設定がされていません" tip_reads "時刻・動作の設定がされていません"
xdotool click 1
sleep 1
check "watch off, the tip reads タイマ監視していません" tip_reads "タイマ監視していません"

xdotool click 2
check "a middle click asks before the power-off" drive wait-window Morvalen 10
check "the question reads 電源断を行います / よろしいですか？" \
  test "$(drive text Morvalen "$ID_BOX_TEXT")" = "$(printf '電源断を行います\nよろしいですか？')"
if read -r x y w h <<<"$(drive rect Morvalen)"; then
  sleep 0.5
  screenshot "$work/power-off-question.png" "$((w + 24))x$((h + 24))+$((desk_x + x - 12))+$((desk_y + y - 12))"
  keep_shot "$work/power-off-question.png" power-off-question
fi
drive click Morvalen "$IDCANCEL" >/dev/null
check "Cancel leaves it running" drive wait-gone Morvalen 10

tell_frame "$ID_TIME_SETTING"
setting="時刻・動作設定"
check "the settings dialog is found by its caption 時刻・動作設定" drive wait-window "$setting" 15
check "its first box reads 設定1" test "$(drive text "$setting" "$IDC_CHECK_SLOT1")" = "設定1"
check "its lists read 再起動 for a missing file" test "$(drive text "$setting" "$IDC_COMBO_MODE1")" = "再起動"
drive click "$setting" "$IDCANCEL" >/dev/null
check "the settings dialog closes" drive wait-gone "$setting" 10
tell_frame "$ID_APP_EXIT"
check "the tray program ends when told" wait_for 15 frame_gone
wineserver -k >/dev/null 2>&1

# --- The installer -----------------------------------------------------------

package="$work/package"
mkdir -p "$package"
cp "$E2E_BUILD/installer/setup.exe" "$package/"
printf 'file a\r\n' >"$package/a.txt"
# The package's texts are in code page 932, whatever the system's.
printf '[APP]\r\nName=ソフト\r\nDefaultPath=.\\Target\r\n[FILES]\r\nCount=1\r\n1=a.txt\r\n' |
  iconv -f UTF-8 -t CP932 >"$package/setup.ini"
desktop=morvalen-display-setup
title="ソフト - brannick installer"
(cd "$package" && wine explorer "/desktop=$desktop,1024x768" setup.exe >"$work/setup.log" 2>&1 </dev/null &)
check "the installer's caption reads $title" drive wait-window "$title" 30
check "its box reads デスクトップにショートカットを作成" \
  test "$(drive text "$title" "$IDC_DESKTOP_LINK")" = "デスクトップにショートカットを作成"
drive click "$title" "$IDOK" >/dev/null
box=$(drive wait-owned "$title" 60)
check "the run ends with インストール完了" test "$box" = "インストール完了"
check "the status reads インストール中" test "$(drive text "$title" "$IDC_STATUS")" = "インストール中"
if [ -n "$box" ]; then
  check "the completion text reads as written" \
    test "$(drive text "$box" "$ID_BOX_TEXT")" = "残った「setup.exe」と「setup.ini」は削除して下さい"
  drive click "$box" "$IDOK" >/dev/null
fi
check "the installer ends after the box" drive wait-gone "$title" 20
check "the file is in the target" test -e "$package/Target/a.txt" -a ! -e "$package/a.txt"
wineserver -k >/dev/null 2>&1
