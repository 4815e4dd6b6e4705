#!/usr/bin/env python3
"""Stepping through large photos in the real program under Xvfb, while the next one is decoded
ahead: every frame that reaches the screen is one whole photo, the one the keys lead to, never a
stale one or a part of one.

Usage: test_steps.py PROGRAM [CASE]   (every case when CASE is left out)
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Viewer, check, near, run_cases, scratch, strip_button  # noqa: E402

WIDTH, HEIGHT = 1024, 768
# 4000 x 3000 fits 1024 x 768 exactly (a scale of 0.256): no borders, and each photo's quadrants
# meet at the screen's centre lines.
PHOTO_W, PHOTO_H = 4000, 3000
KEYS_AT = (500, 400)
ROTATE_AT = strip_button("Rotate", WIDTH)
EXIF = bytes([1] + [0] * 12)  # a caption field chosen: no menu hint
# Each photo's four quadrants (top left, top right, bottom left, bottom right): no colour is shared
# between two photos at the same place, so any part of another photo on screen shows.
PHOTOS = [
    ("a.jpg", [(220, 30, 30), (30, 220, 30), (30, 30, 220), (220, 220, 30)]),
    ("b.jpg", [(30, 220, 220), (220, 30, 220), (240, 240, 240), (20, 20, 20)]),
    ("c.jpg", [(120, 60, 200), (200, 120, 60), (60, 200, 120), (150, 150, 150)]),
    ("d.jpg", [(250, 150, 150), (150, 250, 150), (150, 150, 250), (90, 40, 10)]),
    ("e.jpg", [(10, 90, 40), (40, 10, 90), (90, 10, 40), (200, 200, 100)]),
]
# Pixels this close to the centre lines average two quadrants.
SEAM = 2


def make_photo(path, quadrants):
    def colour(c):
        return "xc:rgb(%d,%d,%d)" % c
    size = f"{PHOTO_W // 2}x{PHOTO_H // 2}"
    subprocess.run(["convert", "-size", size, colour(quadrants[0]), colour(quadrants[1]), "+append",
                    "(", "-size", size, colour(quadrants[2]), colour(quadrants[3]), "+append", ")", "-append",
                    "-quality", "100", path], check=True, timeout=120)


def decoding_frame(im):
    """The empty frame (border grey) with only the note at its centre."""
    return im.count((64, 64, 64), tol=2) >= im.width * im.height * 9 // 10


def wrong_pixels(im, quadrants, tol=6):
    """How many colours away from the seams stand where their quadrant's colour should be, row by row."""
    wrong = 0
    for y in range(im.height):
        if abs(y - HEIGHT // 2) < SEAM:
            continue
        row = im.data[y * im.width * 3:(y + 1) * im.width * 3]
        top = y < HEIGHT // 2
        for left, (x0, x1) in ((True, (0, WIDTH // 2 - SEAM)), (False, (WIDTH // 2 + SEAM, WIDTH))):
            expected = quadrants[(0 if top else 2) + (0 if left else 1)]
            part = row[x0 * 3:x1 * 3]
            for pixel in set(zip(part[0::3], part[1::3], part[2::3])):
                if not near(pixel, expected, tol):
                    wrong += 1  # one colour out of place, however many pixels show it
    return wrong


def shows_photo(quadrants):
    return lambda im: near(im.pixel(WIDTH // 4, HEIGHT // 4), quadrants[0]) and \
        near(im.pixel(3 * WIDTH // 4, 3 * HEIGHT // 4), quadrants[3])


def case_five_photos_forward_and_back(program):
    with scratch() as folder:
        for name, quadrants in PHOTOS:
            make_photo(os.path.join(folder, name), quadrants)
        with Viewer(program, [os.path.join(folder, "a.jpg")], WIDTH, HEIGHT, settings={"Exif.dta": EXIF}) as v:
            shown = 0
            first = v.wait_screen(shows_photo(PHOTOS[0][1]), what="a.jpg at the start")
            check(wrong_pixels(first, PHOTOS[0][1]) == 0, "the first frame is all of a.jpg")
            v.move(*KEYS_AT)
            route = [("Right", i) for i in range(1, 5)] + [("Left", i) for i in range(3, -1, -1)]
            for key, target in route:
                name, quadrants = PHOTOS[target]
                before = v.screenshot()
                v.key(key)
                # The first frame that differs from the one before must already be the whole photo,
                # unless the decode outlasted the repaint's short wait (a busy machine): then the
                # empty frame with the note naming the photo comes first.
                changed = v.wait_screen(lambda im: im.data != before.data, what=f"{key} to change the screen")
                if decoding_frame(changed):
                    note = changed
                    changed = v.wait_screen(lambda im: im.data != note.data, what=f"{key}: the photo after the note")
                check(wrong_pixels(changed, quadrants) == 0, f"{key}: the first new frame is all of {name}")
                settled = v.wait_stable()
                check(wrong_pixels(settled, quadrants) == 0, f"{key}: the settled frame is all of {name}")
                shown = target
            # Keys faster than the photos: each step waits for the one before, and the screen ends
            # on the photo the last key leads to.
            v.key("Right", "Right", "Right")
            v.wait_screen(shows_photo(PHOTOS[shown + 3][1]), what="three quick steps to show d.jpg")
            check(wrong_pixels(v.wait_stable(), PHOTOS[3][1]) == 0, "three quick steps end on all of d.jpg")
            v.key("End", "Left", "Home")
            v.wait_screen(shows_photo(PHOTOS[0][1]), what="End, Left and Home to show a.jpg")
            check(wrong_pixels(v.wait_stable(), PHOTOS[0][1]) == 0, "End, Left, Home end on all of a.jpg")


def case_rotate_and_back_while_the_next_is_ahead(program):
    with scratch() as folder:
        for name, quadrants in PHOTOS[:2]:
            make_photo(os.path.join(folder, name), quadrants)
        with Viewer(program, [os.path.join(folder, "a.jpg")], WIDTH, HEIGHT, settings={"Exif.dta": EXIF}) as v:
            q = PHOTOS[0][1]
            v.wait_screen(shows_photo(q), what="a.jpg at the start")
            v.move(*KEYS_AT)
            v.move(600, 5)  # the strip
            v.click(1, *ROTATE_AT)
            turned = [q[3], q[2], q[1], q[0]]
            v.wait_screen(shows_photo(turned), what="Rotate to turn a.jpg")
            v.move(*KEYS_AT)
            check(wrong_pixels(v.wait_stable(), turned) == 0, "Rotate shows all of a.jpg turned")
            v.move(600, 5)
            v.click(1, *ROTATE_AT)
            v.wait_screen(shows_photo(q), what="Rotate again to stand a.jpg upright")
            v.move(*KEYS_AT)
            check(wrong_pixels(v.wait_stable(), q) == 0, "Rotate twice shows a.jpg as it was")
            v.key("Right")
            v.wait_screen(shows_photo(PHOTOS[1][1]), what="Right to show b.jpg")
            check(wrong_pixels(v.wait_stable(), PHOTOS[1][1]) == 0, "then Right shows all of b.jpg")


if __name__ == "__main__":
    run_cases(globals(), sys.argv)
