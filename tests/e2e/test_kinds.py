#!/usr/bin/env python3
"""Every kind of photo a folder holds, in the real program under Xvfb: each opened by name is the
one shown; stepping reaches every one in the list's order; a folder of thousands of photos opens at
the photo asked for; a photo that cannot be shown leaves no picture on screen, a box says so, and
Delete names it as the screen did.

Usage: test_kinds.py PROGRAM [CASE]   (every case when CASE is left out)
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Viewer, check, near, poll, run_cases, scratch  # noqa: E402

WIDTH, HEIGHT = 1024, 768
CENTRE = (WIDTH // 2, HEIGHT // 2)
BORDER = (64, 64, 64)
KEYS_AT = (500, 400)
EXIF = bytes([1] + [0] * 12)  # a caption field chosen: no menu hint
# Lossy kinds shift a flat colour by a few levels; the colours below differ by far more.
TOL = 24


# The photos fill the screen, so that a corner left in the border colour shows a photo gone.
SIZE = f"{WIDTH}x{HEIGHT}"


def convert(prefix="", size=SIZE):
    """A maker that draws a flat photo with ImageMagick, in the kind `prefix` names."""
    def make(path, colour):
        subprocess.run(["convert", "-size", size, "xc:rgb(%d,%d,%d)" % colour, "-quality", "95", prefix + path],
                       check=True, timeout=120)
    return make


def animated_gif(path, colour):
    # Two frames: the first is the one shown.
    subprocess.run(["convert", "-delay", "50", "-size", SIZE, "xc:rgb(%d,%d,%d)" % colour, "xc:rgb(64,64,64)",
                    "GIF:" + path], check=True, timeout=120)


def jpeg_xl(path, colour):
    png = path + ".src.png"
    convert("PNG24:")(png, colour)
    subprocess.run(["cjxl", "--quiet", png, path], check=True, timeout=120, capture_output=True)
    os.remove(png)


# One photo of each kind, named as cameras, phones and downloads name them, in the order the
# viewer lists them: the JPEG kinds in one name order, then bitmaps, then every other kind in one
# name order.
KINDS = [
    ("IMG_0001.JPG", (255, 0, 0), convert("JPEG:")),
    ("old.jpe", (0, 255, 0), convert("JPEG:")),
    ("P1000003.jpeg", (0, 0, 255), convert("JPEG:")),
    ("web.jfif", (255, 255, 0), convert("JPEG:")),
    ("scan.bmp", (0, 255, 255), convert("BMP3:")),
    ("download.webp", (255, 0, 255), convert("WEBP:")),
    ("funny.gif", (255, 255, 255), animated_gif),
    ("new.jxl", (255, 128, 0), jpeg_xl),
    ("phone.avif", (128, 0, 255), convert("AVIF:")),
    ("phone.heic", (0, 128, 0), convert("HEIC:")),
    ("scan.tif", (128, 0, 0), convert("TIFF:")),
    ("shot.png", (0, 0, 128), convert("PNG24:")),
]


def shows(colour):
    return lambda im: near(im.pixel(*CENTRE), colour, TOL) and near(im.pixel(40, 40), colour, TOL)


def shows_small(colour):
    return lambda im: near(im.pixel(*CENTRE), colour, TOL)


def make_kinds(folder):
    for name, colour, make in KINDS:
        make(os.path.join(folder, name), colour)


def case_each_kind_opened_by_name_is_the_one_shown(program):
    with scratch() as folder:
        make_kinds(folder)
        for name, colour, _ in KINDS:
            with Viewer(program, [os.path.join(folder, name)], WIDTH, HEIGHT, settings={"Exif.dta": EXIF}) as v:
                v.wait_screen(shows(colour), what=f"{name} shown")
                check(len(v.windows()) == 1, f"{name}: no box beside the photo")
                print(f"ok: {name}")


def case_stepping_reaches_every_kind_in_order(program):
    with scratch() as folder:
        make_kinds(folder)
        first = os.path.join(folder, KINDS[0][0])
        with Viewer(program, [first], WIDTH, HEIGHT, settings={"Exif.dta": EXIF}) as v:
            v.wait_screen(shows(KINDS[0][1]), what=f"{KINDS[0][0]} at the start")
            v.move(*KEYS_AT)
            for name, colour, _ in KINDS[1:]:
                v.key("Right")
                v.wait_screen(shows(colour), what=f"{name} after Right")
            for name, colour, _ in reversed(KINDS[:-1]):
                v.key("Left")
                v.wait_screen(shows(colour), what=f"{name} after Left")
            v.key("End")
            v.wait_screen(shows(KINDS[-1][1]), what="the last photo after End")
            v.key("Home")
            v.wait_screen(shows(KINDS[0][1]), what="the first photo after Home")
            check(len(v.windows()) == 1, "no box on the way")


def case_a_folder_of_five_thousand_opens_at_its_last_photo(program):
    with scratch() as folder:
        # Tiny photos, shown at their size in the middle of the screen: the folder is made fast.
        tiny = convert("JPEG:", "16x12")
        grey = os.path.join(folder, "grey.src")
        tiny(grey, (140, 140, 140))
        with open(grey, "rb") as f:
            grey_bytes = f.read()
        os.remove(grey)
        for i in range(1, 5000):
            with open(os.path.join(folder, "img_%05d.jpg" % i), "wb") as f:
                f.write(grey_bytes)
        last = os.path.join(folder, "img_05000.jpg")
        tiny(last, (255, 0, 0))
        with Viewer(program, [last], WIDTH, HEIGHT, settings={"Exif.dta": EXIF}) as v:
            v.wait_screen(shows_small((255, 0, 0)), what="img_05000.jpg at the start")
            check(len(v.windows()) == 1, "no box about the folder's size")
            v.move(*KEYS_AT)
            v.key("Home")
            v.wait_screen(shows_small((140, 140, 140)), what="img_00001.jpg after Home")
            v.key("End")
            v.wait_screen(shows_small((255, 0, 0)), what="img_05000.jpg after End")
            v.key("Left")
            v.wait_screen(shows_small((140, 140, 140)), what="img_04999.jpg after Left")
            v.key("Right")
            v.wait_screen(shows_small((255, 0, 0)), what="img_05000.jpg after Right")


def no_photo_on_screen(im):
    """Nothing of a photo left: the border colour wherever the box (in the middle) does not stand."""
    for x, y in ((4, 4), (WIDTH - 5, 4), (4, HEIGHT - 5), (WIDTH - 5, HEIGHT - 5), (60, HEIGHT // 2),
                 (WIDTH - 60, HEIGHT // 2), (CENTRE[0], 60), (CENTRE[0], HEIGHT - 60)):
        if not near(im.pixel(x, y), BORDER, 2):
            return False
    return True


def step_onto_unshowable(v, main):
    """Right onto the photo that cannot be shown: the box names it over an empty frame."""
    v.key("Right")
    box = poll(lambda: [w for w in v.windows() if w != main], 20, "the box that says why")[0]
    shot = v.wait_screen(no_photo_on_screen, what="no photo left on screen under the box")
    # The box stands in the middle; the band above it is all border.
    check(shot.all_near(BORDER, 2, box=(0, 0, WIDTH, 100)), "nothing of the previous photo")
    return box


def close_box(v, main, box):
    v.key("Return", window=box)
    poll(lambda: v.windows() == [main], 20, "the box closed")
    v.wait_screen(lambda im: near(im.pixel(*CENTRE), BORDER, 2), what="the empty frame after the box")


def case_a_pipe_says_why_and_delete_names_it(program):
    with scratch() as folder:
        convert("JPEG:")(os.path.join(folder, "a.jpg"), (255, 0, 0))
        os.mkfifo(os.path.join(folder, "b.jpg"))
        convert("JPEG:")(os.path.join(folder, "c.jpg"), (0, 0, 255))
        with Viewer(program, [os.path.join(folder, "a.jpg")], WIDTH, HEIGHT, settings={"Exif.dta": EXIF}) as v:
            v.wait_screen(shows((255, 0, 0)), what="a.jpg at the start")
            main = v.wait_window()[0]
            v.move(*KEYS_AT)
            box = step_onto_unshowable(v, main)
            close_box(v, main, box)
            # Delete asks about the pipe the screen named; Yes sends it, and the next photo follows.
            v.key("Delete")
            question = poll(lambda: [w for w in v.windows() if w != main], 20, "Delete's question")[0]
            v.key("Return", window=question)
            v.wait_screen(shows((0, 0, 255)), what="c.jpg in the pipe's place")
            check(sorted(os.listdir(folder)) == ["a.jpg", "c.jpg"], "the pipe left its folder")
            trashed = os.listdir(os.path.join(v.home, ".local", "share", "Trash", "files"))
            check(trashed == ["b.jpg"], f"the pipe is in the trash: {trashed}")
            check(os.path.exists(os.path.join(folder, "a.jpg")), "the photo seen before is untouched")


def case_a_deleted_file_says_why_and_delete_names_it(program):
    with scratch() as folder:
        for name, colour in (("a.jpg", (255, 0, 0)), ("b.jpg", (0, 255, 0)), ("c.jpg", (0, 0, 255))):
            convert("JPEG:")(os.path.join(folder, name), colour)
        with Viewer(program, [os.path.join(folder, "a.jpg")], WIDTH, HEIGHT, settings={"Exif.dta": EXIF}) as v:
            v.wait_screen(shows((255, 0, 0)), what="a.jpg at the start")
            main = v.wait_window()[0]
            v.move(*KEYS_AT)
            # Gone after the viewer listed it (and perhaps decoded it ahead).
            os.remove(os.path.join(folder, "b.jpg"))
            box = step_onto_unshowable(v, main)
            close_box(v, main, box)
            # Delete names the file gone: asked, it cannot be sent, and the box says so.
            v.key("Delete")
            question = poll(lambda: [w for w in v.windows() if w != main], 20, "Delete's question")[0]
            v.key("Return", window=question)
            failure = poll(lambda: [w for w in v.windows() if w not in (main, question)], 20, "the failure box")[0]
            v.key("Return", window=failure)
            poll(lambda: v.windows() == [main], 20, "the failure box closed")
            check(sorted(os.listdir(folder)) == ["a.jpg", "c.jpg"], "nothing else was touched")
            v.key("Right")
            v.wait_screen(shows((0, 0, 255)), what="c.jpg after Right")


if __name__ == "__main__":
    if not shutil.which("cjxl"):
        sys.exit("cjxl is missing (scripts/install-deps.sh installs it)")
    run_cases(globals(), sys.argv)
