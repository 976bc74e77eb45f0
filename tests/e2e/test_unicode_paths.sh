#!/usr/bin/env bash
# code pages: all
# Folder names the session's code page cannot hold, and a setup.ini written
# in Japanese, through the real programs. For each name of the code page's
# table: Morvalen.exe started from a folder of that name reads the
# Morvalen.ini beside it (the tip counts down to its slot, the settings
# dialog shows it) and saves it there with 閉じる, in bytes as before;
# setup.exe installs into a folder of that name typed into its dialog and
# given by /S /D=, with both shortcuts aimed there (read back in UTF-16).
# Last, a package whose setup.ini names its folder, files and shortcuts in
# Japanese installs them under those names, in each encoding an editor
# saves. Names reach Wine's programs in UTF-8 on the command line, which
# Wine turns into UTF-16 whatever the code page.
set -u
. "$(dirname "$0")/lib.sh"

fresh_work unicode-paths
title="Morvalen - brannick installer"

# Each code page's names: none of them fits it. 65001 holds every character,
# so there a name outside the BMP stands beside a Japanese one, and the
# blank checks that /D= takes the rest of the line.
case "$E2E_CODEPAGE" in
  932) names=('Renée' '한국어') ;;
  1252) names=('日本語' 'Ωmega') ;;
  936) names=('ｶﾀｶﾅ' 'Ørsted') ;;
  65001) names=('日本語フォルダ' 'Tools 😀') ;;
  *) echo "no names for code page $E2E_CODEPAGE"; exit 1 ;;
esac
# iconv's table for the code page: Windows' own agrees on these names.
case "$E2E_CODEPAGE" in 932) charset=CP932 ;; 1252) charset=CP1252 ;; 936) charset=CP936 ;; *) charset= ;; esac
outside_code_page() { ! printf %s "$1" | iconv -f UTF-8 -t "$charset" >/dev/null 2>&1; }

desktop_folder="$HOME"
[ -d "$HOME/Desktop" ] && desktop_folder="$HOME/Desktop"
startup_folder=$(find "$WINEPREFIX/drive_c/users" -path '*/Start Menu/Programs/*' -type d -iname startup 2>/dev/null | head -1)
remove_links() {  # remove_links NAME: the shortcuts a package's NAME.exe gets
  rm -f "$desktop_folder/$1.lnk" "$startup_folder/$1.lnk"
}
same_path() { [ "${1,,}" = "${2,,}" ] || { echo "   \"$1\" is not \"$2\""; return 1; }; }
# links_aim_at NAME TARGET: both of NAME.exe's shortcuts lead to TARGET.
links_aim_at() {
  local link ok=0
  for link in "$desktop_folder/$1.lnk" "$startup_folder/$1.lnk"; do
    [ -e "$link" ] || { echo "   no link at $link"; ok=1; continue; }
    same_path "$(link_target "$link")" "$2" || ok=1
  done
  return $ok
}
# The package every install uses: an ASCII setup.ini, so that only the
# target's name is new to it.
make_package() {  # make_package FOLDER
  mkdir -p "$1"
  cp "$E2E_BUILD/installer/setup.exe" "$1/"
  printf 'MZ tool\r\n' >"$1/tool.exe"
  printf '[APP]\r\nName=Morvalen\r\nDefaultPath=.\\Morvalen\r\n[FILES]\r\nCount=1\r\n1=tool.exe\r\n' >"$1/setup.ini"
  printf '[DESKTOP]\r\nCount=1\r\n1=tool.exe\r\n[STARTUP]\r\nCount=1\r\n1=tool.exe\r\n' >>"$1/setup.ini"
}
installed_whole() { cmp -s "$1/tool.exe" <(printf 'MZ tool\r\n'); }

# --- Morvalen.exe ------------------------------------------------------------

