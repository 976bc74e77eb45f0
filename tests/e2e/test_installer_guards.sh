#!/usr/bin/env bash
# The real setup.exe and Morvalen.exe where an unpacked package may hold
# anything beside them: DLLs planted under system DLLs' names (seen in Wine's
# loader trace), a folder link in the package, a link where the target is to
# be, a mounted volume as the target, followed, and full (a small tmpfs,
# mounted as root), the flush before each rename (Wine's relay trace), the
# tray program running from the target, a target folder too long to make.
# Then the silent command: it installs, it fails on a bad target with exit
# code 1 and setup.log, it refuses a silent line it does not understand with
# exit code 2 and opens the dialog for any other argument; started from
# another folder (a read-only one, as the system folder is to a user, the
# Windows folder, and the user's home) it takes the package beside setup.exe, and with no setup.ini
# anywhere it fails and makes nothing. In every case no file is lost. The
# failure box of the running program is the screenshot docs/ keeps
# (keep_shot).
set -u
. "$(dirname "$0")/lib.sh"

planted="$E2E_BUILD/tests/e2e/morvalen_planted.dll"
desktop=morvalen-guards
title="Morvalen - brannick installer"
fresh_work guards

# A Windows path as Wine's trace writes it, every backslash doubled, lower case.
traced() { windows_path "$1" | sed 's/\\/\\\\/g' | tr 'A-Z' 'a-z'; }
# The UTF-8 text of setup.log without its byte order mark.
log_text() { tail -c +4 "$1/setup.log" | tr -d '\r'; }
# What a complete run's setup.log says: the encoding setup.ini was read in,
# then that it is complete.
complete_log=$'「setup.ini」を シフト JIS (コード ページ 932) として読み込みました。\nインストールが完了しました。'
has_bom() { [ "$(head -c 3 "$1/setup.log" | od -An -tx1 | tr -d ' \n')" = efbbbf ]; }
names_of() { (cd "$1" && ls -A | sort | tr '\n' ' '); }

cmake --build "$E2E_BUILD" --target dist >"$work/dist.log" 2>&1
original="$work/original"
mkdir -p "$original"
cp -r "$E2E_BUILD/dist/." "$original/"
check "the package holds setup.exe, setup.ini and Morvalen.exe" \
  test -s "$original/setup.exe" -a -s "$original/setup.ini" -a -s "$original/Morvalen.exe"

# The files setup.ini lists, as names_of gives them.
listed="LICENSE Morvalen.exe Morvalen.txt"
fresh_package() {  # fresh_package NAME: a copy of the package, its path on stdout
  local package="$work/$1"
  rm -rf "$package"
  mkdir -p "$package"
  cp "$original/setup.exe" "$original/setup.ini" "$original/Morvalen.exe" "$original/Morvalen.txt" \
    "$original/LICENSE" "$package/"
  echo "$package"
}
# Silent runs make shortcuts; an earlier run's would prove nothing.
desktop_link="$HOME/Morvalen.lnk"
[ -d "$HOME/Desktop" ] && desktop_link="$HOME/Desktop/Morvalen.lnk"
startup_folder=$(find "$WINEPREFIX/drive_c/users" -path '*/Start Menu/Programs/*' -type d -iname startup 2>/dev/null | head -1)
remove_links() { rm -f "$desktop_link" "$startup_folder/Morvalen.lnk"; }
remove_links

silent() {  # silent PACKAGE ARGS...: setup.exe's exit code
  (cd "$1" && shift && wine setup.exe "$@" >"$work/silent.log" 2>&1 </dev/null)
}
silent_from() {  # silent_from FOLDER PACKAGE ARGS...: the package's setup.exe run in FOLDER
  local from=$1 exe="$2/setup.exe"
  shift 2
  (cd "$from" && wine "$exe" "$@" >"$work/silent.log" 2>&1 </dev/null)
}

