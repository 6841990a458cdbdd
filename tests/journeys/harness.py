"""Drives the built TevraTests program the way a user does.

Each journey gets a virtual X display, a D-Bus session with the accessibility
bus on it, and a fresh home folder. Controls are found through the
accessibility tree by their accessible names and operated with real pointer
and keyboard events (xdotool), so what a journey asserts is what the window
shows.

Needs Debian's xvfb, dbus, at-spi2-core, xdotool, python3-pyatspi and
imagemagick; run with /usr/bin/python3.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

# The accessibility client must talk to this journey's session bus, so the
# environment is set up before pyatspi is imported (see Display.start).
pyatspi = None

# Generous limits: the machine is slow and shared with other tests.
WAIT = float(os.environ.get("TEVRA_JOURNEY_WAIT", "30"))

# What the Qt and QML engines print when a binding, a file or a component
# goes wrong. Any of these fails the journey.
QML_FAULT = re.compile(
    r"(\.qml:\d+|qrc:/|QML |ReferenceError|TypeError|Binding loop|"
    r"Cannot assign|Unable to assign|is not a type|non-existent property|"
    r"QQmlComponent|QQmlContext|QQmlEngine)")


# Where a demo target puts its window: right of the program's 1200-point
# wide window, on a screen wide enough for both.
DEMO_WINDOW_ARGS = ("--window-position", "1260,40")


class JourneyFailure(AssertionError):
    pass


def _die_with_journey():
    """Child processes end when the journey's process ends, even when the
    test runner kills it at its time limit."""
    import ctypes
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def wait_for(condition, what, timeout=WAIT, interval=0.1):
    """Waits until condition() returns something truthy and returns it."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except JourneyFailure:
            raise
        except Exception as error:  # the tree changes under our feet
            last_error = error
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise JourneyFailure(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(interval)


class Node:
    """One accessible object with the few things a journey asks of it."""

    def __init__(self, accessible):
        self.acc = accessible

    @property
    def name(self):
        return self.acc.name or ""

    @property
    def role(self):
        return self.acc.getRoleName()

    def state(self, state_name):
        return self.acc.getState().contains(getattr(pyatspi, "STATE_" + state_name.upper()))

    @property
    def checked(self):
        return self.state("checked")

    @property
    def showing(self):
        return self.state("showing")

    def extents(self):
        return self.acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

    def centre(self):
        box = self.extents()
        return box.x + box.width // 2, box.y + box.height // 2

    def text(self):
        """The text a text field holds."""
        try:
            text = self.acc.queryText()
            return text.getText(0, text.characterCount)
        except NotImplementedError:
            return ""

    def description(self):
        return self.acc.description or ""

    def __repr__(self):
        return f"<{self.role} {self.name!r}>"


class Display:
    """Xvfb with a D-Bus session bus; the accessibility bus starts on it."""

    def __init__(self, folder, size="1700x1000x24"):
        self.folder = folder
        self.size = size
        self.processes = []
        self.env = None

    def start(self):
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            # -noreset: by default the server starts over whenever its last
            # client leaves (the readiness probe below), and a program that
            # connects in that moment is refused.
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", self.size, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True, preexec_fn=_die_with_journey)
        os.close(write_fd)
        self.processes.append(xvfb)
        number = b""
        with os.fdopen(read_fd, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise JourneyFailure("Xvfb did not start")
                number += chunk
        display = ":" + number.decode().strip()
        wait_for(lambda: subprocess.run(["xdotool", "getdisplaygeometry"], env={"DISPLAY": display},
                                        capture_output=True).returncode == 0,
                 "the X display to take connections")

        env = dict(os.environ)
        for key in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY",
                    "QT_QPA_PLATFORM", "QT_QUICK_BACKEND", "QT_QPA_PLATFORMTHEME"):
            env.pop(key, None)
        env["DISPLAY"] = display
        runtime_dir = os.path.join(self.folder, "runtime")
        os.makedirs(runtime_dir, mode=0o700, exist_ok=True)
        env["XDG_RUNTIME_DIR"] = runtime_dir
        env["NO_AT_BRIDGE"] = "0"
        dbus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, start_new_session=True,
            preexec_fn=_die_with_journey)
        self.processes.append(dbus)
        address = dbus.stdout.readline().decode().strip()
        if not address:
            raise JourneyFailure("the D-Bus session bus did not start")
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.env = env

        # The accessibility client in this process uses the same buses.
        os.environ["DISPLAY"] = display
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["XDG_RUNTIME_DIR"] = runtime_dir
        global pyatspi
        import pyatspi as module
        pyatspi = module
        # Starts the accessibility bus and its registry before any program
        # comes to register with them.
        pyatspi.Registry.getDesktop(0)
        return self

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.env["DISPLAY"], "-window", "root", path],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)

    def stop(self):
        # The bus launcher and registry were started on our session bus;
        # closing the bus ends them.
        for process in reversed(self.processes):
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for process in self.processes:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)

    def program_windows(self, pid, name):
        """The viewable top-level windows of process `pid` titled `name`.

        Read with our own X connection, which survives a window that goes
        away while it is being looked at (the program makes and drops
        windows of its own); a failed query skips that window."""
        from Xlib import X, Xatom, display, error
        connection = display.Display(self.env["DISPLAY"])
        found = []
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
                    if title == name:
                        found.append(window.id)
                except error.XError:
                    continue
        finally:
            connection.close()
        return found

    def window_named(self, name):
        """Where the viewable top-level window titled `name` shows its
        contents, as (x, y, width, height) on the screen; None when there is
        no such window."""
        from Xlib import X, Xatom, display, error
        connection = display.Display(self.env["DISPLAY"])
        try:
            name_atom = connection.intern_atom("_NET_WM_NAME")
            utf8 = connection.intern_atom("UTF8_STRING")
            root = connection.screen().root
            for window in root.query_tree().children:
                try:
                    if window.get_attributes().map_state != X.IsViewable:
                        continue
                    title = window.get_full_property(name_atom, utf8)
                    title = title.value.decode("utf-8", "replace") if title else (window.get_wm_name() or "")
                    if title != name:
                        continue
                    geometry = window.get_geometry()
                    origin = window.translate_coords(root, 0, 0)
                    return (-origin.x, -origin.y, geometry.width, geometry.height)
                except error.XError:
                    continue
        finally:
            connection.close()
        return None

    def close_window(self, window_id):
        """Sends what a window manager sends when the window's close button
        is pressed."""
        from Xlib import X, display, protocol
        connection = display.Display(self.env["DISPLAY"])
        try:
            window = connection.create_resource_object("window", window_id)
            protocols = connection.intern_atom("WM_PROTOCOLS")
            delete = connection.intern_atom("WM_DELETE_WINDOW")
            event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                                 data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            window.send_event(event, event_mask=X.NoEventMask)
            # A round trip before the connection closes. python-xlib's close
            # only flushes (Xlib's XCloseDisplay syncs), and on a busy machine
            # the request then now and then never reached the program: about
            # one close in six went unanswered; with the round trip, none.
            connection.sync()
        finally:
            connection.close()

    # -- real input -------------------------------------------------------

    def xdotool(self, *args):
        subprocess.run(["xdotool", *[str(a) for a in args]], env=self.env, check=True, timeout=60)

    def pointer(self):
        result = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=self.env,
                                capture_output=True, text=True, timeout=60)
        values = dict(line.split("=", 1) for line in result.stdout.split() if "=" in line)
        return int(values.get("X", -1)), int(values.get("Y", -1))

    def move_to(self, x, y):
        """Moves the pointer and waits until it is there. xdotool's --sync
        waits for the pointer to leave where it was, so a move to where it
        already is would wait out xdotool's 15 s limit: that one is skipped."""
        if self.pointer() != (x, y):
            self.xdotool("mousemove", "--sync", x, y)

    def click_at(self, x, y, button=1):
        self.move_to(x, y)
        self.xdotool("click", button)

    def drag(self, start, end, steps=12):
        self.move_to(*start)
        self.xdotool("mousedown", 1)
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self.move_to(x, y)
            time.sleep(0.03)
        time.sleep(0.2)
        self.xdotool("mouseup", 1)

    def key(self, *keys):
        for key in keys:
            self.xdotool("key", "--clearmodifiers", key)

    def type(self, text):
        self.xdotool("type", "--delay", 20, "--", text)

    def wheel(self, x, y, button, clicks=1):
        self.move_to(x, y)
        self.xdotool("click", "--repeat", clicks, "--delay", 30, button)


