#!/usr/bin/env bash
# code pages: all
# setup.ini as other programs leave it, through the real setup.exe /S: held
# open by a process of the test's own (an editor writing it, a program
# holding it alone), an old file at the target held while it is replaced, a Count that names an entry the file lacks in each
# section, or one that is there but empty, and targets with the \\?\ and \\.\ prefixes. Each run's answer,
# what it made and the line setup.log gives it are checked.
set -u
. "$(dirname "$0")/lib.sh"

fresh_work setup-ini
E2E_HOLDER="$E2E_BUILD/tests/e2e/morvalen_holder.exe"

desktop_folder="$HOME"
[ -d "$HOME/Desktop" ] && desktop_folder="$HOME/Desktop"
startup_folder=$(find "$WINEPREFIX/drive_c/users" -path '*/Start Menu/Programs/*' -type d -iname startup 2>/dev/null | head -1)
remove_links() { rm -f "$desktop_folder/tool.lnk" "$startup_folder/tool.lnk" "$desktop_folder/.lnk" "$startup_folder/.lnk"; }

# make_package NAME FILES DESKTOP STARTUP: each section's lines after its
# name, as printf's escapes.
make_package() {
  package="$work/$1"
  rm -rf "$package"
  mkdir -p "$package"
  cp "$E2E_BUILD/installer/setup.exe" "$package/"
  printf 'MZ tool\r\n' >"$package/tool.exe"
  # shellcheck disable=SC2059
  printf "[APP]\\r\\nName=Tool\\r\\nDefaultPath=.\\\\Tool\\r\\n[FILES]\\r\\n$2[DESKTOP]\\r\\n$3[STARTUP]\\r\\n$4" >"$package/setup.ini"
  remove_links
}
one='Count=1\r\n1=tool.exe\r\n'
setup_silently() {  # setup_silently [ARGUMENT]: /S in the package; its answer in $answer
  (cd "$package" && wine setup.exe /S "$@" >"$work/wine.log" 2>&1 </dev/null)
  answer=$?
}
# The log is UTF-8 with its mark, whatever the code page.
log_has() { grep -a -q -F -- "$1" "$package/setup.log" || { echo "   setup.log: $(cat "$package/setup.log" 2>/dev/null)"; return 1; }; }
log_lacks() { ! grep -a -q -F -- "$1" "$package/setup.log"; }
installed() { cmp -s "$package/Tool/tool.exe" <(printf 'MZ tool\r\n'); }
# hold ACCESS SHARING: setup.ini held by the holder until release.
hold() {
  rm -f "$package/setup.ini.held"
  (cd "$package" && wine "$E2E_HOLDER" setup.ini "$1" "$2" >/dev/null 2>&1 </dev/null &)
  wait_for 20 test -e "$package/setup.ini.held"
}
release() { rm -f "$package/setup.ini.held"; sleep 0.5; }

# --- Held open ---------------------------------------------------------------
# An editor that writes it: read as ever. (The Windows tests hold it in
# each way a program may.)
for holder in "rw r"; do
  make_package "held-${holder// /-}" "$one" "$one" "$one"
  check "$E2E_CODEPAGE held ($holder): the holder has setup.ini open" hold $holder
  setup_silently
  release
  check "$E2E_CODEPAGE held ($holder): setup.exe /S answers 0" test "$answer" -eq 0
  check "$E2E_CODEPAGE held ($holder): the file is installed" installed
done
# The sharing is Windows' rule, which Wine only plays: the open itself is
# pinned in the relay trace, reading with read, write and delete sharing
# (GENERIC_READ 80000000, FILE_SHARE_* 7).
make_package relay "$one" "$one" "$one"
relay_only 'KERNEL32.CreateFileW;KERNELBASE.CreateFileW'
(cd "$package" && WINEDEBUG=+relay wine setup.exe /S >"$work/relay.log" 2>&1 </dev/null)
opened_sharing_all() { grep -a 'CreateFileW(' "$work/relay.log" | grep -a -i 'setup.ini"' | grep -a -q ',80000000,00000007,'; }
check "$E2E_CODEPAGE setup.ini is opened sharing reading, writing and deletion" opened_sharing_all
wine reg delete 'HKCU\Software\Wine\Debug' /v RelayInclude /f >/dev/null 2>&1 </dev/null

# A program that holds it alone: named as there and unreadable, with the
# system's reason, never as missing; nothing is made.
make_package held-alone "$one" "$one" "$one"
check "$E2E_CODEPAGE held alone: the holder has setup.ini open" hold r -
setup_silently
release
check "$E2E_CODEPAGE held alone: setup.exe /S answers 1" test "$answer" -eq 1
check "$E2E_CODEPAGE held alone: setup.log names setup.ini with a cause" \
  log_has "「setup.ini」を読み込めませんでした：$(windows_path "$package")\\setup.ini（"
