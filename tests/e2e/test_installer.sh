#!/usr/bin/env bash
# The real setup.exe from a copy of the release package, under Wine in a
# virtual desktop of 1024 x 768, driven from outside by the driver program:
# the dialog, the folder picker, the run, the completion box, and what the
# run leaves on disk. Screenshots of the dialog and the completion box are
# the ones docs/ keeps (keep_shot).
set -u
. "$(dirname "$0")/lib.sh"

desktop=morvalen-installer
title="Morvalen - brannick installer"
fresh_work installer


cmake --build "$E2E_BUILD" --target dist >"$work/dist.log" 2>&1
check "dist target packs the zip" test -s "$(ls "$E2E_BUILD"/Morvalen-*.zip 2>/dev/null | head -1)"
package="$work/package"
mkdir -p "$package"
cp -r "$E2E_BUILD/dist/." "$package/"
# Until the tray program is built, any small program stands in for it.
[ -e "$package/Morvalen.exe" ] || cp "$E2E_DRIVER" "$package/Morvalen.exe"
cp "$package/Morvalen.exe" "$work/Morvalen.exe.original"

# Shortcuts of an earlier run would prove nothing.
desktop_link="$HOME/Morvalen.lnk"
[ -d "$HOME/Desktop" ] && desktop_link="$HOME/Desktop/Morvalen.lnk"
startup_folder=$(find "$WINEPREFIX/drive_c/users" -path '*/Start Menu/Programs/*' -type d -iname startup 2>/dev/null | head -1)
rm -f "$desktop_link" "$startup_folder/Morvalen.lnk"

(cd "$package" && wine explorer "/desktop=$desktop,1024x768" setup.exe >"$work/setup.log" 2>&1 </dev/null &)

check "dialog opens with its caption" drive wait-window "$title" 60

centred() {  # centred TITLE: the window stands in the middle of the 1024 x 768 desktop
  local rect x y w h
  rect=$(drive rect "$1") || return 1
  read -r x y w h <<<"$rect"
  echo "   $1 at $x,$y size ${w}x$h"
  [ "$x" -eq $(((1024 - w) / 2)) ] && [ "$y" -eq $(((768 - h) / 2)) ]
}
check "dialog is centred" centred "$title"
check "folder field shows DefaultPath" test "$(drive text "$title" "$IDC_INSTALL_PATH")" = '.\Morvalen'
check "both boxes start checked" test "$(drive checked "$title" "$IDC_DESKTOP_LINK")$(drive checked "$title" "$IDC_STARTUP_LINK")" = 11
check "status starts empty, bar at 0" test "$(drive text "$title" "$IDC_STATUS")/$(drive progress "$title" "$IDC_PROGRESS")" = /0

crop_of() {  # crop_of TITLE [MARGIN]: the window's rectangle as WxH+X+Y
  local x y w h m=${2:-0}
  read -r x y w h <<<"$(drive rect "$1")"
  echo "$((w + 2 * m))x$((h + 2 * m))+$((x - m))+$((y - m))"
}
sleep 0.5
screenshot "$work/installer-dialog.png" "$(crop_of "$title" 12)"
keep_shot "$work/installer-dialog.png" installer-dialog

# The picker: opens centred, and a cancel leaves the field alone.
drive click "$title" "$IDC_BROWSE" >/dev/null
picker=$(drive wait-owned "$title" 30)
check "browse opens the folder picker" test -n "$picker"
if [ -n "$picker" ]; then
  check "picker is centred" centred "$picker"
  drive click "$picker" "$IDCANCEL" >/dev/null
  check "picker closes on cancel" drive wait-gone "$picker" 10
fi
check "cancelled picker leaves the field" test "$(drive text "$title" "$IDC_INSTALL_PATH")" = '.\Morvalen'

# The run.
drive click "$title" "$IDOK" >/dev/null
box=$(drive wait-owned "$title" 60)
check "run ends with the completion box" test "$box" = "インストール完了"
check "last status is the Startup phase" test "$(drive text "$title" "$IDC_STATUS")" = "スタートアップに登録中"
check "bar ends at 100" test "$(drive progress "$title" "$IDC_PROGRESS")" = 100
if [ -n "$box" ]; then
  check "completion text asks to delete setup" test "$(drive text "$box" "$ID_BOX_TEXT")" = "残った「setup.exe」と「setup.ini」は削除して下さい"
  sleep 0.5
  # The box and the dialog behind it.
  read -r bx by bw bh <<<"$(drive rect "$box")"
  read -r dx dy dw dh <<<"$(drive rect "$title")"
  left=$((bx < dx ? bx : dx)) top=$((by < dy ? by : dy))
  right=$((bx + bw > dx + dw ? bx + bw : dx + dw)) bottom=$((by + bh > dy + dh ? by + bh : dy + dh))
  screenshot "$work/installer-complete.png" "$((right - left + 24))x$((bottom - top + 24))+$((left - 12))+$((top - 12))"
  keep_shot "$work/installer-complete.png" installer-complete
  drive click "$box" "$IDOK" >/dev/null
fi
check "dialog ends after the box" drive wait-gone "$title" 20

target="$package/Morvalen"
check "Morvalen.exe is in the target" cmp -s "$target/Morvalen.exe" "$work/Morvalen.exe.original"
check "Morvalen.exe left the package" test ! -e "$package/Morvalen.exe"
check "setup.exe and setup.ini stay" test -e "$package/setup.exe" -a -e "$package/setup.ini"
installed=$(windows_path "$target/Morvalen.exe")
same_path() { [ "${1,,}" = "${2,,}" ] || { echo "   \"$1\" is not \"$2\""; return 1; }; }
for link in "$desktop_link" "$startup_folder/Morvalen.lnk"; do [ -e "$link" ] || echo "   no link at $link"; done
check "desktop shortcut points to it" same_path "$(link_target "$desktop_link")" "$installed"
check "Startup shortcut points to it" same_path "$(link_target "$startup_folder/Morvalen.lnk")" "$installed"

# Leave the session as it was for the scripts after this one.
rm -f "$desktop_link" "$startup_folder/Morvalen.lnk"