class App:
    """The TevraTests program, started as the README starts it, with a home
    folder of its own."""

    def __init__(self, journey, home):
        self.journey = journey
        self.display = journey.display
        self.home = home
        self.process = None
        self.stdout_path = None
        self.stderr_path = None
        self._root = None

    def start(self):
        env = dict(self.display.env)
        env["HOME"] = self.home
        env["XDG_CONFIG_HOME"] = os.path.join(self.home, ".config")
        env["XDG_DATA_HOME"] = os.path.join(self.home, ".local", "share")
        env["XDG_CACHE_HOME"] = os.path.join(self.home, ".cache")
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        # The demo target's window opens beside this program's, not over it.
        env["DEMO_TARGET_ARGS"] = " ".join(DEMO_WINDOW_ARGS)
        # No platform theme: Qt's own file dialogs, which a journey fills in
        # like a user does.
        env["QT_QPA_PLATFORMTHEME"] = ""
        # What a journey adds (a PATH with stand-ins for desktop tools).
        env.update(getattr(self.journey, "app_env", {}))
        # The sanitized run draws with Qt Quick's software renderer: the GL
        # driver is not built with the sanitizers and is unloaded before the
        # leak check, which then cannot name (or suppress) what it left.
        backend = os.environ.get("TEVRA_JOURNEY_QUICK_BACKEND")
        if backend:
            env["QT_QUICK_BACKEND"] = backend
        run = len(self.journey.runs)
        self.journey.runs.append(self)
        self.stdout_path = os.path.join(self.journey.out, f"app-{run}.stdout")
        self.stderr_path = os.path.join(self.journey.out, f"app-{run}.stderr")
        self.process = subprocess.Popen(
            [self.journey.app_path], env=env, cwd=self.home,
            stdout=open(self.stdout_path, "wb"), stderr=open(self.stderr_path, "wb"),
            start_new_session=True, preexec_fn=_die_with_journey)
        self._root = None
        return self

    def root(self):
        if self._root is not None:
            return self._root

        def find():
            if not self.alive():
                with open(self.stderr_path, errors="replace") as stream:
                    raise JourneyFailure("the program ended at start-up:\n" + stream.read()[-2000:])
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                child = desktop.getChildAtIndex(index)
                if child is not None and child.name == "TevraTests" and self._owned(child):
                    return child
            return None

        root = wait_for(find, "the TevraTests window on the accessibility bus", timeout=WAIT * 4)
        self._root = Node(root)
        return self._root

    def _owned(self, app):
        try:
            return app.get_process_id() == self.process.pid
        except Exception:
            return True

    def frame(self):
        """The main window's node."""
        root = self.root().acc
        for index in range(root.childCount):
            child = root.getChildAtIndex(index)
            if child is not None and child.name == "TevraTests" and child.getRoleName() == "frame":
                return Node(child)
        raise JourneyFailure("the main window is not on the accessibility tree")

    def alive(self):
        return self.process.poll() is None

    def quit(self):
        """Closes the window as a user does (what a window manager sends when
        its close button is pressed) and checks that the program then ends,
        with status 0, within the journey's wait."""
        if not self.alive():
            raise JourneyFailure(f"the program had already ended, with status {self.process.returncode}, "
                                 "before its window was closed" + self.output_tail())
        windows = self.windows()
        for window in windows:
            self.display.close_window(window)
        try:
            status = self.process.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise JourneyFailure(f"the program did not end within {WAIT:.0f} s of the close request to its "
                                 f"window {', '.join(hex(w) for w in windows)}" + self.output_tail())
        if status != 0:
            raise JourneyFailure(f"the program ended with status {status} after its window was closed"
                                 + self.output_tail())

    def output_tail(self, characters=4000):
        text = ""
        for label, path in (("stdout", self.stdout_path), ("stderr", self.stderr_path)):
            if path and os.path.exists(path):
                with open(path, errors="replace") as stream:
                    text += f"\n--- the program's {label} (end) ---\n" + stream.read()[-characters:]
        return text

    def kill(self):
        if self.process and self.alive():
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait(timeout=10)

    def windows(self):
        """The program's main window (its X id), waiting until it is shown."""
        return wait_for(lambda: self.display.program_windows(self.process.pid, "TevraTests"),
                        "the program's window on the X display")

    # -- the accessibility tree ------------------------------------------

    def nodes(self, include_hidden=False):
        """Every accessible object of the program's windows, in tree order."""
        out = []
        root = self.root().acc
        # Each walk reads the tree afresh (lists drop and reuse rows without
        # always saying so) and then from the cache within the walk.
        root.clear_cache()
        stack = [root]
        while stack:
            acc = stack.pop()
            if acc is None:
                continue
            try:
                if acc is not root and not include_hidden:
                    states = acc.getState()
                    if not states.contains(pyatspi.STATE_SHOWING) and not states.contains(pyatspi.STATE_VISIBLE):
                        continue
                out.append(Node(acc))
                count = acc.childCount
                stack.extend(acc.getChildAtIndex(i) for i in reversed(range(count)))
            except Exception:
                continue
        return out

    def find_all(self, name=None, role=None, match=None):
        found = []
        for node in self.nodes():
            try:
                if name is not None and node.name != name:
                    continue
                if role is not None and node.role != role:
                    continue
                if match is not None and not match(node):
                    continue
                box = node.extents()
                if box.width <= 0 or box.height <= 0:
                    continue
                found.append(node)
            except Exception:
                continue
        return found

    def find(self, name=None, role=None, match=None, timeout=WAIT):
        what = " ".join(p for p in (role or "", repr(name) if name is not None else "") if p) or "a control"
        return wait_for(lambda: (self.find_all(name, role, match) or [None])[-1], what, timeout)

    def gone(self, name, role=None, timeout=WAIT):
        wait_for(lambda: not self.find_all(name, role), f"{name!r} to go away", timeout)

    def has(self, name, role=None):
        return bool(self.find_all(name, role))

    def names(self):
        return [node.name for node in self.nodes() if node.name]

    def dump(self):
        lines = []
        for node in self.nodes():
            try:
                box = node.extents()
                lines.append(f"{node.role:<16} {node.name!r} {box.x},{box.y} {box.width}x{box.height}"
                             f"{' checked' if node.checked else ''}")
            except Exception:
                continue
        return "\n".join(lines)

    # -- acting as a user -------------------------------------------------

    def settled(self, node):
        """Waits until the node stops moving (sheets slide in, rows fade up)."""
        last = [None]

        def still():
            box = node.extents()
            now = (box.x, box.y, box.width, box.height)
            same = now == last[0]
            last[0] = now
            return same

        wait_for(still, f"{node!r} to settle", interval=0.15)
        return node

    def reveal(self, node):
        """Scrolls the page with the wheel until the node is clear of the
        top and bottom bars, as a user scrolls to what they want."""
        frame = self.frame().extents()
        top, bottom = frame.y + 70, frame.y + frame.height - 55
        for _ in range(15):
            box = node.extents()
            if box.y >= top and box.y + box.height <= bottom:
                return node
            button = 5 if box.y + box.height > bottom else 4
            self.display.wheel(frame.x + frame.width // 2, frame.y + frame.height // 2, button, 2)
            self.settled(node)
        return node

    def click(self, name=None, role=None, node=None, button=1, match=None, timeout=WAIT):
        node = self.settled(node or self.find(name, role, match, timeout=timeout))
        if node.role not in ("menu item", "list item") and "dialog" not in node.role:
            self.reveal(node)
        x, y = node.centre()
        self.display.click_at(x, y, button)
        return node

    def right_click(self, name=None, role=None, node=None):
        return self.click(name, role, node, button=3)

    def focus_window(self):
        self.display.xdotool("windowfocus", "--sync", self.windows()[0])

    def fill(self, field_name, text, role=None):
        """Clicks into a text field, replaces what it holds, and types."""
        field = self.click(field_name, role)
        self.display.key("ctrl+a")
        self.display.type(text)
        wait_for(lambda: text in field.text() or not field.text() == "", f"{field_name!r} to take the text")
        return field

    def qml_faults(self):
        faults = []
        for path in (self.stderr_path, self.stdout_path):
            if path and os.path.exists(path):
                with open(path, "r", errors="replace") as stream:
                    faults += [line.rstrip() for line in stream if QML_FAULT.search(line)]
        return faults


class Journey:
    """One journey: its display, its folder for output, and its programs."""

    def __init__(self, name, config):
        self.name = name
        self.config = config
        self.app_path = config["app"]
        self.sdk = config["sdk"]
        self.demo_target = config["target"]
        self.out = os.path.join(config["out"], name)
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(self.out)
        self.scratch = tempfile.mkdtemp(prefix=f"journey-{name}-")
        self.display = Display(self.scratch)
        self.runs = []
        self.extra_processes = []

    def note(self, text):
        with open(os.path.join(self.out, "notes.txt"), "a") as out:
            out.write(f"{time.strftime('%H:%M:%S')} {text}\n")

    def new_home(self):
        home = os.path.join(self.scratch, "home")
        os.makedirs(home, exist_ok=True)
        return home

    def start_app(self, home=None):
        return App(self, home or self.new_home()).start()

    def spawn(self, args, **kwargs):
        process = subprocess.Popen(args, start_new_session=True, preexec_fn=_die_with_journey, **kwargs)
        self.extra_processes.append(process)
        return process

    def processes_of(self, executable):
        """Processes running `executable` that belong to this journey (they
        carry its home folder in their environment)."""
        marker = ("HOME=" + os.path.join(self.scratch, "home")).encode()
        found = []
        target = os.path.realpath(executable)
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                if os.path.realpath(f"/proc/{entry}/exe") != target:
                    continue
                with open(f"/proc/{entry}/environ", "rb") as stream:
                    if marker in stream.read().split(b"\0"):
                        found.append(int(entry))
            except (FileNotFoundError, PermissionError, ProcessLookupError):
                continue
        return found

    def run(self, body):
        started = time.monotonic()
        failure = None
        try:
            self.display.start()
            body(self)
            for app in self.runs:
                faults = app.qml_faults()
                if faults:
                    raise JourneyFailure("QML reported faults:\n  " + "\n  ".join(faults))
        except BaseException as error:
            failure = error
        if failure is not None:
            shot = os.path.join(self.out, "failure.png")
            try:
                self.display.screenshot(shot)
            except Exception:
                pass
            print(f"JOURNEY {self.name} FAILED after {time.monotonic() - started:.1f} s", file=sys.stderr)
            traceback.print_exception(type(failure), failure, failure.__traceback__)
            for app in self.runs:
                faults = app.qml_faults()
                if faults:
                    print("QML faults:\n  " + "\n  ".join(faults), file=sys.stderr)
            print(f"screenshot: {shot}", file=sys.stderr)
            for app in self.runs:
                try:
                    print("--- accessible tree ---\n" + app.dump(), file=sys.stderr)
                    break
                except Exception:
                    continue
        for app in self.runs:
            app.kill()
        for process in self.extra_processes:
            try:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait(timeout=10)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                pass
        self.display.stop()
        shutil.rmtree(self.scratch, ignore_errors=True)
        if failure is None:
            print(f"JOURNEY {self.name} passed in {time.monotonic() - started:.1f} s")
            return 0
        return 1
