#!/usr/bin/python3
"""Journeys through the built TevraTests program, with the demo SDK and the
demo target as the Flutter side.

    journeys.py --app TevraTests --sdk DEMO_SDK --target demo-target --out DIR NAME

Each journey asserts what a user sees: texts, rows, statuses, files written,
processes alive or gone.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import DEMO_WINDOW_ARGS, Journey, JourneyFailure, Node, WAIT, wait_for  # noqa: E402


def never(condition, message, seconds=4):
    """Watches for a while that something does not happen."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        check(not condition(), message)
        time.sleep(0.2)


def check(condition, message):
    if not condition:
        raise JourneyFailure(message)


# -- steps shared by several journeys ---------------------------------------

def reach_list(app, consent="dismiss"):
    """Waits through logo and splash for the list; then handles the consent
    sheet, which opens a second after the shell."""
    app.find("My Test Cases", timeout=WAIT * 2)
    if consent == "dismiss":
        app.find("Do not show this again.")
        app.click("Dismiss")
        app.gone("Do not show this again.")


def no_sheet(app, timeout=WAIT):
    """Waits until no sheet or dialog covers the window."""
    wait_for(lambda: not app.find_all(role="dialog"), "the sheets to close", timeout)


def fill_field(app, name, text):
    field = app.click(name, "text")
    app.display.key("ctrl+a")
    if text:
        app.display.type(text)
    else:
        app.display.key("BackSpace")
    wait_for(lambda: field.text() == text, f"the field {name!r} to hold {text!r}")


def choose_folder(app, folder):
    """Fills in Qt's own folder chooser as a user does: types the path into
    its name field and accepts."""
    field = app.find(role="text", match=lambda node: node.name in ("Directory:", "File name:", "Directory", "File name"))
    app.click(node=field)
    app.display.key("ctrl+a")
    app.display.type(folder)
    app.display.key("Return")


def choose_file(app, path):
    choose_folder(app, path)


def add_test_case(app, title, description=""):
    app.click("Add Test Case")
    fill_field(app, "Name", title)
    if description:
        fill_field(app, "Description", description)
    # The dialog's own button carries its heading.
    app.find("Add Test Case", "dialog")
    app.click(node=app.find_all("Add Test Case", "push button")[-1])
    app.gone("Add Test Case", "dialog")
    app.find(title)


def open_settings(app, sdk_set=True):
    """Opens Settings; without an SDK path the page says so in a sheet,
    which a user dismisses."""
    app.click("Settings", "push button")
    app.find("Browse")
    if not sdk_set:
        app.find("Flutter SDK not set", "dialog")
        app.click("Dismiss", "push button")
        app.gone("Flutter SDK not set", "dialog")


def connect_auto(journey, app):
    """Settings: the demo SDK, its device, Auto, Auto Connect, a project
    folder; ends with the bottom bar showing the connection."""
    project = os.path.join(journey.scratch, "project")
    os.makedirs(project, exist_ok=True)
    if not app.has("Browse"):
        open_settings(app, sdk_set=False)
    app.click("Browse")
    choose_folder(app, journey.sdk)
    wait_for(lambda: any(journey.sdk in node.text() for node in app.find_all("Flutter SDK Path", "text")),
             "the SDK path to show")
    pick_device(app)
    app.click("Auto")
    app.click("Auto Connect")
    choose_folder(app, project)
    app.find("Connected", timeout=WAIT * 2)
    no_sheet(app)
    wait_for(lambda: journey.processes_of(journey.demo_target), "the demo target to run")


CHIP_ROLES = ("radio button", "push button", "check box", "toggle button")


def chips_padded(chips):
    return tuple(chips) + (None,) * (3 - len(chips))


def chip_chosen(app, label):
    # A chip that does not say whether it is chosen counts as chosen once
    # tapped; the form it leads to is checked next.
    return any(n.checked or not n.state("checkable") for n in app.find_all(label, match=lambda n: n.role in CHIP_ROLES))


def row_chips(app, row_title):
    """The chips of a step editor row as assistive technology reads them:
    the group (a panel) named by the row's heading, and in it (role, name,
    checked) for each chip."""
    groups = app.find_all(row_title, "panel")
    check(groups, f"no group is named {row_title!r}")
    chips, stack = [], [groups[-1].acc]
    while stack:
        acc = stack.pop()
        for index in reversed(range(acc.childCount)):
            child = acc.getChildAtIndex(index)
            if child is None:
                continue
            node = Node(child)
            if node.role in CHIP_ROLES:
                chips.append((node.role, node.name, node.checked))
            else:
                stack.append(child)
    return chips


def chosen_chips(app, row_title):
    """The checked chips of a row, after checking that every chip of it is
    a radio button."""
    chips = row_chips(app, row_title)
    check(chips and all(role == "radio button" for role, _, _ in chips),
          f"the chips of {row_title!r} are not all radio buttons: {chips}")
    return [name for _, name, checked in chips if checked]


