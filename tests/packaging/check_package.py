#!/usr/bin/env python3
"""Makes the Debian packages from a built tree and checks them unpacked.

cpack runs against the build folder with a temporary package folder, so the
build itself is neither changed nor rebuilt. Both packages are unpacked into
one temporary root (as installing them together would lay them out), and
everything that runs from there runs without LD_LIBRARY_PATH and with no
build folder on any path: our programs must find our libraries through their
RUNPATHs inside that root.

Needs Debian's dpkg-dev, file, lintian, desktop-file-utils, appstream, xvfb
and python3-xlib (scripts/install-deps.sh installs them).
"""

import argparse
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

PRIVATE_DIR = "usr/lib/tevra-tests"
APP_PACKAGE = "tevra-tests"
RUNNER_PACKAGE = "tevra-run"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
# The QML modules our QML imports, and those they import in turn: they load
# at run time, so only the explicit Depends can bring them.
QML_MODULE_PACKAGES = (
    "qml6-module-qtqml", "qml6-module-qtqml-models", "qml6-module-qtqml-workerscript",
    "qml6-module-qtquick", "qml6-module-qtquick-controls", "qml6-module-qtquick-layouts",
    "qml6-module-qtquick-shapes", "qml6-module-qtquick-templates", "qml6-module-qtquick-window",
)
# A test case file as the app exports it: one step that passes on the demo
# target's screen.
PASSING_CASE = """{
  "title": "Shop opens",
  "description": "",
  "steps": [
    {
      "action": "find",
      "enabled": true,
      "subject": {"elementType": "text", "criteria": "key", "argument": "title_text"},
      "metadata": {"type": "string", "value": "title_text"},
      "params": {"value": {"type": "string", "value": "title_text"}}
    }
  ]
}
"""


class Checks:
    def __init__(self):
        self.failures = []
        self.passed = 0

    def check(self, condition, what, detail=""):
        if condition:
            self.passed += 1
            print(f"ok    {what}")
        else:
            self.failures.append(what)
            print(f"FAIL  {what}" + (f"\n      {detail}" if detail else ""))
        return condition


def run(args, **kwargs):
    kwargs.setdefault("stdout", subprocess.PIPE)
    kwargs.setdefault("stderr", subprocess.PIPE)
    kwargs.setdefault("timeout", 600)
    return subprocess.run(args, text=True, errors="replace", **kwargs)


def clean_environment(work):
    """An environment with nothing of the build: system PATH, no library path,
    a home of its own."""
    home = os.path.join(work, "home")
    os.makedirs(home, exist_ok=True)
    env = {key: value for key, value in os.environ.items()
           if not key.startswith(("LD_", "QT_", "QML", "DEMO_", "XDG_", "DBUS_", "WAYLAND_"))}
    env.pop("DISPLAY", None)
    env["PATH"] = "/usr/local/bin:/usr/bin:/bin"
    env["HOME"] = home
    env["XDG_CONFIG_HOME"] = os.path.join(home, ".config")
    env["XDG_DATA_HOME"] = os.path.join(home, ".local", "share")
    env["XDG_CACHE_HOME"] = os.path.join(home, ".cache")
    return env


def make_packages(checks, options, work):
    out = os.path.join(work, "packages")
    started = time.monotonic()
    result = run([options.cpack, "-G", "DEB", "--config", os.path.join(options.build_dir, "CPackConfig.cmake"),
                  "-B", out], cwd=work, timeout=900)
    print(f"      cpack took {time.monotonic() - started:.0f} s")
    if not checks.check(result.returncode == 0, "cpack -G DEB makes the packages", result.stdout[-3000:] + result.stderr[-3000:]):
        return {}
    architecture = run(["dpkg", "--print-architecture"]).stdout.strip()
    made = sorted(name for name in os.listdir(out) if name.endswith(".deb"))
    expected = {package: f"{package}_{options.version}_{architecture}.deb" for package in (APP_PACKAGE, RUNNER_PACKAGE)}
    checks.check(made == sorted(expected.values()), "cpack makes tevra-tests and tevra-run, named by version",
                 f"made {made}")
    return {package: os.path.join(out, name) for package, name in expected.items() if name in made}