# --- Planted DLLs -------------------------------------------------------------
# Under system DLLs' names that both programs load only after WinMain
# restricted the search. Not version.dll nor msimg32.dll: Wine's own user32
# imports the first and its uxtheme delay-loads the second, both looked for
# beside the program whatever the program does (Windows' own do neither).
plant() { local name; for name in uxtheme cryptbase dwmapi; do cp "$planted" "$1/$name.dll"; done; }
# With +pid each trace line begins with its process id.
pid_of() {  # pid_of TRACE PROGRAM: the process that loaded PROGRAM
  grep -a -i "Loaded L\".*\\\\\\\\$2\"" "$1" | head -1 | cut -d: -f1
}
loaded_from() {  # loaded_from TRACE PROGRAM FOLDER: the DLLs its process loaded from FOLDER, itself left out
  grep -a "^$(pid_of "$1" "$2"):" "$1" | grep -a 'Loaded L"' | tr 'A-Z' 'a-z' | grep -a -F "$3\\\\" |
    sed 's/.*loaded l"\([^"]*\)".*/\1/' | grep -a -v -i "$2\$" | sort -u
}
comctl32_of() {  # comctl32_of TRACE PROGRAM: where its common controls came from
  grep -a "^$(pid_of "$1" "$2"):" "$1" | grep -a -i 'Loaded L"[^"]*comctl32.dll"' | head -1 |
    sed 's/.*Loaded L"\([^"]*\)".*/\1/'
}
side_by_side_6() { echo "$1" | grep -q -i 'winsxs\\\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6\.0\.'; }
check_loads() {  # check_loads TRACE PROGRAM FOLDER: no planted DLL, and the common controls 6
  local folder controls
  folder=$(traced "$3")
  echo "   $2 loaded from its folder: $(loaded_from "$1" "$2" "$folder" | tr '\n' ' ')"
  check "$2 ran, and loads no planted DLL" test -n "$(pid_of "$1" "$2")" -a -z "$(loaded_from "$1" "$2" "$folder")"
  controls=$(comctl32_of "$1" "$2")
  echo "   $2's common controls: $controls"
  check "$2's common controls are version 6" side_by_side_6 "$controls"
}

package=$(fresh_package planted)
plant "$package"
(cd "$package" && WINEDEBUG=+pid,+loaddll wine explorer "/desktop=$desktop,1024x768" setup.exe \
  >"$work/setup-trace.log" 2>&1 </dev/null &)
if drive wait-window "$title" 60 >/dev/null; then
  # The folder picker brings in the shell's own DLLs as well.
  drive click "$title" "$IDC_BROWSE" >/dev/null
  picker=$(drive wait-owned "$title" 30)
  [ -n "$picker" ] && { drive click "$picker" "$IDCANCEL" >/dev/null; drive wait-gone "$picker" 10; }
  drive click "$title" "$IDCANCEL" >/dev/null
  drive wait-gone "$title" 20
fi
check_loads "$work/setup-trace.log" setup.exe "$package"

# The tray program opens its settings dialog at start: the common controls
# come in then, at run time.
app="$work/planted-app"
mkdir -p "$app"
cp "$original/Morvalen.exe" "$app/"
plant "$app"
printf '[Morvalen]\r\nCheckFlag=1\r\nTimerFlag=0\r\n' >"$app/Morvalen.ini"
(cd "$app" && WINEDEBUG=+pid,+loaddll wine explorer "/desktop=$desktop,1024x768" Morvalen.exe \
  >"$work/morvalen-trace.log" 2>&1 </dev/null &)
drive wait-window "時刻・動作設定" 60 >/dev/null
probe close-dialogs >/dev/null
sleep 0.5
tell_frame "$ID_APP_EXIT"
wait_for 15 frame_gone
check_loads "$work/morvalen-trace.log" Morvalen.exe "$app"

