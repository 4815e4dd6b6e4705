"""The display end to end, on the pixels of screenshots of a 1920 x 1080 screen: a small photo
centred at its own size with dark grey borders, a large one fitted to the height, and the full-size
view while the left button is held; the same on a screen scaled by 2, where the window still works
in device pixels.

Usage: test_display.py PROGRAM CASE
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import HarnessError, Viewer, check, rgb_rows_jpeg, run_cases, scratch  # noqa: E402

BORDER = (64, 64, 64)
WIDTH, HEIGHT = 1920, 1080
# A caption field chosen, so that the one-time menu hint (a modal box) stays away; Fill Screen off.
SETTINGS = {"Exif.dta": bytes([1] + [0] * 12)}
TOL = 6  # JPEG rounding near smooth gradients


def gradient_jpeg(path, width, height):
    """A JPEG whose red rises with x and green with y (0 to 255 across the photo), blue 128:
    every pixel tells where in the photo it comes from."""
    reds = bytes(x * 256 // width for x in range(width))
    rows = []
    row = bytearray(width * 3)
    row[0::3] = reds
    row[2::3] = bytes([128]) * width
    for y in range(height):
        row[1::3] = bytes([y * 256 // height]) * width
        rows.append(bytes(row))
    return rgb_rows_jpeg(path, width, height, rows)


def expected(photo_x, photo_y, width, height):
    return (photo_x * 256 // width, photo_y * 256 // height, 128)


def near(im, x, y, colour, tol=TOL):
    return all(abs(a - b) <= tol for a, b in zip(im.pixel(x, y), colour))


def borders_around(im, box):
    """Everything outside box is the border colour, everything just inside it is not."""
    left, top, right, bottom = box
    outside = WIDTH * HEIGHT - (right - left) * (bottom - top)
    inside_rim = [(left, top), (right - 1, top), (left, bottom - 1), (right - 1, bottom - 1)]
    return (im.count(BORDER, tol=1) - im.count(BORDER, tol=1, box=box) == outside
            and not any(near(im, x, y, BORDER, tol=1) for x, y in inside_rim))


def case_centred(program, env=None):
    """640 x 480 is drawn at its own size in {640, 300, 1280, 780}, RGB(64, 64, 64) around it."""
    with scratch() as folder:
        photo = gradient_jpeg(os.path.join(folder, "small.jpg"), 640, 480)
        with Viewer(program, [photo], WIDTH, HEIGHT, cwd=folder, settings=SETTINGS, env=env) as v:
            v.wait_window()
            box = (640, 300, 1280, 780)
            im = v.wait_screen(lambda im: borders_around(im, box), what="the photo centred in its borders")
            # Unscaled: screen pixel (640 + x, 300 + y) is photo pixel (x, y).
            for x, y in [(0, 0), (639, 0), (0, 479), (639, 479), (320, 240), (100, 400)]:
                check(near(im, 640 + x, 300 + y, expected(x, y, 640, 480)),
                      f"photo pixel {x},{y} shows {im.pixel(640 + x, 300 + y)}")


def case_fit_and_full_size(program):
    """4000 x 3000 fills {240, 0, 1680, 1080}; holding the left button at the screen centre shows
    the photo's centre at 100% (photo pixels 1040..2959 by 960..2039), releasing it the frame."""
    with scratch() as folder:
        photo = gradient_jpeg(os.path.join(folder, "large.jpg"), 4000, 3000)
        with Viewer(program, [photo], WIDTH, HEIGHT, cwd=folder, settings=SETTINGS) as v:
            v.wait_window()
            box = (240, 0, 1680, 1080)
            frame = v.wait_screen(lambda im: borders_around(im, box), what="the photo fitted to the height")
            # Scaled by 1080/3000: screen (240 + x, y) averages the photo around (x, y) * 25 / 9.
            for x, y in [(0, 0), (1439, 1079), (720, 540), (100, 900)]:
                px, py = (x * 2 + 1) * 4000 // (2 * 1440), (y * 2 + 1) * 3000 // (2 * 1080)
                check(near(frame, 240 + x, y, expected(px, py, 4000, 3000)),
                      f"frame pixel {240 + x},{y} shows {frame.pixel(240 + x, y)}")

            v.move(960, 540)
            v.press(1)
            full = v.wait_screen(lambda im: near(im, 0, 0, expected(1040, 960, 4000, 3000))
                                 and near(im, 1919, 1079, expected(2959, 2039, 4000, 3000)),
                                 what="the photo's centre at 100%")
            for x, y in [(960, 540), (10, 1000), (1900, 20)]:
                check(near(full, x, y, expected(1040 + x, 960 + y, 4000, 3000)),
                      f"full-size pixel {x},{y} shows {full.pixel(x, y)}")
            check(full.count(BORDER, tol=1) == 0, "no border while the photo covers the screen")
            v.release(1)
            again = v.wait_screen(lambda im: borders_around(im, box), what="the frame again")
            check(again.data == frame.data, "the frame after the release differs from the frame before")


