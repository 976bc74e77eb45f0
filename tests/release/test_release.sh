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
# The version as the build was configured with it.
version=$(sed -n 's/^MORVALEN_VERSION:STRING=//p' "$one/build/win32/CMakeCache.txt")
zip=Morvalen-$version.zip msi=Morvalen-$version.msi machine_msi=Morvalen-$version-machine.msi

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

# --- What a person reads: the guide and the licence ---------------------------
built=$one/build/win32
mkdir -p "$work/one-unpacked" "$work/one-installed"
unzip -q -o "$built/$zip" -d "$work/one-unpacked"
msiextract -C "$work/one-installed" "$built/$msi" >/dev/null
beside_program=$(dirname "$(find "$work/one-installed" -name Morvalen.exe | head -1)")
notepad_text() {  # notepad_text FILE: the UTF-8 mark, then only CR LF line ends, and valid UTF-8
  python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); d.decode("utf-8")
sys.exit(not (d.startswith(b"\xef\xbb\xbf") and b"\r\n" in d and d.count(b"\n") == d.count(b"\r\n") and d.count(b"\r") == d.count(b"\r\n")))' "$1"
}
check "the zip's Morvalen.txt is UTF-8 with its mark and CR LF line ends, as Notepad reads it" \
  notepad_text "$work/one-unpacked/Morvalen.txt"
check "it names the version built, $version, and leaves no placeholder" \
  eval 'grep -q "バージョン  $version" "$work/one-unpacked/Morvalen.txt" && ! grep -q "@[A-Z_]*@" "$work/one-unpacked/Morvalen.txt"'
check "the zip's LICENSE is the repository's" cmp "$root/LICENSE" "$work/one-unpacked/LICENSE"
for file in Morvalen.txt LICENSE; do
  check "the MSI installs $file beside Morvalen.exe, as the zip has it" \
    cmp "$work/one-unpacked/$file" "$beside_program/$file"
done
# What setup.exe moves and what the MSI installs are the files the zip
# carries beside the two installers.
zip_files() { unzip -Z1 "$built/$zip" | grep -v -e / -e '^setup\.' | sort; }
ini_files() {
  tr -d '\r' <"$work/one-unpacked/setup.ini" | awk '/^\[/ { in_files = ($0 == "[FILES]") } in_files && /^[1-9][0-9]*=/ { sub(/^[^=]*=/, ""); print }' | sort
}
msi_files() { msiinfo export "$built/$msi" File | tr -d '\r' | tail -n +4 | cut -f3 | sed 's/^[^|]*|//' | sort; }
check "setup.ini's [FILES] lists the zip's files beside the installers: $(zip_files | tr '\n' ' ')" \
  test "$(ini_files)" = "$(zip_files)"
check "the MSI's File table holds the same files" test "$(msi_files)" = "$(zip_files)"
# Without an address the manifests carry one no schema takes, and so
# cannot be submitted as they are.
check "without MORVALEN_RELEASE_URL the winget manifests match the MSI, their address refused by the schema" \
  python3 "$(dirname "$0")/check_winget.py" "$built/winget" "$built/$msi" "$version" placeholder
# The release notes lead with the version being built, or nothing is packed.
other_version() {
  ! bash "$two/scripts/lib/dist.sh" "$work/other-version" 9.9.9.9 "$two/build/win32/installer/setup.exe" \
    "$root/installer/dist/setup.ini" >"$work/other-version.log" 2>&1 &&
    grep -q "CHANGELOG.md: the top section is $version, not 9.9.9.9" "$work/other-version.log" &&
    [ ! -e "$work/other-version/dist" ]
}
check "the release refuses to pack a version that is not CHANGELOG.md's top section" other_version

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
check "the release builds signed, its password in a file, time-stamped, for an address given" \
  pack_signed MORVALEN_SIGN_PASSWORD_FILE="$work/password" MORVALEN_RELEASE_URL=https://downloads.example.com/morvalen/
# The winget manifests name the signed package, by the address given.
check "its winget manifests validate against the schemas and name the signed MSI beside them" \
  python3 "$(dirname "$0")/check_winget.py" "$two/build/win32/winget" "$two/build/win32/$msi" "$version" published
# The busy service failed the first round; the second round's own trace is
# the service that is not there failing again before the busy one answers.
check "the busy service was asked again in a second round" \
  eval 'grep -q "service $tsa_url gave no time stamp for setup.exe (round 1)" "$work/signed.log" &&
    grep -q "service $no_tsa_url gave no time stamp for setup.exe (round 2)" "$work/signed.log" &&
    ! grep -q "service $tsa_url gave no time stamp for setup.exe (round 2)" "$work/signed.log"'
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

