#!/usr/bin/env bash
# Packs the release, as the dist target runs it: BUILD/dist and its zip,
# with the tray program also the two MSI packages, per user and per machine,
# and SHA256SUMS listing the three.
# With the tray program the administrative template goes in the zip's
# PolicyDefinitions folder and, as the same folder, beside the MSI. The
# Japanese guide and the licence go wherever the programs go. The release is
# refused while CHANGELOG.md's top section is another version's.
#   dist.sh BUILD VERSION SETUP.EXE SETUP.INI [MORVALEN.EXE ACTIONS.DLL]
# Environment:
#   SOURCE_DATE_EPOCH             the packages' file times (default: the commit's)
#   MORVALEN_SIGN_PKCS12          a PKCS#12 file: sign the programs, the DLL and the MSIs
#   MORVALEN_SIGN_PASSWORD_FILE   a file holding its password, if it has one, or
#                                 /dev/fd/N for one handed over on descriptor N
#   MORVALEN_SIGN_TIMESTAMP_URL   RFC 3161 time-stamping services, blank-separated,
#                                 tried in turn, each round again after a wait
#   MORVALEN_SIGN_TIMESTAMP_WAIT  seconds before the second round, twice that
#                                 before the third (default 5)
#   MORVALEN_SIGN_PASSWORD        the password itself: still taken, with a warning
#   MORVALEN_RELEASE_URL          the address the release's files are published at, for
#                                 the winget manifests in BUILD/winget (else a placeholder)
set -eu -o pipefail
# A password in the environment reaches every process started from here on;
# taken into a variable of this shell alone before the first of them.
sign_password= has_password=
export -n sign_password has_password
if [ -n "${MORVALEN_SIGN_PASSWORD:-}" ]; then
  sign_password=$MORVALEN_SIGN_PASSWORD has_password=1
  echo "$0: MORVALEN_SIGN_PASSWORD is read by every program the build starts; use MORVALEN_SIGN_PASSWORD_FILE" >&2
fi
unset MORVALEN_SIGN_PASSWORD
if [ -n "${MORVALEN_SIGN_PKCS12:-}" ] && [ -n "${MORVALEN_SIGN_PASSWORD_FILE:-}" ]; then
  # Read once: a descriptor or a pipe gives it only once, and five files are
  # signed with it. A line end after it, as an editor leaves, is not part of it.
  sign_password=$(cat -- "$MORVALEN_SIGN_PASSWORD_FILE") || {
    echo "$0: cannot read the password file $MORVALEN_SIGN_PASSWORD_FILE" >&2; exit 1; }
  has_password=1
fi
[ $# -eq 4 ] || [ $# -eq 6 ] || { echo "usage: $0 BUILD VERSION SETUP.EXE SETUP.INI [MORVALEN.EXE ACTIONS.DLL]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1 version=$2 setup=$3 setup_ini=$4 program=${5:-} actions=${6:-}
dist=$build/dist zip=Morvalen-$version.zip msi=Morvalen-$version.msi machine_msi=Morvalen-$version-machine.msi
# The custom action is signed apart from the build's own copy, which the
# build would otherwise take as up to date and sign again next time.
actions_stage=$build/dist-actions

# The time every packed file gets, so that two builds of one commit differ in
# nothing. Outside a checkout of its own (an unpacked source archive, even
# one inside another repository), without SOURCE_DATE_EPOCH, the zip
# format's first day.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=
  [ ! -e "$root/.git" ] || SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null) || SOURCE_DATE_EPOCH=
  : "${SOURCE_DATE_EPOCH:=315532800}"
fi
export SOURCE_DATE_EPOCH

# osslsigncode reads "-readpass -" from its standard input only from version
# 2.9; an older one (Debian 12 ships 2.5) opens a file named "-" instead. An
# older one, or one that does not say, is given a file that only its owner
# may read, made once, on a memory file system where there is one, and
# removed on every way out of this script: its end, a failure, a signal.
reads_password_from_stdin() {
  local major minor
  read -r major minor < <(osslsigncode --version 2>/dev/null |
    sed -n '1s/^osslsigncode \([0-9][0-9]*\)\.\([0-9][0-9]*\).*/\1 \2/p') || return 1
  [ "$major" -gt 2 ] || { [ "$major" -eq 2 ] && [ "$minor" -ge 9 ]; }
}
password_file=
remove_password_file() { [ -z "$password_file" ] || rm -f -- "$password_file"; }
trap remove_password_file EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
# What -readpass is given: "-" for the password on the pipe, or the file.
# Set in this shell, never in a subshell, so that the traps know the file.
readpass=
prepare_readpass() {
  [ -z "$readpass" ] || return 0
  if reads_password_from_stdin; then
    readpass=-
    return 0
  fi
  password_file=$(umask 077 && mktemp "${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}/morvalen-sign.XXXXXX") || return 1
  printf '%s' "$sign_password" >"$password_file" || return 1
  readpass=$password_file
}