# --- A folder link in the package -------------------------------------------
package=$(fresh_package link)
outside="$work/outside"
mkdir -p "$outside" "$package/target/sub"
printf 'not ours\r\n' >"$outside/x.txt"
ln -s "$outside" "$package/sub"
printf '[APP]\r\nName=Morvalen\r\n[FILES]\r\nCount=2\r\n1=sub\\x.txt\r\n2=Morvalen.exe\r\n' >"$package/setup.ini"
silent "$package" /S "/D=$(windows_path "$package/target")"
check "a folder link in the package: exit code 1" test $? -eq 1
check "the outside file is still there, unchanged" test "$(cat "$outside/x.txt" 2>/dev/null)" = $'not ours\r'
check "and was not copied" test ! -e "$package/target/sub/x.txt"
check "setup.log names the entry and the link" \
  grep -q -F "リンク（ジャンクションまたはシンボリック リンク）を経由する項目は移動しません：sub\\x.txt" <(log_text "$package")
check "the other file moved" cmp -s "$package/target/Morvalen.exe" "$original/Morvalen.exe"

# --- A link in the package where the target is to be --------------------------
package=$(fresh_package target-link)
rm -rf "$outside" && mkdir -p "$outside"
ln -s "$outside" "$package/Morvalen"
silent "$package" /S
check "the proposed folder a link in the package: exit code 1" test $? -eq 1
check "nothing went where it leads" test -z "$(ls -A "$outside")"
check "setup.log names the target as a link" grep -q -F \
  "インストール先のフォルダーがリンク（ジャンクションまたはシンボリック リンク）のため使用できません：$(windows_path "$package")\\Morvalen\\" \
  <(log_text "$package")
check "the package keeps Morvalen.exe" cmp -s "$package/Morvalen.exe" "$original/Morvalen.exe"
remove_links

# --- Temporary files an interrupted run left -----------------------------------
# In any target folder, on any disk: ours go, a name that only looks like
# one stays.
package=$(fresh_package left-temporaries)
left="$work/left-temporaries-target"
rm -rf "$left" && mkdir -p "$left"
printf 'left by an interrupted run\r\n' >"$left/~mv0F3A"
printf 'not ours\r\n' >"$left/~mv0F3A.txt"
silent "$package" /S "/D=$(windows_path "$left")"
check "a folder with left temporary files as the target: exit code 0" test $? -eq 0
check "our temporary file an interrupted run left is gone there, the other file kept" \
  test "$(names_of "$left")" = "$listed ~mv0F3A.txt "
remove_links

