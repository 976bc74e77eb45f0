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
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    MORVALEN_XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && return 0; sleep 0.1; done
    return 1
  done
  return 1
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
    wineserver -w >/dev/null 2>&1 </dev/null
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