def pattern_bitmap(path, width, height):
    """A 24-bit bitmap (stored exactly, unlike a JPEG) whose every pixel names its own place:
    red x % 256, green y % 256, blue 255 - (12 * (x // 256) + y // 256) for the 256-pixel block
    (photos up to 4096 x 3072). Returns the pixels as RGB rows, top first."""
    assert width <= 4096 and height <= 3072 and width % 4 == 0
    reds = bytes(x & 255 for x in range(width))
    rows = []
    for y in range(height):
        row = bytearray(width * 3)
        row[0::3] = reds
        row[1::3] = bytes([y & 255]) * width
        row[2::3] = bytes(255 - (12 * (x >> 8) + (y >> 8)) for x in range(width))
        rows.append(bytes(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + width * height * 3, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, width * height * 3, 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info)
        for row in reversed(rows):  # bottom row first, B, G, R
            bgr = bytearray(row)
            bgr[0::3], bgr[2::3] = row[2::3], row[0::3]
            out.write(bgr)
    return rows


def pattern_place(pixel):
    """The photo position a pattern pixel names."""
    red, green, blue = pixel
    block = 255 - blue
    return (block // 12) * 256 + red, (block % 12) * 256 + green


def full_view_origin(pointer, photo, screen):
    """The full-size view's first photo pixel on one axis: the pointer mapped proportionally onto
    the photo, brought to the screen centre; 0 when it maps to the first half screen, at most
    photo - screen past it."""
    mapped = pointer * photo // screen
    if mapped <= screen // 2:
        return 0
    return min(mapped - screen // 2, photo - screen)


def case_scaled_screen(program):
    """With the desktop scaled by 2 the window works in device pixels. A small photo is centred
    at its own size; a 4000 x 3000 one fills {240, 0, 1680, 1080}, and holding the left button at
    a device pixel shows the photo at one photo pixel per device pixel from the origin that pixel
    gives; releasing it shows the frame again."""
    scaled = {"QT_SCALE_FACTOR": "2"}
    case_centred(program, env=scaled)

    pw, ph = 4000, 3000
    with scratch() as folder:
        path = os.path.join(folder, "pattern.bmp")
        rows = pattern_bitmap(path, pw, ph)
        with Viewer(program, [path], WIDTH, HEIGHT, cwd=folder, settings=SETTINGS, env=scaled) as v:
            v.wait_window()
            left, right = 240, 1680

            def framed(im):
                # The pattern's block colours may average to the border grey inside the photo, so
                # only the two side strips and the photo's corners are looked at.
                inside_rim = [(left, 0), (right - 1, 0), (left, HEIGHT - 1), (right - 1, HEIGHT - 1)]
                return (im.all_near(BORDER, 1, (0, 0, left, HEIGHT)) and im.all_near(BORDER, 1, (right, 0, WIDTH, HEIGHT))
                        and not any(near(im, x, y, BORDER, tol=1) for x, y in inside_rim))

            frame = v.wait_screen(framed, what="the pattern fitted to the height in device pixels")
            corners = frame.pixel(left, 0), frame.pixel(right - 1, HEIGHT - 1)
            (x0, y0), (x1, y1) = pattern_place(corners[0]), pattern_place(corners[1])
            check(max(x0, y0) < 8 and x1 >= pw - 8 and y1 >= ph - 8,
                  f"the frame's corners show {corners}, not the photo's")

            # Off the centre and unclamped, so that a pointer left in logical pixels (600, 350)
            # gives another origin: photo (2500, 1944), origin (1540, 1404). Even, because Qt
            # hands the pointer over in whole logical pixels: device x 1201 arrives as 1202.
            px, py = 1200, 700
            ox, oy = full_view_origin(px, pw, WIDTH), full_view_origin(py, ph, HEIGHT)
            check((ox, oy) == (1540, 1404), f"origin rule gives {ox}, {oy}")
            want = b"".join(rows[y][ox * 3:(ox + WIDTH) * 3] for y in range(oy, oy + HEIGHT))
            v.move(px, py)
            v.press(1)
            try:
                v.wait_screen(lambda im: im.data == want, timeout=20,
                              what=f"photo pixels {ox}..{ox + WIDTH - 1} by {oy}..{oy + HEIGHT - 1}, one a device pixel")
            except HarnessError as error:
                im = v.screenshot()
                shown = [(x, y, pattern_place(im.pixel(x, y))) for x, y in [(0, 0), (1, 0), (0, 1), (960, 540)]]
                raise HarnessError(f"{error}; the screen shows (screen x, y, photo x, y): {shown}") from None
            v.release(1)
            again = v.wait_screen(framed, what="the frame again")
            check(again.data == frame.data, "the frame after the release differs from the frame before")


if __name__ == "__main__":
    run_cases(globals(), sys.argv)
