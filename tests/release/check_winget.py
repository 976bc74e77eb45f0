"""The release's winget manifests against the published schemas and the MSI
package built beside them.

  check_winget.py MANIFEST-FOLDER PACKAGE.msi VERSION published|placeholder

published: every manifest validates against its schema (tests/schemas/
winget/1.12.0, by its ManifestType) and names the package as it is: its
ProductCode, UpgradeCode, ProductVersion and SHA-256, the version built, and
the rules the package needs. placeholder: the same, except that the schema
refuses the installer's download address, and nothing else. Then each row
of MUTATIONS, a fault put into the manifests, must be caught. Prints each
fault; exits non-zero on any.
"""

import copy
import glob
import hashlib
import json
import os
import subprocess
import sys

import jsonschema
import yaml

SCHEMAS = os.path.join(os.path.dirname(__file__), "..", "schemas", "winget", "1.12.0")
KINDS = ("version", "defaultLocale", "locale", "installer")


def schema_faults(manifest):
    kind = manifest.get("ManifestType")
    if kind not in KINDS:
        return [f"ManifestType {kind!r}"]
    with open(os.path.join(SCHEMAS, f"manifest.{kind}.1.12.0.json"), encoding="utf-8") as source:
        validator = jsonschema.Draft7Validator(json.load(source))
    return [f"{kind}: {'/'.join(map(str, e.absolute_path))}: {e.message}" for e in validator.iter_errors(manifest)]


def package_faults(manifests, package, version):
    """What the manifests say of the package against what it is."""
    table = subprocess.run(["msiinfo", "export", package, "Property"], check=True, capture_output=True,
                           text=True).stdout
    properties = dict(line.rstrip("\r").split("\t", 1) for line in table.splitlines()[3:] if "\t" in line)
    with open(package, "rb") as source:
        digest = hashlib.sha256(source.read()).hexdigest().upper()
    by_kind = {m.get("ManifestType"): m for m in manifests}
    installer = by_kind.get("installer", {})
    entry = (installer.get("AppsAndFeaturesEntries") or [{}])[0]
    first = (installer.get("Installers") or [{}])[0]
    expected = [
        ("the kinds of manifest", sorted(by_kind), sorted(KINDS)),
        ("the default locale", by_kind.get("version", {}).get("DefaultLocale"), "en-US"),
        ("the locales", sorted(m.get("PackageLocale") for m in manifests if m.get("PackageLocale")), ["en-US", "ja-JP"]),
        ("the versions", {m.get("PackageVersion") for m in manifests}, {version}),
        ("one identifier", len({m.get("PackageIdentifier") for m in manifests}), 1),
        ("InstallerType", installer.get("InstallerType"), "msi"),
        ("Scope", installer.get("Scope"), "user"),
        ("Architecture", first.get("Architecture"), "x86"),
        ("UpgradeBehavior", installer.get("UpgradeBehavior"), "install"),
        ("ElevationRequirement", installer.get("ElevationRequirement"), "elevationProhibited"),
        ("UnsupportedArguments", installer.get("UnsupportedArguments"), ["location"]),
        ("ProductCode", installer.get("ProductCode"), properties["ProductCode"]),
        ("the entry's ProductCode", entry.get("ProductCode"), properties["ProductCode"]),
        ("the entry's UpgradeCode", entry.get("UpgradeCode"), properties["UpgradeCode"]),
        ("the entry's DisplayVersion", entry.get("DisplayVersion"), properties["ProductVersion"]),
        ("InstallerSha256", (first.get("InstallerSha256") or "").upper(), digest),
        ("the address's file", (first.get("InstallerUrl") or "").rsplit("/", 1)[-1], os.path.basename(package)),
    ]
    return [f"{what}: {found!r}, not {wanted!r}" for what, found, wanted in expected if found != wanted]


def faults_of(manifests, package, version, mode):
    faults = package_faults(manifests, package, version)
    for manifest in manifests:
        found = schema_faults(manifest)
        if mode == "placeholder" and manifest.get("ManifestType") == "installer":
            address = [f for f in found if f.startswith("installer: Installers/0/InstallerUrl:")]
            if len(address) != 1:
                faults.append("the schema does not refuse the placeholder address")
            found = [f for f in found if f not in address]
        faults += found
    return faults


def installer_of(manifests):
    return next(m for m in manifests if m.get("ManifestType") == "installer")


def mutate(manifests, change):
    changed = copy.deepcopy(manifests)
    change(changed)
    return changed


# A fault put into the manifests, and how; each must be caught.
MUTATIONS = [
    ("another package's hash", lambda m: installer_of(m)["Installers"][0].update(InstallerSha256="0" * 64)),
    ("another ProductCode", lambda m: installer_of(m).update(ProductCode="{00000000-0000-0000-0000-000000000000}")),
    ("another UpgradeCode",
     lambda m: installer_of(m)["AppsAndFeaturesEntries"][0].update(UpgradeCode="{00000000-0000-0000-0000-000000000000}")),
    ("removing first", lambda m: installer_of(m).update(UpgradeBehavior="uninstallPrevious")),
    ("per machine", lambda m: installer_of(m).update(Scope="machine")),
    ("another version", lambda m: m[0].update(PackageVersion="9.9.9.9")),
    ("a type the schema has not", lambda m: installer_of(m).update(InstallerType="setup")),
    ("no licence", lambda m: [x.pop("License", None) for x in m if x.get("ManifestType") == "defaultLocale"]),
]


def main(folder, package, version, mode):
    paths = sorted(glob.glob(os.path.join(folder, "*.yaml")))
    manifests = []
    for path in paths:
        with open(path, encoding="utf-8") as source:
            manifests.append(yaml.safe_load(source))
    faults = faults_of(manifests, package, version, mode)
    for name, change in MUTATIONS:
        if not faults_of(mutate(manifests, change), package, version, mode):
            faults.append(f"mutation '{name}' is not caught")
    for text in faults:
        print("FAIL", text)
    print(f"{len(paths)} manifests, {len(MUTATIONS)} faults put in:", "ok" if not faults else f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[4] not in ("published", "placeholder"):
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
