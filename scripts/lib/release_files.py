"""The release's files written so that one commit always gives the same bytes.

  release_files.py zip OUTPUT.zip EPOCH FOLDER NAME...
      packs FOLDER/NAME... in the order given, each dated EPOCH (seconds,
      UTC) and with the same attributes whoever builds it: no owner, no
      access times, no modes from the builder's umask.
  release_files.py msi-times PACKAGE.msi EPOCH
      sets the times in the package's summary information (which the MSI
      tools take from the clock) to EPOCH, in place.
  release_files.py notepad-text TEMPLATE OUTPUT NAME=VALUE...
      writes TEMPLATE (UTF-8) with each @NAME@ filled, as Notepad reads it
      right on every Windows whatever the system's code page: the UTF-8
      mark first and CR LF line ends. A placeholder left unfilled fails.
  release_files.py changelog-top CHANGELOG.md VERSION
      fails unless the changelog's first version section is VERSION's.
"""

import re
import struct
import sys
import time
import zipfile

# Zip dates are DOS dates: nothing before 1980 can be written.
ZIP_FIRST_DAY = 315532800


def write_zip(output, epoch, folder, names):
    stamp = time.gmtime(max(epoch, ZIP_FIRST_DAY))[:6]
    with zipfile.ZipFile(output, "w") as archive:
        for name in names:
            entry = zipfile.ZipInfo(name, date_time=stamp)
            entry.create_system = 0  # MS-DOS: the attributes below are all there is
            entry.external_attr = 0x20  # FILE_ATTRIBUTE_ARCHIVE, as Windows packs a file
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(f"{folder}/{name}", "rb") as source:
                archive.writestr(entry, source.read(), compresslevel=9)


