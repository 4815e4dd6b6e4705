#!/usr/bin/env python3
"""The real program on a headless Wayland compositor (sway, no Xwayland): the photo at its exact
rectangle at output scales 1 and 2, keys typed through the virtual-keyboard protocol (wtype), and
the strip, the 100% view and the wheel through a virtual pointer (wayland_pointer.py).

sway refuses to run as root, so as root the compositor, the viewer and the tools run as an
unprivileged user (created once), each session with its own runtime folder. The program is copied
into the session's folder, which that user can read wherever the build lies.

Usage: test_wayland.py PROGRAM [CASE]   (every case when CASE is left out)
"""

import contextlib
import os
import pwd
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (HarnessError, Image, check, copy_program, near, poll, run_cases, strip_button,  # noqa: E402
                     strip_buttons_shown)
from wayland_pointer import BTN_LEFT, VirtualPointer  # noqa: E402

USER = "glimmora-wayland"
WIDTH, HEIGHT = 1024, 768
BORDER = (64, 64, 64)
RED, GREEN, BLUE, WHITE = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)
EXIF = bytes([1] + [0] * 12)  # a caption field chosen: no hint over the frame


def as_user():
    """The runuser prefix for the session's user, or none when not root."""
    if os.geteuid() != 0:
        return []
    try:
        pwd.getpwnam(USER)
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", USER], check=True,
                       timeout=60)
    return ["runuser", "-u", USER, "--"]