def choose_chip(app, row_title, label):
    """Taps a chip of a step editor row; a chip past the row's right edge is
    brought into view first with the row's arrow, as a pointer user would."""
    def visible_chip():
        row = app.find(row_title, match=lambda n: n.role != "panel").extents()
        dialog = app.find("Add Test Step", "dialog").extents()
        left, right = dialog.x + 16, dialog.x + dialog.width - 16
        # The arrows at the row's ends cover what lies under them.
        for arrow in app.find_all(f"Scroll {row_title} right", "push button"):
            right = min(right, arrow.extents().x)
        for arrow in app.find_all(f"Scroll {row_title} left", "push button"):
            left = max(left, arrow.extents().x + arrow.extents().width)
        for node in app.find_all(label, match=lambda n: n.role in CHIP_ROLES):
            box = node.extents()
            if row.y < box.y < row.y + 80 and box.x >= left and box.x + box.width <= right:
                return node
        return None

    for _ in range(6):
        chip = visible_chip()
        if chip:
            app.click(node=chip)
            wait_for(lambda: chip_chosen(app, label), f"the chip {label!r} to be chosen")
            return
        # The row's arrows show there is more to a side.
        more = app.find_all(f"Scroll {row_title} right", "push button") or \
            app.find_all(f"Scroll {row_title} left", "push button")
        check(more, f"the chip {label!r} is out of sight in the row {row_title!r} with no arrow to it")
        app.click(node=more[-1])
    raise AssertionError(f"the chip {label!r} cannot be reached in the row {row_title!r}")


def pick_device(app, device="Demo Device (demo-target)"):
    """Refresh Simulators, then the device from the drop-down (which takes
    no clicks while the list loads)."""
    app.click("Refresh Simulators")
    for _ in range(10):
        app.find("Refresh Simulators", "push button")
        app.click("Available Simulators", "combo box")
        try:
            app.click(device, match=lambda node: node.role != "combo box", timeout=3)
            break
        except JourneyFailure:
            app.display.key("Escape")
    wait_for(lambda: device in app.find("Available Simulators", "combo box").description(),
             "the device to be chosen")


def add_step(app, action, element=None, criteria=None, fields=(), option=None):
    """Adds one step through the step editor: the chip rows, then the form's
    fields, then the dialog's "Add Test Step"."""
    app.click("Add Test Step", "push button")
    app.find("Test Type")
    choose_chip(app, "Test Type", action)
    if element:
        choose_chip(app, "Element Type", element)
    if criteria:
        choose_chip(app, "Criteria", criteria)
    if option:
        app.click(option)
    for name, value in fields:
        fill_field(app, name, value)
    rows_before = len(app.find_all(match=lambda n: n.name.startswith("Reorder Step ")))
    app.click(node=app.find_all("Add Test Step", "push button")[-1])
    app.gone("Test Type")
    wait_for(lambda: len(app.find_all(match=lambda n: n.name.startswith("Reorder Step "))) == rows_before + 1,
             "the new step's row")


def step_rows(app):
    rows = app.find_all(role="list item", match=lambda n: re.fullmatch(r"Step \d+", n.name))
    return sorted(rows, key=lambda n: int(n.name.split()[1]))


def row_texts(app):
    """What each step row says, top to bottom."""
    return [row.description() for row in step_rows(app)]


def row_description(app, number):
    rows = app.find_all(f"Step {number}", "list item")
    return rows[-1].description() if rows else None


def drag_row(app, number, onto):
    """Drags step `number` by its handle onto the place of step `onto`."""
    handle = app.find(f"Reorder Step {number}")
    target = app.find(f"Step {onto}", "list item").extents()
    app.display.drag(handle.centre(), (handle.centre()[0], target.y + 4), steps=20)


def tab_to(app, name, role=None, presses=80):
    """Presses Tab until the control named `name` has the keyboard focus."""
    for _ in range(presses):
        focused = app.find_all(name, role, match=lambda n: n.state("focused"))
        if focused:
            return focused[-1]
        app.display.key("Tab")
        time.sleep(0.05)
    raise AssertionError(f"Tab never reached {name!r}")


def step_status(app, number):
    """The status a step row names in words."""
    prefix = f"Step {number}: "
    nodes = app.find_all(match=lambda node: node.name.startswith(prefix))
    return nodes[-1].name[len(prefix):] if nodes else None


def wait_status(app, number, status, timeout=WAIT * 2):
    wait_for(lambda: step_status(app, number) == status, f"step {number} to be {status}", timeout)


# -- the journeys -------------------------------------------------------------

def first_start(journey):
    app = journey.start_app()
    # Logo, then splash, then the list.
    app.root()
    app.find("My Test Cases", timeout=WAIT * 2)
    app.find("0 Test Cases")
    app.find("No Test Cases Available")
    app.click("Do not show this again.", "check box")
    wait_for(lambda: app.find("Do not show this again.", "check box").checked, "the box to be ticked")
    app.click("Dismiss", "push button")
    app.gone("Do not show this again.")
    app.quit()

    again = journey.start_app(app.home)
    again.find("My Test Cases", timeout=WAIT * 2)
    # The consent sheet would open a second after the shell.
    never(lambda: again.has("Do not show this again."), "the consent sheet came back after a restart")
    again.quit()


