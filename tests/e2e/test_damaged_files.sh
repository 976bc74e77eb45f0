#!/usr/bin/env bash
# Both programs with damaged files beside them: Morvalen.ini and setup.ini
# empty, binary noise, a 1 MB line, 10,000 keys, a UTF-8 byte order mark,
# duplicate sections and keys, values beyond 32 bits. Each program starts,
# shows the values the profile reading gives (defaults where a key cannot be
# read), ends when told, and setup loses no file. How Wine's profile reader
# takes a byte order mark or a duplicate is its own choice; Morvalen.ini's
# table holds its answers, and the rows where Windows is known to answer
# otherwise say so in their names. setup.exe reads setup.ini itself, by
# Windows' rules, under any Wine, and a file with the UTF-8 mark as UTF-8.
set -u
. "$(dirname "$0")/lib.sh"

fresh_work damaged

# The damaged contents, written into FILE; the rest of a case's text is
# appended after the damage.
noise() { LC_ALL=C awk 'BEGIN { srand(7); for (i = 0; i < 4096; i++) printf "%c", int(rand() * 256) }'; }
long_line() { printf 'Junk='; head -c 1048576 /dev/zero | tr '\0' 'x'; printf '\r\n'; }
many_keys() { awk 'BEGIN { for (i = 1; i <= 10000; i++) printf "Key%d=%d\r\n", i, i }'; }
bom() { printf '\357\273\277'; }

# --- Morvalen.ini -----------------------------------------------------------
morvalen_case() {  # morvalen_case NAME EXPECTED(hour/minute/check of slot 1): the file on stdin
  local name=$1 expected=$2 app="$work/morvalen-$1" desktop=morvalen-damaged
  mkdir -p "$app"
  cp "$E2E_BUILD/scheduler/Morvalen.exe" "$app/"
  cat >"$app/Morvalen.ini"
  (cd "$app" && wine explorer "/desktop=$desktop,1024x768" Morvalen.exe >"$app/run.log" 2>&1 </dev/null &)
  if ! wait_for 30 frame_up; then
    check "Morvalen.ini $name: starts" false
    wineserver -k >/dev/null 2>&1
    return
  fi
  # The settings dialog shows the slots the frame read.
  tell_frame "$ID_TIME_SETTING"
  local shown=
  if drive wait-window "class:#32770" 15 >/dev/null; then
    shown="$(drive text "class:#32770" "$IDC_EDIT_HOUR1")/$(drive text "class:#32770" "$IDC_EDIT_MIN1")"
    shown="$shown/$(drive checked "class:#32770" "$IDC_CHECK_SLOT1")"
  fi
  echo "   $name: slot 1 shows $shown"
  check "Morvalen.ini $name: starts and shows $expected" test "$shown" = "$expected"
  probe close-dialogs >/dev/null
  sleep 0.5
  tell_frame "$ID_APP_EXIT"
  check "Morvalen.ini $name: ends when told" wait_for 15 frame_gone
}

# Valid slot keys after the damage in the same section: they are still found.
slot_keys() { printf 'ExecCheck=1\r\nHour=%s\r\nMin=%s\r\n' "$1" "$2"; }
slot() { printf '[Morvalen]\r\n'; slot_keys "$@"; }
# The slot keys sit three hours ahead so that nothing fires.
h=$(( ($(date +%-H) + 3) % 24 ))

morvalen_case empty 0/0/0 </dev/null
noise | morvalen_case noise 0/0/0
{ printf '[Morvalen]\r\n'; long_line; slot_keys "$h" 30; } | morvalen_case "1 MB line" "$h/30/1"
{ printf '[Morvalen]\r\n'; many_keys; slot_keys "$h" 15; } | morvalen_case "10,000 keys" "$h/15/1"
# Wine's reading, not Windows': Wine's profile reader skips a UTF-8 byte
# order mark, while Windows' takes it as part of the first line, misses the
# section named there and gives the defaults (0/0/0 here).
{ bom; slot "$h" 45; } | morvalen_case "UTF-8 BOM, as Wine reads it" "$h/45/1"
# The first of two keys, and the first section of a name, count.
{ slot "$h" 10; printf 'Hour=1\r\nMin=2\r\n[Other]\r\nMin=3\r\n[Morvalen]\r\nHour=4\r\nExecCheck=0\r\n'; } |
  morvalen_case "duplicates" "$h/10/1"
# Wrapped at 32 bits: 2^33 + 1 is 1, 2^32 + h is h, -(2^32 - 20) is 20.
printf '[Morvalen]\r\nExecCheck=8589934593\r\nHour=%s\r\nMin=-4294967276\r\n' $((4294967296 + h)) |
  morvalen_case "beyond 32 bits" "$h/20/1"

