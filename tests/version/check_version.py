#!/usr/bin/env python3
"""The files CMake makes from project(VERSION) must tell one version: the
program's numbers in Version.h, the Windows version block and the manifest.
The copyright holder must be the same in LICENSE, the version block and the
info dialog's text.
Usage: check_version.py PROJECT_VERSION GENERATED_DIR SOURCE_DIR"""
import re
import sys


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def main(project_version, generated, source):
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)

    major, minor, patch = (int(part) for part in project_version.split("."))
    header = read(f"{generated}/util/Version.h")
    found = re.search(r"kProgramVersion\{\s*(\d+),\s*(\d+),\s*(\d+)\s*\}", header)
    expect(found and tuple(map(int, found.groups())) == (major, minor, patch),
           f"Version.h holds {found.groups() if found else None}")

    rc = read(f"{generated}/Version.rc")
    for key in ("FILEVERSION", "PRODUCTVERSION"):
        numbers = re.search(rf"^{key} (\d+),(\d+),(\d+),(\d+)$", rc, re.M)
        expect(numbers and tuple(map(int, numbers.groups())) == (major, minor, 0, patch),
               f"{key} is {numbers.group(0) if numbers else None}")
    text = f"{major}.{minor:02d}.{patch:04d}"
    for key in ("FileVersion", "ProductVersion"):
        value = re.search(rf'VALUE "{key}", "([^"]*)"', rc)
        expect(value and value.group(1) == text, f"{key} is {value.group(1) if value else None}, not {text}")

    manifest = read(f"{generated}/Stayvo.manifest")
    identity = re.search(r'<assemblyIdentity type="win32" name="Stayvo" version="([^"]*)"', manifest)
    expect(identity and identity.group(1) == f"{major}.{minor}.0.{patch}",
           f"manifest version is {identity.group(1) if identity else None}")
    expect("@" not in rc + manifest + header, "a placeholder was left unfilled")

    holder = re.search(r"^Copyright \(c\) (\d{4}) (.+)$", read(f"{source}/LICENSE"), re.M)
    expect(holder, "LICENSE names no copyright holder")
    if holder:
        year, name = holder.groups()
        expect(f'VALUE "LegalCopyright", "Copyright © {year} {name}"' in rc,
               f"the version block's copyright is not {year} {name}")
        expect(f'VALUE "CompanyName", "{name}"' in rc, f"the version block's company is not {name}")
        links = read(f"{source}/src/info/Links.h")
        expect(f'kCopyrightHolder = "{name}"' in links, f"the info dialog's holder is not {name}")
        expect(f"kFirstCopyrightYear = {year};" in links, f"the info dialog's first year is not {year}")

    for failure in failures:
        print("FAIL:", failure)
    print("version check:", "failed" if failures else f"passed ({project_version}, {text})")
    return not failures


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(0 if main(*sys.argv[1:]) else 1)