# The last tip the tray showed, from Wine's tooltip trace, as UTF-8.
last_tip() {
  local tip
  tip=$(grep -a 'TOOLTIPS_Show Show tooltip [0-9]*, L"' "$trace" | tail -1 | sed 's/.*Show tooltip [0-9]*, L"\(.*\)", size.*/\1/')
  printf '%b\n' "$(sed 's/\\\([0-9a-f]\{4\}\)/\\u\1/g' <<<"$tip")"
}
counting_down() { [[ "$(last_tip)" =~ ^あと([0-9]+時間)?[0-9]+分後に電源断します$ ]]; }
# tip_counts_down: the mouse rests on the icon, and the tip counts down to
# the slot, which the tip of a file not read never does. On a loaded machine
# the shell may miss a rest; the mouse comes again.
tip_counts_down() {
  for _ in 1 2 3; do
    hover_icon
    wait_for 5 counting_down && return 0
  done
  echo "   the tip read \"$(last_tip)\""
  return 1
}
hour_shown() { [ "$(drive text "$setting" "$IDC_EDIT_HOUR1")" = "$1" ]; }
# saved_in_bytes FILE HOUR: the file is what 閉じる writes in any folder,
# byte for byte: every slot key in its place, no byte order mark, no UTF-16.
saved_in_bytes() {
  local slots='[Morvalen]\r\nExecCheck=1\r\nHour=%d\r\nMin=0\r\nMode=2\r\n'
  slots+='ExecCheck2=0\r\nHour2=0\r\nMin2=0\r\nMode2=0\r\nExecCheck3=0\r\nHour3=0\r\nMin3=0\r\nMode3=0\r\n'
  # shellcheck disable=SC2059
  cmp -s "$1" <(printf "$slots" "$2")
}

setting="時刻・動作設定"
scheduler_reads_and_saves() {  # scheduler_reads_and_saves NAME INDEX
  local name=$1 folder="$work/scheduler-$2/$1" hour new
  mkdir -p "$folder"
  cp "$E2E_BUILD/scheduler/Morvalen.exe" "$folder/"
  hour=$((($(date +%-H) + 3) % 24)) new=$((($(date +%-H) + 5) % 24))
  printf '[Morvalen]\r\nExecCheck=1\r\nHour=%d\r\nMin=0\r\nMode=2\r\n' "$hour" >"$folder/Morvalen.ini"
  desktop=morvalen-unicode-$2
  trace="$work/scheduler-$2.log"
  # Not on the icon's place already, where the last case left it.
  xdotool mousemove 500 400
  (cd "$folder" && WINEDEBUG=+tooltips wine explorer "/desktop=$desktop,1024x768" Morvalen.exe >"$trace" 2>&1 </dev/null &)
  wait_for 30 place_desktop
  check "$E2E_CODEPAGE $name: Morvalen.exe starts with its icon" wait_for 30 tray_shows_icon
  sleep 1.5
  check "$E2E_CODEPAGE $name: its tip counts down to the slot of its Morvalen.ini" tip_counts_down
  tell_frame "$ID_TIME_SETTING"
  check "$E2E_CODEPAGE $name: the settings dialog opens" drive wait-window "$setting" 15
  check "$E2E_CODEPAGE $name: it shows the slot's hour $hour" hour_shown "$hour"
  drive set-text "$setting" "$IDC_EDIT_HOUR1" "$new" >/dev/null
  drive click "$setting" "$IDOK" >/dev/null
  check "$E2E_CODEPAGE $name: 閉じる saves and closes it" drive wait-gone "$setting" 10
  check "$E2E_CODEPAGE $name: Morvalen.ini there holds hour $new, in bytes" saved_in_bytes "$folder/Morvalen.ini" "$new"
  probe close-dialogs >/dev/null
  tell_frame "$ID_APP_EXIT"
  wait_for 15 frame_gone
  wineserver -k >/dev/null 2>&1
}

# --- setup.exe ---------------------------------------------------------------

# The box over the dialog when the run ends; its caption on stdout.
end_box() { drive wait-owned "$title" 60; }
installs_by_dialog() {  # installs_by_dialog NAME INDEX
  local name=$1 package="$work/dialog-$2"
  make_package "$package"
  local target
  target="$(windows_path "$package")\\$name"
  remove_links tool
  desktop=morvalen-unicode-setup-$2
  (cd "$package" && wine explorer "/desktop=$desktop,1024x768" setup.exe >"$work/dialog-$2.log" 2>&1 </dev/null &)
  check "$E2E_CODEPAGE $name: the dialog opens" drive wait-window "$title" 60
  drive set-text "$title" "$IDC_INSTALL_PATH" "$target" >/dev/null
  check "$E2E_CODEPAGE $name: the folder reaches its field whole" test "$(drive text "$title" "$IDC_INSTALL_PATH")" = "$target"
  drive click "$title" "$IDOK" >/dev/null
  local box
  box=$(end_box)
  check "$E2E_CODEPAGE $name: インストール installs into the typed folder" test "$box" = "インストール完了"
  [ "$box" = "インストール完了" ] || echo "   the box: \"$box\", \"$(drive text "class:#32770" "$ID_BOX_TEXT")\""
  check "$E2E_CODEPAGE $name: the file is there whole" installed_whole "$package/$name"
  check "$E2E_CODEPAGE $name: both shortcuts aim there" links_aim_at tool "$target\\tool.exe"
  [ -n "$box" ] && drive click "class:#32770" "$IDOK" >/dev/null
  drive wait-gone "$title" 20 || drive close "$title" >/dev/null
  remove_links tool
  wineserver -k >/dev/null 2>&1
}

