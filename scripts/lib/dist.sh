#!/usr/bin/env bash
# Packs the release, as the dist target runs it: BUILD/dist and its zip,
# with the tray program also the two MSI packages, per user and per machine,
# and SHA256SUMS listing the three.
# With the tray program the administrative template goes in the zip's
# PolicyDefinitions folder and, as the same folder, beside the MSI.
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

# sign FILE: signs it in place with Authenticode SHA-256, when a certificate
# is given, then has it time-stamped. The password reaches osslsigncode on a
# pipe, never on a command line, where every user's process list would show
# it, nor in a file that could outlive the build.
sign() {
  [ -n "${MORVALEN_SIGN_PKCS12:-}" ] || return 0
  local options=(-pkcs12 "$MORVALEN_SIGN_PKCS12" -h sha256)
  [ -z "$has_password" ] || options+=(-readpass -)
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

templates=$root/policy/PolicyDefinitions
template_files=(PolicyDefinitions/Morvalen.admx PolicyDefinitions/en-US/Morvalen.adml PolicyDefinitions/ja-JP/Morvalen.adml)
rm -rf "$dist" "$actions_stage" "$build/$zip" "$build/$msi" "$build/$machine_msi" "$build/SHA256SUMS" "$build/PolicyDefinitions"
mkdir -p "$dist"
files=(setup.exe setup.ini)
cp "$setup" "$dist/setup.exe"
cp "$setup_ini" "$dist/setup.ini"
sign "$dist/setup.exe"
if [ -n "$program" ]; then
  files+=(Morvalen.exe)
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
  sums+=("$msi" "$machine_msi")
  cp -r "$dist/PolicyDefinitions" "$build/PolicyDefinitions"
fi
(cd "$build" && sha256sum "${sums[@]}" >SHA256SUMS)