def control_fields(deb):
    fields = {}
    current = None
    for line in run(["dpkg-deb", "-f", deb]).stdout.splitlines():
        if line.startswith(" ") and current:
            fields[current] += "\n" + line
        elif ":" in line:
            current, value = line.split(":", 1)
            fields[current] = value.strip()
    return fields


def depends_names(fields):
    names = {}
    for alternative in fields.get("Depends", "").split(","):
        entry = alternative.strip()
        if entry:
            name = entry.split()[0]
            names[name] = entry
    return names


def check_control(checks, options, debs):
    app = control_fields(debs[APP_PACKAGE])
    runner = control_fields(debs[RUNNER_PACKAGE])
    for package, fields in ((APP_PACKAGE, app), (RUNNER_PACKAGE, runner)):
        checks.check(fields.get("Package") == package and fields.get("Version") == options.version,
                     f"{package}: package name and the project's version", str(fields))
        for field in ("Maintainer", "Section", "Homepage", "Description"):
            checks.check(bool(fields.get(field)), f"{package}: has {field}")
    checks.check(app.get("Description", "").split("\n")[0] != runner.get("Description", "").split("\n")[0],
                 "each package has a synopsis of its own")

    app_depends = depends_names(app)
    missing = [module for module in QML_MODULE_PACKAGES if module not in app_depends]
    checks.check(not missing, "tevra-tests depends on the QML modules it loads", f"missing {missing}")
    checks.check(app_depends.get(RUNNER_PACKAGE) == f"{RUNNER_PACKAGE} (= {options.version})",
                 "tevra-tests depends on the tevra-run of its own version", app.get("Depends", ""))
    for library in ("libc6", "libqt6core6", "libqt6quick6", "libqt6widgets6", "libqt6svg6"):
        checks.check(library in app_depends, f"tevra-tests: dpkg-shlibdeps found {library}", app.get("Depends", ""))

    runner_depends = depends_names(runner)
    for library in ("libqt6core6", "libqt6network6", "libqt6websockets6"):
        checks.check(library in runner_depends, f"tevra-run: dpkg-shlibdeps found {library}", runner.get("Depends", ""))
    gui = [name for name in runner_depends if name.startswith(("libqt6gui", "libqt6quick", "libqt6qml", "qml6-"))]
    checks.check(not gui, "tevra-run needs nothing of Qt Gui, Qml or Quick", f"depends on {gui}")


def listing(deb):
    """(mode, owner, path, link target) of every entry, paths without './'."""
    entries = []
    for line in run(["dpkg-deb", "-c", deb]).stdout.splitlines():
        parts = line.split(None, 5)
        if len(parts) < 6:
            continue
        mode, owner, path = parts[0], parts[1], parts[5]
        path = path.split(" -> ")[0]
        entries.append((mode, owner, path[2:] if path.startswith("./") else path))
    return entries


