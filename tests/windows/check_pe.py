#!/usr/bin/python3
"""Checks the Windows executable: 64-bit GUI program, system DLLs only, icon, version block and
application manifest."""
import sys
from xml.etree import ElementTree

import pefile

NAMESPACES = {
    "v1": "urn:schemas-microsoft-com:compatibility.v1",
    "v3": "urn:schemas-microsoft-com:asm.v3",
    "s2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
    "s2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
}

# DLLs that every 64-bit Windows has; nothing of Qt's or MinGW's may be needed beside the file.
SYSTEM_DLLS = {
    "advapi32.dll", "comdlg32.dll", "dwmapi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll",
    "msvcrt.dll", "netapi32.dll", "ole32.dll", "oleaut32.dll", "opengl32.dll", "shell32.dll",
    "user32.dll", "userenv.dll", "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll",
    "wtsapi32.dll", "mpr.dll", "winspool.drv", "shlwapi.dll", "crypt32.dll", "setupapi.dll",
}
EXPECTED_VERSION = {
    "ProductName": "Plumbo", "OriginalFilename": "Plumbo.scr", "FileVersion": "0.0.0.0",
    "ProductVersion": "0.0.0.0", "CompanyName": "", "FileDescription": "", "LegalCopyright": "",
}

failures = []


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message)
    if not condition:
        failures.append(message)


pe = pefile.PE(sys.argv[1])
check(pe.FILE_HEADER.Machine == 0x8664, "machine is x86-64")
check(pe.OPTIONAL_HEADER.Magic == 0x20B, "PE32+")
check(pe.OPTIONAL_HEADER.Subsystem == 2, "GUI subsystem")

imports = {entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT}
check(imports <= SYSTEM_DLLS, "imports only system DLLs: " + ", ".join(sorted(imports)))
check(not any(d.startswith(("qt5", "libstdc", "libgcc", "libwinpthread")) for d in imports),
      "no Qt or MinGW runtime DLL")

# Icon group IDI_ICON1: 16, 24, 32, 32, 48 pixels, 32 bits each.
groups = {}
for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
    if kind.id == pefile.RESOURCE_TYPE["RT_GROUP_ICON"]:
        for entry in kind.directory.entries:
            name = str(entry.name) if entry.name else entry.id
            data_entry = entry.directory.entries[0].data.struct
            groups[name] = pe.get_data(data_entry.OffsetToData, data_entry.Size)
check("IDI_ICON1" in groups, "icon group IDI_ICON1")
if "IDI_ICON1" in groups:
    data = groups["IDI_ICON1"]
    count = int.from_bytes(data[4:6], "little")
    images = []
    for i in range(count):
        e = data[6 + 14 * i: 6 + 14 * (i + 1)]
        images.append((e[0] or 256, int.from_bytes(e[6:8], "little")))
    check(sorted(images) == [(16, 32), (24, 32), (32, 32), (32, 32), (48, 32)],
          "icon images (size, bits): %s" % sorted(images))

strings = {}
for info in getattr(pe, "FileInfo", []):
    for block in info:
        for table in getattr(block, "StringTable", []):
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
for key, value in EXPECTED_VERSION.items():
    check(strings.get(key) == value, "version %s = %r (found %r)" % (key, value, strings.get(key)))
fixed = pe.VS_FIXEDFILEINFO[0]
check((fixed.FileVersionMS, fixed.FileVersionLS, fixed.ProductVersionMS, fixed.ProductVersionLS)
      == (0, 0, 0, 0), "fixed file and product version 0.0.0.0")

# The application manifest, resource type 24 with id 1: what Windows reads before the program runs.
manifests = []
for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
    if kind.id == pefile.RESOURCE_TYPE["RT_MANIFEST"]:
        for entry in kind.directory.entries:
            data_entry = entry.directory.entries[0].data.struct
            manifests.append((entry.id, pe.get_data(data_entry.OffsetToData, data_entry.Size)))
check([m[0] for m in manifests] == [1], "one application manifest, id 1: %s" % [m[0] for m in manifests])
if manifests:
    try:
        root = ElementTree.fromstring(manifests[0][1])
    except ElementTree.ParseError as error:
        root = None
        check(False, "the manifest parses: %s" % error)
    if root is not None:
        def texts(path):
            return [e.text.strip() if e.text else e.get("Id") or e.get("level") for e in root.iterfind(path, NAMESPACES)]
        check(texts(".//v1:supportedOS") == ["{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"],
              "supported: Windows 10 and 11: %s" % texts(".//v1:supportedOS"))
        check(texts(".//s2016:dpiAwareness") == ["PerMonitorV2, PerMonitor"],
              "DPI awareness per monitor, v2 first: %s" % texts(".//s2016:dpiAwareness"))
        check(texts(".//s2005:dpiAware") == ["true/pm"], "per-monitor awareness for older systems: %s"
              % texts(".//s2005:dpiAware"))
        check(texts(".//v3:requestedExecutionLevel") == ["asInvoker"], "runs as its invoker: %s"
              % texts(".//v3:requestedExecutionLevel"))

sys.exit(1 if failures else 0)
