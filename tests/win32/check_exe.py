#!/usr/bin/env python3
"""Checks Stayvo.exe as a Windows machine would see it: a 32-bit GUI program
for i386 that needs no DLL beyond Windows' own and runs on Windows Vista or
later (its header, its manifest and its imports say the same), with its
version resource, program icon and manifest. Reads the PE file directly."""
import os
import re
import struct
import sys

# The oldest Windows supported: Vista, 6.0 (WINVER in src/win32.cmake).
OLDEST_WINDOWS = (6, 0)
# The manifest's supportedOS entries: every Windows from Vista on.
SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "10 and 11",
}
# Functions of Windows 7 and later that the program looks up when it runs
# instead: imported, they would keep it from starting on Vista.
NEWER_THAN_VISTA = {
    "QueryUnbiasedInterruptTime", "GetSystemTimePreciseAsFileTime", "SetThreadDescription",
    "GetTickCount2", "InitializeProcThreadAttributeList", "SetDefaultDllDirectories",
}

# DLLs every Windows since Vista ships; anything else would have to be delivered.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
    "comctl32.dll", "ole32.dll", "oleaut32.dll", "wsock32.dll", "msvcrt.dll",
}

EXPECTED_STRINGS = {
    "FileVersion": "1.00.0051",
    "ProductVersion": "1.00.0051",
    "ProductName": "Stayvo",
    "InternalName": "Stayvo",
    "FileDescription": "Stayvo - Hält Ihre Internetverbindung am Leben ...",
}

# Words that make Windows take a program without execution level for an
# installer and ask for elevation.
INSTALLER_WORDS = ("install", "setup", "update", "patch")

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


