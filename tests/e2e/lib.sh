# Helpers for the end-to-end scripts test_*.sh in this folder. scripts/test runs each
# script with a warm Wine session (WINEPREFIX, HOME, DISPLAY exported) and:
#   E2E_RESULTS  file that gets one line per case: "pass NAME" or "fail NAME"
#   E2E_WORK     scratch folder
#   E2E_BUILD    the win32 build folder
#   E2E_CODEPAGE the ANSI code page of the session's locale (LC_ALL): 932, or
#                1252 or 936 for the scripts that say "# code pages: all"
# A script may also be run by hand the same way.

: "${E2E_RESULTS:?}" "${E2E_WORK:?}" "${E2E_BUILD:?}"
: "${E2E_CODEPAGE:=932}"
mkdir -p "$E2E_WORK"
# The programs' resource ids (ID_APP_EXIT, IDC_INSTALL_PATH, ...).
. "$E2E_BUILD/tests/e2e/ids.sh"
E2E_DOCS="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/docs"

# check NAME COMMAND...: one case, passed when the command succeeds.
check() {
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

# shot_path NAME: where a screenshot goes: docs/NAME.png under code page
# 932, docs/NAME-1252.png beside it under 1252; under the others the work
# folder, to be looked at but not kept.
shot_path() {
  case "$E2E_CODEPAGE" in
    932) echo "$E2E_DOCS/$1.png" ;;
    1252) echo "$E2E_DOCS/$1-1252.png" ;;
    *) echo "$E2E_WORK/$1-$E2E_CODEPAGE.png" ;;
  esac
}
