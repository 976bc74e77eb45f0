# Installs what building and testing need on Debian 12; quick when all is there.

MORVALEN_PACKAGES=(g++ cmake ninja-build googletest libgtest-dev libbenchmark-dev
  g++-mingw-w64-i686 wine wine32 wine64 xvfb x11-utils xdotool locales
  fonts-ipafont-gothic imagemagick clang libclang-rt-14-dev wixl msitools
  python3 python3-yaml python3-jsonschema libxml2-utils osslsigncode openssl)

MORVALEN_LOCALES="ja_JP.UTF-8 fr_FR.UTF-8 zh_CN.UTF-8 hi_IN.UTF-8"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; elif command -v sudo >/dev/null; then sudo "$@"; else
    echo "need root to run: $*" >&2; return 1; fi
}

missing_packages() {
  local package
  for package in "${MORVALEN_PACKAGES[@]}"; do
    case "$package" in wine32) package=wine32:i386 ;; esac
    dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q 'install ok installed' || echo "$package"
  done
}

ensure_toolchain() {
  local missing
  missing=$(missing_packages)
  if [ -n "$missing" ]; then
    echo "installing: $(echo $missing)"
    dpkg --print-foreign-architectures | grep -qx i386 || as_root dpkg --add-architecture i386 || return 1
    as_root apt-get update -q >/dev/null || return 1
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${MORVALEN_PACKAGES[@]}" >/dev/null || return 1
  fi
  # The locales the programs are tested under; each gives Wine its ANSI code
  # page (932, 1252, 936, and 65001 for a locale that has none of its own).
  local locale missing_locales=
  for locale in $MORVALEN_LOCALES; do
    locale -a 2>/dev/null | grep -qix "${locale/UTF-8/utf8}" || missing_locales="$missing_locales $locale"
  done
  if [ -n "$missing_locales" ]; then
    for locale in $missing_locales; do
      as_root sed -i "s/^# *\($locale UTF-8\)/\1/" /etc/locale.gen
      grep -q "^$locale UTF-8" /etc/locale.gen || echo "$locale UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    done
    as_root locale-gen >/dev/null || return 1
  fi
  local tool
  for tool in cmake ninja g++ i686-w64-mingw32-g++ wine wineserver Xvfb convert xdotool wixl msibuild \
    python3 osslsigncode openssl xmllint; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; return 1; }
  done
}
