#!/usr/bin/env python3
"""The version resource of a Windows program or DLL, as Windows Installer
reads it for the File table: the fixed file version's four fields and the
language of its first translation.

    file_version.py FILE    prints "VERSION LANGUAGE" (as "2.5.3.7 1041");
                            exits 1, printing nothing, for an unversioned file

Windows Installer judges a file by its binary FILEVERSION, never by the
"FileVersion" text, and takes its language from VarFileInfo's Translation:
https://learn.microsoft.com/en-us/windows/win32/msi/file-table
"""
import struct
import sys

RT_VERSION = 16
FIXED_FILE_INFO_SIGNATURE = 0xFEEF04BD


class NotVersioned(Exception):
    pass


def u16(data, offset):
    return struct.unpack_from("<H", data, offset)[0]


def u32(data, offset):
    return struct.unpack_from("<I", data, offset)[0]


def resource_section(image):
    """The bytes of the image and a function from a resource RVA to their offset."""
    if image[:2] != b"MZ":
        raise NotVersioned("not a Windows image")
    header = u32(image, 0x3C)
    if image[header:header + 4] != b"PE\0\0":
        raise NotVersioned("not a Windows image")
    sections = u16(image, header + 6)
    optional_size = u16(image, header + 20)
    optional = header + 24
    magic = u16(image, optional)
    directories = optional + (96 if magic == 0x10B else 112)
    if u32(image, optional + (92 if magic == 0x10B else 108)) <= 2:
        raise NotVersioned("no resource directory")
    resources_rva = u32(image, directories + 2 * 8)
    if resources_rva == 0:
        raise NotVersioned("no resources")
    table = optional + optional_size

    def file_offset(rva):
        for i in range(sections):
            entry = table + 40 * i
            size, address, raw_size, raw = struct.unpack_from("<IIII", image, entry + 8)
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise NotVersioned("resource outside every section")

    return file_offset(resources_rva), file_offset


def first_entry(image, root, directory, wanted_id=None):
    """The first entry of a resource directory (the one of wanted_id, if given)."""
    named, numbered = u16(image, directory + 12), u16(image, directory + 14)
    for i in range(named + numbered):
        name, target = struct.unpack_from("<II", image, directory + 16 + 8 * i)
        if wanted_id is None or (not name & 0x80000000 and name == wanted_id):
            return name, target
    raise NotVersioned("no version resource")


def version_resource(image):
    root, file_offset = resource_section(image)
    _, types = first_entry(image, root, root, RT_VERSION)
    _, names = first_entry(image, root, root + (types & 0x7FFFFFFF))
    _, languages = first_entry(image, root, root + (names & 0x7FFFFFFF))
    data_entry = root + languages
    rva, size = struct.unpack_from("<II", image, data_entry)
    start = file_offset(rva)
    return image[start:start + size]


def blocks(data, start, end):
    """The child blocks of a version block: (key, value offset, value length, children start, block end)."""
    offset = start
    while offset + 6 <= end:
        length, value_length = u16(data, offset), u16(data, offset + 2)
        if length == 0:
            break
        key_end = offset + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[offset + 6:key_end].decode("utf-16-le")
        value = (key_end + 2 + 3) & ~3
        yield key, value, value_length, (value + value_length + 3) & ~3, offset + length
        offset = (offset + length + 3) & ~3


def version_and_language(path):
    with open(path, "rb") as f:
        image = f.read()
    try:
        data = version_resource(image)
        key, value, value_length, children, end = next(blocks(data, 0, len(data)))
        if key != "VS_VERSION_INFO" or value_length < 52 or u32(data, value) != FIXED_FILE_INFO_SIGNATURE:
            raise NotVersioned("no fixed file information")
    except (struct.error, IndexError, StopIteration, UnicodeDecodeError):
        raise NotVersioned("damaged version resource")
    most, least = u32(data, value + 8), u32(data, value + 12)
    version = f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}"
    language = ""
    for key, _, _, var_children, var_end in blocks(data, children, end):
        if key != "VarFileInfo":
            continue
        for var_key, var_value, var_length, _, _ in blocks(data, var_children, var_end):
            if var_key == "Translation" and var_length >= 4:
                language = str(u16(data, var_value))
    return version, language


def main():
    if len(sys.argv) != 2:
        print(f"usage: {sys.argv[0]} FILE", file=sys.stderr)
        return 2
    try:
        version, language = version_and_language(sys.argv[1])
    except NotVersioned:
        return 1
    print(version, language)
    return 0


if __name__ == "__main__":
    sys.exit(main())
