#!/usr/bin/env bash
# The real Morvalen.exe with a Morvalen.ini it may not write, as a standard
# user finds the machine's in Program Files (here the read-only attribute,
# which Windows refuses to write whoever asks): no error box at start, the
# menu's two switches greyed, the dialog's slots read-only under their line,
# and nothing written by 閉じる or by a switch's command sent all the same.
# The dialog's screenshot is docs/setting-dialog-read-only.png (keep_shot).
# code pages: all
set -u
. "$(dirname "$0")/lib.sh"

desktop=morvalen-read-only
fresh_work read-only-settings
mkdir -p "$work/app"
cp "$E2E_BUILD/scheduler/Morvalen.exe" "$work/app/"
ini="$work/app/Morvalen.ini"
# The slots of the dialog's other screenshots, the watch on.
printf '[Morvalen]\r\nExecCheck=1\r\nHour=23\r\nMin=30\r\nMode=2\r\nExecCheck2=0\r\nHour2=7\r\nMin2=0\r\nMode2=1\r\nTimerFlag=8\r\n' \
  >"$ini"
# Wine shows a file without write permission as read-only.
chmod a-w "$ini"
cp "$ini" "$work/before.ini"
title="時刻・動作設定"
WM_LBUTTONDOWN=513

file_unchanged() { cmp -s "$ini" "$work/before.ini"; }

(cd "$work/app" && wine explorer "/desktop=$desktop,1024x768" Morvalen.exe >"$work/morvalen.log" 2>&1 </dev/null &)
check "starts with a Morvalen.ini it may not write" wait_for 30 frame_up
wait_for 10 place_desktop
check "no error box at start" no_box

probe tray "$WM_RBUTTONDOWN" >/dev/null
check "the menu opens" wait_for 10 menu_open
sleep 0.5
items=$(menu_items)
echo "   the menu's items, b black and g greyed: $items"
check "the two switches are greyed, the other items not" test "$items" = bggbbb
# A click beside the menu closes it, as the user's would.
xdotool mousemove $((desk_x + 300)) $((desk_y + 300)) click 1
check "the menu closes" wait_for 10 eval '! menu_open'

tell_frame "$ID_TIMER_WATCH"
tell_frame "$ID_SET_ON_STARTUP"
check "a switch's command sent all the same shows no box" no_box
probe tray "$WM_LBUTTONDOWN" >/dev/null
check "nor does a left click" no_box
check "and none of them writes the file" file_unchanged

tell_frame "$ID_TIME_SETTING"
dialog_opens() { drive wait-window "$title" 10 >/dev/null; }
check "the dialog opens" dialog_opens
check "its slots are read-only" test "$(drive enabled "$title" "$IDC_CHECK_SLOT1")$(drive enabled "$title" "$IDC_EDIT_HOUR1")" = 00
read_only_line=$(sed -n 's/^constexpr char kScheduleReadOnly\[\] = "\([^"]*\)";$/\1/p' "$(dirname "$0")/../../scheduler/core/texts.h")
check "its line says who may change them" \
  test -n "$read_only_line" -a "$(drive text "$title" "$IDC_MANAGED_NOTICE")" = "$read_only_line"
read -r dx dy dw dh <<<"$(drive rect "$title")"
sleep 0.5
screenshot "$work/setting-dialog-read-only.png" "$(on_screen "${dw}x${dh}+${dx}+${dy}")"
keep_shot "$work/setting-dialog-read-only.png" setting-dialog-read-only
drive click "$title" "$IDOK" >/dev/null
check "閉じる closes it" drive wait-gone "$title" 10
check "with no error box" no_box
check "and writes nothing" file_unchanged

tell_frame "$ID_APP_EXIT"
check "ends when told" wait_for 15 frame_gone
chmod u+w "$ini"