check "$E2E_CODEPAGE held alone: not as missing" log_lacks "「setup.ini」が現在のフォルダーにも"
check "$E2E_CODEPAGE held alone: nothing is made" test ! -e "$package/Tool" -a -e "$package/tool.exe"

# --- The old file held open --------------------------------------------------
# A sync client or a scanner that holds the file being replaced, sharing no
# deletion, refuses the rename over it for a moment: setup waits it out.
# The holder lets go a moment after setup's copy appears beside the file.
for sharing in r rw; do
  make_package "held-destination-$sharing" "$one" "$one" "$one"
  mkdir -p "$package/Tool"
  printf 'MZ old\r\n' >"$package/Tool/tool.exe"
  rm -f "$package/Tool/tool.exe.held"
  (cd "$package" && wine "$E2E_HOLDER" 'Tool\tool.exe' r "$sharing" until-copy >/dev/null 2>&1 </dev/null &)
  check "$E2E_CODEPAGE old file held ($sharing): the holder has it open" wait_for 20 test -e "$package/Tool/tool.exe.held"
  setup_silently
  check "$E2E_CODEPAGE old file held ($sharing): setup.exe /S answers 0" test "$answer" -eq 0
  check "$E2E_CODEPAGE old file held ($sharing): the new file replaced it" installed
  check "$E2E_CODEPAGE old file held ($sharing): the holder let go only then" wait_for 20 test ! -e "$package/Tool/tool.exe.held"
done

# --- A missing entry ---------------------------------------------------------
two='Count=2\r\n1=tool.exe\r\n'
second_only='Count=2\r\n2=tool.exe\r\n'
too_long="Count=2\\r\\n1=tool.exe\\r\\n2=$(printf 'e%.0s' {1..32})\\r\\n"
rows=(
  "files|$two|$one|$one|「setup.ini」にない項目は処理しません：FILES 2"
  "desktop|$one|$second_only|$one|「setup.ini」にない項目は処理しません：DESKTOP 1"
  "startup|$one|$one|$two|「setup.ini」にない項目は処理しません：STARTUP 2"
  "too long|$one|$too_long|$one|31 バイトを超える項目は読み込めません：DESKTOP 2"
  "files empty|Count=2\\r\\n1=tool.exe\\r\\n2=\\r\\n|$one|$one|「setup.ini」で値が空の項目は処理しません：FILES 2"
  "desktop empty|$one|Count=2\\r\\n1=\\r\\n2=tool.exe\\r\\n|$one|「setup.ini」で値が空の項目は処理しません：DESKTOP 1"
  "startup empty|$one|$one|Count=2\\r\\n1=tool.exe\\r\\n2=\\r\\n|「setup.ini」で値が空の項目は処理しません：STARTUP 2"
)
for row in "${rows[@]}"; do
  IFS='|' read -r name files desktop startup line <<<"$row"
  make_package "missing-${name// /-}" "$files" "$desktop" "$startup"
  setup_silently
  check "$E2E_CODEPAGE $name entry: setup.exe /S answers 1" test "$answer" -eq 1
  check "$E2E_CODEPAGE $name entry: setup.log has its own line" log_has "$line"
  check "$E2E_CODEPAGE $name entry: the entries there install" installed
  check "$E2E_CODEPAGE $name entry: only they" test "$(ls -A "$package/Tool")" = tool.exe
  check "$E2E_CODEPAGE $name entry: both shortcuts, none named .lnk" \
    test -s "$desktop_folder/tool.lnk" -a -s "$startup_folder/tool.lnk" -a ! -e "$desktop_folder/.lnk" -a ! -e "$startup_folder/.lnk"
done
remove_links

# --- \\?\ and \\.\ targets ---------------------------------------------------
for prefix in '\\?\' '\\.\'; do
  make_package prefix "$one" "$one" "$one"
  target="$prefix$(windows_path "$package")\\Tool"
  setup_silently "/D=$target"
  check "$E2E_CODEPAGE $prefix target: setup.exe /S answers 1" test "$answer" -eq 1
  check "$E2E_CODEPAGE $prefix target: setup.log refuses it" log_has "で始まるインストール先は使用できません：$target"
  check "$E2E_CODEPAGE $prefix target: nothing is made" test ! -e "$package/Tool" -a -e "$package/tool.exe"
  check "$E2E_CODEPAGE $prefix target: no shortcut" test ! -e "$desktop_folder/tool.lnk"
done
remove_links