def connect(journey):
    app = journey.start_app()
    reach_list(app)
    connect_auto(journey, app)
    check(app.has("Disconnect & Stop App"), "the connect button did not turn into 'Disconnect & Stop App'")
    app.quit()


STEPS_THAT_PASS = [
    # (chips, fields, extra)
    (("Tap", "Button", "With Key"), (("Key", "increment_button"),), None),
    (("Enter Input", "TextField", "With Key"), (("Key", "email_field"), ("Content", "tester@example.com")), None),
    (("Verify", "Text", "With Key"), (("Key", "title_text"),), "Is Visible"),
    (("Scroll", "ListView", "Until Visible"), (("Key", "product_list"), ("Item Key", "product_30")), None),
    (("Wait",), (("Wait for", "1"),), None),
    (("Drag & Drop", "Widget", "Source to Target"), (("Source Key", "drag_source"), ("Target Key", "basket")), None),
    (("Find", "Button", "With Key"), (("Key", "login_button"),), None),
]


def author_and_pass(journey):
    app = journey.start_app()
    reach_list(app)
    connect_auto(journey, app)

    app.click("Test Cases", "push button")
    add_test_case(app, "Demo shop", "Adds one, fills the form, scrolls and drags")
    app.click("Demo shop")
    app.find("No Test Steps Available")
    for chips, fields, option in STEPS_THAT_PASS:
        add_step(app, *chips_padded(chips), fields=fields, option=option)
    rows = len(STEPS_THAT_PASS)
    wait_for(lambda: step_status(app, rows) == "Not run", f"{rows} step rows")

    # Reorder: the Wait step (5) goes above the Verify step (3).
    before = row_texts(app)
    drag_row(app, 5, 3)
    wait_for(lambda: row_texts(app) != before, "the rows to change order")
    after = row_texts(app)
    check(after[2] == before[4], f"the dragged step is not third: {after}")

    # Disable the last step through its menu.
    app.right_click(f"Step {rows}")
    app.click("Disable", match=lambda node: node.role in ("menu item", "push button"))
    wait_for(lambda: (row_description(app, rows) or "").endswith(", disabled"), "the last step to be disabled")

    app.click("Run Steps")
    for number in range(1, rows):
        wait_status(app, number, "Passed", timeout=WAIT * 3)
    app.find("Done", timeout=WAIT * 2)
    check(step_status(app, rows) == "Not run", "the disabled step ran")
    app.click("Done")
    app.gone("Done")
    for number in range(1, rows + 1):
        wait_status(app, number, "Not run")
    app.quit()


DEMO_WINDOW = "Demo Shop \u2014 demo-target"
# Where the demo screen draws the "Log in" button and the title text
# (widget_tree.json).
LOG_IN_BUTTON = (264, 64, 120, 40)
TITLE_TEXT = (16, 16, 368, 40)


def demo_window(journey):
    return wait_for(lambda: journey.display.window_named(DEMO_WINDOW), "the demo target's window")


def field_text(app, name):
    fields = app.find_all(name, "text")
    return fields[-1].text() if fields else None


def editor_on_new_case(journey, title, chips):
    """Connected to the demo target, a new test case open with the step
    editor on `chips`; returns the app."""
    app = journey.start_app()
    reach_list(app)
    connect_auto(journey, app)
    app.click("Test Cases", "push button")
    add_test_case(app, title)
    app.click(title)
    app.find("No Test Steps Available")
    app.click("Add Test Step", "push button")
    for row, chip in zip(("Test Type", "Element Type", "Criteria"), chips):
        choose_chip(app, row, chip)
    return app


def save_and_pass(app):
    """Saves the editor's step as the case's only one, runs it and sees it pass."""
    app.click(node=app.find_all("Add Test Step", "push button")[-1])
    app.gone("Test Type")
    wait_for(lambda: step_status(app, 1) == "Not run", "the step's row")
    description = row_description(app, 1) or ""
    app.click("Run Steps")
    wait_status(app, 1, "Passed", timeout=WAIT * 3)
    app.find("Done", timeout=WAIT * 2)
    # The success sheet tells how long the run took.
    app.find(match=lambda node: re.fullmatch(r"Run time: \d+\.\d\d s", node.name) is not None)
    app.click("Done")
    app.gone("Done")
    return description


