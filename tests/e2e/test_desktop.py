#!/usr/bin/env python3
"""The keys users of other viewers reach for, the undo of Delete and the hint on the frame, in the
real program under Xvfb: judged by the screen's pixels, the files left behind and the clipboard.

Usage: test_desktop.py PROGRAM [CASE]   (every case when CASE is left out)
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Viewer, check, near, poll, run_cases, scratch  # noqa: E402

WIDTH, HEIGHT = 1024, 768
CENTRE = (WIDTH // 2, HEIGHT // 2)
BORDER = (64, 64, 64)
RED, GREEN, BLUE, WHITE, BLACK = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (0, 0, 0)
# A caption field chosen: no hint over the frame.
EXIF = bytes([1] + [0] * 12)


def quadrants(path, width, height):
    """A bitmap (exact pixels) of four colours: red top left, green top right, blue bottom left,
    white bottom right."""
    w, h = width // 2, height // 2
    subprocess.run(["convert", "-size", f"{width}x{height}", "xc:white", "-fill", "red", "-draw",
                    f"rectangle 0,0 {w - 1},{h - 1}", "-fill", "lime", "-draw", f"rectangle {w},0 {width - 1},{h - 1}",
                    "-fill", "blue", "-draw", f"rectangle 0,{h} {w - 1},{height - 1}", "-type", "TrueColor",
                    "BMP3:" + path], check=True, timeout=60)
    return path


def plain(path, colour, size="320x240"):
    subprocess.run(["convert", "-size", size, "xc:rgb(%d,%d,%d)" % colour, "-quality", "95", path], check=True,
                   timeout=60)
    return path


def shows(colour, at=CENTRE):
    return lambda im: near(im.pixel(*at), colour)


def quadrants_at(left, top, width, height, colours):
    """The four quadrants' middles of a rectangle on the screen show `colours` (top left, top right,
    bottom left, bottom right), and the border lies just outside it."""
    def test(im):
        points = [(left + width // 4, top + height // 4), (left + 3 * width // 4, top + height // 4),
                  (left + width // 4, top + 3 * height // 4), (left + 3 * width // 4, top + 3 * height // 4)]
        inside = all(near(im.pixel(*p), c) for p, c in zip(points, colours))
        outside = all(near(im.pixel(x, y), BORDER) for x, y in ((left - 1, top + 1), (left + width, top + 1),
                                                                  (left + 1, top - 1), (left + 1, top + height)))
        edges = near(im.pixel(left, top), colours[0]) and near(im.pixel(left + width - 1, top + height - 1), colours[3])
        return inside and outside and edges
    return test


def start(program, photo, **kwargs):
    kwargs.setdefault("settings", {"Exif.dta": EXIF})
    v = Viewer(program, [photo], WIDTH, HEIGHT, **kwargs)
    v.wait_window()
    v.move(*CENTRE)
    return v


def case_r_turns_a_quarter_and_shift_r_back(program):
    with scratch() as folder:
        photo = quadrants(os.path.join(folder, "q.bmp"), 200, 100)
        with start(program, photo) as v:
            upright = quadrants_at(412, 334, 200, 100, (RED, GREEN, BLUE, WHITE))
            v.wait_screen(upright, what="the photo upright, 200 x 100 in the middle")
            v.key("r")
            # Clockwise: the left column (red over blue) becomes the top row (blue, red).
            v.wait_screen(quadrants_at(462, 284, 100, 200, (BLUE, RED, WHITE, GREEN)),
                          what="r: the photo turned a quarter clockwise, 100 x 200")
            v.key("shift+r")
            v.wait_screen(upright, what="Shift+R: upright again")
            v.key("ctrl+shift+r")
            v.wait_screen(quadrants_at(462, 284, 100, 200, (GREEN, WHITE, RED, BLUE)),
                          what="Ctrl+Shift+R: a quarter anticlockwise")
            v.key("q")
            check(v.wait_exit() == 0, "q ends the viewer with status 0")


def case_plus_twice_then_zero(program):
    with scratch() as folder:
        photo = quadrants(os.path.join(folder, "q.bmp"), 400, 300)
        with start(program, photo) as v:
            colours = (RED, GREEN, BLUE, WHITE)
            v.wait_screen(quadrants_at(312, 234, 400, 300, colours), what="the photo at its size")
            v.key("plus")
            v.wait_screen(quadrants_at(212, 159, 600, 450, colours), what="+: 1.5 times, around the pointer")
            v.key("equal")
            v.wait_screen(quadrants_at(62, 46, 900, 675, colours), what="= (the + key): 2.25 times")
            v.key("minus")
            v.wait_screen(quadrants_at(212, 159, 600, 450, colours), what="-: one step back")
            v.key("plus")
            v.wait_screen(quadrants_at(62, 46, 900, 675, colours), what="+ again")
            v.key("0")
            v.wait_screen(quadrants_at(312, 234, 400, 300, colours), what="0: back to the fit")
            v.key("ctrl+w")
            check(v.wait_exit() == 0, "Ctrl+W ends the viewer with status 0")


def first_column(im, y, colour):
    """The first x on row y that shows `colour`, or None."""
    return next((x for x in range(im.width) if near(im.pixel(x, y), colour)), None)


def case_a_zoomed_photo_pans_with_ctrl_arrows_and_a_drag(program):
    with scratch() as folder:
        photo = quadrants(os.path.join(folder, "q.bmp"), 400, 300)
        with start(program, photo) as v:
            v.wait_screen(shows(RED, (320, 240)), what="the photo")
            for _ in range(3):
                v.key("plus")
            # 1350 x 1012 around the centre: the red and green halves meet at x 512 on row 100.
            v.wait_screen(lambda im: first_column(im, 100, GREEN) == 512, what="three steps in, centred")
            v.key("ctrl+Right")
            v.wait_screen(lambda im: first_column(im, 100, GREEN) == 410,
                          what="Ctrl+Right: the photo moves a tenth of the screen left")
            v.key("Right")  # without Ctrl: nothing to step to, the photo stays
            v.move(300, 400)
            v.press(1)
            v.move(400, 450)
            v.release(1)
            v.wait_screen(lambda im: first_column(im, 100, GREEN) == 510, what="a drag moves it with the pointer")
            v.key("0")
            v.wait_screen(quadrants_at(312, 234, 400, 300, (RED, GREEN, BLUE, WHITE)), what="0: the fit again")


def trash_info(v, name):
    return os.path.join(v.home, ".local", "share", "Trash", "info", name + ".trashinfo")


def delete_shown(v, main):
    v.key("Delete")
    question = [w for w in v.wait_window(count=2) if w != main][0]
    v.key("Return", window=question)  # Yes
    poll(lambda: v.windows() == [main], 20, "the question to close")


def case_ctrl_z_puts_a_deleted_photo_back(program):
    with scratch() as folder:
        a = plain(os.path.join(folder, "a.jpg"), RED)
        plain(os.path.join(folder, "b.jpg"), GREEN)
        with open(a, "rb") as f:
            original = f.read()
        with start(program, a) as v:
            v.wait_screen(shows(RED), what="a.jpg")
            main = v.wait_window()[0]
            delete_shown(v, main)
            v.wait_screen(shows(GREEN), what="b.jpg after a.jpg went to the trash")
            check(not os.path.exists(a) and os.path.exists(trash_info(v, "a.jpg")), "a.jpg is in the trash")
            v.key("ctrl+z", window=main)
            v.wait_screen(shows(RED), what="Ctrl+Z shows a.jpg again")
            with open(a, "rb") as f:
                check(f.read() == original, "a.jpg is back byte for byte")
            check(not os.path.exists(trash_info(v, "a.jpg")), "its .trashinfo is gone")
            v.key("Right", window=main)
            v.wait_screen(shows(GREEN), what="it stands before b.jpg again")
            v.key("ctrl+z", window=main)  # nothing more this run deleted
            v.key("Left", window=main)
            v.wait_screen(shows(RED), what="the viewer answers after a Ctrl+Z with nothing to undo")


def case_ctrl_z_never_replaces_a_file_of_the_same_name(program):
    with scratch() as folder:
        a = plain(os.path.join(folder, "a.jpg"), RED)
        plain(os.path.join(folder, "b.jpg"), GREEN)
        with start(program, a) as v:
            v.wait_screen(shows(RED), what="a.jpg")
            main = v.wait_window()[0]
            delete_shown(v, main)
            v.wait_screen(shows(GREEN), what="b.jpg")
            plain(a, BLUE)
            with open(a, "rb") as f:
                newer = f.read()
            v.key("ctrl+z", window=main)
            box = poll(lambda: [w for w in v.windows() if w != main], 20, "the box saying the name is taken")[0]
            trashed = os.path.join(v.home, ".local", "share", "Trash", "files", "a.jpg")
            with open(a, "rb") as f:
                check(f.read() == newer, "the new a.jpg is left as it is")
            check(os.path.exists(trashed) and os.path.exists(trash_info(v, "a.jpg")),
                  "the deleted a.jpg stays in the trash with its record")
            v.key("Return", window=box)
            poll(lambda: v.windows() == [main], 20, "the box to close")
            v.key("q", window=main)
            check(v.wait_exit() == 0, "the viewer still answers keys: q ends it")


def case_the_hint_takes_no_key(program):
    with scratch() as folder:
        a = plain(os.path.join(folder, "a.jpg"), RED)
        plain(os.path.join(folder, "b.jpg"), GREEN)
        # No caption field chosen: the hint is owed.
        with start(program, a, settings={}) as v:
            def note_drawn(im):
                return any(max(im.pixel(CENTRE[0], y)) < 40 for y in range(HEIGHT // 2 + 150, HEIGHT))
            v.wait_screen(lambda im: shows(RED)(im) and note_drawn(im), what="a.jpg with the hint over the frame")
            check(len(v.windows()) == 1, "no box: the hint is drawn on the frame")
            v.key("Right")
            v.wait_screen(lambda im: shows(GREEN)(im) and not note_drawn(im),
                          what="the first key steps to b.jpg and takes the hint away")


def case_ctrl_c_copies_the_path(program):
    with scratch() as folder:
        a = plain(os.path.join(folder, "a b.jpg"), RED)
        with start(program, a) as v:
            v.wait_screen(shows(RED), what="the photo")
            v.key("ctrl+c")

            def clipboard(target):
                result = subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-o"], env=v.env,
                                        capture_output=True, timeout=20)
                return result.stdout.decode() if result.returncode == 0 else ""

            text = poll(lambda: clipboard("UTF8_STRING"), 20, "the path on the clipboard")
            check(text == a, f"the clipboard holds the path as text: {text!r}")
            uris = clipboard("text/uri-list")
            check(uris.strip() == "file://" + a.replace(" ", "%20"), f"and as a file URI: {uris!r}")


if __name__ == "__main__":
    run_cases(globals(), sys.argv)
