#!/usr/bin/python3
# Writes registry.pol files with Samba's independent writer of the format, and prints what each
# holds as JSON lines {"file", "entries": [{"key","value","type","data"}]} so a test can compare.
import json
import sys

from samba.dcerpc import preg
from samba.ndr import ndr_pack

out_dir = sys.argv[1]

CASES = {
    "mixed.pol": [
        ("Software\\Policies\\Vovezedor\\Windows\\System", "DisableCMD", 4, 1),
        ("Software\\Policies\\Vovezedor\\Windows\\System", "Bracket", 4, 93),      # 5D 00 00 00
        ("Software\\Policies\\Vovezedor\\Windows\\System", "Semicolon", 4, 59),    # 3B 00 00 00
        ("Software\\Policies\\Vovezedor\\Internet Explorer", "Home", 1, "http://intranet/"),
        ("Software\\Policies\\K\u043b\u0436", "\u043b\u0435\u0441", 1, "\u0434\u0430;]"),
        ("Software\\Policies\\Empty", "", 1, ""),
        ("Software\\Policies\\Bin", "Blob", 3, b"\x5b\x00\x3b\x00\x5d\x00\x00\xff"),
        ("Software\\Policies\\Del", "**del.Old", 1, " "),
        ("Software\\Policies\\Del", "**delvals.", 1, " "),
        ("Software\\Policies\\Expand", "Path", 2, "%SystemRoot%\\x"),
    ],
    "header-only.pol": [],
}


def entry(key, value, type_, data):
    e = preg.entry()
    e.keyname = key
    e.valuename = value
    e.type = type_
    e.data = data
    return e


for name, rows in CASES.items():
    f = preg.file()
    f.header.signature = "PReg"
    f.header.version = 1
    f.num_entries = len(rows)
    f.entries = [entry(*row) for row in rows]
    with open(f"{out_dir}/{name}", "wb") as handle:
        handle.write(ndr_pack(f))
    expected = []
    for key, value, type_, data in rows:
        if isinstance(data, int):
            shown = data
        elif isinstance(data, bytes):
            shown = data.hex()
        else:
            shown = data
        expected.append({"key": key, "value": value, "type": type_, "data": shown})
    print(json.dumps({"file": name, "entries": expected}))