def check_layout(checks, options, debs):
    app_id = options.app_id
    expected = {
        APP_PACKAGE: {
            "usr/bin/TevraTests",
            f"{PRIVATE_DIR}/libApp.so",
            f"{PRIVATE_DIR}/demo/demo-target",
            f"{PRIVATE_DIR}/demo/sdk/bin/flutter",
            f"usr/share/applications/{app_id}.desktop",
            f"usr/share/metainfo/{app_id}.metainfo.xml",
            f"usr/share/icons/hicolor/scalable/apps/{app_id}.svg",
            *(f"usr/share/icons/hicolor/{size}x{size}/apps/{app_id}.png" for size in ICON_SIZES),
            "usr/share/doc/tevra-tests/copyright",
            "usr/share/doc/tevra-tests/changelog.gz",
        },
        RUNNER_PACKAGE: {
            "usr/bin/tevra-run",
            f"{PRIVATE_DIR}/libTevraLogic.so",
            "usr/share/doc/tevra-run/copyright",
            "usr/share/doc/tevra-run/changelog.gz",
        },
    }
    executables = {"usr/bin/TevraTests", "usr/bin/tevra-run", f"{PRIVATE_DIR}/demo/demo-target",
                   f"{PRIVATE_DIR}/demo/sdk/bin/flutter"}
    for package, deb in debs.items():
        entries = listing(deb)
        files = {path for mode, _, path in entries if not mode.startswith("d")}
        checks.check(files == expected[package], f"{package}: holds exactly its files",
                     f"unexpected {sorted(files - expected[package])}, missing {sorted(expected[package] - files)}")
        wrong_owner = [path for _, owner, path in entries if owner != "root/root"]
        checks.check(not wrong_owner, f"{package}: everything owned by root", str(wrong_owner[:5]))
        wrong_mode = []
        for mode, _, path in entries:
            if mode.startswith("d"):
                want = "drwxr-xr-x"
            elif path in executables:
                want = "-rwxr-xr-x"
            else:
                want = "-rw-r--r--"
            if mode != want:
                wrong_mode.append(f"{mode} {path} (want {want})")
        checks.check(not wrong_mode, f"{package}: programs 0755, everything else 0644", "; ".join(wrong_mode[:8]))


def png_size(path):
    with open(path, "rb") as stream:
        header = stream.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", header[16:24])


def elf_files(root):
    found = []
    for directory, _, names in os.walk(root):
        for name in names:
            path = os.path.join(directory, name)
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as stream:
                    if stream.read(4) == b"\x7fELF":
                        found.append(path)
    return sorted(found)


def search_paths(path):
    """The RPATH and RUNPATH entries of an ELF file, in order."""
    found = []
    for line in run(["readelf", "-d", path]).stdout.splitlines():
        match = re.search(r"\((RPATH|RUNPATH)\).*\[(.*)\]", line)
        if match:
            found.extend(match.group(2).split(":"))
    return found


def check_binaries(checks, options, root):
    binaries = elf_files(root)
    names = sorted(os.path.relpath(path, root) for path in binaries)
    checks.check(len(binaries) == 6, "six programs and libraries unpacked", str(names))
    expected_paths = {
        "usr/bin/TevraTests": ["$ORIGIN/../lib/tevra-tests"],
        "usr/bin/tevra-run": ["$ORIGIN/../lib/tevra-tests"],
        f"{PRIVATE_DIR}/libApp.so": ["$ORIGIN"],
    }
    for path in binaries:
        relative = os.path.relpath(path, root)
        checks.check(search_paths(path) == expected_paths.get(relative, []),
                     f"{relative}: RUNPATH {expected_paths.get(relative, 'none')}", str(search_paths(path)))
        sections = run(["readelf", "-S", "-W", path]).stdout
        checks.check(".debug_info" not in sections and ".symtab" not in sections,
                     f"{relative}: stripped")
        with open(path, "rb") as stream:
            contents = stream.read()
        leaks = [folder for folder in {os.path.realpath(options.build_dir), os.path.realpath(options.source_dir)}
                 if folder.encode() in contents]
        checks.check(not leaks, f"{relative}: names neither the build nor the source folder", f"contains {leaks}")