installs_silently() {  # installs_silently NAME INDEX
  local name=$1 package="$work/silent-$2"
  make_package "$package"
  local target
  target="$(windows_path "$package")\\$name"
  remove_links tool
  (cd "$package" && wine setup.exe /S "/D=$target" >"$work/silent-$2.log" 2>&1 </dev/null)
  check "$E2E_CODEPAGE $name: setup.exe /S /D= answers 0" test $? -eq 0
  check "$E2E_CODEPAGE $name: the file is in /D='s folder whole" installed_whole "$package/$name"
  check "$E2E_CODEPAGE $name: both shortcuts aim there" links_aim_at tool "$target\\tool.exe"
  remove_links tool
}

for i in "${!names[@]}"; do
  name=${names[$i]}
  if [ -n "$charset" ]; then
    check "$E2E_CODEPAGE $name: the name is outside the code page" outside_code_page "$name"
  fi
  scheduler_reads_and_saves "$name" "$i"
  installs_by_dialog "$name" "$i"
  installs_silently "$name" "$i"
done

# --- A setup.ini in Japanese -------------------------------------------------
# Its folder, files and shortcut names in Japanese, whatever the system's
# code page, saved as editors save it: code page 932, as the package is
# written, UTF-16 either way round with its mark (Notepad's "Unicode"), and
# UTF-8 with and without its mark (Notepad's default now). ソ ends in the
# byte of a backslash, and half-width katakana are single bytes that GBK
# takes as the first of a pair.
japanese_ini='[APP]\r\nName=ツール\r\nDefaultPath=.\\ソフト\r\n[FILES]\r\nCount=3\r\n1=ツール.exe\r\n2=説明書.txt\r\n3=ﾒﾓ.txt\r\n[DESKTOP]\r\nCount=1\r\n1=ツール.exe\r\n[STARTUP]\r\nCount=1\r\n1=ツール.exe\r\n'
in_encoding() {  # in_encoding ENCODING: the description, from UTF-8 on stdin
  case "$1" in
    cp932) iconv -f UTF-8 -t CP932 ;;
    utf-16le) printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE ;;
    utf-16be) printf '\xFE\xFF'; iconv -f UTF-8 -t UTF-16BE ;;
    utf-8-mark) printf '\xEF\xBB\xBF'; cat ;;
    utf-8) cat ;;
  esac
}
names_in() { (cd "$1" 2>/dev/null && ls -A | LC_ALL=C sort | tr '\n' ' '); }
for encoding in cp932 utf-16le utf-16be utf-8-mark utf-8; do
  package="$work/japanese-$encoding"
  mkdir -p "$package"
  cp "$E2E_BUILD/installer/setup.exe" "$package/"
  printf 'MZ tool\r\n' >"$package/ツール.exe"
  printf 'read me\r\n' >"$package/説明書.txt"
  printf 'memo\r\n' >"$package/ﾒﾓ.txt"
  # shellcheck disable=SC2059
  printf "$japanese_ini" | in_encoding "$encoding" >"$package/setup.ini"
  remove_links ツール
  (cd "$package" && wine setup.exe /S >"$work/japanese-$encoding.log" 2>&1 </dev/null)
  check "$E2E_CODEPAGE Japanese setup.ini in $encoding: setup.exe /S answers 0" test $? -eq 0
  check "$E2E_CODEPAGE Japanese setup.ini in $encoding: its files are in ソフト under their names" \
    test "$(names_in "$package/ソフト")" = "$(printf '%s\n' ツール.exe 説明書.txt ﾒﾓ.txt | LC_ALL=C sort | tr '\n' ' ')"
  check "$E2E_CODEPAGE Japanese setup.ini in $encoding: whole" cmp -s "$package/ソフト/ツール.exe" <(printf 'MZ tool\r\n')
  check "$E2E_CODEPAGE Japanese setup.ini in $encoding: the shortcuts ツール.lnk aim at ツール.exe" \
    links_aim_at ツール "$(windows_path "$package")\\ソフト\\ツール.exe"
  remove_links ツール
done

