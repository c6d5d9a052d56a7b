#!/usr/bin/python3
"""The app as a screen reader sees it, read and driven over AT-SPI.

Run by tst_accessibility (which holds the app and its loopback services) as
    atspi_flow.py actions|keyboard <pid of the app>

actions:  walks the accessibility tree of every screen and sheet on the way and
          fails on a control without a role or a name and on a node that is
          exposed though not on screen; writes one caption with AT-SPI actions
          alone (add a photo from the library sheet, every option, generate,
          page, copy), hears the outcome announced, reads an error alert.
keyboard: the same caption with key presses alone (xdotool); AT-SPI only says
          where the focus is, to check that Tab follows the screen's order
          and that sheets take the focus and give it back.
Exit status 0 when everything held; each problem is printed.
"""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

MODE, PID = sys.argv[1], int(sys.argv[2])
problems = []

# What a user acts on: these roles always, anything else offering these actions.
ACTIONABLE_ROLES = {
    "push button", "toggle button", "check box", "radio button", "list item",
    "page tab", "menu item", "check menu item", "radio menu item", "entry",
    "password text", "text", "combo box", "slider", "spin button", "link",
}
ACTIONS = {"Press", "Toggle", "Increase", "Decrease", "ShowMenu", "click", "activate"}
LISTS = {"list", "list box", "table", "tree", "tree table"}
UNNAMED_ROLES = {"unknown", "invalid", "filler", "redundant object", ""}


def problem(text):
    problems.append(text)
    print("PROBLEM:", text, flush=True)


