#!/usr/bin/env bash
# code pages: all
# The real setup.exe installs into a folder chain whose names only the
# session's code page holds, typed into its folder field: Apps\Café\Morvalen
# under 1252, 程序\软件\Morvalen under 936, ソフト\濬\Morvalen (names ending
# in the byte 0x5C) under 932. What the run leaves is read from the Linux
# side, where Wine keeps every name in UTF-8: exactly that chain, the files
# in its last folder and the shortcut on the desktop.
set -u
. "$(dirname "$0")/lib.sh"

desktop=morvalen-installer-codepage
# ASCII, so that it reads the same in every code page.
title="Morvalen - brannick installer"
fresh_work installer-codepage
mkdir -p "$work/package" "$work/root"

case "$E2E_CODEPAGE" in
  1252) chain='Apps/Café/Morvalen' ;;
  936) chain='程序/软件/Morvalen' ;;
  *) chain='ソフト/濬/Morvalen' ;;
esac

cp "$E2E_BUILD/installer/setup.exe" "$work/package/"
printf 'MZ tool\r\n' >"$work/package/tool.exe"
printf 'read me\r\n' >"$work/package/readme.txt"
printf '[APP]\r\nName=Morvalen\r\n[FILES]\r\nCount=2\r\n1=tool.exe\r\n2=readme.txt\r\n[DESKTOP]\r\nCount=1\r\n1=tool.exe\r\n' \
  >"$work/package/setup.ini"

desktop_folder="$HOME"
[ -d "$HOME/Desktop" ] && desktop_folder="$HOME/Desktop"
rm -f "$desktop_folder/tool.lnk"

(cd "$work/package" && wine explorer "/desktop=$desktop,1024x768" setup.exe >"$work/setup.log" 2>&1 </dev/null &)
check "$E2E_CODEPAGE: dialog opens" drive wait-window "$title" 60
# Arguments reach the driver through Wine in the session's code page.
drive set-text "$title" "$IDC_INSTALL_PATH" "$(windows_path "$work/root")\\${chain//\//\\}"
sleep 0.3
screenshot "$work/dialog.png"
drive click "$title" "$IDOK"

# The completion box is the first dialog on the desktop once it shows: it
# stands above the installer's own.
box_shown() {
  local box
  drive wait-owned "$title" 1 >/dev/null && box=$(drive rect "class:#32770") || return 1
  [ "$box" != "$(drive rect "$title")" ]
}
check "$E2E_CODEPAGE: run ends with a box" wait_for 60 box_shown
screenshot "$work/box.png"

expected=$(
  path=
  for part in ${chain//\// }; do path="${path:+$path/}$part"; echo "$path"; done
  echo "$chain/readme.txt"
  echo "$chain/tool.exe"
)
installed=$(cd "$work/root" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
same_tree() {
  [ "$installed" = "$(LC_ALL=C sort <<<"$expected")" ] || { echo "   made:"; sed 's/^/     /' <<<"$installed"; return 1; }
}
check "$E2E_CODEPAGE: exactly the folder chain $chain, with the files" same_tree
check "$E2E_CODEPAGE: files moved whole" cmp -s "$work/root/$chain/tool.exe" <(printf 'MZ tool\r\n')
check "$E2E_CODEPAGE: files left the package" test ! -e "$work/package/tool.exe" -a ! -e "$work/package/readme.txt"
check "$E2E_CODEPAGE: shortcut on the desktop" test -s "$desktop_folder/tool.lnk"

drive click "class:#32770" "$IDOK"
check "$E2E_CODEPAGE: dialog ends after the box" drive wait-gone "$title" 20
rm -f "$desktop_folder/tool.lnk"