# --- setup.ini --------------------------------------------------------------
suffix=" - brannick installer"
setup_case() {  # setup_case NAME CAPTION FIELD BOXES(checked,enabled of both): the file on stdin
  local name=$1 caption=$2 field=$3 boxes=$4 package="$work/setup-$1" desktop=morvalen-setup-damaged
  mkdir -p "$package/originals" "$package/target"
  cp "$E2E_BUILD/installer/setup.exe" "$package/"
  printf 'first file\r\n' >"$package/a.txt"
  printf 'second file\r\n' >"$package/b.txt"
  cp "$package/a.txt" "$package/b.txt" "$package/originals/"
  cat >"$package/setup.ini"
  cp "$package/setup.ini" "$package/originals/"
  (cd "$package" && wine explorer "/desktop=$desktop,1024x768" setup.exe >"$package/run.log" 2>&1 </dev/null &)
  local shown=
  if drive wait-window "class:#32770" 30 >/dev/null; then
    shown=$(drive windows | grep -a '|#32770|' | head -1 | cut -d'|' -f1)
  fi
  check "setup.ini $name: starts with the caption the rules give" test "$shown" = "$caption"
  [ -n "$shown" ] || { wineserver -k >/dev/null 2>&1; return; }
  check "setup.ini $name: the folder field" test "$(drive text "$shown" "$IDC_INSTALL_PATH")" = "$field"
  local states= box id
  for id in "$IDC_DESKTOP_LINK" "$IDC_STARTUP_LINK"; do
    states="${states:+$states,}$(drive checked "$shown" "$id")$(drive enabled "$shown" "$id")"
  done
  check "setup.ini $name: check boxes $boxes" test "$states" = "$boxes"
  # Installs into a folder of its own, with no shortcuts.
  for id in "$IDC_DESKTOP_LINK" "$IDC_STARTUP_LINK"; do [ "$(drive checked "$shown" $id)" = 1 ] && drive click "$shown" $id >/dev/null; done
  drive set-text "$shown" "$IDC_INSTALL_PATH" "$(windows_path "$package/target")" >/dev/null
  drive click "$shown" "$IDOK" >/dev/null
  box=$(drive wait-owned "$shown" 60)
  [ -n "$box" ] && drive click "$box" "$IDOK" >/dev/null
  check "setup.ini $name: the run ends" drive wait-gone "$shown" 30
  lost_none() {
    local file
    for file in a.txt b.txt; do
      cmp -s "$package/$file" "$package/originals/$file" || cmp -s "$package/target/$file" "$package/originals/$file" || return 1
    done
    cmp -s "$package/setup.ini" "$package/originals/setup.ini" && [ -e "$package/setup.exe" ]
  }
  check "setup.ini $name: no file lost" lost_none
}

files() { printf '[FILES]\r\nCount=2\r\n1=a.txt\r\n2=b.txt\r\n'; }
long_name=$(head -c 238 /dev/zero | tr '\0' N)  # the longest name the caption keeps whole

setup_case empty "$suffix" "" "00,00" </dev/null
noise | setup_case noise "$suffix" "" "00,00"
{ printf '[APP]\r\nName='; head -c 1048576 /dev/zero | tr '\0' N; printf '\r\nDefaultPath=C:\\App\r\n'; files; } |
  setup_case "1 MB line" "$long_name$suffix" 'C:\App' "00,00"
{ printf '[APP]\r\nName=Many\r\n[FILES]\r\nCount=10000\r\n1=a.txt\r\n2=b.txt\r\n'; many_keys; printf '[DESKTOP]\r\nCount=10000\r\n'; } |
  setup_case "10,000 keys" "Many$suffix" "" "11,00"
# Where Windows would take the mark for text, so that the first line named
# no section and [APP] was missed, setup.exe reads the file as the UTF-8 the
# mark says it is.
{ bom; printf '[APP]\r\nName=Bom\r\nDefaultPath=C:\\Bom\r\n'; files; } |
  setup_case "UTF-8 BOM" "Bom$suffix" 'C:\Bom' "00,00"
{ printf '[APP]\r\nName=First\r\nName=Second\r\n'; files; printf '[APP]\r\nName=Third\r\n[STARTUP]\r\nCount=1\r\n'; } |
  setup_case "duplicates" "First$suffix" "" "00,11"
{ printf '[APP]\r\nName=Wide\r\n[FILES]\r\nCount=4294967298\r\n1=a.txt\r\n2=b.txt\r\n[DESKTOP]\r\nCount=4294967296\r\n'; } |
  setup_case "beyond 32 bits" "Wide$suffix" "" "00,00"