class Pe:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("no MZ header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        self.machine, sections, _, _, _, optional_size, self.characteristics = \
            struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        self.magic = struct.unpack_from("<H", data, optional)[0]
        self.os_version = struct.unpack_from("<HH", data, optional + 40)
        self.subsystem_version = struct.unpack_from("<HH", data, optional + 48)
        self.subsystem = struct.unpack_from("<H", data, optional + 68)[0]
        directories = optional + 96
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i) for i in range(16)]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            name, vsize, vaddr, rsize, raddr = struct.unpack_from("<8sIIII", data, table + 40 * i)
            self.sections.append((vaddr, max(vsize, rsize), raddr))

    def offset(self, rva):
        for vaddr, size, raddr in self.sections:
            if vaddr <= rva < vaddr + size:
                return rva - vaddr + raddr
        raise ValueError(f"RVA {rva:#x} outside every section")

    def cstring(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def imports(self):
        return list(self.imported_functions())

    def imported_functions(self):
        """{DLL: [function names]} (ordinals as "#n")."""
        rva, _ = self.directories[1]
        found, at = {}, self.offset(rva)
        while True:
            entry = struct.unpack_from("<IIIII", self.data, at)
            if entry == (0, 0, 0, 0, 0):
                return found
            functions = found.setdefault(self.cstring(entry[3]), [])
            thunk = self.offset(entry[0] or entry[4])
            while True:
                value = struct.unpack_from("<I", self.data, thunk)[0]
                if value == 0:
                    break
                functions.append(f"#{value & 0xFFFF}" if value & 0x80000000
                                 else self.cstring(value + 2))
                thunk += 4
            at += 20

    def resources(self):
        """{(type, name, language): bytes} for every resource."""
        base_rva, _ = self.directories[2]
        found = {}
        if base_rva == 0:
            return found
        base = self.offset(base_rva)

        def walk(at, path):
            named, ids = struct.unpack_from("<HH", self.data, at + 12)
            for i in range(named + ids):
                key, target = struct.unpack_from("<II", self.data, at + 16 + 8 * i)
                key = key if not key & 0x80000000 else ("named", key & 0x7FFFFFFF)
                if target & 0x80000000:
                    walk(base + (target & 0x7FFFFFFF), path + [key])
                else:
                    rva, size = struct.unpack_from("<II", self.data, base + target)
                    start = self.offset(rva)
                    found[tuple(path + [key])] = self.data[start:start + size]

        walk(base, [])
        return found


def version_blocks(data, at=0, end=None):
    """Yields (key, value bytes, value type, children offset, end) of VS_VERSIONINFO nodes."""
    end = len(data) if end is None else end
    while at + 6 <= end:
        length, value_length, value_type = struct.unpack_from("<HHH", data, at)
        if length == 0:
            return
        key_end = at + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[at + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        size = value_length * 2 if value_type == 1 else value_length
        children = (value_at + size + 3) & ~3
        yield key, data[value_at:value_at + size], value_type, children, at + length
        at = (at + length + 3) & ~3


def check(path):
    failures = []

    def expect(condition, message):
        if not condition:
            failures.append(message)

    pe = Pe(open(path, "rb").read())
    expect(pe.machine == 0x14C, f"machine {pe.machine:#x}, not i386")
    expect(pe.magic == 0x10B, f"optional header magic {pe.magic:#x}, not PE32")
    expect(pe.subsystem == 2, f"subsystem {pe.subsystem}, not the Windows GUI")
    imports = [name.lower() for name in pe.imports()]
    foreign = sorted(set(imports) - SYSTEM_DLLS)
    expect(not foreign, f"imports DLLs that Windows does not ship: {foreign}")
    print("imports:", ", ".join(imports))
    # Windows before Vista refuses an exe whose header asks for 6.0.
    expect(pe.os_version == OLDEST_WINDOWS, f"header's OS version {pe.os_version}, not {OLDEST_WINDOWS}")
    expect(pe.subsystem_version == OLDEST_WINDOWS,
           f"header's subsystem version {pe.subsystem_version}, not {OLDEST_WINDOWS}")
    newer = sorted(name for functions in pe.imported_functions().values() for name in functions
                   if name in NEWER_THAN_VISTA)
    expect(not newer, f"imports functions that Vista lacks: {newer}")

    resources = pe.resources()
    versions = [data for key, data in resources.items() if key[0] == RT_VERSION]
    strings = {}
    expect(len(versions) == 1, f"{len(versions)} version resources")
    if versions:
        root = next(version_blocks(versions[0]))
        key, fixed, _, children, end = root
        expect(key == "VS_VERSION_INFO", f"version root {key!r}")
        signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
        expect(signature == 0xFEEF04BD, "no VS_FIXEDFILEINFO")
        expect((file_ms, file_ls) == (0x10000, 51), "FILEVERSION is not 1,0,0,51")
        expect((product_ms, product_ls) == (0x10000, 51), "PRODUCTVERSION is not 1,0,0,51")
        strings, translation = {}, None
        for key, _, _, inner, inner_end in version_blocks(versions[0], children, end):
            if key == "StringFileInfo":
                for table, _, _, at, table_end in version_blocks(versions[0], inner, inner_end):
                    for name, value, _, _, _ in version_blocks(versions[0], at, table_end):
                        strings[(table, name)] = value.decode("utf-16-le").rstrip("\0")
            elif key == "VarFileInfo":
                for name, value, _, _, _ in version_blocks(versions[0], inner, inner_end):
                    if name == "Translation":
                        translation = struct.unpack_from("<HH", value)
        for name, expected in EXPECTED_STRINGS.items():
            actual = strings.get(("040704E4", name))
            expect(actual == expected, f"{name} is {actual!r}, expected {expected!r}")
        # The holder named in LICENSE and in the info dialog.
        for name, expected in (("CompanyName", "Stayvo-Team"),
                               ("LegalCopyright", "Copyright © 2026 Stayvo-Team")):
            actual = strings.get(("040704E4", name))
            expect(actual == expected, f"{name} is {actual!r}, expected {expected!r}")
        expect(translation == (0x407, 1252), f"translation {translation}, expected German, 1252")
        for (table, name), value in sorted(strings.items()):
            print(f"version {table} {name} = {value}")

    # The program icon: the first icon group, with 32x32 and 16x16 in 16 colours.
    groups = sorted((key, data) for key, data in resources.items() if key[0] == RT_GROUP_ICON)
    expect(groups and groups[0][0][1] == 1, "the program icon is not icon group 1")
    if groups:
        data = groups[0][1]
        count = struct.unpack_from("<H", data, 4)[0]
        images = set()
        for i in range(count):
            width, height, colours, _, _, bits = struct.unpack_from("<BBBBHH", data, 6 + 14 * i)
            images.add((width or 256, height or 256, colours, bits))
        for size in (32, 16):
            expect((size, size, 16, 4) in images, f"program icon lacks a {size}x{size} 16-colour image")

    manifests = [data for key, data in resources.items() if key[0] == RT_MANIFEST]
    expect(len(manifests) == 1, f"{len(manifests)} manifests")
    if manifests:
        text = manifests[0].decode("utf-8")
        expect('name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' in " ".join(text.split()),
               "manifest does not ask for common controls 6")
        listed = set(re.findall(r'supportedOS\s+Id="([^"]+)"', text))
        expect(listed == set(SUPPORTED_OS),
               "manifest's supported Windows: "
               f"{sorted(SUPPORTED_OS.get(i, i) for i in listed)}, expected Vista to 11")
        # Without an execution level, Windows gives the program the per-user
        # virtual store, which keeps Stayvo.ini under Program Files.
        expect("requestedExecutionLevel" not in text and "trustInfo" not in text,
               "manifest asks for an execution level: no virtual store")
        seen_by_installer_detection = [os.path.basename(path), text] + [
            strings.get(("040704E4", name), "") for name in
            ("CompanyName", "ProductName", "FileDescription", "OriginalFilename", "InternalName")]
        for word in INSTALLER_WORDS:
            expect(not any(word in part.lower() for part in seen_by_installer_detection),
                   f"'{word}' would make Windows take it for an installer")

    for failure in failures:
        print("FAIL:", failure)
    return not failures


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: check_exe.py Stayvo.exe")
    ok = check(sys.argv[1])
    print("exe check:", "passed" if ok else "failed")
    sys.exit(0 if ok else 1)
