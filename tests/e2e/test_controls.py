#!/usr/bin/env python3
"""The controls in the real program under Xvfb: stepping with the keys, deletion to the trash, the
hover strip, Tintor and Exit, judged by the screen's pixels and the files left behind.

Usage: test_controls.py PROGRAM [CASE]   (every case when CASE is left out)
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (STRIP_BUTTONS, Viewer, check, copy_program, near, poll, run_cases, scratch, strip_button,  # noqa: E402
                     strip_button_box, strip_buttons_shown, strip_height)

WIDTH, HEIGHT = 1024, 768
CENTRE = (WIDTH // 2, HEIGHT // 2)
BORDER = (64, 64, 64)
RED, GREEN, BLUE = (255, 0, 0), (0, 255, 0), (0, 0, 255)
# Where the pointer rests for the keys: without a window manager they go to the window under it.
KEYS_AT = (500, 400)
# The strip's buttons on this screen, and a row through their middles.
BUTTONS = [strip_button_box(name, WIDTH) for name in STRIP_BUTTONS]
STRIP_Y = strip_button("Exit", WIDTH)[1]
STRIP_H = strip_height()
# A caption field chosen, so that the one-time menu hint (a modal box) stays away.
EXIF = bytes([1] + [0] * 12)

TINTOR_STAND_IN = """#!/bin/sh
# Stands in for Tintor: records its working directory and arguments, one a line.
out="$GLIMMORA_TEST_TINTOR_RECORD"
{
  printf 'cwd=%s\\n' "$(pwd -P)"
  printf 'argc=%s\\n' "$#"
  for a in "$@"; do printf 'arg=%s\\n' "$a"; done
} > "$out.part" && mv "$out.part" "$out"
"""


def shows(colour):
    return lambda im: near(im.pixel(*CENTRE), colour)


def strip_shown(im):
    # The strip's background down to its last row, the border below it, and the buttons.
    return (min(im.pixel(300, STRIP_Y)) > 200 and min(im.pixel(300, STRIP_H - 1)) > 200
            and near(im.pixel(300, STRIP_H), BORDER) and strip_buttons_shown(im))


def strip_gone(im):
    return near(im.pixel(300, STRIP_Y), BORDER) and all(near(im.pixel(left + 12, STRIP_Y), BORDER)
                                                         for left, _, _, _ in BUTTONS)


def check_unchanged(v, before, what):
    """Checks that the input just given changed nothing on the screen, which shows `before` (a settled
    frame) again. A look straight after the input could see the frame from before it was handled;
    so the pointer goes to the top edge, and once the strip it brings is on screen (the viewer
    handles its input in order) and the frame has settled, all below the strip must be as before.
    The strip goes again."""
    v.move(500, 10)
    v.wait_screen(strip_shown, what="the strip")
    after = v.wait_stable()
    below = slice(STRIP_H * WIDTH * 3, None)
    check(after.data[below] == before.data[below],
          f"{what} changed nothing below the strip (centre {after.pixel(*CENTRE)}, before {before.pixel(*CENTRE)})")
    v.move(*KEYS_AT)
    v.wait_screen(strip_gone, what="the strip gone")


def make_photo(path, colour):
    subprocess.run(["convert", "-size", "320x240", "xc:rgb(%d,%d,%d)" % colour, "-quality", "95", path], check=True,
                   timeout=60)
    return path


class Install:
    """A copy of the program with the Tintor stand-in beside it, as an install would have them."""

    def __init__(self, program, folder):
        self.folder = os.path.join(folder, "program")
        os.makedirs(self.folder)
        self.program = os.path.join(self.folder, "glimmora")
        copy_program(program, self.program)
        tintor = os.path.join(self.folder, "Tintor")
        with open(tintor, "w") as f:
            f.write(TINTOR_STAND_IN)
        os.chmod(tintor, 0o755)
        self.record = os.path.join(folder, "tintor-record")
        self.env = {"GLIMMORA_TEST_TINTOR_RECORD": self.record}

    def started(self):
        """What the stand-in recorded, once it has run: cwd, argc and the list of arguments."""
        poll(lambda: os.path.exists(self.record), 20, "Tintor to start")
        record = {"arg": []}
        # Bytes, decoded as the os module decodes names: a name that is not UTF-8 compares exactly.
        with open(self.record, "rb") as f:
            for line in os.fsdecode(f.read()).split("\n"):
                if "=" in line:
                    key, value = line.split("=", 1)
                    if key == "arg":
                        record["arg"].append(value)
                    else:
                        record[key] = value
        os.remove(self.record)
        return record


def case_keys_step_through_the_folder(program):
    with scratch() as folder:
        for name, colour in (("a.jpg", RED), ("b.jpg", GREEN), ("c.jpg", BLUE)):
            make_photo(os.path.join(folder, name), colour)
        with Viewer(program, [os.path.join(folder, "b.jpg")], WIDTH, HEIGHT, settings={"Exif.dta": EXIF}) as v:
            v.wait_screen(shows(GREEN), what="b.jpg at the start")
            v.move(*KEYS_AT)  # without a window manager the keyboard follows the pointer
            for key, colour, name in (("Right", BLUE, "c.jpg"), ("Left", GREEN, "b.jpg"), ("Home", RED, "a.jpg"),
                                      ("End", BLUE, "c.jpg"), ("Home", RED, "a.jpg")):
                v.key(key)
                v.wait_screen(shows(colour), what=f"{key} to show {name}")
                print(f"ok: {key} shows {name}")


def case_wheel_steps_one_photo_a_notch(program):
    """The wheel turned towards the user (X button 5) steps forward, away (button 4) back."""
    with scratch() as folder:
        for name, colour in (("a.jpg", RED), ("b.jpg", GREEN), ("c.jpg", BLUE)):
            make_photo(os.path.join(folder, name), colour)
        with Viewer(program, [os.path.join(folder, "a.jpg")], WIDTH, HEIGHT, settings={"Exif.dta": EXIF}) as v:
            v.wait_screen(shows(RED), what="a.jpg at the start")
            v.move(*KEYS_AT)
            v.click(5)
            v.wait_screen(shows(GREEN), what="one notch towards the user to show b.jpg")
            v.click(5)
            v.wait_screen(shows(BLUE), what="a second notch to show c.jpg")
            print("ok: two notches towards the user step forward twice")
            v.click(4)
            v.wait_screen(shows(GREEN), what="one notch away to show b.jpg")
            print("ok: one notch away steps back")


def case_delete_moves_to_the_trash(program):
    with scratch() as folder:
        for name, colour in (("a.jpg", RED), ("b.jpg", GREEN), ("c.jpg", BLUE)):
            make_photo(os.path.join(folder, name), colour)
        with Viewer(program, [os.path.join(folder, "a.jpg")], WIDTH, HEIGHT, settings={"Exif.dta": EXIF}) as v:
            v.wait_screen(shows(RED), what="a.jpg at the start")
            main = v.wait_window()[0]
            v.move(*KEYS_AT)
            v.key("Delete")
            box = [w for w in v.wait_window(count=2) if w != main][0]  # the confirmation
            v.key("Return", window=box)  # its default button, Yes
            v.wait_screen(shows(GREEN), what="b.jpg in the deleted photo's place")
            check(not os.path.exists(os.path.join(folder, "a.jpg")), "a.jpg is gone from the folder")
            trash = os.path.join(v.home, ".local", "share", "Trash")
            check(os.path.isfile(os.path.join(trash, "files", "a.jpg")), "a.jpg is in the trash")
            info = os.path.join(trash, "info", "a.jpg.trashinfo")
            check(os.path.isfile(info), "the trash holds a.jpg's info file")
            with open(info, encoding="utf-8") as f:
                check("Path=" + os.path.join(folder, "a.jpg") in f.read(), "the info file names where it was")
            check(os.path.exists(os.path.join(folder, "b.jpg")) and os.path.exists(os.path.join(folder, "c.jpg")),
                  "the other photos stay")


def case_declined_delete_keeps_the_photo(program):
    with scratch() as folder:
        for name, colour in (("a.jpg", RED), ("b.jpg", GREEN)):
            make_photo(os.path.join(folder, name), colour)
        with Viewer(program, [os.path.join(folder, "a.jpg")], WIDTH, HEIGHT, settings={"Exif.dta": EXIF}) as v:
            v.wait_screen(shows(RED), what="a.jpg at the start")
            main = v.wait_window()[0]
            v.move(*KEYS_AT)
            before = v.wait_stable()
            v.key("Delete")
            box = [w for w in v.wait_window(count=2) if w != main][0]
            v.key("Escape", window=box)  # No
            poll(lambda: v.windows() == [main], 20, "the confirmation to close")
            check_unchanged(v, before, "the decline")
            check(os.path.exists(os.path.join(folder, "a.jpg")), "a.jpg stays in its folder")
            check(not os.path.exists(os.path.join(v.home, ".local", "share", "Trash", "files", "a.jpg")),
                  "nothing went to the trash")
            # The list is unchanged: b.jpg follows a.jpg, which comes back before it.
            v.key("Right", window=main)
            v.wait_screen(shows(GREEN), what="Right to show b.jpg")
            v.key("Left", window=main)
            v.wait_screen(shows(RED), what="Left to show a.jpg again")


def case_ctrl_arrows_pan_in_fill_screen_mode(program):
    """A photo as wide as the screen and 1088 high covers the width, centred 160 pixels beyond the
    top edge; eight Ctrl+Up presses bring its red top band into view and stop there."""
    with scratch() as folder:
        photo = os.path.join(folder, "tall.jpg")
        subprocess.run(["convert", "-size", "1024x1088", "xc:rgb(0,255,0)", "-fill", "rgb(255,0,0)", "-draw",
                        "rectangle 0,0 1023,39", "-quality", "95", photo], check=True, timeout=60)
        make_photo(os.path.join(folder, "a.jpg"), BLUE)
        fill = bytes([1] + [0] * 11 + [1])
        with Viewer(program, [photo], WIDTH, HEIGHT, settings={"Exif.dta": fill}) as v:
            v.wait_screen(lambda im: near(im.pixel(512, 20), GREEN) and near(im.pixel(512, 760), GREEN),
                          what="the tall photo covering the screen, centred")
            v.move(*KEYS_AT)
            v.key(*["ctrl+Up"] * 8)
            v.wait_screen(lambda im: near(im.pixel(512, 20), RED) and near(im.pixel(512, 60), GREEN),
                          what="the top band at the top edge")
            print("ok: Ctrl+Up pans down to the photo's top edge")
            v.key("ctrl+Up", "ctrl+Up")
            v.key("ctrl+Down")
            # Had the blocked presses moved it, one step back would leave the band below the edge.
            v.wait_screen(lambda im: near(im.pixel(512, 10), RED) and near(im.pixel(512, 30), GREEN),
                          what="one step back up after the stop")
            print("ok: Ctrl+Up stops at the edge; Ctrl+Down moves back by one step")
            v.key("Up")  # without Ctrl: the previous photo, a.jpg
            v.wait_screen(shows(BLUE), what="Up without Ctrl to show a.jpg")
            print("ok: Up without Ctrl steps to the previous photo")


def case_strip_tintor_and_exit(program):
    with scratch() as folder:
        photos = os.path.join(folder, "photos")
        os.makedirs(photos)
        for name, colour in (("a.jpg", RED), ("b.jpg", GREEN)):
            make_photo(os.path.join(photos, name), colour)
        install = Install(program, folder)
        with Viewer(install.program, [os.path.join(photos, "b.jpg")], WIDTH, HEIGHT, env=install.env,
                    settings={"Exif.dta": EXIF}) as v:
            v.wait_screen(shows(GREEN), what="b.jpg at the start")
            v.move(500, 10)
            v.wait_screen(strip_shown, what="the strip and its six buttons at y 10")
            print("ok: the pointer at y 10 shows the strip and its six buttons")
            v.move(500, 40)
            v.wait_screen(lambda im: strip_gone(im) and shows(GREEN)(im), what="the strip gone at y 40")
            print("ok: the pointer at y 40 removes the strip")

            v.move(500, 10)
            v.wait_screen(strip_shown, what="the strip back")
            v.click(1, *strip_button("Tintor", WIDTH))
            started = install.started()
            check(started["arg"] == ["b.jpg"] and started["argc"] == "1", f"Tintor got b.jpg alone: {started}")
            check(started["cwd"] == photos, f"Tintor ran in the photo's folder: {started['cwd']}")
            # Tintor took the decoded photo away; the repaint that removes the strip decodes it again.
            v.move(500, 40)
            v.wait_screen(lambda im: strip_gone(im) and shows(GREEN)(im), what="the photo decoded again")

            v.move(500, 10)
            v.wait_screen(strip_shown, what="the strip for Exit")
            v.click(1, *strip_button("Exit", WIDTH))
            check(v.wait_exit() == 0, "Exit ends the viewer with code 0")
            check(v.settings_file("Glimmora.ini") == os.fsencode(photos), "the last folder was saved")
            check(v.settings_file("Exif.dta") == EXIF, "the caption choices and Fill Screen were saved")


def case_tintor_gets_an_odd_name_as_one_argument(program):
    with scratch() as folder:
        photos = os.path.join(folder, "odd folder $HOME")
        os.makedirs(photos)
        name = "my photo; touch pwned & $(touch pwned2) `touch pwned3` 'q' \"d\" | x > y.jpg"
        make_photo(os.path.join(photos, name), BLUE)
        install = Install(program, folder)
        # The command line drops quote characters, so the name cannot be given there: the folder's
        # path is, and its first (only) photo is shown.
        with Viewer(install.program, [photos + "/"], WIDTH, HEIGHT, env=install.env,
                    settings={"Exif.dta": EXIF}) as v:
            v.wait_screen(shows(BLUE), what="the oddly named photo at the start")
            v.move(500, 10)
            v.wait_screen(strip_shown, what="the strip")
            v.click(1, *strip_button("Tintor", WIDTH))
            started = install.started()
            check(started["arg"] == [name] and started["argc"] == "1", f"Tintor got the name as one argument: {started}")
            check(started["cwd"] == photos, f"Tintor ran in the photo's folder: {started['cwd']}")
            leaked = [os.path.join(d, n) for n in ("pwned", "pwned2", "pwned3", "y.jpg", "x")
                      for d in (photos, install.folder, folder, v.root) if os.path.exists(os.path.join(d, n))]
            check(not leaked, f"no shell ran any part of the name: {leaked}")


def case_a_name_that_is_not_utf8(program):
    """A name is bytes: Tintor gets "caf\\xE9.jpg" exactly; the trash, which Qt reaches only through
    text, refuses it with its failure box and leaves the photo, and its look-alike, in place."""
    with scratch() as folder:
        photos = os.path.join(folder, "photos")
        os.makedirs(photos)
        name = os.fsdecode(b"caf\xe9.jpg")
        make_photo(os.path.join(photos, name), RED)
        # What Qt would make of the name: U+FFFD in place of the stray byte.
        lookalike = os.path.join(photos, "caf\ufffd.jpg")
        make_photo(lookalike, GREEN)
        install = Install(program, folder)
        with Viewer(install.program, [os.path.join(photos, name)], WIDTH, HEIGHT, env=install.env,
                    settings={"Exif.dta": EXIF}) as v:
            v.wait_screen(shows(RED), what="the photo at the start")
            main = v.wait_window()[0]
            v.move(*KEYS_AT)
            before = v.wait_stable()
            v.key("Delete")
            box = [w for w in v.wait_window(count=2) if w != main][0]  # the failure box
            v.key("Return", window=box)
            poll(lambda: v.windows() == [main], 20, "the failure box to close")
            check_unchanged(v, before, "the failed move")
            check(os.path.exists(os.path.join(photos, name)) and os.path.exists(lookalike),
                  "the photo and its look-alike stay in the folder")
            trash = os.path.join(v.home, ".local", "share", "Trash", "files")
            check(not os.path.isdir(trash) or not os.listdir(trash), "nothing went to the trash")

            v.move(500, 10)
            v.wait_screen(strip_shown, what="the strip")
            v.click(1, *strip_button("Tintor", WIDTH))
            started = install.started()
            check(started["arg"] == [name] and started["argc"] == "1", f"Tintor got the name's exact bytes: {started}")
            check(started["cwd"] == photos, f"Tintor ran in the photo's folder: {started['cwd']}")


if __name__ == "__main__":
    run_cases(globals(), sys.argv)
