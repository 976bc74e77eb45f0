#!/usr/bin/env python3
"""Reads the manifest each program carries (resource type 24, id 1) from the
built executable and checks what Windows reads in it for the scale: Wine
takes the declaration but has one display scale, so a change between
monitors never reaches the programs here.

    check_manifests.py EXE...

learn.microsoft.com, "Setting the default DPI awareness for a process" and
"Application manifests": <dpiAwareness> (Windows 10 1607 and later) in the
2016 WindowsSettings namespace takes an ordered list and, when present,
makes <dpiAware> ignored; <dpiAware> in the 2005 namespace is what 8.1
("true/pm": per monitor) and Vista and 7 ("true": system) read. Both sit in
<windowsSettings> of an asm.v3 <application>."""
import os
import struct
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from gtest_report import write_report  # noqa: E402

RT_MANIFEST = 24
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"


def resource(image, kind, ident):
    """The bytes of one resource of a PE image, by numeric type and id."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<HxxxxxxxxxxxxH", image, pe + 6)
    optional = pe + 24
    directories = optional + (96 if struct.unpack_from("<H", image, optional)[0] == 0x10B else 112)
    rva = struct.unpack_from("<I", image, directories + 2 * 8)[0]
    table = optional + optional_size
    for i in range(sections):
        _, size, address, raw_size, raw = struct.unpack_from("<8sIIII", image, table + 40 * i)
        if address <= rva < address + max(size, raw_size):
            base = raw + rva - address
            break
    else:
        raise ValueError("no resource section")

    def entries(offset):
        named, numbered = struct.unpack_from("<HH", image, base + offset + 12)
        for n in range(named + numbered):
            name, target = struct.unpack_from("<II", image, base + offset + 16 + 8 * n)
            yield name, target

    def child(offset, wanted):
        for name, target in entries(offset):
            if wanted is None or name == wanted:
                return target & 0x7FFFFFFF
        raise KeyError(wanted)

    language = child(child(child(0, kind), ident), None)
    data_rva, data_size = struct.unpack_from("<II", image, base + language)
    return image[base + data_rva - rva:base + data_rva - rva + data_size]


def check(path):
    with open(path, "rb") as f:
        manifest = ElementTree.fromstring(resource(f.read(), RT_MANIFEST, 1))
    settings = manifest.findall(ASM_V3 + "application/" + ASM_V3 + "windowsSettings")
    assert len(settings) == 1, "one windowsSettings in an asm.v3 application"
    aware = [e.text.strip() for e in settings[0].findall(SETTINGS_2005 + "dpiAware")]
    awareness = [e.text for e in settings[0].findall(SETTINGS_2016 + "dpiAwareness")]
    assert aware == ["true/pm"], "dpiAware: %r" % aware
    assert len(awareness) == 1, "dpiAwareness: %r" % awareness
    modes = [mode.strip().lower() for mode in awareness[0].split(",")]
    assert modes == ["permonitorv2", "permonitor"], "dpiAwareness: %r" % modes


def main():
    failed = 0
    for path in sys.argv[1:]:
        try:
            check(path)
            print("ok   %s declares per-monitor v2, per-monitor, system" % path)
        except (AssertionError, KeyError, ValueError) as error:
            print("FAIL %s: %s" % (path, error))
            failed += 1
    status = 1 if failed or len(sys.argv) < 2 else 0
    write_report("manifests", "Manifests", "DeclarePerMonitorV2WithTheirFallbacks", status)
    return status


if __name__ == "__main__":
    sys.exit(main())
