#!/usr/bin/env bash
# The release as a user of it checks it: two clean clones of this commit, in
# folders of different names and depths, give the same bytes; a build signed
# with a throwaway certificate carries that signature on each of its four
# files, and an unsigned one carries none. Each variant is built once: the
# two unsigned clones serve both unsigned checks, and the signed build packs
# the second clone's programs again with the certificate.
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
zip=Morvalen-$version.zip msi=Morvalen-$version.msi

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
  env -u MORVALEN_SIGN_PKCS12 -u MORVALEN_SIGN_PASSWORD -u MORVALEN_SIGN_TIMESTAMP_URL -u SOURCE_DATE_EPOCH \
    "$@" cmake --build "$folder/build/win32" --target dist
}

one=$work/one/Morvalen two=$work/second-tree/deeper/src
mkdir -p "$(dirname "$one")" "$(dirname "$two")"
for clone in "$one" "$two"; do
  check "a clean clone in ${clone#"$work"/} builds the release" build_clone "$clone"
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
same_msi_but_codes() {
  masked_msi "$one/build/win32/$msi" >"$work/one.msi.masked" &&
    masked_msi "$two/build/win32/$msi" >"$work/two.msi.masked" &&
    cmp "$work/one.msi.masked" "$work/two.msi.masked"
}
check "$msi differs between the clones in its ProductCode and PackageCode alone" same_msi_but_codes

sums_check() {  # sums_check BUILD: SHA256SUMS lists the zip and the MSI, and they match
  [ "$(awk '{print $2}' "$1/SHA256SUMS" | sort | tr '\n' ' ')" = "$msi $zip " ] &&
    (cd "$1" && sha256sum --check --strict --quiet SHA256SUMS)
}
check "SHA256SUMS lists the zip and the MSI by name, and sha256sum -c accepts it" sums_check "$one/build/win32"

unsigned() {  # unsigned FILE: osslsigncode finds no signature in it
  ! osslsigncode verify -in "$1" >"$work/unsigned.log" 2>&1 && grep -qi 'no signature' "$work/unsigned.log"
}
for file in dist/Morvalen.exe dist/setup.exe dist-actions/MorvalenActions.dll "$msi"; do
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
python3 "$(dirname "$0")/timestamp_server.py" "$work" &
tsa_server=$!
trap 'kill "$tsa_server" 2>/dev/null' EXIT
wait_for_port() { local tries=50; until [ -s "$work/port" ] || [ $((tries -= 1)) -eq 0 ]; do sleep 0.1; done; }
wait_for_port
pack_signed() {
  pack "$two" MORVALEN_SIGN_PKCS12="$work/signer.p12" MORVALEN_SIGN_PASSWORD="$password" \
    MORVALEN_SIGN_TIMESTAMP_URL="http://127.0.0.1:$(cat "$work/port" 2>/dev/null)/" >"$work/signed.log" 2>&1 ||
    { tail -30 "$work/signed.log"; return 1; }
}
check "the release builds signed with it, time-stamped" pack_signed

signed_by() {  # signed_by CERTIFICATE FILE: a time-stamped Authenticode SHA-256 signature that chains to it
  osslsigncode verify -in "$2" -CAfile "$work/$1.pem" -TSA-CAfile "$work/tsa.pem" >"$work/verify.log" 2>&1 &&
    grep -q '^Message digest algorithm *: SHA256' "$work/verify.log" &&
    grep -q '^Timestamp Server Signature verification: ok' "$work/verify.log"
}
signed=$two/build/win32
for file in dist/Morvalen.exe dist/setup.exe dist-actions/MorvalenActions.dll "$msi"; do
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
msiextract -C "$work/installed" "$signed/$msi" >/dev/null
installed=$(find "$work/installed" -name Morvalen.exe | head -1)
check "the MSI installs the signed Morvalen.exe" signed_by signer "${installed:-/nonexistent}"
action=$(msiinfo streams "$signed/$msi" | grep -m1 '^Binary\.')
msiinfo extract "$signed/$msi" "$action" >"$work/action.dll"
check "the MSI runs the signed custom action" signed_by signer "$work/action.dll"
check "a signed build's SHA256SUMS holds the signed packages' sums" sums_check "$signed"
# The build's own copies stay as linked: signed in place, the next signed
# pack would sign them twice.
for artefact in scheduler/Morvalen.exe installer/setup.exe installer/msi/MorvalenActions.dll; do
  check "signing leaves the build's own $(basename "$artefact") unsigned" \
    cmp "$signed/$artefact" "$one/build/win32/$artefact"
done

echo "release checks took $(($(date +%s) - started)) s"
