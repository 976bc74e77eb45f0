#!/usr/bin/env bash
# Packs the release, as the dist target runs it: BUILD/dist and its zip,
# with the tray program also the MSI package, and SHA256SUMS listing both.
# With the tray program the administrative template goes in the zip's
# PolicyDefinitions folder and, as the same folder, beside the MSI.
#   dist.sh BUILD VERSION SETUP.EXE SETUP.INI [MORVALEN.EXE ACTIONS.DLL]
# Environment:
#   SOURCE_DATE_EPOCH            the packages' file times (default: the commit's)
#   MORVALEN_SIGN_PKCS12         a PKCS#12 file: sign the programs, the DLL and the MSI
#   MORVALEN_SIGN_PASSWORD       its password, if it has one
#   MORVALEN_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamping service, if wanted
set -eu -o pipefail
[ $# -eq 4 ] || [ $# -eq 6 ] || { echo "usage: $0 BUILD VERSION SETUP.EXE SETUP.INI [MORVALEN.EXE ACTIONS.DLL]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1 version=$2 setup=$3 setup_ini=$4 program=${5:-} actions=${6:-}
dist=$build/dist zip=Morvalen-$version.zip msi=Morvalen-$version.msi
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
# is given. The password goes to osslsigncode in a file, never on a command
# line, where every user's process list would show it.
password_file=
trap '[ -z "$password_file" ] || rm -f "$password_file"' EXIT
sign() {
  [ -n "${MORVALEN_SIGN_PKCS12:-}" ] || return 0
  local options=(-pkcs12 "$MORVALEN_SIGN_PKCS12" -h sha256)
  if [ -n "${MORVALEN_SIGN_PASSWORD:-}" ]; then
    if [ -z "$password_file" ]; then
      password_file=$(umask 077 && mktemp)
      printf '%s' "$MORVALEN_SIGN_PASSWORD" >"$password_file"
    fi
    options+=(-readpass "$password_file")
  fi
  [ -z "${MORVALEN_SIGN_TIMESTAMP_URL:-}" ] || options+=(-ts "$MORVALEN_SIGN_TIMESTAMP_URL")
  rm -f "$1.signed"
  osslsigncode sign "${options[@]}" -in "$1" -out "$1.signed" >/dev/null || {
    rm -f "$1.signed"; echo "$0: could not sign $1" >&2; return 1; }
  mv "$1.signed" "$1"
}

templates=$root/policy/PolicyDefinitions
template_files=(PolicyDefinitions/Morvalen.admx PolicyDefinitions/en-US/Morvalen.adml PolicyDefinitions/ja-JP/Morvalen.adml)
rm -rf "$dist" "$actions_stage" "$build/$zip" "$build/$msi" "$build/SHA256SUMS" "$build/PolicyDefinitions"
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
  sign "$build/$msi"
  sums+=("$msi")
  cp -r "$dist/PolicyDefinitions" "$build/PolicyDefinitions"
fi
(cd "$build" && sha256sum "${sums[@]}" >SHA256SUMS)
