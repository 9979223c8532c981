#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Rewrites a zip archive so that the same files always give the same bytes: the
entries in name order, each with the given time, a mode of 0755 for folders and
programs and 0644 for the rest, and no owner or other extra field.

Usage: normalize_zip.py ARCHIVE SECONDS_SINCE_1970
"""
import os
import sys
import time
import zipfile

# A zip entry's time is a date from 1980 on, in steps of two seconds.
EARLIEST = 315532800


def main():
    path, seconds = sys.argv[1], int(sys.argv[2])
    stamp = time.gmtime(max(seconds, EARLIEST))
    date_time = (stamp.tm_year, stamp.tm_mon, stamp.tm_mday, stamp.tm_hour, stamp.tm_min,
                 stamp.tm_sec)
    with zipfile.ZipFile(path) as source:
        entries = sorted(((info, source.read(info)) for info in source.infolist()),
                         key=lambda entry: entry[0].filename)
    rewritten = path + ".part"
    with zipfile.ZipFile(rewritten, "w") as target:
        for info, data in entries:
            folder = info.filename.endswith("/")
            program = (info.external_attr >> 16) & 0o111
            entry = zipfile.ZipInfo(info.filename, date_time)
            entry.create_system = 3  # Unix: the modes below are read on unpacking
            if folder:
                entry.external_attr = 0o40755 << 16 | 0x10
                entry.compress_type = zipfile.ZIP_STORED
            else:
                entry.external_attr = (0o100755 if program else 0o100644) << 16
                entry.compress_type = zipfile.ZIP_DEFLATED
            target.writestr(entry, data, compresslevel=9)
    os.replace(rewritten, path)


if __name__ == "__main__":
    main()