# osslsigncode before 2.9, as Debian 12 ships 2.5: "-readpass" names a file,
# "-" a file of that name, never the standard input. This stand-in plays it:
# it reads the file it is named (and fails as 2.5 would on one that is not
# there), records its mode, owner and path, and hands what it read to the
# real osslsigncode on the standard input. OLD_OSSLSIGNCODE_FAIL=1 makes it
# fail once it has the file, OLD_OSSLSIGNCODE_FAIL=TERM also sends the
# release a TERM, as an interrupted build would.
mkdir -p "$work/shim-2.5"
cat >"$work/shim-2.5/osslsigncode" <<SHIM
#!/usr/bin/env bash
case "\$1" in -v|--version) printf 'osslsigncode 2.5, using:\n\tOpenSSL 3.0.11 19 Sep 2023\n'; exit 0 ;; esac
printf '%s\n' "\$@" >>"$work/shim-2.5/arguments"
[ "\$1" = sign ] || exec "$real_osslsigncode" "\$@"
arguments=() file=
while [ \$# -gt 0 ]; do
  if [ "\$1" = -readpass ]; then file=\$2; arguments+=(-readpass -); shift 2; else arguments+=("\$1"); shift; fi
done
if [ -n "\$file" ]; then
  [ -f "\$file" ] || { echo "Failed to read password from file: \$file" >&2; exit 1; }
  stat -c '%a %U %n' -- "\$file" >>"$work/shim-2.5/files"
fi
if [ -n "\${OLD_OSSLSIGNCODE_FAIL:-}" ]; then
  [ "\$OLD_OSSLSIGNCODE_FAIL" != TERM ] || kill -TERM \$PPID
  exit 1
fi
if [ -n "\$file" ]; then exec "$real_osslsigncode" "\${arguments[@]}" <"\$file"; fi
exec "$real_osslsigncode" "\${arguments[@]}"
SHIM
chmod +x "$work/shim-2.5/osslsigncode"
# pack_with_old VARIABLE=VALUE...: setup.exe packed alone and signed with
# the stand-in first on PATH, temporary files in a folder of
# the test's own, so that one left behind shows.
old_build=$work/old-osslsigncode
pack_with_old() {
  rm -rf "$old_build" "$work/shim-2.5/arguments" "$work/shim-2.5/files" "$work/old-tmp"
  mkdir -p "$work/old-tmp"
  env -u XDG_RUNTIME_DIR TMPDIR="$work/old-tmp" PATH="$work/shim-2.5:$PATH" MORVALEN_SIGN_PKCS12="$work/signer.p12" \
    MORVALEN_SIGN_PASSWORD_FILE="$work/password" "$@" \
    bash "$two/scripts/lib/dist.sh" "$old_build" "$version" "$two/build/win32/installer/setup.exe" \
    "$root/installer/dist/setup.ini" >"$work/old-osslsigncode.log" 2>&1
}
owner=$(id -un)
# Each file the stand-in read was the owner's alone, and none is left.
password_files_kept_close() {
  [ -s "$work/shim-2.5/files" ] && ! grep -v -q "^600 $owner " "$work/shim-2.5/files" &&
    [ -z "$(ls -A "$work/old-tmp")" ] && ! grep -q -x -e - "$work/shim-2.5/arguments"
}
check "with osslsigncode 2.5 the release signs, the password handed over in a file" pack_with_old
check "which osslsigncode verifies" signed_no_stamp "$old_build/dist/setup.exe"
check "the file was readable by its owner alone, never named \"-\", and is gone after the release" password_files_kept_close
check "the password is on no command line of osslsigncode 2.5" unseen "$work/shim-2.5/arguments"
old_signing_fails() { ! pack_with_old "$@" && [ -s "$work/shim-2.5/files" ]; }
check "with osslsigncode 2.5 failing, the release fails" old_signing_fails OLD_OSSLSIGNCODE_FAIL=1
check "and leaves no password file" eval '[ -z "$(ls -A "$work/old-tmp")" ]'
check "with the release sent TERM while signing, it ends" old_signing_fails OLD_OSSLSIGNCODE_FAIL=TERM
check "and leaves no password file" eval '[ -z "$(ls -A "$work/old-tmp")" ]'
# The build's own copies stay as linked: signed in place, the next signed
# pack would sign them twice.
for artefact in scheduler/Morvalen.exe installer/setup.exe installer/msi/MorvalenActions.dll; do
  check "signing leaves the build's own $(basename "$artefact") unsigned" \
    cmp "$signed/$artefact" "$one/build/win32/$artefact"
done

echo "release checks took $(($(date +%s) - started)) s"