def pick_in_demo(journey, app, rect):
    """"Pick from App" for the Key field, then a real click in the demo
    target's window at the middle of `rect` (x, y, width, height)."""
    window = demo_window(journey)
    app.click("Pick from App for Key", "push button")
    app.find("Tap a widget in your app", "dialog")
    wait_for(lambda: "Tap the widget" in (app.find("Tap a widget in your app", "dialog").description() or ""),
             "select mode to be on in the app")
    x, y, w, h = rect
    journey.display.click_at(window[0] + x + w // 2, window[1] + y + h // 2)
    app.gone("Tap a widget in your app")


def pick_from_app(journey):
    """Tap on Log in: its key comes from a tap in the demo target's own
    window, and the Button chip with it. Each chip row reads as a group of
    radio buttons with the chosen one checked, also after a pick."""
    app = editor_on_new_case(journey, "Picked", ("Tap", "Button", "With Key"))
    for row, chip in (("Test Type", "Tap"), ("Element Type", "Button"), ("Criteria", "With Key")):
        wait_for(lambda: chosen_chips(app, row) == [chip], f"{chip!r} to be the one checked chip of {row!r}")

    # A pick on a text widget makes the Text chip the checked one.
    pick_in_demo(journey, app, TITLE_TEXT)
    wait_for(lambda: field_text(app, "Key") == "title_text", "the Key field to hold title_text")
    wait_for(lambda: chosen_chips(app, "Element Type") == ["Text"], "the Text chip to be the checked one")
    check(chosen_chips(app, "Test Type") == ["Tap"] and chosen_chips(app, "Criteria") == ["With Key"],
          "a pick changed another row's checked chip")
    journey.display.screenshot(os.path.join(journey.out, "pick_from_app-editor.png"))

    # A click on the button's label.
    pick_in_demo(journey, app, LOG_IN_BUTTON)
    wait_for(lambda: field_text(app, "Key") == "login_button", "the Key field to hold login_button")
    wait_for(lambda: chip_chosen(app, "Button"), "the Button chip to be chosen")
    description = save_and_pass(app)
    check("login_button" in description and " Button " in f" {description} ",
          f"the row does not name the key and the Button type: {description!r}")
    app.quit()


def browse_widgets(journey):
    """Scroll until visible, its keys taken from the app's widget tree."""
    app = editor_on_new_case(journey, "Browsed", ("Scroll", "ListView", "Until Visible"))

    for field, search, key in (("Key", "product_list", "product_list"), ("Item Key", "product_3", "product_3")):
        app.click(f"Browse Widgets for {field}", "push button")
        app.find("Browse Widgets", "dialog")
        wait_for(lambda: app.find_all(match=lambda n: n.role == "list item" and "key login_button" in n.name),
                 "the widget tree to show the app's keyed widgets")
        fill_field(app, "Search widgets", search)
        wait_for(lambda: len(app.find_all(match=lambda n: n.role == "list item" and ", key " in n.name)) == 1,
                 f"the search to leave one widget with a key for {search!r}")
        row = app.find(match=lambda n: n.role == "list item" and f"key {key}" in n.name)
        app.click(node=row)
        app.click(node=app.find_all("Use", "push button")[0])
        app.gone("Browse Widgets", "dialog")
        wait_for(lambda: field_text(app, field) == key, f"the {field} field to hold {key}")

    save_and_pass(app)
    app.quit()


# Where the demo screens draw what the recording journeys tap (widget_tree.json).
EMAIL_FIELD = (16, 120, 368, 48)
INCREMENT_BUTTON = (132, 64, 120, 40)
COUNTER_TEXT = (16, 64, 100, 32)
# The screen "Log in" opens once an e-mail is entered.
GREETING_TEXT = (16, 16, 368, 40)
ORDER_2 = (16, 172, 368, 50)


def click_in_demo(journey, rect):
    x, y, w, h = rect
    window = demo_window(journey)
    journey.display.click_at(window[0] + x + w // 2, window[1] + y + h // 2)


def start_recording(journey, title):
    """Connected to the demo target, a new test case open and recording;
    returns the app."""
    app = journey.start_app()
    reach_list(app)
    connect_auto(journey, app)
    app.click("Test Cases", "push button")
    add_test_case(app, title)
    app.click(title)
    app.find("No Test Steps Available")
    app.click("Record", "push button")
    app.find("Recording", "panel")
    app.find("Tap a widget in your app.", timeout=WAIT * 2)
    return app


def record_tap(journey, app, rect, chosen):
    """A real click in the demo's window while recording; waits for the
    panel to offer steps with `chosen` checked."""
    click_in_demo(journey, rect)
    wait_for(lambda: any(node.checked for node in app.find_all(chosen, "radio button")),
             f"the panel to offer steps with {chosen!r} chosen")


def choose_recorded(app, name):
    app.click(name, "radio button")
    wait_for(lambda: app.find(name, "radio button").checked, f"{name!r} to be chosen")


def record_across_screens(journey):
    """A four-step test recorded with clicks in the demo app and one typed
    text, across its two screens; it then passes as a normal run."""
    app = start_recording(journey, "Recorded login")

    record_tap(journey, app, EMAIL_FIELD, "Enter Input")
    check([n.name for n in app.find_all(role="radio button")] == ["Tap", "Enter Input", "Clear Input", "Verify Is Visible", "Drag & Drop to..."],
          f"an empty text field's offer: {[n.name for n in app.find_all(role='radio button')]}")
    app.find("Key: email_field")
    fill_field(app, "Text to Enter", "a@b.c")
    app.click("Add & Run", "push button")
    wait_status(app, 1, "Passed", timeout=WAIT * 3)
    app.find(match=lambda n: n.name.startswith("Step 1 passed in "), timeout=WAIT * 2)

    # Enter on the panel is "Add & Run": the demo goes to its second screen.
    record_tap(journey, app, LOG_IN_BUTTON, "Tap")
    app.find("Key: login_button")
    app.focus_window()
    app.display.key("Return")
    wait_status(app, 2, "Passed", timeout=WAIT * 3)

    record_tap(journey, app, GREETING_TEXT, "Verify Has Content")
    wait_for(lambda: field_text(app, "Expected Content") == "Welcome, a@b.c", "the greeting's text prefilled")
    journey.display.screenshot(os.path.join(journey.out, "record_across_screens-panel.png"))
    app.click("Add & Run", "push button")
    wait_status(app, 3, "Passed", timeout=WAIT * 3)

    record_tap(journey, app, ORDER_2, "Tap")
    choose_recorded(app, "Scroll Until Visible")
    app.click("Add & Run", "push button")
    wait_status(app, 4, "Passed", timeout=WAIT * 3)

    app.click("Stop Recording", "push button")
    app.gone("Stop Recording")
    app.find("Record", "push button")
    texts = row_texts(app)
    for number, words in enumerate((("Enter Input", "email_field"), ("Tap", "login_button"),
                                    ("Verify", "greeting_text"), ("Scroll", "Until Visible"))):
        check(all(word in (texts[number] or "") for word in words), f"step {number + 1} reads {texts[number]!r}")

    # From a fresh start of the demo app, the recorded test passes.
    app.click("Settings", "push button")
    app.click("Disconnect & Stop App")
    app.find("No connection", timeout=WAIT * 2)
    wait_for(lambda: not journey.processes_of(journey.demo_target), "the demo target to end")
    app.click("Auto Connect")
    choose_folder(app, os.path.join(journey.scratch, "project"))
    app.find("Connected", timeout=WAIT * 2)
    no_sheet(app)
    app.click("Test Cases", "push button")
    app.click("Recorded login")
    app.click("Run Steps")
    for number in range(1, 5):
        wait_status(app, number, "Passed", timeout=WAIT * 3)
    app.find("Done", timeout=WAIT * 2)
    app.click("Done")
    app.quit()


def undo_and_run_from_here(journey):
    """Add without running, Ctrl+Z, then a step row's "Run From Here" and
    "Run This Step" with live statuses and no sheet over the page."""
    app = start_recording(journey, "Counting")

    record_tap(journey, app, TITLE_TEXT, "Verify Has Content")
    wait_for(lambda: field_text(app, "Expected Content") == "Demo Shop", "the title's text prefilled")
    app.click("Add", "push button")
    wait_for(lambda: step_status(app, 1) == "Not run", "the first recorded step's row")

    record_tap(journey, app, INCREMENT_BUTTON, "Tap")
    app.click("Add & Run", "push button")
    wait_status(app, 2, "Passed", timeout=WAIT * 3)

    record_tap(journey, app, COUNTER_TEXT, "Verify Has Content")
    wait_for(lambda: field_text(app, "Expected Content") == "1", "the counter's text prefilled")
    app.click("Add", "push button")
    wait_for(lambda: len(step_rows(app)) == 3, "a third row")
    app.focus_window()
    app.display.key("ctrl+z")
    wait_for(lambda: len(step_rows(app)) == 2, "Undo to remove the step recorded last")
    app.click("Stop Recording", "push button")
    app.gone("Stop Recording")

    app.right_click("Step 1")
    app.click("Run From Here", match=lambda node: node.role in ("menu item", "push button"))
    wait_status(app, 1, "Passed", timeout=WAIT * 3)
    wait_status(app, 2, "Passed", timeout=WAIT * 3)
    never(lambda: app.has("Done"), "a part run opened the success sheet", seconds=2)
    # The run ends a moment after its last step, as a whole run does.
    app.gone("Running Steps")

    app.right_click("Step 1")
    app.click("Run This Step", match=lambda node: node.role in ("menu item", "push button"))
    wait_status(app, 1, "Running", timeout=WAIT * 2)
    wait_status(app, 1, "Passed", timeout=WAIT * 3)
    check(step_status(app, 2) == "Passed", "running step 1 alone changed step 2's status")
    journey.display.screenshot(os.path.join(journey.out, "undo_and_run_from_here.png"))
    app.quit()


def fail_and_logs(journey):
    app = journey.start_app()
    reach_list(app)
    open_settings(app, sdk_set=False)
    logging_switch = app.find(match=lambda node: node.name.startswith("Enable test logging"))
    app.click(node=logging_switch)
    wait_for(lambda: app.find(match=lambda node: node.name.startswith("Enable test logging")).checked,
             "test logging to be on")
    connect_auto(journey, app)

    app.click("Test Cases", "push button")
    add_test_case(app, "Missing key")
    app.click("Missing key")
    add_step(app, "Tap", "Button", "With Key", fields=(("Key", "no_such_key"),))
    app.click("Run Steps")
    wait_status(app, 1, "Failed", timeout=WAIT * 3)
    app.find("Test Step Failed")
    # The failure sheet offers the app's screen at the failure.
    app.click("View Screenshot", "push button")
    image = app.find(role="image", match=lambda node: node.name.startswith("Screenshot of Step 1"))
    check(image.name.endswith("400 × 800 pixels"), f"the screenshot is not the demo screen's size: {image.name}")
    app.click("Close", "push button")
    app.gone("Screenshot of Step 1", "dialog")
    app.click("Dismiss")
    app.gone("Test Step Failed")

    app.click("Logs", "push button")
    app.find("Test Logs")
    # The list shows as many rows as fit; each filter is judged by the rows
    # it leaves on screen.
    rows = lambda: [node.name for node in app.find_all(role="list item")]
    wait_for(lambda: any("TEVRA_CONN" in name for name in rows()), "the connection's log entries")

    app.click("Filter By")
    app.click("ERROR", match=lambda node: node.role != "combo box")
    wait_for(lambda: rows() and all("TEVRA_ERROR" in name for name in rows()), "only error rows")
    check(any("no_such_key" in name for name in rows()), f"no error row names the failed step: {rows()}")

    app.click("Filter By")
    app.click("All Logs", match=lambda node: node.role != "combo box")
    wait_for(lambda: any("TEVRA_CONN" in name for name in rows()), "all rows back")
    fill_field(app, "Search logs...", "no_such_key")
    wait_for(lambda: len(rows()) >= 2 and all("no_such_key" in name for name in rows()),
             "the search to leave the step's rows")
    check(any("TEVRA_STEP" in name for name in rows()) and any("TEVRA_ERROR" in name for name in rows()),
          f"the search lost the step or its failure: {rows()}")

    exported = os.path.join(journey.scratch, "exported-logs.txt")
    app.click("Export Logs")
    choose_file(app, exported)
    app.find("Logs Exported")
    wait_for(lambda: os.path.exists(exported), "the exported log file")
    with open(exported, encoding="utf-8") as stream:
        lines = stream.read().splitlines()
    check(any("no_such_key" in line for line in lines), f"the export lacks the failure: {lines[:20]}")
    check(any("TEVRA_ERROR" in line for line in lines), "the export lacks the error entry")
    app.click("OK")
    app.quit()


def share(journey):
    app = journey.start_app()
    reach_list(app)
    add_test_case(app, "Shared case", "Travels as a file")
    app.click("Shared case")
    add_step(app, "Tap", "Button", "With Key", fields=(("Key", "increment_button"),))
    add_step(app, "Wait", fields=(("Wait for", "2"),))
    app.click("Back to My Test Cases")

    exported = os.path.join(journey.scratch, "shared-case.json")
    app.right_click("Shared case")
    app.click("Export JSON", match=lambda node: node.role in ("menu item", "push button"))
    choose_file(app, exported)
    app.find("Export Successful", timeout=WAIT * 2)
    app.click("OK")
    with open(exported, encoding="utf-8") as stream:
        document = json.load(stream)
    check(document.get("title") == "Shared case", f"exported title: {document.get('title')}")
    check(len(document.get("steps", [])) == 2, "the export does not hold both steps")

    app.click("Delete Shared case")
    app.find("Delete Test Case")
    app.click("Yes")
    app.gone("Shared case")
    app.find("0 Test Cases")

    for expected in ("Shared case", "Shared case - Copy"):
        app.click("Import Test Case")
        choose_file(app, exported)
        app.find("Import Successful", timeout=WAIT * 2)
        app.click("OK")
        app.find(expected)
    app.find("2 Test Cases")
    app.click("Shared case - Copy")
    wait_for(lambda: step_status(app, 2) == "Not run", "both imported steps")
    texts = row_texts(app)
    check(any("increment_button" in text for text in texts), f"imported steps: {texts}")
    app.quit()


def disconnect(journey):
    app = journey.start_app()
    reach_list(app)
    connect_auto(journey, app)
    tool = os.path.join(journey.sdk, "bin", "flutter")
    check(journey.processes_of(journey.demo_target), "no demo target runs")
    app.click("Disconnect & Stop App")
    app.find("No connection", timeout=WAIT * 2)
    wait_for(lambda: not journey.processes_of(journey.demo_target), "the demo target to end")
    wait_for(lambda: not journey.processes_of(tool), "the flutter tool to end")

    # Manual: a demo target started by hand, its address typed in.
    env = dict(journey.display.env, HOME=os.path.join(journey.scratch, "home"))
    target = journey.spawn([journey.demo_target, *DEMO_WINDOW_ARGS], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    address = None
    while address is None:
        line = target.stdout.readline().decode()
        check(line, "the demo target printed no address")
        found = re.search(r"(http://127\.0\.0\.1:\d+/\S+)", line)
        address = found.group(1) if found else None

    app.click("Manual")
    fill_field(app, "Dart VM Service URL", address)
    app.click("Manual Connect")
    app.find("Connected", timeout=WAIT * 2)
    app.click("Test Cases", "push button")
    add_test_case(app, "One tap")
    app.click("One tap")
    add_step(app, "Tap", "Button", "With Key", fields=(("Key", "increment_button"),))
    app.click("Run Steps")
    wait_status(app, 1, "Passed", timeout=WAIT * 3)
    app.click("Done", timeout=None) if False else app.click("Done")
    open_settings(app)
    app.click("Disconnect")
    app.find("No connection", timeout=WAIT * 2)
    check(target.poll() is None, "a manual disconnect must leave the app running")
    app.quit()


def switch(app, prefix):
    return app.find(match=lambda node: node.name.startswith(prefix) and node.role in ("check box", "toggle button"))


def restart(journey):
    """What lasts across runs: the test cases, the SDK path and the
    telemetry choice. The device choice and test logging last one run."""
    app = journey.start_app()
    reach_list(app)
    add_test_case(app, "Kept across restarts")
    app.click("Kept across restarts")
    add_step(app, "Tap", "Button", "With Key", fields=(("Key", "increment_button"),))
    open_settings(app, sdk_set=False)
    app.click("Browse")
    choose_folder(app, journey.sdk)
    pick_device(app)
    for prefix in ("Enable test logging", "Share anonymous usage data"):
        check(not switch(app, prefix).checked, f"{prefix!r} starts on")
        app.click(node=switch(app, prefix))
        wait_for(lambda: switch(app, prefix).checked, f"{prefix!r} to be on")
    app.quit()

    again = journey.start_app(app.home)
    reach_list(again, consent=None)
    again.find("Kept across restarts")
    again.find("1 Test Cases")
    open_settings(again)
    wait_for(lambda: any(journey.sdk in node.text() for node in again.find_all("Flutter SDK Path", "text")),
             "the SDK path after the restart")
    check(switch(again, "Share anonymous usage data").checked, "the telemetry choice was not kept")
    check(not switch(again, "Enable test logging").checked, "test logging outlived its run")
    wait_for(lambda: "Select Simulator" in again.find("Available Simulators", "combo box").description(),
             "the device choice to start afresh")
    again.click("Test Cases", "push button")
    again.click("Kept across restarts")
    wait_for(lambda: step_status(again, 1) == "Not run", "the step after the restart")
    check(any("increment_button" in text for text in row_texts(again)), "the step lost its key")
    again.quit()


def keyboard(journey):
    app = journey.start_app()
    reach_list(app)
    app.focus_window()
    # Tab to "Add Test Case" and press it.
    tab_to(app, "Add Test Case")
    app.display.key("space")
    app.find("Name", "text")
    app.display.type("Typed only")
    app.display.key("Tab")
    app.display.type("Made without the pointer")
    # Enter in the description starts a new line; Tab reaches the dialog's
    # button.
    app.display.key("Return")
    app.display.type("on two lines")
    app.display.key("Tab")
    app.display.key("space")
    app.find("Typed only")
    app.gone("Name", "text")
    tab_to(app, "Typed only")
    app.display.key("Return")
    app.find("No Test Steps Available")
    tab_to(app, "Add Test Step")
    app.display.key("space")
    app.find("Test Type")
    for chip in ("Tap", "Button", "With Key"):
        tab_to(app, chip)
        app.display.key("space")
        wait_for(lambda: chip_chosen(app, chip), f"{chip!r} to be chosen")
    wait_for(lambda: app.find_all("Key", "text"), "the key field")
    tab_to(app, "Key", "text")
    app.display.type("increment_button")
    app.display.key("Return")
    app.gone("Test Type")
    wait_for(lambda: step_status(app, 1) == "Not run", "the new step's row")
    check(any("increment_button" in text for text in row_texts(app)), "the step does not name its key")
    app.quit()


def busy_machine(journey):
    """CPU-bound children, one per core, for as long as the journey runs."""
    burn = "while True:\n    pass\n"
    for _ in range(os.cpu_count() or 2):
        journey.spawn([sys.executable, "-c", burn], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def close_under_load(journey):
    """Closing the window ends the program with status 0, every time, on a
    machine kept busy."""
    busy_machine(journey)
    home = journey.new_home()
    for attempt in range(1, 31):
        app = journey.start_app(home)
        app.find("My Test Cases", timeout=WAIT * 2)
        app.quit()
        journey.note(f"close {attempt}: ended with status 0")


def card_state(app, title):
    """What a test case's card says of its latest run."""
    cards = app.find_all(title, "push button", match=lambda node: node.description().endswith(
        ("Not run", "Running", "Passed", "Failed")))
    return cards[-1].description().split(", ")[-1] if cards else None


def step_result(app, number):
    """"Passed · 0.42 s" on a step's row after a run."""
    prefix = f"Step {number} result: "
    nodes = app.find_all(match=lambda node: node.name.startswith(prefix))
    return nodes[-1].name[len(prefix):] if nodes else None


def run_all_report(journey):
    """Two test cases, one failing: Run All, the cards and the summary, the
    failed row's time and screenshot, the report opened and exported."""
    # The desktop's URL handler, as a stand-in that notes what it was asked to open.
    tools = os.path.join(journey.scratch, "tools")
    os.makedirs(tools, exist_ok=True)
    opened = os.path.join(journey.scratch, "opened.txt")
    with open(os.path.join(tools, "xdg-open"), "w", encoding="utf-8") as script:
        script.write(f"#!/bin/sh\necho \"$1\" >> '{opened}'\n")
    os.chmod(os.path.join(tools, "xdg-open"), 0o755)
    journey.app_env = {"PATH": tools + os.pathsep + os.environ.get("PATH", "")}

    app = journey.start_app()
    reach_list(app)
    connect_auto(journey, app)
    app.click("Test Cases", "push button")
    add_test_case(app, "Counter goes up")
    app.click("Counter goes up")
    add_step(app, "Tap", "Button", "With Key", fields=(("Key", "increment_button"),))
    app.click("Back to My Test Cases")
    add_test_case(app, "Login <b>& checkout</b>")
    app.click("Login <b>& checkout</b>")
    add_step(app, "Find", "Button", "With Key", fields=(("Key", "login_button"),))
    add_step(app, "Tap", "Button", "With Key", fields=(("Key", "no_such_key"),))
    app.click("Back to My Test Cases")

    app.click("Run All", "push button")
    app.find("Stop", "push button")
    wait_for(lambda: card_state(app, "Counter goes up") == "Running", "the first card to show it runs", WAIT * 2)
    summary = app.find("1 passed, 1 failed", timeout=WAIT * 6)
    check(summary is not None, "no summary sheet")
    app.find("View Report", "push button")
    check(card_state(app, "Counter goes up") == "Passed", f"first card: {card_state(app, 'Counter goes up')}")
    check(card_state(app, "Login <b>& checkout</b>") == "Failed",
          f"second card: {card_state(app, 'Login <b>& checkout</b>')}")
    # No per-test-case sheet came up meanwhile.
    check(not app.has("Test Step Failed"), "a failure sheet opened during Run All")

    app.click("View Report", "push button")
    wait_for(lambda: os.path.exists(opened), "the report to be opened in the browser")
    with open(opened, encoding="utf-8") as stream:
        report_url = stream.read().split()[0]
    report_path = report_url[len("file://"):] if report_url.startswith("file://") else report_url
    with open(report_path, encoding="utf-8") as stream:
        html = stream.read()
    check("Counter goes up" in html and "Login &lt;b&gt;&amp; checkout&lt;/b&gt;" in html,
          "the opened report does not name both test cases, escaped")
    check("<b>&" not in html, "the report holds the title's markup unescaped")
    no_sheet(app)

    # The failed test case: its rows carry their times, the failed one its screenshot.
    app.click("Login <b>& checkout</b>")
    wait_status(app, 2, "Failed")
    check((step_result(app, 1) or "").startswith("Passed · "), f"row 1: {step_result(app, 1)}")
    check(re.fullmatch(r"Failed · (< )?\d+\.\d+ s", step_result(app, 2) or ""), f"row 2: {step_result(app, 2)}")
    app.click("View Screenshot of Step 2", "push button")
    image = app.find(role="image", match=lambda node: node.name.startswith("Screenshot of Step 2"))
    check(image.name.endswith("400 × 800 pixels"), f"the screenshot is not the demo screen's size: {image.name}")
    app.find(match=lambda node: "no_such_key" in node.name)
    journey.display.screenshot(os.path.join(journey.out, "run_all_report-screenshot.png"))
    app.click("Close", "push button")
    app.gone("Close", "push button")
    app.click("Back to My Test Cases")

    exported = os.path.join(journey.scratch, "reports", "run.xml")
    os.makedirs(os.path.dirname(exported), exist_ok=True)
    app.click("Export Report", "push button")
    choose_file(app, exported)
    app.find("Report Exported", timeout=WAIT * 2)
    app.click("OK")
    html_path = os.path.join(journey.scratch, "reports", "run.html")
    wait_for(lambda: os.path.exists(exported) and os.path.exists(html_path), "both report files")
    with open(exported, encoding="utf-8") as stream:
        junit = stream.read()
    check(junit.count("<testsuite ") == 2, "the JUnit report does not hold both test cases")
    check("[[ATTACHMENT|" in junit, "the JUnit report names no screenshot")
    with open(html_path, encoding="utf-8") as stream:
        html = stream.read()
    check("Counter goes up" in html and "checkout" in html, "the HTML report does not name both test cases")
    check("data:image/png;base64," in html, "the HTML report embeds no screenshot")
    app.quit()


JOURNEYS = {
    "first_start": first_start,
    "connect": connect,
    "author_and_pass": author_and_pass,
    "fail_and_logs": fail_and_logs,
    "share": share,
    "disconnect": disconnect,
    "restart": restart,
    "keyboard": keyboard,
    "close_under_load": close_under_load,
    "pick_from_app": pick_from_app,
    "browse_widgets": browse_widgets,
    "run_all_report": run_all_report,
    "record_across_screens": record_across_screens,
    "undo_and_run_from_here": undo_and_run_from_here,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--sdk", required=True)
    parser.add_argument("--target", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("journey", choices=sorted(JOURNEYS))
    args = parser.parse_args()
    config = {key: os.path.abspath(value) for key, value in
              (("app", args.app), ("sdk", args.sdk), ("target", args.target), ("out", args.out))}
    return Journey(args.journey, config).run(JOURNEYS[args.journey])


if __name__ == "__main__":
    sys.exit(main())