def check_desktop_files(checks, options, root):
    app_id = options.app_id
    desktop = os.path.join(root, "usr/share/applications", app_id + ".desktop")
    metainfo = os.path.join(root, "usr/share/metainfo", app_id + ".metainfo.xml")

    result = run(["desktop-file-validate", desktop])
    checks.check(result.returncode == 0 and "error" not in result.stdout.lower(),
                 "desktop-file-validate accepts the desktop entry", result.stdout + result.stderr)
    entry = {}
    with open(desktop, encoding="utf-8") as stream:
        for line in stream:
            if "=" in line and not line.startswith("#"):
                key, value = line.rstrip("\n").split("=", 1)
                entry[key] = value
    checks.check(os.path.isfile(os.path.join(root, "usr/bin", entry.get("Exec", "").split(" ")[0])),
                 "the desktop entry starts the installed program", entry.get("Exec", ""))
    checks.check(entry.get("Icon") == app_id, "the desktop entry names the installed icon", entry.get("Icon", ""))
    checks.check(entry.get("Categories") == "Development;Qt;", "the desktop entry is in Development;Qt;")
    for size in ICON_SIZES:
        png = os.path.join(root, f"usr/share/icons/hicolor/{size}x{size}/apps/{app_id}.png")
        checks.check(png_size(png) == (size, size), f"the {size}x{size} icon is a {size}x{size} PNG", str(png_size(png)))

    result = run(["appstreamcli", "validate", "--no-net", "--explain", metainfo])
    checks.check(result.returncode == 0, "appstreamcli validate accepts the metainfo", result.stdout + result.stderr)
    component = ElementTree.parse(metainfo).getroot()
    checks.check(component.findtext("id") == app_id, "the metainfo's id is the application's id")
    launchable = component.find("launchable")
    checks.check(launchable is not None and launchable.text == app_id + ".desktop",
                 "the metainfo launches the installed desktop entry")
    releases = [release.get("version") for release in component.iter("release")]
    checks.check(releases[:1] == [options.version], "the metainfo's newest release is the project's version", str(releases))
    provided = [binary.text for binary in component.iter("binary")]
    checks.check(provided and all(os.path.isfile(os.path.join(root, "usr/bin", name)) for name in provided),
                 "every binary the metainfo provides is installed", str(provided))
    checks.check("@" not in open(metainfo, encoding="utf-8").read(), "the metainfo has no unreplaced variables")
    return entry


def check_lintian(checks, debs):
    started = time.monotonic()
    result = run(["lintian", "--no-tag-display-limit", *debs.values()], timeout=900)
    print(f"      lintian took {time.monotonic() - started:.0f} s")
    tags = [line for line in result.stdout.splitlines() if re.match(r"^[EWIPXON]: ", line)]
    for line in tags:
        print(f"      {line}")
    errors = [line for line in tags if line.startswith("E: ")]
    # lintian ends with 1 when it reports an error and 2 when it could not run.
    checks.check(result.returncode in (0, 1) and not errors, "lintian reports no error", "\n".join(errors) or result.stderr[-2000:])


def check_runner(checks, options, root, work, env):
    tevra_run = os.path.join(root, "usr/bin/tevra-run")
    ldd = run(["ldd", tevra_run], env=env).stdout
    logic = re.search(r"libTevraLogic\.so => (\S+)", ldd)
    checks.check(logic is not None and logic.group(1).startswith(root + "/"),
                 "tevra-run loads the libTevraLogic.so of the unpacked root", ldd)
    checks.check("not found" not in ldd, "tevra-run: every library found", ldd)
    result = run([tevra_run, "--version"], env=env, cwd=work, timeout=60)
    checks.check(result.returncode == 0 and options.version in result.stdout,
                 "tevra-run --version runs from the unpacked root", result.stdout + result.stderr)

    # The demo SDK's flutter finds demo-target where the package puts it,
    # and tevra-run passes a test case against it.
    project = os.path.join(work, "project")
    os.makedirs(project, exist_ok=True)
    case = os.path.join(work, "shop-opens.json")
    with open(case, "w", encoding="utf-8") as stream:
        stream.write(PASSING_CASE)
    result = run([tevra_run, "--sdk", os.path.join(root, PRIVATE_DIR, "demo/sdk"), "--device", "demo-device",
                  "--project", project, case], env=dict(env, QT_QPA_PLATFORM="xcb"), cwd=work, timeout=300)
    checks.check(result.returncode == 0 and 'PASSED  "Shop opens"' in result.stdout,
                 "tevra-run passes a test case on the unpacked demo kit", result.stdout[-2000:] + result.stderr[-2000:])


class VirtualDisplay:
    def __init__(self):
        self.process = None
        self.name = None

    def __enter__(self):
        read_fd, write_fd = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as stream:
            while not number.endswith(b"\n"):
                chunk = stream.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number.decode().strip()
        return self

    def __exit__(self, *_):
        self.process.terminate()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()


