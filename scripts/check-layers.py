#!/usr/bin/env python3
"""Checks that the project's layers depend one way only.

Every C++ file belongs to a layer, found from its path by LAYER_OF (the
longest matching prefix wins). A file may include files of its own layer and
of the layers below it; an include of a higher layer is reported with the
file, the line and both layers, and the check fails. EXCEPTIONS lists the
includes still waiting to be turned around; one that has gone must leave the
list too, so the list never outlives its entries.

Usage: check-layers.py [--root DIR]   (default: the project's root)
"""
import argparse
import os
import re
import sys

# Lowest first.
LAYERS = ["core", "model", "logging", "telemetry", "connection", "store", "runner", "ui", "app", "cli"]

# Layers that stand beside the others rather than on top of them: the
# command-line front end is built on the runner and knows no window.
CEILING = {"cli": "runner"}

LAYER_OF = {
    # The clock, async helpers, error values and stack traces, the
    # preferences store and setting holders, the file dialog interface.
    "core/": "core",
    "model/": "model",
    "logging/": "logging",
    "telemetry/": "telemetry",
    "connection/": "connection",
    "store/": "store",
    "runner/": "runner",
    # Pages, sheets, controls and their backends.
    "ui/": "ui",
    # Start-up and wiring of the application.
    "app/": "app",
    # The command-line front end and its own wiring.
    "cli/": "cli",
}

# Includes that still run upwards: (including file, included file).
EXCEPTIONS = set()

# Top folders that hold no part of the App library or its front ends: every
# other folder's C++ files must sit in a layer.
OUTSIDE = {"tests", "bench", "fuzz", "demo", "host", "assets", "cmake", "scripts", "build"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    best = None
    for prefix, layer in LAYER_OF.items():
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, layer)
    return best[1] if best else None


def project_files(root):
    for top in sorted(os.listdir(root)):
        base = os.path.join(root, top)
        if top in OUTSIDE or top.startswith(".") or not os.path.isdir(base):
            continue
        for folder, _, names in os.walk(base):
            for name in sorted(names):
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def check(root):
    problems = []
    unplaced = []
    used_exceptions = set()
    for path in sorted(project_files(root)):
        own = layer_of(path)
        if own is None:
            unplaced.append(path)
            continue
        with open(os.path.join(root, path), encoding="utf-8") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = match.group(1)
                if not os.path.exists(os.path.join(root, included)):
                    continue  # generated, or a sibling by bare name
                other = layer_of(included)
                if other is None or other == own or LAYERS.index(other) <= LAYERS.index(CEILING.get(own, own)):
                    continue
                if (path, included) in EXCEPTIONS:
                    used_exceptions.add((path, included))
                    continue
                problems.append(f"{path}:{number}: {own} may not include {included} ({other})")
    for path in unplaced:
        problems.append(f"{path}: in no layer")
    for path, included in sorted(EXCEPTIONS - used_exceptions):
        problems.append(f"{path}: listed as an exception for {included}, which it no longer includes")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    problems = check(args.root)
    for problem in problems:
        print(problem)
    sys.stdout.flush()
    if problems:
        print(f"{len(problems)} include(s) break the layers {' < '.join(LAYERS[:-1])} (cli on runner)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