# --- A mounted volume as the target, outside the package ----------------------
# The user's own target is followed whatever it is; a mount point shows as a
# reparse point under Windows and Wine alike. Then full: 64 KB, where the
# older file takes 40,000 bytes and the new one does not fit beside it. Both
# the mount point itself and a folder on it are targets.
mounted() {  # mounted SIZE FOLDER: a tmpfs there, as root
  mkdir -p "$2"
  [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o "size=$1" tmpfs "$2" 2>"$work/mount.log"
}
# The desktop's shell may still read the new shortcut's target there.
unmounted() { umount "$1" 2>/dev/null || { sleep 1; umount "$1" 2>/dev/null; } || umount -l "$1"; }
disk="$work/disk"
if mounted 1m "$disk"; then
  package=$(fresh_package on-volume)
  printf 'left by an interrupted run\r\n' >"$disk/~mv0F3A"
  printf 'not ours\r\n' >"$disk/~mv0F3A.txt"
  silent "$package" /S "/D=$(windows_path "$disk")"
  check "a mounted volume as the target: exit code 0" test $? -eq 0
  check "Morvalen.exe is on it" cmp -s "$disk/Morvalen.exe" "$original/Morvalen.exe"
  check "our temporary file an interrupted run left is gone, the other file kept" \
    test "$(names_of "$disk")" = "$listed ~mv0F3A.txt "
  remove_links
  unmounted "$disk"
  for where in "the mount point" "a folder on it"; do
    mounted 64k "$disk"
    target="$disk"
    [ "$where" = "a folder on it" ] && target="$disk/Morvalen"
    mkdir -p "$target"
    package=$(fresh_package full)
    head -c 40000 "$original/setup.exe" >"$target/Morvalen.exe"
    cp "$target/Morvalen.exe" "$work/older.exe"
    silent "$package" /S "/D=$(windows_path "$target")"
    code=$?
    check "a full disk, $where the target: exit code 1" test "$code" -eq 1
    check "the older file is left exactly as it was" cmp -s "$target/Morvalen.exe" "$work/older.exe"
    # The guide and the licence fit beside the older file.
    check "no temporary file is left beside it" test "$(names_of "$target")" = "$listed "
    check "the source is untouched" cmp -s "$package/Morvalen.exe" "$original/Morvalen.exe"
    check "setup.log gives the file and the system's words" \
      grep -q -F "ファイルを移動できませんでした：Morvalen.exe（ディスクがいっぱいです。）" <(log_text "$package")
    remove_links
    unmounted "$disk"
  done
else
  echo "   SKIP mounted volume and full disk: cannot mount a tmpfs here ($(id -un): $(head -1 "$work/mount.log" 2>/dev/null))"
fi

# --- Each placed file reaches the disk before its rename --------------------
# Wine's relay trace of setup.exe's own calls: every rename over a placed file
# or setup.log comes after a flush of a handle on the temporary file, and after
# the last write to it.
flushed_renames() {  # flushed_renames TRACE: "flushed|UNFLUSHED SOURCE -> DESTINATION" per rename
  grep -a -E ' ret=004[0-9a-f]{5}$' "$1" | awk '
    function quoted(line, n,   rest, i) {
      rest = line
      for (i = 1; i <= n; i++) {
        if (!match(rest, /"[^"]*"/)) return ""
        if (i == n) return substr(rest, RSTART + 1, RLENGTH - 2)
        rest = substr(rest, RSTART + RLENGTH)
      }
    }
    function argument(line, n,   inside, parts) {
      inside = line
      sub(/^[^(]*\(/, "", inside)
      sub(/\) ret=.*$/, "", inside)
      split(inside, parts, ",")
      return parts[n]
    }
    { ++step }
    /Call KERNEL32\.CopyFileW\(/ { written[quoted($0, 2)] = step }
    /Call KERNEL32\.CreateFileW\(/ {
      opening = quoted($0, 1)
      disposition = argument($0, 5) + 0
      if (disposition == 1 || disposition == 2) written[opening] = step
    }
    /Ret  KERNEL32\.CreateFileW\(\)/ { h = $0; sub(/.*retval=/, "", h); sub(/ .*/, "", h); handle[h] = opening }
    /Call KERNEL32\.WriteFile\(/ { h = argument($0, 1); written[handle[h]] = step }
    /Call KERNEL32\.FlushFileBuffers\(/ { flushing = handle[argument($0, 1)] }
    /Ret  KERNEL32\.FlushFileBuffers\(\) retval=0*1 / { flushed[flushing] = step }
    /Call KERNEL32\.MoveFileExW\(/ {
      source = quoted($0, 1)
      state = (source in flushed && source in written && flushed[source] > written[source]) ? "flushed" : "UNFLUSHED"
      print state " " source " -> " quoted($0, 2)
    }'
}
package=$(fresh_package relay)
printf '[APP]\r\nName=Morvalen\r\n[FILES]\r\nCount=2\r\n1=Morvalen.exe\r\n2=absent.txt\r\n' >"$package/setup.ini"
(cd "$package" && WINEDEBUG=+relay wine setup.exe /S "/D=$(windows_path "$work/relay-target")" \
  >"$work/relay.log" 2>&1 </dev/null)
check "a run with one file missing: exit code 1" test $? -eq 1
flushed_renames "$work/relay.log" >"$work/renames.txt"
sed 's/^/   /' "$work/renames.txt"
check "Morvalen.exe is renamed into place after a flush" grep -q '^flushed .*~mv[0-9A-F]\{4\} -> .*\\\\Morvalen\.exe$' "$work/renames.txt"
check "setup.log is renamed into place after a flush" grep -q '^flushed .*~mv[0-9A-F]\{4\} -> .*setup\.log$' "$work/renames.txt"
check "no rename without its flush" test -z "$(grep -v '^flushed ' "$work/renames.txt")"
check "the file is in place" cmp -s "$work/relay-target/Morvalen.exe" "$original/Morvalen.exe"
# setup.ini is read whole, once, by setup.exe itself; no profile function
# decodes it in the system's code page.
own_calls() { grep -a -E ' ret=004[0-9a-f]{5}$' "$work/relay.log"; }
check "setup.ini is opened once in the run" \
  test "$(own_calls | grep -a -c -i 'Call KERNEL32\.CreateFileW([0-9a-f]* L"[^"]*setup\.ini"')" -eq 1
check "and never through the profile functions" test "$(grep -a -c 'PrivateProfile' "$work/relay.log")" -eq 0
remove_links

# --- Morvalen running from the target ---------------------------------------
# A desktop of its own: the shared one's explorer outlives the picker case
# above, and a dialog started into it after that was seen never to show.
desktop=morvalen-running
package=$(fresh_package running)
target="$package/Morvalen"
mkdir -p "$target"
cp "$original/Morvalen.exe" "$target/"
(cd "$target" && wine explorer "/desktop=$desktop,1024x768" Morvalen.exe >"$work/running.log" 2>&1 </dev/null &)
wait_for 30 frame_up
(cd "$package" && wine explorer "/desktop=$desktop,1024x768" setup.exe >"$work/setup-running.log" 2>&1 </dev/null &)
box=
if drive wait-window "$title" 60 >/dev/null; then
  drive click "$title" "$IDOK" >/dev/null
  box=$(drive wait-owned "$title" 60)
fi
check "the run ends with the failure box" test "$box" = "インストール未完了"
if [ -n "$box" ]; then
  text=$(drive text "$box" "$ID_BOX_TEXT")
  echo "$text" | sed 's/^/   | /'
  check "it says Morvalen.exe runs and how to end it" grep -q -F \
    "「Morvalen.exe」が実行中のため置き換えられませんでした。通知領域の Morvalen のアイコンを右クリックし、メニューの「終了」をクリックしてから、「setup.exe」をもう一度実行してください。「終了」を選択できない場合は、システム管理者に問い合わせてください。" \
    <(echo "$text")
  sleep 0.5
  read -r bx by bw bh <<<"$(drive rect "$box")"
  screenshot "$work/installer-program-running.png" "$((bw + 24))x$((bh + 24))+$((bx - 12))+$((by - 12))"
  keep_shot "$work/installer-program-running.png" installer-program-running
  drive click "$box" "$IDOK" >/dev/null
fi
drive wait-gone "$title" 20
check "the running program's file is untouched" cmp -s "$target/Morvalen.exe" "$original/Morvalen.exe"
check "no temporary file beside it" test "$(names_of "$target")" = "$listed "
check "the package keeps its copy" cmp -s "$package/Morvalen.exe" "$original/Morvalen.exe"
tell_frame "$ID_APP_EXIT"
wait_for 15 frame_gone
remove_links

# --- A target folder too long to make ----------------------------------------
package=$(fresh_package long)
base=$(windows_path "$package")
long="$base\\$(head -c $((249 - ${#base} - 1)) /dev/zero | tr '\0' L)"
silent "$package" /S "/D=$long"
check "a folder of 249 characters: exit code 1" test $? -eq 1
check "setup.log says the folder is too long" \
  grep -q -F "インストール先のパスが長すぎます：$long\\" <(log_text "$package")
check "and nothing was made" test "$(names_of "$package")" = "$listed setup.exe setup.ini setup.log "

# --- The silent command -----------------------------------------------------
package=$(fresh_package silent)
silent "$package" /S
check "setup.exe /S: exit code 0" test $? -eq 0
check "Morvalen.exe is in the proposed folder" cmp -s "$package/Morvalen/Morvalen.exe" "$original/Morvalen.exe"
check "with both shortcuts" test -e "$desktop_link" -a -e "$startup_folder/Morvalen.lnk"
check "and nothing else in the package but the log" \
  test "$(names_of "$package")" = "Morvalen setup.exe setup.ini setup.log "
check "setup.log says the installation is complete" test "$(log_text "$package")" = "$complete_log"
remove_links

package=$(fresh_package silent-folder)
chosen="$work/silent chosen/my apps"
silent "$package" /S "/D=$(windows_path "$chosen")"
check "setup.exe /S /D=<folder with blanks>: exit code 0" test $? -eq 0
check "Morvalen.exe is in that folder" cmp -s "$chosen/Morvalen.exe" "$original/Morvalen.exe"
remove_links

package=$(fresh_package silent-bad-target)
printf 'a file where a folder should be\r\n' >"$work/blocker"
bad="$(windows_path "$work/blocker")\\Morvalen"
silent "$package" /S "/D=$bad"
check "a bad target: exit code 1" test $? -eq 1
check "setup.log is UTF-8 with a byte order mark" has_bom "$package"
check "setup.log names the folder it could not make" \
  grep -q -F "インストール先のフォルダーを作成できませんでした：$bad\\（" <(log_text "$package")
check "the package keeps Morvalen.exe" cmp -s "$package/Morvalen.exe" "$original/Morvalen.exe"
check "setup.log is all that was written there" test "$(names_of "$package")" = "$listed setup.exe setup.ini setup.log "
remove_links

# A complete run after a failed one leaves no failure list behind.
printf 'a file where a folder should be\r\n' >"$work/blocker2"
silent "$package" /S "/D=$(windows_path "$work/blocker2")\\Morvalen"
check "a failed run first: exit code 1" test $? -eq 1
rm -f "$work/blocker2"
silent "$package" /S "/D=$(windows_path "$work/blocker2")\\Morvalen"
check "the same run once it can: exit code 0" test $? -eq 0
check "its setup.log replaces the failure list" test "$(log_text "$package")" = "$complete_log"
remove_links

# A folder typed with a trailing blank is the one Windows makes without it.
package=$(fresh_package silent-blank)
silent "$package" /S "/D=$(windows_path "$work/blank")\\Morvalen "
check "a folder ending in a blank: exit code 0" test $? -eq 0
check "Morvalen.exe is in the folder Windows made" cmp -s "$work/blank/Morvalen/Morvalen.exe" "$original/Morvalen.exe"
check "the shortcut leads to it" test "$(link_target "$desktop_link")" = "$(windows_path "$work/blank/Morvalen")\\Morvalen.exe"
remove_links

package=$(fresh_package silent-bad-switch)
for line in "/S /Q" "/S /D" "/SILENT"; do
  # shellcheck disable=SC2086
  silent "$package" $line
  check "a silent line it does not understand ($line): exit code 2" test $? -eq 2
done
check "and nothing happens" test "$(names_of "$package")" = "$listed setup.exe setup.ini "
remove_links

# Any other argument opens the dialog, as none does: a launcher's own switch,
# a file dropped on the program. In a desktop of their own, which nothing
# above has used.
desktop=morvalen-stray
for argument in /Q "$(windows_path "$package/setup.ini")"; do
  (cd "$package" && wine explorer "/desktop=$desktop,1024x768" setup.exe "$argument" >"$work/stray.log" 2>&1 </dev/null &)
  shown=no
  if drive wait-window "$title" 60 >/dev/null; then
    shown=yes
    drive click "$title" "$IDCANCEL" >/dev/null
    drive wait-gone "$title" 20
  fi
  check "setup.exe $argument opens the dialog" test "$shown" = yes
done
check "and cancelled, nothing happens" test "$(names_of "$package")" = "$listed setup.exe setup.ini "

# --- Started from another folder ----------------------------------------------
# A scheduled task starts in the system folder, which a user cannot write; a
# remote command in the user's home. Either way the package is the one beside
# setup.exe, its proposed folder inside it.
temporary_folder() {  # the prefix's folder for temporary files, as a Unix path
  wine cmd /c echo %TEMP% 2>/dev/null </dev/null | tr -d '\r\n' >"$work/temp-folder"
  winepath -u "$(cat "$work/temp-folder")" 2>/dev/null </dev/null
}
temporary=$(temporary_folder)
check "the prefix has a folder for temporary files" test -d "$temporary"
rm -f "$temporary/setup.log"

package=$(fresh_package from-system)
system="$work/system32"
mkdir -p "$system"
if [ "$(id -u)" -eq 0 ]; then
  mount -t tmpfs -o ro,size=16k tmpfs "$system" 2>"$work/mount-ro.log" || chmod 555 "$system"
else
  chmod 555 "$system"
fi
if touch "$system/probe" 2>/dev/null; then
  rm -f "$system/probe"
  echo "   SKIP the folder cannot be made read-only here: setup.log is written in it"
fi
silent_from "$system" "$package" /S
check "from a read-only folder: exit code 0" test $? -eq 0
check "Morvalen.exe is in the package's proposed folder" \
  cmp -s "$package/Morvalen/Morvalen.exe" "$original/Morvalen.exe"
check "the package's copy moved" test ! -e "$package/Morvalen.exe"
check "with both shortcuts, to the installed file" \
  test "$(link_target "$desktop_link")" = "$(windows_path "$package/Morvalen")\\Morvalen.exe"
check "setup.log went to the temporary files" \
  test "$(tail -c +4 "$temporary/setup.log" 2>/dev/null | tr -d '\r')" = "$complete_log"
check "and nothing into the folder it was started in" test -z "$(ls -A "$system")"
mountpoint -q "$system" && umount "$system"
chmod 755 "$system"
remove_links

# An administrator's task starts it in System32, which it may write, and
# which a 32-bit program's writes reach as SysWOW64: nothing goes below the
# Windows folder, neither the log nor the sweep of left temporary files.
windows="$WINEPREFIX/drive_c/windows"
package=$(fresh_package from-windows)
rm -f "$temporary/setup.log" "$windows/setup.log"
printf 'not ours to remove' >"$windows/~mv0A0A"
silent_from "$windows" "$package" /S
check "from the Windows folder: exit code 0" test $? -eq 0
check "Morvalen.exe is in the package's proposed folder, from the Windows folder" \
  cmp -s "$package/Morvalen/Morvalen.exe" "$original/Morvalen.exe"
check "setup.log went to the temporary files, not the Windows folder" \
  test "$(tail -c +4 "$temporary/setup.log" 2>/dev/null | tr -d '\r')" = "$complete_log" -a ! -e "$windows/setup.log"
check "and a temporary-looking file there stays" test -e "$windows/~mv0A0A"
rm -f "$windows/~mv0A0A" "$temporary/setup.log"
remove_links

package=$(fresh_package from-home)
silent_from "$HOME" "$package" /S '/D=apps\Morvalen'
check "from the user's home with a relative /D=: exit code 0" test $? -eq 0
check "Morvalen.exe is in the folder under the home" cmp -s "$HOME/apps/Morvalen/Morvalen.exe" "$original/Morvalen.exe"
check "setup.log is in the home" test "$(log_text "$HOME")" = "$complete_log"
rm -rf "$HOME/apps" "$HOME/setup.log"
remove_links

# setup.exe alone: no setup.ini where it is run, none beside it.
alone="$work/alone"
rm -rf "$alone"
mkdir -p "$alone"
cp "$original/setup.exe" "$alone/"
silent_from "$HOME" "$alone" /S
check "with no setup.ini anywhere: exit code 1" test $? -eq 1
check "setup.log names setup.ini" grep -q -F "「setup.ini」が現在のフォルダーにも「setup.exe」のフォルダーにもありません：$(windows_path "$alone")\\" <(log_text "$HOME")
check "nothing was made beside setup.exe" test "$(names_of "$alone")" = "setup.exe "
check "nor any shortcut" test ! -e "$desktop_link" -a ! -e "$startup_folder/Morvalen.lnk"
rm -f "$HOME/setup.log"
