#!/usr/bin/env bash
# The release as a user of it checks it: two clean clones of this commit, in
# folders of different names and depths and built in different time zones,
# give the same bytes; a build signed with a throwaway certificate carries
# that signature on each of its five files, and an unsigned one carries none.
# Each variant is built once: the two unsigned clones serve both unsigned
# checks, and the signed builds pack the second clone's programs again with
# the certificate, its password in a file and then on a descriptor.
# Run as scripts/test runs the end-to-end scripts (E2E_RESULTS, E2E_WORK);
# it needs no Wine.
set -u -o pipefail
: "${E2E_RESULTS:?}" "${E2E_WORK:?}"
started=$(date +%s)
root=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
commit=$(git -C "$root" rev-parse HEAD)
work="$(mkdir -p "$E2E_WORK" && cd "$E2E_WORK" && pwd)/release"
rm -rf "$work"
mkdir -p "$work"
version=$(sed -n 's/^project(Morvalen VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
zip=Morvalen-$version.zip msi=Morvalen-$version.msi machine_msi=Morvalen-$version-machine.msi

# check NAME COMMAND...: one case, in the form scripts/test counts.
check() {
  local name=$1
  shift
  if "$@"; then echo "pass $name" >>"$E2E_RESULTS"; echo "ok   $name"
  else echo "fail $name" >>"$E2E_RESULTS"; echo "FAIL $name"; fi
}

# build_clone FOLDER [VARIABLE=VALUE...]: a clean clone of the commit at
# FOLDER, configured with the Windows preset and its dist target built with
# the environment's signing settings and epoch removed, then the ones given.
# Clones share this repository's objects, so a commit on no branch is there.
build_clone() {
  local folder=$1
  shift
  git clone --quiet --shared --no-checkout "$root" "$folder" &&
    git -C "$folder" checkout --quiet --detach "$commit" &&
    (cd "$folder" && cmake --preset win32 && pack "$folder" "$@") >"$folder.log" 2>&1
}
pack() {  # pack FOLDER [VARIABLE=VALUE...]: its dist target, again
  local folder=$1
  shift
  env -u MORVALEN_SIGN_PKCS12 -u MORVALEN_SIGN_PASSWORD -u MORVALEN_SIGN_PASSWORD_FILE \
    -u MORVALEN_SIGN_TIMESTAMP_URL -u MORVALEN_SIGN_TIMESTAMP_WAIT -u SOURCE_DATE_EPOCH \
    "$@" cmake --build "$folder/build/win32" --target dist
}

one=$work/one/Morvalen two=$work/second-tree/deeper/src
mkdir -p "$(dirname "$one")" "$(dirname "$two")"
# Nine hours apart: a packed time taken from the local zone differs.
zone_one=UTC0 zone_two=JST-9
for clone in "$one" "$two"; do
  zone=$zone_one
  [ "$clone" = "$one" ] || zone=$zone_two
  check "a clean clone in ${clone#"$work"/} builds the release (TZ=$zone)" build_clone "$clone" TZ=$zone
  # Nothing below means anything without both builds.
  [ -s "$clone/build/win32/SHA256SUMS" ] || { tail -30 "$clone.log"; exit 1; }
done

# --- Two builds, one set of bytes -------------------------------------------
for artefact in scheduler/Morvalen.exe installer/setup.exe installer/msi/MorvalenActions.dll "$zip"; do
  check "$(basename "$artefact") is the same byte for byte from both clones" \
    cmp "$one/build/win32/$artefact" "$two/build/win32/$artefact"
done

# masked_msi PACKAGE: the package with its ProductCode and PackageCode, the
# two codes new in every build, written over with a placeholder.
masked_msi() {
  local product package
  product=$(msiinfo export "$1" Property | tr -d '\r' | sed -n 's/^ProductCode\t//p')
  package=$(msiinfo suminfo "$1" | sed -n 's/^Revision number (UUID): //p')
  [ -n "$product" ] && [ -n "$package" ] || return 1
  PRODUCT=$product PACKAGE=$package perl -0777 -pe 's/\Q$ENV{PRODUCT}\E/{PRODUCT}/g; s/\Q$ENV{PACKAGE}\E/{PACKAGE}/g' "$1"
}
same_msi_but_codes() {  # same_msi_but_codes PACKAGE
  masked_msi "$one/build/win32/$1" >"$work/one.msi.masked" &&
    masked_msi "$two/build/win32/$1" >"$work/two.msi.masked" &&
    cmp "$work/one.msi.masked" "$work/two.msi.masked"
}
for package in "$msi" "$machine_msi"; do
  check "$package differs between the clones in its ProductCode and PackageCode alone" same_msi_but_codes "$package"
done

# zip_times ZIP: the times its entries carry, each once, as the zip holds
# them; the commit's time in UTC, to the zip format's two seconds.
zip_times() {
  python3 -c 'import sys, zipfile; print(" ".join(sorted({"%04d-%02d-%02d %02d:%02d:%02d" % i.date_time for i in zipfile.ZipFile(sys.argv[1]).infolist()})))' "$1"
}
commit_time=$(TZ=UTC0 date -d "@$(( $(git -C "$root" log -1 --format=%ct "$commit") / 2 * 2 ))" '+%Y-%m-%d %H:%M:%S')
check "the zip's entries carry the commit's time in UTC ($commit_time), built in $zone_two" \
  test "$(zip_times "$two/build/win32/$zip")" = "$commit_time"

sums_check() {  # sums_check BUILD: SHA256SUMS lists the zip and the two MSIs, and they match
  [ "$(awk '{print $2}' "$1/SHA256SUMS" | sort | tr '\n' ' ')" = "$machine_msi $msi $zip " ] &&
    (cd "$1" && sha256sum --check --strict --quiet SHA256SUMS)
}
check "SHA256SUMS lists the zip and the two MSIs by name, and sha256sum -c accepts it" sums_check "$one/build/win32"

unsigned() {  # unsigned FILE: osslsigncode finds no signature in it
  ! osslsigncode verify -in "$1" >"$work/unsigned.log" 2>&1 && grep -qi 'no signature' "$work/unsigned.log"
}
for file in dist/Morvalen.exe dist/setup.exe dist-actions/MorvalenActions.dll "$msi" "$machine_msi"; do
  check "without a certificate $(basename "$file") carries no signature" unsigned "$one/build/win32/$file"
done

# --- Signed with a throwaway certificate -------------------------------------
certificate() {  # certificate NAME USAGE: NAME.pem and NAME.key, for that extended key usage
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Morvalen release test $1" \
    -addext "extendedKeyUsage=$2" -addext keyUsage=digitalSignature \
    -keyout "$work/$1.key" -out "$work/$1.pem" 2>/dev/null
}
password='a password, with blanks'
code_signing() {  # code_signing NAME: also NAME.p12, with the password
  certificate "$1" codeSigning &&
    openssl pkcs12 -export -in "$work/$1.pem" -inkey "$work/$1.key" -out "$work/$1.p12" -passout "pass:$password"
}
check "openssl makes a throwaway code-signing certificate" code_signing signer
code_signing stranger
# A time-stamping service of our own on this machine, so that the time
# stamp's path is taken without the network.
certificate tsa critical,timeStamping
# It is busy for its first query, and the list names first a service that is
# not there: the signing must go on to the next one and come back to it.
python3 "$(dirname "$0")/timestamp_server.py" "$work" 1 &
tsa_server=$!
trap 'kill "$tsa_server" 2>/dev/null' EXIT
wait_for_port() { local tries=50; until [ -s "$work/port" ] || [ $((tries -= 1)) -eq 0 ]; do sleep 0.1; done; }
wait_for_port
tsa_url="http://127.0.0.1:$(cat "$work/port" 2>/dev/null)/" no_tsa_url=http://127.0.0.1:9/
# osslsigncode as the build starts it: a stand-in first on PATH that keeps
# each command line, an argument a line, and the environment.
real_osslsigncode=$(command -v osslsigncode)
mkdir -p "$work/shim"
printf '#!/bin/sh
printf "%%s\n" "$@" >>"%s"
env >>"%s"
exec "%s" "$@"
' \
  "$work/shim/arguments" "$work/shim/environment" "$real_osslsigncode" >"$work/shim/osslsigncode"
chmod +x "$work/shim/osslsigncode"
# As a text editor saves it, with a line end.
printf '%s\n' "$password" >"$work/password"
pack_signed() {  # pack_signed VARIABLE=VALUE...: the second clone packed again, signed
  rm -f "$work/shim/arguments" "$work/shim/environment"
  pack "$two" PATH="$work/shim:$PATH" MORVALEN_SIGN_PKCS12="$work/signer.p12" \
    MORVALEN_SIGN_TIMESTAMP_URL="$no_tsa_url $tsa_url" MORVALEN_SIGN_TIMESTAMP_WAIT=0 "$@" >"$work/signed.log" 2>&1 ||
    { tail -30 "$work/signed.log"; return 1; }
}
check "the release builds signed, its password in a file, time-stamped" \
  pack_signed MORVALEN_SIGN_PASSWORD_FILE="$work/password"
check "the busy service was asked again in a second round" \
  grep -q "service $tsa_url gave no time stamp for setup.exe (round 1)" "$work/signed.log"
# unseen FILE: the password is not in it, which osslsigncode's stand-in wrote.
unseen() { [ -s "$1" ] && ! grep -q -F -- "$password" "$1"; }
check "the password is on no command line of osslsigncode" unseen "$work/shim/arguments"

signed_by() {  # signed_by CERTIFICATE FILE: a time-stamped Authenticode SHA-256 signature that chains to it
  osslsigncode verify -in "$2" -CAfile "$work/$1.pem" -TSA-CAfile "$work/tsa.pem" >"$work/verify.log" 2>&1 &&
    grep -q '^Message digest algorithm *: SHA256' "$work/verify.log" &&
    grep -q '^Timestamp Server Signature verification: ok' "$work/verify.log"
}
signed=$two/build/win32
for file in dist/Morvalen.exe dist/setup.exe dist-actions/MorvalenActions.dll "$msi" "$machine_msi"; do
  check "osslsigncode verifies $(basename "$file") against the certificate, SHA-256, time-stamped" \
    signed_by signer "$signed/$file"
done
not_signed_by() { ! signed_by "$@"; }
check "Morvalen.exe does not verify against another certificate" not_signed_by stranger "$signed/dist/Morvalen.exe"

mkdir -p "$work/unpacked" "$work/installed"
unzip -q -o "$signed/$zip" -d "$work/unpacked"
for program in Morvalen.exe setup.exe; do
  check "the zip holds the signed $program" signed_by signer "$work/unpacked/$program"
done
# The administrative template, as a PolicyDefinitions folder an
# administrator copies into the central store whole: in the zip and beside
# the MSI, each file as the source holds it.
for file in Morvalen.admx en-US/Morvalen.adml ja-JP/Morvalen.adml; do
  check "the zip's PolicyDefinitions holds $file" cmp "$root/policy/PolicyDefinitions/$file" "$work/unpacked/PolicyDefinitions/$file"
  check "PolicyDefinitions beside the MSI holds $file" cmp "$root/policy/PolicyDefinitions/$file" "$signed/PolicyDefinitions/$file"
done
for package in "$msi" "$machine_msi"; do
  rm -rf "$work/installed"
  msiextract -C "$work/installed" "$signed/$package" >/dev/null
  installed=$(find "$work/installed" -name Morvalen.exe | head -1)
  check "$package installs the signed Morvalen.exe" signed_by signer "${installed:-/nonexistent}"
done
action=$(msiinfo streams "$signed/$msi" | grep -m1 '^Binary\.')
msiinfo extract "$signed/$msi" "$action" >"$work/action.dll"
check "the MSI runs the signed custom action" signed_by signer "$work/action.dll"
check "a signed build's SHA256SUMS holds the signed packages' sums" sums_check "$signed"

# Handed over on a descriptor, a pipe's, which gives it once: read once for
# the five files.
pack_on_descriptor() { pack_signed MORVALEN_SIGN_PASSWORD_FILE=/dev/fd/3 3< <(printf '%s' "$password"); }
check "the release builds signed, its password on a descriptor through cmake's build" pack_on_descriptor
for file in dist/Morvalen.exe dist-actions/MorvalenActions.dll "$msi" "$machine_msi"; do
  check "then osslsigncode verifies $(basename "$file")" signed_by signer "$signed/$file"
done

# The password in the old variable still signs; dist.sh takes it out of the
# environment before it starts any program. Only setup.exe, packed alone.
legacy=$work/legacy
pack_legacy() {
  rm -f "$work/shim/arguments" "$work/shim/environment"
  env PATH="$work/shim:$PATH" MORVALEN_SIGN_PKCS12="$work/signer.p12" MORVALEN_SIGN_PASSWORD="$password" \
    bash "$two/scripts/lib/dist.sh" "$legacy" "$version" "$two/build/win32/installer/setup.exe" \
    "$root/installer/dist/setup.ini" >"$work/legacy.log" 2>&1
}
check "the password in MORVALEN_SIGN_PASSWORD still signs, with a warning" pack_legacy
check "it is in no environment osslsigncode gets" unseen "$work/shim/environment"
check "the warning names the file variable" grep -q MORVALEN_SIGN_PASSWORD_FILE "$work/legacy.log"
signed_no_stamp() { osslsigncode verify -in "$1" -CAfile "$work/signer.pem" >"$work/verify.log" 2>&1; }
check "osslsigncode verifies its setup.exe" signed_no_stamp "$legacy/dist/setup.exe"
# No service answers: the release fails rather than ship a signature that
# dies with the certificate.
no_stamp() {
  ! env MORVALEN_SIGN_PKCS12="$work/signer.p12" MORVALEN_SIGN_PASSWORD_FILE="$work/password" \
    MORVALEN_SIGN_TIMESTAMP_URL="$no_tsa_url" MORVALEN_SIGN_TIMESTAMP_WAIT=0 \
    bash "$two/scripts/lib/dist.sh" "$work/no-stamp" "$version" "$two/build/win32/installer/setup.exe" \
    "$root/installer/dist/setup.ini" >"$work/no-stamp.log" 2>&1 &&
    grep -q "(round 3)" "$work/no-stamp.log" && grep -q "no time-stamping service stamped" "$work/no-stamp.log"
}
check "with no time-stamping service answering, after three rounds, the release fails" no_stamp
# A password file that cannot be read stops the release before it packs
# anything, rather than sign with no password.
unreadable_password() {
  ! env MORVALEN_SIGN_PKCS12="$work/signer.p12" MORVALEN_SIGN_PASSWORD_FILE="$work/no-such-file" \
    bash "$two/scripts/lib/dist.sh" "$work/no-password" "$version" "$two/build/win32/installer/setup.exe" \
    "$root/installer/dist/setup.ini" >"$work/no-password.log" 2>&1 &&
    grep -q "cannot read the password file $work/no-such-file" "$work/no-password.log" && [ ! -e "$work/no-password/dist" ]
}
check "a password file that cannot be read fails the release before it packs" unreadable_password
# The build's own copies stay as linked: signed in place, the next signed
# pack would sign them twice.
for artefact in scheduler/Morvalen.exe installer/setup.exe installer/msi/MorvalenActions.dll; do
  check "signing leaves the build's own $(basename "$artefact") unsigned" \
    cmp "$signed/$artefact" "$one/build/win32/$artefact"
done

echo "release checks took $(($(date +%s) - started)) s"
