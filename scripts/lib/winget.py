"""The Windows Package Manager's multi-file manifest (schema 1.12.0) for the
per-user MSI package, from the package itself and the sources.

  winget.py PACKAGE.msi VERSION OUTPUT-FOLDER SOURCE-ROOT

Writes OUTPUT-FOLDER/<identifier>.yaml (the version), .locale.en-US.yaml
(the default locale), .locale.ja-JP.yaml and .installer.yaml. The package's
codes and version are read from its Property table (msiinfo), its SHA-256
from its bytes, so the manifests name the file built beside them. The
download address is MORVALEN_RELEASE_URL, the folder the release's files
are published in; without it the address is a placeholder that no schema
and no `winget validate` accepts, so that such manifests cannot be submitted
by mistake.
"""

import hashlib
import os
import re
import subprocess
import sys

import yaml

SCHEMA = "1.12.0"
PLACEHOLDER = "<MORVALEN_RELEASE_URL>"


def msi_properties(package):
    table = subprocess.run(["msiinfo", "export", package, "Property"], check=True, capture_output=True,
                           text=True).stdout
    return dict(line.rstrip("\r").split("\t", 1) for line in table.splitlines()[3:] if "\t" in line)


def sha256(path):
    with open(path, "rb") as package:
        return hashlib.sha256(package.read()).hexdigest().upper()


def source_value(root, path, pattern):
    with open(os.path.join(root, path), encoding="utf-8") as source:
        return re.search(pattern, source.read(), re.MULTILINE).group(1)


def release_notes(root, version):
    """The changelog's section of this version, without its heading."""
    with open(os.path.join(root, "CHANGELOG.md"), encoding="utf-8") as notes:
        text = notes.read()
    section = re.search(rf"^## \[{re.escape(version)}\][^\n]*\n(.*?)(?=^## |\Z)", text, re.MULTILINE | re.DOTALL)
    return section.group(1).strip()


def write(folder, name, kind, fields):
    with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as manifest:
        manifest.write(f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}.{SCHEMA}.schema.json\n")
        yaml.safe_dump(fields, manifest, sort_keys=False, allow_unicode=True, width=100)


def main(package, version, folder, root):
    properties = msi_properties(package)
    publisher = source_value(root, "scheduler/resources/scheduler.rc", r'^ *VALUE "CompanyName", "([^"]*)"$')
    support = source_value(root, "scheduler/core/texts.h", r'^constexpr char kSupportPageUrl\[\] = "([^"]*)";$')
    identifier = f"{publisher.replace(' ', '')}.Morvalen"
    base = os.environ.get("MORVALEN_RELEASE_URL", "").rstrip("/") or PLACEHOLDER
    head = {"PackageIdentifier": identifier, "PackageVersion": version}
    os.makedirs(folder, exist_ok=True)

    write(folder, f"{identifier}.yaml", "version",
          {**head, "DefaultLocale": "en-US", "ManifestType": "version", "ManifestVersion": SCHEMA})
    common = {"Publisher": publisher, "PublisherSupportUrl": support, "PackageName": "Morvalen",
              "License": "MIT", "Copyright": "Copyright (c) The Morvalen authors"}
    write(folder, f"{identifier}.locale.en-US.yaml", "defaultLocale", {
        **head, "PackageLocale": "en-US", **common,
        "ShortDescription": "Restarts, shuts down or powers off Windows at up to three set times of day.",
        "Description": "A notification-area program with Japanese texts. It forces the set action on Windows at the "
                       "set time: running programs are closed without asking, and unsaved work is lost.",
        "Moniker": "morvalen", "Tags": ["shutdown", "restart", "power-off", "scheduler", "japanese"],
        "ReleaseNotes": release_notes(root, version),
        "ManifestType": "defaultLocale", "ManifestVersion": SCHEMA})
    write(folder, f"{identifier}.locale.ja-JP.yaml", "locale", {
        **head, "PackageLocale": "ja-JP", **common,
        "ShortDescription": "指定した時刻に Windows を再起動、シャットダウン、または電源断します（3 つまで）。",
        "Description": "通知領域に常駐するプログラムです。指定した時刻になると、実行中のプログラムに確認を求めずに"
                       "Windows を終了または再起動します。保存していない作業内容は失われます。",
        "ManifestType": "locale", "ManifestVersion": SCHEMA})
    write(folder, f"{identifier}.installer.yaml", "installer", {
        **head,
        "InstallerType": "msi",
        "Scope": "user",
        # Removing the older copy first would delete Morvalen.ini, the
        # user's schedule: the package upgrades in place.
        "UpgradeBehavior": "install",
        "ElevationRequirement": "elevationProhibited",
        # INSTALLDIR is not kept from one run to the next: an upgrade without
        # it would install into the default folder and leave Morvalen.ini
        # behind, so the location is not offered.
        "UnsupportedArguments": ["location"],
        "ProductCode": properties["ProductCode"],
        "AppsAndFeaturesEntries": [{
            "DisplayName": properties["ProductName"],
            "Publisher": properties["Manufacturer"],
            "DisplayVersion": properties["ProductVersion"],
            "ProductCode": properties["ProductCode"],
            "UpgradeCode": properties["UpgradeCode"],
        }],
        "Installers": [{
            "Architecture": "x86",
            "InstallerUrl": f"{base}/{os.path.basename(package)}",
            "InstallerSha256": sha256(package),
        }],
        "ManifestType": "installer", "ManifestVersion": SCHEMA})


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