class Session:
    """sway on a headless output WIDTH x HEIGHT at `scale`, and the viewer on it showing `photo`,
    copied into the session's folder with every file of the folder `neighbours` when given; with
    `named` false the viewer is started without it, and asks for a photo."""

    def __init__(self, program, photo, scale, neighbours=None, named=True):
        self.root = tempfile.mkdtemp(prefix="glimmora-wayland-")
        os.chmod(self.root, 0o755)
        self.prefix = as_user()
        self.sway = self.viewer = None
        owner = pwd.getpwnam(USER) if self.prefix else None
        if owner:  # the photos' folder is the user's, who may move them to the trash
            os.chown(self.root, owner.pw_uid, owner.pw_gid)
        self.run_dir, home, install = (os.path.join(self.root, n) for n in ("run", "home", "install"))
        for folder in (self.run_dir, home, install):
            os.makedirs(folder, mode=0o700)
            if owner:
                os.chown(folder, owner.pw_uid, owner.pw_gid)
        with open(os.path.join(install, "Exif.dta"), "wb") as f:
            f.write(EXIF)
        if owner:
            os.chown(os.path.join(install, "Exif.dta"), owner.pw_uid, owner.pw_gid)
        self.photo = os.path.join(self.root, os.path.basename(photo))
        shutil.copy(photo, self.photo)
        for name in os.listdir(neighbours) if neighbours else ():  # photos to step to
            shutil.copy(os.path.join(neighbours, name), self.root)
        self.program = os.path.join(self.root, "glimmora")
        copy_program(program, self.program)
        os.chmod(self.program, 0o755)
        config = os.path.join(self.root, "sway.config")
        with open(config, "w") as f:
            f.write(f"output HEADLESS-1 resolution {WIDTH}x{HEIGHT} position 0 0 scale {scale}\n"
                    "default_border none\nxwayland disable\n")
        self.env = {"PATH": "/usr/bin:/bin", "HOME": home, "XDG_RUNTIME_DIR": self.run_dir,
                    "GLIMMORA_INSTALL_DIR": install, "ASAN_OPTIONS": "detect_leaks=0"}
        sway_env = dict(self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        self.sway_log = open(os.path.join(self.root, "sway.log"), "wb")
        self.sway = subprocess.Popen(self.prefix + ["env", "-i"] + [f"{k}={v}" for k, v in sway_env.items()] +
                                     ["sway", "-c", config], stdout=self.sway_log, stderr=self.sway_log,
                                     stdin=subprocess.DEVNULL)
        poll(lambda: os.path.exists(os.path.join(self.run_dir, "wayland-1")), 30, "sway's socket")
        self.env["WAYLAND_DISPLAY"] = "wayland-1"
        # No QT_QPA_PLATFORM and no XDG_SESSION_TYPE: the program chooses Wayland by itself.
        self.viewer_log = open(os.path.join(self.root, "viewer.log"), "wb")
        argv = (self.program, self.photo) if named else (self.program,)
        self.viewer = subprocess.Popen(self.tool_argv(*argv), stdout=self.viewer_log,
                                       stderr=self.viewer_log, stdin=subprocess.DEVNULL)

    def tool_argv(self, *argv):
        return self.prefix + ["env", "-i"] + [f"{k}={v}" for k, v in self.env.items()] + list(argv)

    def tool(self, *argv):
        result = subprocess.run(self.tool_argv(*argv), capture_output=True, timeout=30)
        if result.returncode != 0:
            raise HarnessError(f"{argv[0]} failed: {result.stderr.decode(errors='replace')}")
        return result.stdout

    def swaymsg(self, *argv):
        sockets = [n for n in os.listdir(self.run_dir) if n.startswith("sway-ipc.") and n.endswith(".sock")]
        check(len(sockets) == 1, "sway's one IPC socket")
        return self.tool("swaymsg", "-s", os.path.join(self.run_dir, sockets[0]), *argv)

    def screenshot(self):
        return Image.from_ppm(self.tool("grim", "-t", "ppm", "-"))

    def wait_screen(self, predicate, what, timeout=30):
        def matches():
            if self.viewer.poll() is not None:
                raise HarnessError(f"the viewer ended with status {self.viewer.returncode} waiting for {what}")
            return predicate(self.screenshot())
        poll(matches, timeout, what, interval=0.2)

    def key(self, *argv):
        # Each wtype is a new virtual keyboard whose keymap the client takes in first: a Shift
        # alone (no key of the viewer's) and a pause go ahead of the keys that count.
        self.tool("wtype", "-k", "Shift_L", "-s", "200", *argv)

    def close(self):
        for process in (self.viewer, self.sway):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        for log in (self.sway_log, self.viewer_log):
            log.close()

    def logs(self):
        text = ""
        for name in ("viewer.log", "sway.log"):
            with open(os.path.join(self.root, name), "rb") as f:
                text += f"{name}:\n" + f.read().decode(errors="replace")[-3000:] + "\n"
        return text


@contextlib.contextmanager
def session(program, photo, scale, neighbours=None, named=True):
    s = Session(program, photo, scale, neighbours, named)
    try:
        yield s
    except BaseException:
        sys.stderr.write(s.logs())
        raise
    finally:
        s.close()
        shutil.rmtree(s.root, ignore_errors=True)


def until_shown(s, act, predicate, what, timeout=90):
    """Repeats `act` until the screen shows `predicate`: the first key after the window appears can
    be lost before the keyboard's focus, and the first motion of the pointer may only enter it."""
    def shown():
        act()
        try:
            s.wait_screen(predicate, what, timeout=5)
            return True
        except HarnessError:
            return False
    poll(shown, timeout, what, interval=0)


@contextlib.contextmanager
def quadrants(width, height):
    """A bitmap of four colours: red top left, green top right, blue bottom left, white bottom right."""
    folder = tempfile.mkdtemp(prefix="glimmora-wayland-photo-")
    path = os.path.join(folder, "q.bmp")
    w, h = width // 2, height // 2
    subprocess.run(["convert", "-size", f"{width}x{height}", "xc:white", "-fill", "red", "-draw",
                    f"rectangle 0,0 {w - 1},{h - 1}", "-fill", "lime", "-draw", f"rectangle {w},0 {width - 1},{h - 1}",
                    "-fill", "blue", "-draw", f"rectangle 0,{h} {w - 1},{height - 1}", "-type", "TrueColor",
                    "BMP3:" + path], check=True, timeout=60)
    try:
        yield path
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def exactly_at(left, top, width, height, colours):
    """The rectangle's four corner pixels show `colours` (top left, top right, bottom left, bottom
    right) and the pixels just outside it the border: the photo one device pixel a photo pixel."""
    def test(im):
        right, bottom = left + width - 1, top + height - 1
        corners = [(left, top), (right, top), (left, bottom), (right, bottom)]
        inside = all(near(im.pixel(*p), c, tol=0) for p, c in zip(corners, colours))
        outside = all(near(im.pixel(x, y), BORDER, tol=0)
                      for x, y in ((left - 1, top), (right + 1, top), (left, top - 1), (left, bottom + 1)))
        return inside and outside
    return test


def photo_exact_and_keys(program, scale):
    with quadrants(200, 100) as photo, session(program, photo, scale) as s:
        upright = exactly_at(412, 334, 200, 100, (RED, GREEN, BLUE, WHITE))
        s.wait_screen(upright, f"the 200 x 100 photo at (412, 334) of {WIDTH} x {HEIGHT} device pixels, scale {scale}")
        turned = exactly_at(462, 284, 100, 200, (BLUE, RED, WHITE, GREEN))
        until_shown(s, lambda: s.key("r"), turned, "r: the photo a quarter clockwise")
        s.key("-M", "shift", "r", "-m", "shift")
        s.wait_screen(upright, "Shift+R: upright again")
        s.key("r", "r")
        s.wait_screen(exactly_at(412, 334, 200, 100, (WHITE, BLUE, GREEN, RED)), "r twice: a half turn")
        s.key("q")
        check(s.viewer.wait(30) == 0, "q ends the viewer with status 0")


def fills_screen(colours):
    """The screen's four corner pixels show `colours` (top left, top right, bottom left, bottom right)."""
    corners = ((0, 0), (WIDTH - 1, 0), (0, HEIGHT - 1), (WIDTH - 1, HEIGHT - 1))
    return lambda im: all(near(im.pixel(*p), c, tol=0) for p, c in zip(corners, colours))


def pointer_to_strip(s, pointer, scale):
    """Moves the pointer along the top edge until the strip shows: its first motion may only enter
    the window."""
    logical_width, logical_height = WIDTH // scale, HEIGHT // scale
    moves = iter(range(logical_width // 2, logical_width))

    def at_top():
        pointer.move_to(next(moves), 1, logical_width, logical_height)
        try:
            s.wait_screen(lambda im: strip_buttons_shown(im, scale), "the strip", timeout=3)
            return True
        except HarnessError:
            return False
    poll(at_top, 30, f"the strip at the top edge, scale {scale}", interval=0)


def strip_and_full_size_view(program, scale):
    # 2048 x 1536 device pixels, fitted at half its size: the red quadrant fills the top left.
    with quadrants(2048, 1536) as photo, session(program, photo, scale) as s:
        s.wait_screen(fills_screen((RED, GREEN, BLUE, WHITE)), "the photo fitted to the screen")
        logical_width, logical_height = WIDTH // scale, HEIGHT // scale
        with VirtualPointer(os.path.join(s.run_dir, "wayland-1")) as pointer:
            pointer_to_strip(s, pointer, scale)
            pointer.move_to(logical_width // 2, logical_height // 2, logical_width, logical_height)
            s.wait_screen(lambda im: not strip_buttons_shown(im, scale), "the strip gone with the pointer")
            # The middle of the red quadrant, held: the photo at 100% around that point, all red.
            pointer.move_to(logical_width // 4, logical_height // 4, logical_width, logical_height)
            pointer.button(BTN_LEFT, True)
            s.wait_screen(fills_screen((RED,) * 4), "the 100% view while the left button is held")
            pointer.button(BTN_LEFT, False)
            s.wait_screen(fills_screen((RED, GREEN, BLUE, WHITE)), "the fit again on release")


@contextlib.contextmanager
def solid_photos(*colours, size=(64, 48)):
    """One bitmap of `size` a colour, named a.bmp, b.bmp, ... in their order; yields their folder."""
    folder = tempfile.mkdtemp(prefix="glimmora-wayland-photos-")
    os.chmod(folder, 0o755)
    for i, (r, g, b) in enumerate(colours):
        subprocess.run(["convert", "-size", f"{size[0]}x{size[1]}", f"xc:rgb({r},{g},{b})", "-type", "TrueColor",
                        "BMP3:" + os.path.join(folder, f"{chr(97 + i)}.bmp")], check=True, timeout=60)
    try:
        yield folder
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def shows_colour(colour):
    """The photo in the middle of the screen shows `colour` (beside the pointer, which the
    screenshot holds) and the lower left corner the border (the strip may stand at the top)."""
    return lambda im: im.pixel(WIDTH // 2 - 16, HEIGHT // 2 - 12) == colour and im.pixel(0, HEIGHT - 1) == BORDER


def pointer_in_window(s, pointer, scale=1):
    """Brings the pointer to the strip, so that the window surely has it, then to the lower left,
    away from the strip and the photo."""
    logical_width, logical_height = WIDTH // scale, HEIGHT // scale
    pointer_to_strip(s, pointer, scale)
    pointer.move_to(logical_width // 4, logical_height * 3 // 4, logical_width, logical_height)
    s.wait_screen(lambda im: not strip_buttons_shown(im, scale), "the strip gone with the pointer")


def case_wheel_steps_one_photo_a_notch(program):
    """At scale 1, each notch of the wheel steps one photo: towards the user forward, away back."""
    with solid_photos(RED, GREEN, BLUE) as folder, session(program, os.path.join(folder, "a.bmp"), 1,
                                                          neighbours=folder) as s:
        s.wait_screen(shows_colour(RED), "the first photo, red")
        with VirtualPointer(os.path.join(s.run_dir, "wayland-1")) as pointer:
            pointer_in_window(s, pointer)
            pointer.wheel(1)
            s.wait_screen(shows_colour(GREEN), "one notch towards the user: the second photo, green")
            pointer.wheel(1)
            s.wait_screen(shows_colour(BLUE), "another: the third, blue")
            pointer.wheel(-1)
            s.wait_screen(shows_colour(GREEN), "one notch away: the second again")
            pointer.wheel(-1)
            s.wait_screen(shows_colour(RED), "and the first")


# Delete's question answered by its keys: the key, the photo then shown, and whether a.bmp is still
# in its folder (else in the trash). In this order: No leaves a.bmp to be asked about again.
DELETE_ANSWERS = (
    ("Escape", RED, True),   # No
    ("Return", GREEN, False),  # Yes, the default
)


def question_over(colour, size=(400, 300)):
    """The question (or another window) stands in the middle of the screen, over the photo of
    `colour` and `size` device pixels, which still shows around it (the border judged at the lower
    left corner: the strip may stand at the top)."""
    return lambda im: (im.pixel(WIDTH // 2, HEIGHT // 2) not in (colour, BORDER)
                       and im.pixel(WIDTH // 2 - size[0] // 2 + 10, HEIGHT // 2 - size[1] // 2 + 10) == colour
                       and im.pixel(0, HEIGHT - 1) == BORDER)


def case_delete_question_takes_keys_over_full_screen(program):
    """Delete's question over the full-screen viewer gets the keyboard: sway focuses no window
    mapped under a full-screen one, so the question must not wait for a focus of its own.
    Escape answers No and Return Yes, judged by the files and the screen."""
    with solid_photos(RED, GREEN, size=(400, 300)) as folder, session(program, os.path.join(folder, "a.bmp"), 1,
                                                                      neighbours=folder) as s:
        s.wait_screen(shows_colour(RED), "a.bmp, red")
        trash = os.path.join(s.env["HOME"], ".local", "share", "Trash")
        for key, shown, kept in DELETE_ANSWERS:
            until_shown(s, lambda: s.key("-k", "Delete"), question_over(RED), "Delete: the question over a.bmp")
            s.key("-k", key)
            s.wait_screen(shows_colour(shown), f"{key}: the question gone and the photo {shown} shown")
            check(os.path.exists(s.photo) == kept, f"{key}: a.bmp {'stays in' if kept else 'leaves'} its folder")
            in_trash = all(os.path.isfile(os.path.join(trash, *p)) for p in (("files", "a.bmp"),
                                                                            ("info", "a.bmp.trashinfo")))
            check(in_trash != kept, f"{key}: a.bmp {'not ' if kept else ''}in the trash of the session's HOME")


def case_message_box_takes_keys_over_full_screen(program):
    """The box that says a photo cannot be shown (an empty a.bmp) is answered by Return over the
    full-screen viewer, which then takes the keys again: Right shows b.bmp."""
    with solid_photos(GREEN) as folder:
        os.rename(os.path.join(folder, "a.bmp"), os.path.join(folder, "b.bmp"))
        open(os.path.join(folder, "a.bmp"), "wb").close()
        with session(program, os.path.join(folder, "a.bmp"), 1, neighbours=folder) as s:
            s.wait_screen(lambda im: im.pixel(WIDTH // 2, HEIGHT // 2) != BORDER and im.pixel(0, 0) == BORDER,
                          "the box over the empty frame")

            until_shown(s, lambda: s.key("-k", "Return"), lambda im: im.pixel(WIDTH // 2, HEIGHT // 2) == BORDER,
                        "Return: the box gone")
            s.key("-k", "Right")
            s.wait_screen(shows_colour(GREEN), "Right: b.bmp, green")


DIALOG_SCALE = 2  # the screen 512 x 384 logical pixels: the smallest the windows must fit
DIALOG_PHOTO = (800, 600)


def click(pointer, x, y):
    """A left click at device pixel (x, y)."""
    lw, lh = WIDTH // DIALOG_SCALE, HEIGHT // DIALOG_SCALE
    pointer.move_to(x // DIALOG_SCALE, y // DIALOG_SCALE, lw, lh)
    pointer.button(BTN_LEFT, True)
    pointer.button(BTN_LEFT, False)


def click_strip(name):
    """Opens by a click on the strip's button `name`."""
    def act(s, pointer):
        pointer_to_strip(s, pointer, DIALOG_SCALE)
        click(pointer, *strip_button(name, WIDTH, DIALOG_SCALE))
    return act


def keys(*argv):
    return lambda s, pointer: s.key(*argv)


def type_name(name):
    """Answers the open-file dialog: `name` in place of the name it proposes, and Return."""
    return lambda s, pointer: s.key("-M", "ctrl", "a", "-m", "ctrl", name, "-k", "Return")


def window_box(im):
    """The (left, top, right, bottom) of the window in the middle of the screen, right and bottom
    excluded: its lower right corner found along the middle row and column, out to the photo or the
    border, and its upper left as far from the screen's edges, since it is centred."""
    cx, cy = WIDTH // 2, HEIGHT // 2
    right = next(x for x in range(cx, WIDTH) if im.pixel(x, cy) in (RED, BORDER))
    bottom = next(y for y in range(cy, HEIGHT) if im.pixel(cx, y) in (RED, BORDER))
    return WIDTH - right, HEIGHT - bottom, right, bottom


def click_caption_cancel(s, pointer):
    """A click on the caption-field dialog's Cancel, found where the dialog's layout puts it: 60 to
    100 of its 107 units across, 190 to 204 of its 211 down."""
    left, top, right, bottom = window_box(s.screenshot())
    click(pointer, left + (right - left) * 80 // 107, top + (bottom - top) * 197 // 211)


def covers_screen(im):
    """A window fills the screen: neither the photo nor the border at its corners and middle."""
    points = ((0, 0), (WIDTH - 1, 0), (0, HEIGHT - 1), (WIDTH - 1, HEIGHT - 1), (WIDTH // 2, HEIGHT // 2))
    return all(im.pixel(*p) not in (RED, BORDER) for p in points)


OVER_PHOTO = question_over(RED, DIALOG_PHOTO)

# The viewer's windows over its full-screen photo (a.bmp, red, of three): whether the viewer was
# started with a.bmp named (else a.bmp is chosen in its first dialog, before the window shows), how
# each is opened, what the screen then shows, how it is answered, and the photo then shown. sway
# gives no focus to a window mapped over a full-screen one, and shows one without a parent behind
# it: each must take its keys or clicks all the same. Escape asks for another photo only when none
# was named; the open-file dialog, larger than the 512 x 384 logical screen, fills it.
WINDOWS = (
    ("help by F1, closed by Return", True, keys("-k", "F1"), OVER_PHOTO, keys("-k", "Return"), RED),
    ("help by the strip, closed by Escape", True, click_strip("Help"), OVER_PHOTO, keys("-k", "Escape"), RED),
    ("caption fields by the strip, cancelled by Escape", True, click_strip("Options"), OVER_PHOTO,
     keys("-k", "Escape"), RED),
    ("caption fields by the strip, cancelled by a click", True, click_strip("Options"), OVER_PHOTO,
     click_caption_cancel, RED),
    ("open-file dialog by Escape, b.bmp typed", False, keys("-k", "Escape"), covers_screen, type_name("b.bmp"),
     GREEN),
)


def case_windows_over_full_screen_take_input(program):
    """Each of the viewer's other windows opens over the full-screen photo at scale 2, which stays on
    screen around it where the window leaves room, takes its keys or clicks, and leaves the keys to
    the viewer once answered: End then shows the last photo."""
    for name, named, open_it, opened, answer, shown in WINDOWS:
        with solid_photos(RED, GREEN, BLUE, size=DIALOG_PHOTO) as folder, \
                session(program, os.path.join(folder, "a.bmp"), DIALOG_SCALE, neighbours=folder, named=named) as s:
            if not named:  # the first dialog fills the screen, which nothing else covers yet
                s.wait_screen(lambda im: min(im.pixel(4, 4)) > 200, f"{name}: the first open-file dialog")
                until_shown(s, lambda: type_name(s.photo)(s, None), shows_colour(RED), f"{name}: a.bmp chosen")
            s.wait_screen(shows_colour(RED), f"{name}: a.bmp, red")
            with VirtualPointer(os.path.join(s.run_dir, "wayland-1")) as pointer:
                until_shown(s, lambda: open_it(s, pointer), opened, f"{name}: the window over a.bmp")
                answer(s, pointer)
                s.wait_screen(shows_colour(shown), f"{name}: the window gone, the photo {shown} shown")
                until_shown(s, lambda: s.key("-k", "End"), shows_colour(BLUE), f"{name}: End, the last photo")


def case_output_scale_changed_while_running(program):
    """The output's scale changed while the viewer runs, 1 to 2 and back: the photo stays at its
    exact rectangle of device pixels each time, as when started at that scale."""
    with quadrants(200, 100) as photo, session(program, photo, 1) as s:
        upright = exactly_at(412, 334, 200, 100, (RED, GREEN, BLUE, WHITE))
        s.wait_screen(upright, "the 200 x 100 photo at (412, 334), scale 1")
        for scale in (2, 1):
            s.swaymsg("output", "HEADLESS-1", "scale", str(scale))
            s.wait_screen(upright, f"the photo at the same device pixels once the scale is {scale}")


def case_strip_and_full_size_view_at_scale_1(program):
    strip_and_full_size_view(program, 1)


def case_strip_and_full_size_view_at_scale_2(program):
    strip_and_full_size_view(program, 2)


def case_photo_exact_and_keys_at_scale_1(program):
    photo_exact_and_keys(program, 1)


def case_photo_exact_and_keys_at_scale_2(program):
    photo_exact_and_keys(program, 2)


if __name__ == "__main__":
    run_cases(globals(), sys.argv)
