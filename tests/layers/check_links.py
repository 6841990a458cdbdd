#!/usr/bin/env python3
"""Checks what a program loads: ldd must list Qt Core and none of Qt Gui,
Qml or Quick, nor an OpenGL library.

Usage: check_links.py <program>
"""
import re
import subprocess
import sys

FORBIDDEN = re.compile(r"lib(Qt6(Gui|Qml|Quick|OpenGL|Widgets)\w*|E?GL\w*|OpenGL|GLX)\.so")


def main():
    listing = subprocess.run(["ldd", sys.argv[1]], capture_output=True, text=True, check=True).stdout
    loaded = [line.split()[0] for line in listing.splitlines() if line.strip()]
    problems = [name for name in loaded if FORBIDDEN.match(name)]
    if not any(name.startswith("libQt6Core") for name in loaded):
        problems.append("no libQt6Core: not a program of ours?")
    for problem in problems:
        print(f"{sys.argv[1]}: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