def program_window(display_name, pid):
    """(title, WM_CLASS) of a viewable top-level window of process `pid`."""
    from Xlib import X, Xatom, display, error
    connection = display.Display(display_name)
    try:
        pid_atom = connection.intern_atom("_NET_WM_PID")
        name_atom = connection.intern_atom("_NET_WM_NAME")
        utf8 = connection.intern_atom("UTF8_STRING")
        for window in connection.screen().root.query_tree().children:
            try:
                if window.get_attributes().map_state != X.IsViewable:
                    continue
                owner = window.get_full_property(pid_atom, Xatom.CARDINAL)
                if owner is None or owner.value[0] != pid:
                    continue
                title = window.get_full_property(name_atom, utf8)
                title = title.value.decode("utf-8", "replace") if title else (window.get_wm_name() or "")
                return title, window.get_wm_class()
            except error.XError:
                continue
    finally:
        connection.close()
    return None


def check_application(checks, root, work, env, desktop_entry):
    app = os.path.join(root, "usr/bin/TevraTests")
    ldd = run(["ldd", app], env=env).stdout
    for library in ("libApp.so", "libTevraLogic.so"):
        found = re.search(re.escape(library) + r" => (\S+)", ldd)
        checks.check(found is not None and found.group(1).startswith(root + "/"),
                     f"TevraTests loads the {library} of the unpacked root", ldd)
    checks.check("not found" not in ldd, "TevraTests: every library found", ldd)

    with VirtualDisplay() as virtual:
        app_env = dict(env, DISPLAY=virtual.name, QT_QPA_PLATFORM="xcb")
        stderr_path = os.path.join(work, "TevraTests.stderr")
        with open(stderr_path, "wb") as stderr:
            process = subprocess.Popen([app], env=app_env, cwd=env["HOME"], stdout=subprocess.DEVNULL,
                                       stderr=stderr, start_new_session=True)
        window = None
        started = time.monotonic()
        try:
            # Generous: the rest of the suite shares the machine meanwhile.
            while window is None and process.poll() is None and time.monotonic() - started < 90:
                time.sleep(0.5)
                window = program_window(virtual.name, process.pid)
            if window:
                print(f"      the window showed after {time.monotonic() - started:.1f} s")
            with open(stderr_path, errors="replace") as stream:
                output = stream.read()
            checks.check(window is not None and window[0] == "TevraTests",
                         "the unpacked TevraTests shows its window on a virtual display",
                         f"window {window}, exit status {process.poll()}, output:\n{output[-3000:]}")
            if window:
                # WM_CLASS is (instance, class); desktops match the class.
                wm_class = window[1] or ("", "")
                checks.check(desktop_entry.get("StartupWMClass") == wm_class[-1],
                             "the desktop entry's StartupWMClass is the window's class", str(wm_class))
        finally:
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=60)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
        checks.check(process.returncode == 0, "TevraTests ends cleanly on SIGTERM", f"exit status {process.returncode}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder")
    options = parser.parse_args()

    work = tempfile.mkdtemp(prefix="tevra-package-")
    checks = Checks()
    try:
        debs = make_packages(checks, options, work)
        if len(debs) == 2:
            check_control(checks, options, debs)
            check_layout(checks, options, debs)
            root = os.path.join(work, "root")
            for deb in debs.values():
                checks.check(run(["dpkg-deb", "-x", deb, root]).returncode == 0, f"dpkg-deb -x {os.path.basename(deb)}")
            env = clean_environment(work)
            check_binaries(checks, options, root)
            entry = check_desktop_files(checks, options, root)
            check_lintian(checks, debs)
            check_runner(checks, options, root, work, env)
            check_application(checks, root, work, env, entry)
    finally:
        keep = options.keep or bool(checks.failures)
        if keep:
            print(f"Kept {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    print(f"Package checks: {checks.passed} ok, {len(checks.failures)} failing")
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