def pump(seconds=0.0):
    """Lets queued AT-SPI events in, for `seconds` at least."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == PID:
            return app
    return None


class Node:
    def __init__(self, obj, path, parents):
        self.obj = obj
        self.path = path
        self.parents = parents  # roles above it, nearest last
        self.role = obj.getRoleName()
        self.name = obj.name or ""
        self.description = obj.description or ""
        states = obj.getState()
        self.showing = states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)
        self.focused = states.contains(pyatspi.STATE_FOCUSED)
        self.focusable = states.contains(pyatspi.STATE_FOCUSABLE)
        self.checked = states.contains(pyatspi.STATE_CHECKED)
        self.enabled = states.contains(pyatspi.STATE_ENABLED) or states.contains(pyatspi.STATE_SENSITIVE)
        try:
            action = obj.queryAction()
            self.actions = [action.getName(i) for i in range(action.nActions)]
        except NotImplementedError:
            self.actions = []
        try:
            e = obj.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
            self.extents = (e.x, e.y, e.width, e.height)
        except NotImplementedError:
            self.extents = None

    @property
    def actionable(self):
        return self.role in ACTIONABLE_ROLES or bool(ACTIONS & set(self.actions))

    def __repr__(self):
        return f"{self.role} '{self.name}'" + (f" ({self.description})" if self.description else "")


def tree():
    """Every node under the app's window, read afresh. A node can go while
    the tree is read (a sheet closing): then it is read again."""
    for attempt in range(5):
        try:
            return read_tree()
        except GLib.Error as error:
            last = error
            pump(0.05)
    raise SystemExit(f"the tree kept changing under the reader: {last}")


def read_tree():
    app = application()
    if app is None:
        raise SystemExit("the app is not on the accessibility bus")
    app.clear_cache()
    frames = [app.getChildAtIndex(i) for i in range(app.childCount)]
    frames = [f for f in frames if f is not None and f.getRoleName() == "frame"]
    if not frames:
        raise SystemExit("the app shows no window on the accessibility bus")
    nodes = []

    def walk(obj, path, parents):
        for i in range(obj.childCount):
            child = obj.getChildAtIndex(i)
            if child is None:
                continue
            node = Node(child, f"{path}/{i}", parents)
            nodes.append(node)
            walk(child, node.path, parents + [node.role])

    walk(frames[0], "", [])
    window = frames[0].queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    return nodes, (window.width, window.height)


def audit(screen):
    """The tree of what is on screen now: fails on an actionable node
    without a role or name and on a node exposed though hidden."""
    started = time.monotonic()
    nodes, (width, height) = tree()
    actionable = [n for n in nodes if n.actionable]
    for n in actionable:
        if n.role in UNNAMED_ROLES:
            problem(f"{screen}: a control without a role: {n!r} at {n.path}")
        # Qt Quick withholds a password field's name from the bus and gives
        # its description, which is what a screen reader then says.
        said = n.description if n.role == "password text" and not n.name else n.name
        if not said.strip():
            problem(f"{screen}: a {n.role} without a name at {n.path}")
    hidden = []
    for n in nodes:
        # Rows of a list scrolled out of its sight are the list's own to
        # offer (as every toolkit's lists do): a screen reader scrolls to them.
        if LISTS & set(n.parents):
            continue
        off = False
        if n.extents is not None and n.extents[2] > 0 and n.extents[3] > 0:
            x, y, w, h = n.extents
            off = x + w <= 0 or y + h <= 0 or x >= width or y >= height  # beside or below the window
        if not n.showing or off:
            hidden.append(n)
            problem(f"{screen}: exposed but not on screen: {n!r} at {n.path} under {n.parents}")
    print(f"TREE {screen}: {len(nodes)} nodes, {len(actionable)} actionable, {len(hidden)} hidden exposed"
          f" ({time.monotonic() - started:.2f} s)", flush=True)
    return nodes


def find(nodes, role=None, name=None, contains=None):
    for n in nodes:
        if n.showing and (role is None or n.role == role) and (name is None or n.name == name) \
                and (contains is None or contains in n.name):
            return n
    return None


def wait_for(what, test, timeout=10.0):
    """Polls the tree until test(nodes) gives something; fails after timeout."""
    end = time.monotonic() + timeout
    while True:
        nodes, _ = tree()
        found = test(nodes)
        if found:
            return found
        if time.monotonic() > end:
            print("\n".join(f"  {n!r} showing={n.showing} focused={n.focused}" for n in nodes), flush=True)
            raise SystemExit(f"gave up waiting for {what}")
        pump(0.1)


def wait_node(role, name=None, contains=None, timeout=10.0):
    return wait_for(f"{role} '{name or contains}'", lambda nodes: find(nodes, role, name, contains), timeout)


def act(node, wanted=("Press",)):
    action = node.obj.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for w in wanted:
        if w in names:
            action.doAction(names.index(w))
            pump(0.05)
            return
    raise SystemExit(f"{node!r} offers none of {wanted}: {names}")


def gone(role, name):
    wait_for(f"{role} '{name}' to go", lambda nodes: True if find(nodes, role, name) is None else None)


# Announcements: what the app tells the screen reader without moving the focus.
heard = []


def on_event(event):
    try:
        if event.source.getRoleName() == "notification" and event.source.name:
            if event.type.startswith("object:state-changed:showing") and not event.detail1:
                return
            heard.append(event.source.name)
    except Exception:  # a node gone by the time the event is read
        pass


def wait_heard(text, timeout=10.0):
    end = time.monotonic() + timeout
    while text not in heard:
        if time.monotonic() > end:
            problem(f"never announced: '{text}' (heard {heard})")
            return
        pump(0.1)


def screen_settled(present, absent):
    """Waits out a push or pop: `present` showing, `absent` gone, so that
    the screen sliding away is not read as part of the new one."""
    wait_for(f"'{present}' without '{absent}'", lambda nodes: True if find(nodes, name=present)
             and find(nodes, name=absent) is None else None)
    pump(0.2)


def option_row(name, value):
    wait_for(f"the {name} row to say {value}",
             lambda nodes: (lambda n: n if n and n.description == value else None)(find(nodes, "push button", name)))


def actions_flow():
    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:showing",
                                           "object:property-change:accessible-name")
    home = audit("home")
    for wanted in ("History", "Settings", "Add photos", "Add detail", "Emojis", "Hashtags", "Length", "Mood",
                   "Audience", "Language", "Generate Caption"):
        if find(home, name=wanted) is None:
            problem(f"home: no '{wanted}'")

    # A photo from the library sheet.
    act(find(home, "push button", "Add photos"))
    photo = wait_node("push button", "harbour.jpg")
    audit("photo library sheet")
    act(photo)
    wait_node("image", "Photo 1")
    gone("push button", "harbour.jpg")
    audit("home with a photo")

    # Every option.
    emojis = wait_node("check box", "Emojis")
    was = emojis.checked
    act(emojis, ("Toggle", "Press"))
    wait_for("Emojis to change", lambda nodes: (lambda n: n if n and n.checked != was else None)(find(nodes, "check box", "Emojis")))

    act(find(tree()[0], "push button", "Length"))
    short = wait_node("menu item", "Short")
    audit("length menu")
    act(short)
    option_row("Length", "Short")

    for row, choice in (("Mood", "Romantic"), ("Audience", "Friends")):
        act(find(tree()[0], "push button", row))
        option = wait_node("radio button", choice)
        audit(f"{row.lower()} sheet")
        act(option)
        wait_for(f"{choice} checked", lambda nodes: (lambda n: n if n and n.checked else None)(find(nodes, "radio button", choice)))
        act(wait_node("push button", "Save"))
        option_row(row, choice)
        gone("radio button", choice)

    act(find(tree()[0], "push button", "Language"))
    english = wait_node("list item", contains="English")
    audit("language sheet")
    act(english)
    gone("list item", english.name)

    # Generate, hear it, page, copy.
    act(find(tree()[0], "push button", "Generate Caption"))
    wait_node("push button", "Copy", timeout=15)
    wait_heard("3 captions written")
    results = audit("results")
    first = [n for n in results if n.showing and n.role == "label" and n.description == "Caption 1 of 3"]
    if not first or first[0].name != "Harbour lights at dusk.":
        problem(f"results: the first caption is not read as text: {first}")
    act(find(results, "push button", "Next caption"))
    wait_for("the second page",
             lambda nodes: find([n for n in nodes if n.description == "Caption 2 of 3"], "push button", "Copy"))
    pump(0.5)  # the page's scroll settles
    audit("results, second page")
    act(find([n for n in tree()[0] if n.description == "Caption 2 of 3"], "push button", "Copy"))
    wait_heard("Copied")

    # The alt text of the photo, where the results offer it: a tab over the pages.
    alt = find(tree()[0], "page tab", "Alt text, photo 1")
    if alt is not None:
        act(alt)
        wait_for("the alt text tab chosen", lambda nodes: find(
            [n for n in nodes if n.obj.getState().contains(pyatspi.STATE_SELECTED)], "page tab", "Alt text, photo 1"))
        audit("alt text")
        act(find(tree()[0], "page tab", "Captions"))
        wait_node("push button", "Regenerate")

    # An error comes as an alert that takes the focus and gives it back.
    act(find(tree()[0], "push button", "Regenerate"))
    alert = wait_node("alert", timeout=15)
    nodes = audit("error alert")
    button = [n for n in nodes if n.showing and n.role == "push button" and "/".join(n.path.split("/")[:-1]).startswith(alert.path)]
    if not alert.name or not button or not button[0].focused:
        problem(f"error alert: {alert!r}, its button {button} should have the focus")
    act(button[0])
    gone("alert", alert.name)

    # The other screens.
    act(find(tree()[0], "push button", "Close"))
    gone("push button", "Copy")
    act(wait_node("push button", "History"))
    screen_settled("Back", "Generate Caption")
    audit("history")
    act(find(tree()[0], "push button", "Back"))
    screen_settled("Generate Caption", "Back")
    act(wait_node("push button", "Settings"))
    screen_settled("Back", "Generate Caption")
    settings = audit("settings")
    for row in ("Change app icon", "Networks", "Privacy", "Caption service"):
        if find(settings, "push button", row) is None:
            problem(f"settings: no '{row}'")
    act(find(settings, "push button", "Back"))
    screen_settled("Generate Caption", "Back")
    audit("home again")


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "20", *keys], check=True)
    pump(0.05)


def focused(timeout=5.0):
    """The control with the keyboard focus (the window's own pane says it is
    focused too while the window is: the deepest one is the control)."""
    def control(nodes):
        having = [n for n in nodes if n.focused and n.showing and n.role != "layered pane"]
        return having[-1] if having else None
    return wait_for("a focused control", control, timeout)


def tab_to(name, limit=25, role=None):
    """Presses Tab until `name` has the focus; gives the names passed on the way."""
    passed = []
    for _ in range(limit):
        key("Tab")
        n = focused()
        passed.append(n.name or f"<{n.role} {n.path}>")
        if n.name == name and (role is None or n.role == role):
            return passed
    raise SystemExit(f"Tab never reached '{name}': {passed}")


def shoot(name):
    """Asks the test for a screenshot of the window as it is now."""
    print("SHOOT", name, flush=True)
    pump(0.4)


def keyboard_flow():
    order = tab_to("Generate Caption", limit=20)
    expected = ["History", "Settings", "Add photos", "Add detail", "Emojis", "Hashtags", "Length", "Mood",
                "Audience", "Language", "Generate Caption"]
    if [n for n in order if n in expected] != expected[expected.index(order[0]):] and order[:len(expected)] != expected:
        problem(f"Tab order is not the screen's: {order}")
    print("TAB ORDER:", order, flush=True)
    # The ring where the focus is, on a switch and on an option row.
    tab_to("Emojis")
    shoot("focus-ring-switch")
    tab_to("Length")
    shoot("focus-ring-option-row")

    # The library sheet: Return opens it with the focus on the photos, Return picks one.
    tab_to("Add photos")
    key("Return")
    sheet = focused()
    if sheet.name not in ("Photos", "harbour.jpg"):
        problem(f"the library sheet did not take the focus: {sheet!r}")
    key("Return")
    wait_node("image", "Photo 1")
    back = focused()
    print("FOCUS AFTER THE SHEET:", back, flush=True)
    if back.name not in ("Add photos", "Remove photo 1"):
        problem(f"the focus did not come back from the sheet: {back!r}")

    # Length: a menu opened and chosen from with the keyboard.
    tab_to("Length")
    key("Return")
    wait_node("menu item", "Long")
    for _ in range(6):
        n = focused()
        if n.name == "Long":
            break
        key("Down")
    key("Return")
    option_row("Length", "Long")

    # Mood: the sheet's grid takes the focus; the arrows move, Space chooses, Tab reaches Save.
    tab_to("Mood")
    key("Return")
    wait_node("radio button", "Funny")
    for _ in range(15):
        n = wait_for("the mood highlight", lambda nodes: find(nodes, "radio button", "Funny"))
        if n.checked:
            break
        key("Right", "space")
    key("Tab")
    if focused().name != "Save":
        problem(f"Tab from the mood grid reached {focused()!r}, not Save")
    key("Return")
    option_row("Mood", "Funny")
    after = focused()
    if after.name != "Mood":
        problem(f"the focus did not come back to Mood from its sheet: {after!r}")

    # Generate; the results take the focus; next page; copy.
    tab_to("Generate Caption")
    key("Return")
    wait_node("push button", "Copy", timeout=15)
    on_copy = wait_for("the focus in the results", lambda nodes: next(
        (n for n in nodes if n.focused and n.name == "Copy"), None))
    if on_copy.description != "Caption 1 of 3":
        problem(f"the results took the focus on {on_copy!r}")
    tab_to("Next caption")
    key("Return")
    wait_for("the second page",
             lambda nodes: find([n for n in nodes if n.description == "Caption 2 of 3"], "push button", "Copy"))
    pump(0.5)
    tab_to("Copy")
    if focused().description != "Caption 2 of 3":
        problem(f"Tab reached the copy button of another page: {focused()!r}")
    key("Return")
    key("Escape")
    wait_node("push button", "Generate Caption")
    if focused().name != "Generate Caption":
        problem(f"closing the results left the focus on {focused()!r}")


def checked_now(role, name):
    return wait_node(role, name).checked


def toggled(role, name, was):
    wait_for(f"{name} to change", lambda nodes: (lambda n: n if n and n.checked != was else None)(find(nodes, role, name)))


def settings_row(name, present, absent):
    """Opens a row of the settings screen and waits out the push."""
    act(wait_node("push button", name))
    screen_settled(present, absent)


def back_to_settings(absent):
    act(find(tree()[0], "push button", "Back"))
    screen_settled("Networks", absent)


def screens_flow():
    """The screens and sheets a caption does not pass through: onboarding
    (the test puts it up), the settings' own screens and sheets, the review
    card after a generation."""
    wait_node("push button", "Continue")
    pump(0.4)
    first = audit("onboarding, first page")
    if find(first, contains="generate") is None:
        problem("onboarding: the first page's title is not read")
    act(find(first, "push button", "Continue"))
    pump(0.6)  # the pages slide
    audit("onboarding, second page")
    act(find(tree()[0], "push button", "Continue"))
    screen_settled("Generate Caption", "Continue")

    act(wait_node("push button", "Settings"))
    screen_settled("Networks", "Generate Caption")

    # The app icon: three radio buttons, one checked, another chosen by its action.
    settings_row("Change app icon", "App icon 1", "Networks")
    icons = audit("app icon")
    choices = [n for n in icons if n.role == "radio button" and n.name.startswith("App icon")]
    if len(choices) != 3 or [n.checked for n in choices].count(True) != 1:
        problem(f"app icon: not three choices with one checked: {choices}")
    unchecked = next(n for n in choices if not n.checked)
    act(unchecked)
    toggled("radio button", unchecked.name, False)
    if find(icons, "push button", "Select") is None:
        problem("app icon: no 'Select'")
    back_to_settings("App icon 1")

    # Networks: a check box per network, toggled there and back.
    settings_row("Networks", "Instagram", "Change app icon")
    networks = audit("networks")
    boxes = [n for n in networks if n.role == "check box"]
    if len(boxes) < 5 or any(not n.description for n in boxes):
        problem(f"networks: rows without their check box and its description: {boxes}")
    box = boxes[-1]
    act(box, ("Toggle", "Press"))
    toggled("check box", box.name, box.checked)
    act(find(tree()[0], "check box", box.name), ("Toggle", "Press"))
    toggled("check box", box.name, not box.checked)
    back_to_settings("Instagram")

    # The user's own caption service: fields, buttons, the key shown and hidden.
    settings_row("Caption service", "Test connection", "Change app icon")
    service = audit("caption service")
    for role, name in (("text", "Endpoint"), ("text", "Model"), ("push button", "Load models"),
                       ("push button", "Test connection"), ("push button", "Use the app's service")):
        if find(service, role, name) is None:
            problem(f"caption service: no {role} '{name}'")
    if not [n for n in service if n.role == "password text" and n.description == "API key"]:
        problem(f"caption service: the key field is not read as 'API key': {service}")
    # The key shown and hidden again by the check box's action.
    act(wait_node("check box", "Show the key"), ("Toggle", "Press"))
    wait_node("check box", "Hide the key")
    wait_node("text", "API key")
    act(wait_node("check box", "Hide the key"), ("Toggle", "Press"))
    wait_node("check box", "Show the key")
    back_to_settings("Test connection")

    # The share sheet and the privacy page, closed with Escape.
    for row, inside, screen in (("Share Quillora", "Copy link", "share sheet"), ("Privacy", None, "privacy page")):
        act(wait_node("push button", row))
        if inside:
            wait_node("push button", inside)
        else:
            wait_for("the page's text", lambda nodes: next(
                (n for n in nodes if n.showing and "What leaves the device" in n.name), None))
        pump(0.6)  # the sheet's spring settles
        audit(screen)
        key("Escape")
        if inside:
            gone("push button", inside)
        pump(0.4)
    act(find(tree()[0], "push button", "Back"))
    screen_settled("Generate Caption", "Networks")

    # The review card, after a generation (the test lets it come).
    act(wait_node("push button", "Add photos"))
    act(wait_node("push button", "harbour.jpg"))
    wait_node("image", "Photo 1")
    act(wait_node("push button", "Generate Caption"))
    card = wait_node("dialog", "Help Us Grow", timeout=15)
    pump(0.6)  # its spring
    nodes = audit("review card")
    inside = [n for n in nodes if n.path.startswith(card.path + "/")]
    if not card.description or [n.name for n in inside if n.role == "push button"] != ["OK, sure", "No, thanks"]:
        problem(f"review card: {card!r} with {inside}")
    if focused().name != "OK, sure":
        problem(f"the review card did not take the focus: {focused()!r}")
    act(find(inside, "push button", "No, thanks"))
    gone("dialog", "Help Us Grow")
    if focused().name != "Copy":
        problem(f"the review card gave the focus to {focused()!r}, not back to the results")
    act(wait_node("push button", "Close"))
    gone("push button", "Copy")


def sheet_choice(row):
    """In an option sheet with the focus on its grid: Right and Space choose
    the next option; its name."""
    before = [n.name for n in tree()[0] if n.role == "radio button" and n.checked]
    for _ in range(4):
        key("Right", "space")
        pump(0.1)
        now = [n for n in tree()[0] if n.role == "radio button" and n.checked and n.name not in before]
        if now:
            return now[0].name
    raise SystemExit(f"Right and Space never chose another option than {before}")


def escape_to(name, role="push button"):
    key("Escape")
    return wait_node(role, name)


def choices_flow():
    """Options, history and settings with the keyboard alone."""
    # Audience: the sheet takes the focus, the arrows and Space choose, Save.
    tab_to("Audience")
    key("Return")
    wait_node("push button", "Save")
    # Once up, the sheet gives the focus to its options (read as the highlighted one).
    wait_for("the audience options focused", lambda nodes: next(
        (n for n in nodes if n.focused and n.showing and n.role == "radio button"), None))
    audience = sheet_choice("Audience")
    tab_to("Save", limit=3)
    key("Return")
    option_row("Audience", audience)
    if focused().name != "Audience":
        problem(f"the focus did not come back to Audience: {focused()!r}")
    print("AUDIENCE:", audience, flush=True)

    # Language: the filter has the focus; typing narrows the list, Down and Return choose.
    key("Tab")
    if focused().name != "Language":
        problem(f"Tab from Audience reached {focused()!r}")
    key("Return")
    field = wait_for("the filter focused", lambda nodes: next(
        (n for n in nodes if n.focused and n.showing and n.name == "Search"), None))
    subprocess.run(["xdotool", "type", "--delay", "40", "japan"], check=True)
    wait_for("the list narrowed to Japan", lambda nodes: (lambda rows: rows if rows and all(
        "Japan" in n.name for n in rows) else None)([n for n in nodes if n.showing and n.role == "list item"]))
    key("Down", "Return")
    gone(field.role, field.name)
    wait_for("the Language row to say Japanese", lambda nodes: (lambda n: n if n and "Japan" in n.description
                                                                else None)(find(nodes, "push button", "Language")))
    if focused().name != "Language":
        problem(f"the focus did not come back to Language: {focused()!r}")

    # History: opened, an entry opened from the list, Escape twice home.
    tab_to("History")
    key("Return")
    screen_settled("Saved captions", "Generate Caption")
    audit("history, by keyboard")
    for _ in range(4):
        if focused().role == "list" or (focused().role == "push button" and "," in focused().name):
            break
        key("Tab")
    key("Down")
    wait_for("a history row highlighted", lambda nodes: next(
        (n for n in nodes if n.focused and n.showing and n.role == "push button" and "," in n.name), None))
    key("Return")
    wait_node("push button", "Copy")
    wait_for("the focus in the entry's captions", lambda nodes: next(
        (n for n in nodes if n.focused and n.showing and n.name in ("Copy", "Close")), None))
    escape_to("Search captions", "text")
    gone("push button", "Copy")
    escape_to("Generate Caption")
    screen_settled("Generate Caption", "Saved captions")

    # Settings: the alt-text switch toggled with Space, the app icon changed
    # with the arrows and Select, Escape back each time.
    tab_to("Settings")
    key("Return")
    screen_settled("Networks", "Generate Caption")
    if focused().name != "Settings":
        problem(f"the settings screen did not give the focus to its list: {focused()!r}")
    switch = None
    for _ in range(8):
        key("Down")
        n = focused()
        if n.name == "Alt text":
            switch = n
            break
    if switch is None or switch.role != "check box":
        raise SystemExit(f"Down never reached the 'Alt text' switch: {focused()!r}")
    key("space")
    toggled("check box", "Alt text", switch.checked)
    key("Up")
    key("Up")
    if focused().name != "Change app icon":
        problem(f"Up reached {focused()!r}, not 'Change app icon'")
    key("Return")
    screen_settled("App icon 1", "Networks")
    chosen = focused()
    if chosen.name != "App icon 1" or not chosen.checked:
        problem(f"the icon screen did not give the focus to the chosen icon: {chosen!r}")
    key("Right")
    second = wait_for("the second icon chosen and focused", lambda nodes: (lambda n: n if n and n.checked
                      and n.focused else None)(find(nodes, "radio button", "App icon 2")))
    tab_to("Select", limit=3)
    key("Return")
    pump(0.3)
    escape_to("Networks")
    screen_settled("Networks", "App icon 1")
    escape_to("Generate Caption")
    screen_settled("Generate Caption", "Networks")
    print("SETTINGS:", chosen, second, flush=True)


try:
    {"actions": actions_flow, "keyboard": keyboard_flow, "screens": screens_flow,
     "choices": choices_flow}[MODE]()
except SystemExit as stop:
    problem(str(stop))
sys.exit(1 if problems else 0)
