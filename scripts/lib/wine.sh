# A private Wine session: its own prefix and HOME, Japanese locale (or the
# one MORVALEN_LOCALE names) and fonts, a warm wineserver, and an X server
# (the user's display, or Xvfb).

# The ANSI code page Wine takes from a locale. A locale Windows gives no ANSI
# code page, such as Hindi, gets UTF-8 (65001), as Windows' UTF-8 option does.
locale_codepage() {  # locale_codepage LOCALE
  case "$1" in
    ja_JP*) echo 932 ;; hi_IN*) echo 65001 ;; zh_CN*) echo 936 ;; ko_KR*) echo 949 ;; zh_TW*) echo 950 ;; *) echo 1252 ;;
  esac
}

wine_env() {  # wine_env FOLDER
  export WINEPREFIX="$1/prefix" HOME="$1/home"
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" LC_ALL=${MORVALEN_LOCALE:-ja_JP.UTF-8}
  unset WINEARCH
  mkdir -p "$HOME"
}

start_xvfb() {
  # Xvfb picks the display itself and tells its number once it listens:
  # two runs started at the same moment cannot take the same one, as they
  # could when each looked for a free number first.
  local number_file i
  number_file=$(mktemp /tmp/morvalen-xvfb.XXXXXX) || return 1
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  MORVALEN_XVFB_PID=$!
  for i in $(seq 100); do
    if [ -s "$number_file" ]; then
      export DISPLAY=":$(tr -dc 0-9 <"$number_file")"
      rm -f "$number_file"
      return 0
    fi
    kill -0 "$MORVALEN_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  return 1
}

# Waits for this prefix's wineserver to end, at most ten seconds: a plain
# "-w" waits for ever on a server that stays.
wineserver_wait_end() {
  timeout 10 wineserver -w >/dev/null 2>&1 </dev/null
}

# wine_session_start FOLDER [use-display]: with use-display, an existing
# DISPLAY is kept; otherwise the session always gets its own Xvfb.
wine_session_start() {
  wine_env "$1"
  if [ "${2:-}" != use-display ] || [ -z "${DISPLAY:-}" ]; then start_xvfb || return 1; fi
  # A persistent server first, so that every program after wineboot starts in
  # a fraction of a second.
  mkdir -p "$WINEPREFIX"
  wineserver -p </dev/null >/dev/null 2>&1 || return 1
  # A prefix kept from an earlier session is used as it is.
  if [ ! -e "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 </dev/null || return 1
    # The services a new prefix starts with cannot start RpcSs: every later
    # program that uses COM, the desktop's explorer among them, then waits
    # ten seconds for it, twice. Started again, they can.
    wineserver -k >/dev/null 2>&1 </dev/null
    wineserver_wait_end
    wineserver -p </dev/null >/dev/null 2>&1 || return 1
    wineboot >/dev/null 2>&1 </dev/null || return 1
  fi
  local face
  for face in "ＭＳ Ｐゴシック" "MS PGothic" "ＭＳ ゴシック" "MS Gothic" "MS UI Gothic"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d IPAPGothic /f \
      >/dev/null 2>&1 </dev/null
  done
  # Our own Xvfb has no window manager, yet Wine waits two seconds for one
  # to withdraw each managed window it hides: every dialog and box closed
  # would cost that. Unmanaged, windows go at once.
  if [ -n "${MORVALEN_XVFB_PID:-}" ]; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 </dev/null
  fi
}

wine_session_stop() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1
  [ -n "${MORVALEN_XVFB_PID:-}" ] && kill "$MORVALEN_XVFB_PID" 2>/dev/null
  MORVALEN_XVFB_PID=
}