# sign FILE: signs it in place with Authenticode SHA-256, when a certificate
# is given, then has it time-stamped. The password reaches osslsigncode on a
# pipe, or in the file above, never on a command line, where every user's
# process list would show it.
sign() {
  [ -n "${MORVALEN_SIGN_PKCS12:-}" ] || return 0
  local options=(-pkcs12 "$MORVALEN_SIGN_PKCS12" -h sha256)
  if [ -n "$has_password" ]; then
    prepare_readpass || { echo "$0: cannot hand the password to osslsigncode" >&2; return 1; }
    options+=(-readpass "$readpass")
  fi
  rm -f "$1.signed" "$1.stamped"
  printf '%s' "$sign_password" | osslsigncode sign "${options[@]}" -in "$1" -out "$1.signed" >/dev/null || {
    rm -f "$1.signed"; echo "$0: could not sign $1" >&2; return 1; }
  if [ -n "${MORVALEN_SIGN_TIMESTAMP_URL:-}" ]; then
    time_stamp "$1.signed" "$1.stamped" || {
      rm -f "$1.signed" "$1.stamped"; echo "$0: no time-stamping service stamped $1" >&2; return 1; }
    mv "$1.stamped" "$1.signed"
  fi
  mv "$1.signed" "$1"
}

# time_stamp SIGNED OUT: the signature in SIGNED with a time stamp added, in
# OUT. A service that is down or slow for a moment should not fail a
# release: each service in turn, in up to three rounds, each attempt bounded.
time_stamp() {
  local round url error wait=${MORVALEN_SIGN_TIMESTAMP_WAIT:-5}
  for round in 1 2 3; do
    for url in $MORVALEN_SIGN_TIMESTAMP_URL; do
      rm -f "$2"
      if error=$(timeout 120 osslsigncode add -ts "$url" -h sha256 -in "$1" -out "$2" 2>&1 >/dev/null); then return 0; fi
      echo "$0: the time-stamping service $url gave no time stamp for $(basename "$1" .signed)" \
        "(round $round): ${error##*$'\n'}" >&2
    done
    [ "$round" -eq 3 ] || sleep $((wait * round))
  done
  rm -f "$2"
  return 1
}

python3 "$root/scripts/lib/release_files.py" changelog-top "$root/CHANGELOG.md" "$version"

templates=$root/policy/PolicyDefinitions
template_files=(PolicyDefinitions/Morvalen.admx PolicyDefinitions/en-US/Morvalen.adml PolicyDefinitions/ja-JP/Morvalen.adml)
rm -rf "$dist" "$actions_stage" "$build/$zip" "$build/$msi" "$build/$machine_msi" "$build/SHA256SUMS" "$build/PolicyDefinitions" "$build/winget"
mkdir -p "$dist"
files=(setup.exe setup.ini)
cp "$setup" "$dist/setup.exe"
cp "$setup_ini" "$dist/setup.ini"
# Beside the programs in the zip, in setup.ini's [FILES] and in the MSI
# (Morvalen.wxs; build_msi.sh makes them by the same command).
documents=(Morvalen.txt LICENSE)
python3 "$root/scripts/lib/release_files.py" notepad-text "$root/installer/dist/Morvalen.txt.in" "$dist/Morvalen.txt" \
  VERSION="$version"
cp "$root/LICENSE" "$dist/LICENSE"
sign "$dist/setup.exe"
if [ -n "$program" ]; then
  files+=(Morvalen.exe "${documents[@]}")
  cp "$program" "$dist/Morvalen.exe"
  sign "$dist/Morvalen.exe"
  mkdir -p "$actions_stage"
  cp "$actions" "$actions_stage/MorvalenActions.dll"
  sign "$actions_stage/MorvalenActions.dll"
  # Laid out as a central store is, so that it is copied in whole.
  files+=("${template_files[@]}")
  for file in "${template_files[@]}"; do
    mkdir -p "$(dirname "$dist/$file")"
    cp "$templates/${file#PolicyDefinitions/}" "$dist/$file"
  done
fi

python3 "$root/scripts/lib/release_files.py" zip "$build/$zip" "$SOURCE_DATE_EPOCH" "$dist" "${files[@]}"
sums=("$zip")
if [ -n "$program" ]; then
  bash "$root/installer/msi/build_msi.sh" "$build/$msi" "$version" "$dist/Morvalen.exe" \
    "$actions_stage/MorvalenActions.dll"
  bash "$root/installer/msi/build_msi.sh" "$build/$machine_msi" "$version" "$dist/Morvalen.exe" \
    "$actions_stage/MorvalenActions.dll" machine
  sign "$build/$msi"
  sign "$build/$machine_msi"
  # Named by the signed package's hash, so written after the signing.
  python3 "$root/scripts/lib/winget.py" "$build/$msi" "$version" "$build/winget" "$root"
  sums+=("$msi" "$machine_msi")
  cp -r "$dist/PolicyDefinitions" "$build/PolicyDefinitions"
fi
(cd "$build" && sha256sum "${sums[@]}" >SHA256SUMS)