class CompoundFile:
    """Just enough of the compound file format to find one stream's bytes in
    the file: its sectors through the allocation table, or through the
    short-sector table when it lives in the short-stream container."""

    END_OF_CHAIN = 0xFFFFFFFE

    def __init__(self, data):
        if data[:8] != bytes.fromhex("d0cf11e0a1b11ae1"):
            raise ValueError("not a compound file")
        self.data = data
        self.sector_size = 1 << struct.unpack_from("<H", data, 0x1E)[0]
        self.short_size = 1 << struct.unpack_from("<H", data, 0x20)[0]
        (self.short_cutoff,) = struct.unpack_from("<I", data, 0x38)
        directory_start, = struct.unpack_from("<I", data, 0x30)
        short_table_start, = struct.unpack_from("<I", data, 0x3C)
        fat_sectors = [s for s in struct.unpack_from("<109I", data, 0x4C) if s < 0xFFFFFFFA]
        extra_start, extra_count = struct.unpack_from("<II", data, 0x44)
        per_extra = self.sector_size // 4 - 1
        while extra_count and extra_start < 0xFFFFFFFA:
            listed = struct.unpack_from(f"<{per_extra + 1}I", data, self.offset(extra_start))
            fat_sectors += [s for s in listed[:-1] if s < 0xFFFFFFFA]
            extra_start, extra_count = listed[-1], extra_count - 1
        self.fat = []
        for sector in fat_sectors:
            self.fat += struct.unpack_from(f"<{self.sector_size // 4}I", data, self.offset(sector))
        short_table = b"".join(self.sector(s) for s in self.chain(short_table_start))
        self.short_fat = struct.unpack(f"<{len(short_table) // 4}I", short_table)
        self.entries = []
        directory = b"".join(self.sector(s) for s in self.chain(directory_start))
        for at in range(0, len(directory), 128):
            name_length, kind = struct.unpack_from("<HB", directory, at + 0x40)
            name = directory[at:at + max(name_length - 2, 0)].decode("utf-16-le")
            start, size = struct.unpack_from("<II", directory, at + 0x74)
            self.entries.append((name, kind, start, size))
        # The root entry's own stream is the short-stream container.
        self.container = [self.offset(s) for s in self.chain(self.entries[0][2])]

    def offset(self, sector):
        return (sector + 1) * self.sector_size

    def sector(self, sector):
        return self.data[self.offset(sector):self.offset(sector) + self.sector_size]

    def chain(self, start, table=None):
        table = self.fat if table is None else table
        sectors, sector = [], start
        while sector != self.END_OF_CHAIN:
            if sector >= len(table) or len(sectors) > len(table):
                raise ValueError("broken sector chain")
            sectors.append(sector)
            sector = table[sector]
        return sectors

    def stream_offsets(self, name):
        """The file offset of each byte of the named stream."""
        for entry_name, kind, start, size in self.entries:
            if entry_name == name and kind == 2:
                break
        else:
            raise KeyError(name)
        offsets = []
        if size < self.short_cutoff:
            per_sector = self.sector_size // self.short_size
            for short in self.chain(start, self.short_fat):
                base = self.container[short // per_sector] + short % per_sector * self.short_size
                offsets += range(base, base + self.short_size)
        else:
            for sector in self.chain(start):
                offsets += range(self.offset(sector), self.offset(sector) + self.sector_size)
        return offsets[:size]


VT_FILETIME = 64
FILETIME_UNIX_DAY_ONE = 116444736000000000  # 1970-01-01 in 100 ns steps from 1601


def set_msi_times(path, epoch):
    with open(path, "rb") as package:
        data = bytearray(package.read())
    places = CompoundFile(bytes(data)).stream_offsets("\x05SummaryInformation")
    stream = bytearray(data[p] for p in places)
    (section,) = struct.unpack_from("<I", stream, 0x2C)
    _, count = struct.unpack_from("<II", stream, section)
    filetime = struct.pack("<Q", FILETIME_UNIX_DAY_ONE + epoch * 10000000)
    changed = 0
    for index in range(count):
        _, value = struct.unpack_from("<II", stream, section + 8 + 8 * index)
        if struct.unpack_from("<I", stream, section + value)[0] == VT_FILETIME:
            stream[section + value + 4:section + value + 12] = filetime
            changed += 1
    if not changed:
        raise ValueError(f"{path}: no time in the summary information")
    for place, byte in zip(places, stream):
        data[place] = byte
    with open(path, "wb") as package:
        package.write(data)


def write_notepad_text(template, output, values):
    with open(template, encoding="utf-8") as source:
        text = source.read()
    for pair in values:
        name, value = pair.split("=", 1)
        text = text.replace(f"@{name}@", value)
    left = sorted(set(re.findall(r"@[A-Z_]+@", text)))
    if left:
        sys.exit(f"{template}: nothing given for {' '.join(left)}")
    with open(output, "wb") as target:
        target.write(b"\xef\xbb\xbf" + text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8"))


# A version's heading in the Keep a Changelog form: "## [1.0.1.1] - 2027-01-04".
VERSION_HEADING = re.compile(r"^## \[([^\]]+)\]", re.MULTILINE)


def check_changelog_top(changelog, version):
    with open(changelog, encoding="utf-8") as notes:
        found = VERSION_HEADING.search(notes.read())
    top = found.group(1) if found else None
    if top != version:
        sys.exit(f"{changelog}: the top section is {top or 'missing'}, not {version}, the version being built;"
                 f" write what {version} changes before releasing it")


def main(arguments):
    if len(arguments) >= 5 and arguments[0] == "zip":
        write_zip(arguments[1], int(arguments[2]), arguments[3], arguments[4:])
    elif len(arguments) == 3 and arguments[0] == "msi-times":
        set_msi_times(arguments[1], int(arguments[2]))
    elif len(arguments) >= 3 and arguments[0] == "notepad-text":
        write_notepad_text(arguments[1], arguments[2], arguments[3:])
    elif len(arguments) == 3 and arguments[0] == "changelog-top":
        check_changelog_top(arguments[1], arguments[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
