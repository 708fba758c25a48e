#!/usr/bin/python3
"""KWin's picture of one output, through its screenshot interface, as a PPM file.
Usage: kwinshot.py <output name> <file>"""
import os
import sys

import dbus

bus = dbus.SessionBus()
screenshot = dbus.Interface(bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"),
                            "org.kde.KWin.ScreenShot2")
read_end, write_end = os.pipe()
result = screenshot.CaptureScreen(sys.argv[1], {"native-resolution": True}, dbus.types.UnixFd(write_end))
os.close(write_end)
data = bytearray()
while True:
    chunk = os.read(read_end, 1 << 20)
    if not chunk:
        break
    data += chunk
width, height, stride = int(result["width"]), int(result["height"]), int(result["stride"])
# Rows of 32-bit pixels, blue first in memory (the toolkit's ARGB32 and RGB32 forms).
with open(sys.argv[2], "wb") as out:
    out.write(b"P6\n%d %d\n255\n" % (width, height))
    for y in range(height):
        row = data[y * stride:y * stride + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3] = row[2::4]
        rgb[1::3] = row[1::4]
        rgb[2::3] = row[0::4]
        out.write(rgb)