# setup.log names the encoding each of them was read in.
log_line() {  # log_line ENCODING: the line setup.log gives a file in it
  case "$1" in
    cp932) echo "「setup.ini」を シフト JIS (コード ページ 932) として読み込みました。" ;;
    utf-16le) echo "「setup.ini」を UTF-16 LE として読み込みました。" ;;
    utf-16be) echo "「setup.ini」を UTF-16 BE として読み込みました。" ;;
    *) echo "「setup.ini」を UTF-8 として読み込みました。" ;;
  esac
}
log_first_line_is() {  # log_first_line_is PACKAGE LINE
  local first
  first=$(tail -c +4 "$1/setup.log" | head -1 | tr -d '\r')
  [ "$first" = "$2" ] || { echo "   setup.log begins \"$first\""; return 1; }
}
for encoding in cp932 utf-16le utf-16be utf-8-mark utf-8; do
  check "$E2E_CODEPAGE Japanese setup.ini in $encoding: setup.log names the encoding" \
    log_first_line_is "$work/japanese-$encoding" "$(log_line "$encoding")"
done

# --- A Unicode setup.ini keeps every character --------------------------------
# Read as UTF-16 or UTF-8, its names, folder and product name reach Windows
# with every character the file holds: an accented letter beside Japanese,
# and the Unicode forms of 〜 − ‖ ¢ £ ¬ (U+301C U+2212 U+2016 U+00A2 U+00A3
# U+00AC), of which code page 932 holds only Microsoft's own, so that a file
# made on a Mac names the files that use the same characters on disk. An
# entry holds 31 UTF-16 units (𠮷 takes two), and one of 32 is refused.
signs=$'\u301C\u2212\u2016\u00A2\u00A3\u00AC'
sign_file="Renée$signs.txt"
fits="$(printf '表%.0s' {1..29})𠮷"
too_long="$(printf '表%.0s' {1..30})𠮷"
# Each sign outside code page 932: its bytes there, if any, read back as
# another character (glibc's and Python's tables write Microsoft's forms for
# them, and read those forms back).
outside_932() {
  python3 -c '
import sys
for c in sys.argv[1]:
    try:
        back = c.encode("cp932").decode("cp932")
    except UnicodeError:
        continue
    if back == c:
        sys.exit("%s is in code page 932" % c)' "$1"
}
check "$E2E_CODEPAGE the signs are outside code page 932" outside_932 "$signs"
for encoding in utf-16le utf-16be utf-8-mark utf-8; do
  package="$work/signs-$encoding"
  mkdir -p "$package"
  cp "$E2E_BUILD/installer/setup.exe" "$package/"
  for file in "$sign_file" "$fits" "$too_long"; do printf 'payload\r\n' >"$package/$file"; done
  target="$(windows_path "$package")\\inst\\Renée日本$signs"
  n=$'\r\n'
  ini="[APP]${n}Name=Renée$signs${n}DefaultPath=$target${n}[FILES]${n}Count=3${n}1=$sign_file${n}2=$fits${n}"
  ini+="3=$too_long${n}[DESKTOP]${n}Count=1${n}1=$sign_file${n}[STARTUP]${n}Count=1${n}1=$sign_file${n}"
  printf '%s' "$ini" | in_encoding "$encoding" >"$package/setup.ini"
  remove_links "Renée$signs"
  (cd "$package" && wine setup.exe /S >"$work/signs-$encoding.log" 2>&1 </dev/null)
  check "$E2E_CODEPAGE signs in $encoding: setup.exe /S answers 1, for the entry of 32 units" test $? -eq 1
  installed="$package/inst/Renée日本$signs"
  check "$E2E_CODEPAGE signs in $encoding: the folder and the files of up to 31 units are there by their names" \
    test "$(names_in "$installed")" = "$(printf '%s\n' "$sign_file" "$fits" | LC_ALL=C sort | tr '\n' ' ')"
  check "$E2E_CODEPAGE signs in $encoding: whole" cmp -s "$installed/$sign_file" <(printf 'payload\r\n')
  check "$E2E_CODEPAGE signs in $encoding: both shortcuts aim at the file" \
    links_aim_at "Renée$signs" "$target\\$sign_file"
  check "$E2E_CODEPAGE signs in $encoding: setup.log names the encoding" \
    log_first_line_is "$package" "$(log_line "$encoding")"
  check "$E2E_CODEPAGE signs in $encoding: setup.log refuses the entry of 32 units" \
    grep -a -q -F "UTF-16 で 31 文字を超える項目は読み込めません：FILES 3" "$package/setup.log"
  check "$E2E_CODEPAGE signs in $encoding: it stays in the package" test -e "$package/$too_long"
  remove_links "Renée$signs"
done
