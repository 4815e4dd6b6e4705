"""Colour management end to end, on the pixels of a 1024 x 768 screen: a JPEG or a PNG carrying a
wide-gamut profile (ghostscript's ProPhoto-like ROMM RGB, icc-profiles-free's Adobe RGB compatible
one) shows what ImageMagick's conversion of it to sRGB gives (the JPEG fitted and at 100%); a JPEG
without a profile shows exactly its decoded pixels; a profile the desktop publishes on the root window
(_ICC_PROFILE) is the target instead, whether set before the start or while the viewer runs.

Usage: test_colour.py PROGRAM CASE
"""

import ctypes
import ctypes.util
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import HarnessError, Viewer, check, run_cases, scratch  # noqa: E402
from colour_fixtures import (ADOBE, ROMM, SRGB, converted, decoded, patch_centres, patches_jpeg,  # noqa: E402
                             patches_png, with_icc)

BORDER = (64, 64, 64)
WIDTH, HEIGHT = 1024, 768
# A caption field chosen, so that the one-time menu hint (a modal box) stays away; Fill Screen off.
SETTINGS = {"Exif.dta": bytes([1] + [0] * 12)}
TOL = 3
# 1500 x 1200 fits the screen's height: 960 x 768 from x = 32, scaled by 0.64.
PHOTO_W, PHOTO_H = 1500, 1200
FIT_LEFT, FIT_WIDTH = 32, 960


def on_screen(x, y):
    """Where the fitted photo's pixel (x, y) is drawn."""
    return FIT_LEFT + x * FIT_WIDTH // PHOTO_W, y * HEIGHT // PHOTO_H


def shows(im, want, points):
    """True when the screen's pixel at each (screen, photo) pair is within TOL of want's."""
    return all(all(abs(a - b) <= TOL for a, b in zip(im.pixel(*s), want.pixel(*p))) for s, p in points)


def fitted_centres():
    return [(on_screen(x, y), (x, y)) for x, y in patch_centres(PHOTO_W, PHOTO_H)]


def wait_for(v, want, points, what):
    """Waits until the screen shows want's colours at the points; reports each on a timeout."""
    try:
        return v.wait_screen(lambda im: shows(im, want, points), timeout=30, what=what)
    except HarnessError:
        im = v.screenshot()
        for s, p in points:
            sys.stderr.write(f"screen {s} {im.pixel(*s)}, expected {want.pixel(*p)}\n")
        raise


def set_root_profile(display, profile):
    """Sets the root window's _ICC_PROFILE to the bytes of the file `profile` (CARDINAL, 8-bit), as
    a colour daemon does; None removes it."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                    ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    x11.XDeleteProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise HarnessError(f"cannot open the display {display}")
    try:
        root = x11.XDefaultRootWindow(dpy)
        atom = x11.XInternAtom(dpy, b"_ICC_PROFILE", 0)
        if profile is None:
            x11.XDeleteProperty(dpy, root, atom)
        else:
            with open(profile, "rb") as f:
                data = f.read()
            x11.XChangeProperty(dpy, root, atom, 6, 8, 0, data, len(data))  # XA_CARDINAL, PropModeReplace
        x11.XSync(dpy, 0)
    finally:
        x11.XCloseDisplay(dpy)


def tagged_photo(folder, profile, name):
    return with_icc(patches_jpeg(os.path.join(folder, "plain.jpg"), PHOTO_W, PHOTO_H), profile,
                    os.path.join(folder, name))


def case_prophoto_jpeg(program):
    """A ROMM RGB JPEG shows ImageMagick's sRGB colours fitted and, while the left button is held
    at the centre, at 100% (photo pixels from 238, 216 on); the borders stay the viewer's grey."""
    with scratch() as folder:
        photo = tagged_photo(folder, ROMM, "romm.jpg")
        want = converted(photo, SRGB)
        plain = decoded(photo)
        check(not shows(plain, want, [(p, p) for p in patch_centres(PHOTO_W, PHOTO_H)]),
              "the profile moves the patches' colours")
        with Viewer(program, [photo], WIDTH, HEIGHT, cwd=folder, settings=SETTINGS) as v:
            v.wait_window()
            im = wait_for(v, want, fitted_centres(), "ImageMagick's sRGB colours, fitted")
            check(im.all_near(BORDER, box=(0, 0, FIT_LEFT, HEIGHT)), "the left border is RGB(64, 64, 64)")
            check(im.all_near(BORDER, box=(FIT_LEFT + FIT_WIDTH, 0, WIDTH, HEIGHT)), "so is the right one")

            v.move(WIDTH // 2, HEIGHT // 2)
            v.press(1)
            x0, y0 = (WIDTH // 2) * PHOTO_W // WIDTH - WIDTH // 2, (HEIGHT // 2) * PHOTO_H // HEIGHT - HEIGHT // 2
            visible = [((x - x0, y - y0), (x, y)) for x, y in patch_centres(PHOTO_W, PHOTO_H)
                       if 0 <= x - x0 < WIDTH and 0 <= y - y0 < HEIGHT]
            check(len(visible) == 3, "three patches' centres lie in the 100% view")
            wait_for(v, want, visible, "ImageMagick's sRGB colours at 100%")
            v.release(1)
            again = wait_for(v, want, fitted_centres(), "the fitted frame again")
            check(again.data == im.data, "the frame after the 100% view is the frame before it")


def case_adobe_rgb_jpeg(program):
    """A JPEG with icc-profiles-free's Adobe RGB compatible profile shows ImageMagick's sRGB colours."""
    with scratch() as folder:
        photo = tagged_photo(folder, ADOBE, "adobe.jpg")
        with Viewer(program, [photo], WIDTH, HEIGHT, cwd=folder, settings=SETTINGS) as v:
            v.wait_window()
            wait_for(v, converted(photo, SRGB), fitted_centres(), "ImageMagick's sRGB colours")


def case_wide_gamut_pngs(program):
    """PNGs whose iCCP chunk holds a wide-gamut profile show ImageMagick's sRGB colours: ROMM RGB at
    8 bits a sample, Adobe RGB at 16 (read at 8 bits, then converted), one after the other."""
    with scratch() as folder:
        romm = patches_png(os.path.join(folder, "a.png"), PHOTO_W, PHOTO_H, ROMM)
        adobe = patches_png(os.path.join(folder, "b.png"), PHOTO_W, PHOTO_H, ADOBE, depth=16)
        with Viewer(program, [romm], WIDTH, HEIGHT, cwd=folder, settings=SETTINGS) as v:
            v.wait_window()
            wait_for(v, converted(romm, SRGB), fitted_centres(), "ImageMagick's sRGB colours of the ROMM PNG")
            v.move(WIDTH // 2, HEIGHT // 2)
            v.key("Right")
            wait_for(v, converted(adobe, SRGB), fitted_centres(),
                     "ImageMagick's sRGB colours of the 16-bit Adobe RGB PNG")
        centres = [(p, p) for p in patch_centres(PHOTO_W, PHOTO_H)]
        for photo in (romm, adobe):
            check(not shows(converted(photo), converted(photo, SRGB), centres), "the profile moves the patches' colours")


def case_untagged_jpeg_is_exact(program):
    """A JPEG without a profile, at its own size in {212, 184, 812, 584}, shows every one of its
    decoded pixels unchanged; the borders are exact too."""
    with scratch() as folder:
        photo = patches_jpeg(os.path.join(folder, "plain.jpg"), 600, 400)
        pixels = decoded(photo)
        left, top = (WIDTH - 600) // 2, (HEIGHT - 400) // 2
        with Viewer(program, [photo], WIDTH, HEIGHT, cwd=folder, settings=SETTINGS) as v:
            v.wait_window()
            im = v.wait_screen(lambda im: im.pixel(WIDTH // 2, HEIGHT // 2) == pixels.pixel(300, 200),
                               what="the photo")
            im = v.wait_stable()
            shown = b"".join(im.data[((top + y) * WIDTH + left) * 3:((top + y) * WIDTH + left + 600) * 3]
                             for y in range(400))
            check(shown == pixels.data, "the screen holds djpeg's pixels, every one")
            check(im.count(BORDER) == WIDTH * HEIGHT - 600 * 400, "the borders are exactly RGB(64, 64, 64)")


def case_screen_profile_at_start(program):
    """With Adobe RGB published on the root window before the start, a ROMM photo shows
    ImageMagick's conversion into that profile, and the next photo, untagged, its conversion
    from sRGB into it."""
    with scratch() as folder:
        plain = patches_jpeg(os.path.join(folder, "b.jpg"), PHOTO_W, PHOTO_H)
        romm = with_icc(plain, ROMM, os.path.join(folder, "a.jpg"))
        with Viewer(program, [romm], WIDTH, HEIGHT, cwd=folder, settings=SETTINGS,
                    on_display=lambda display: set_root_profile(display, ADOBE)) as v:
            v.wait_window()
            wait_for(v, converted(romm, ADOBE), fitted_centres(), "the ROMM photo in the screen's Adobe RGB")
            v.move(WIDTH // 2, HEIGHT // 2)
            v.key("Right")
            wait_for(v, converted(plain, SRGB, ADOBE), fitted_centres(), "the untagged photo from sRGB into Adobe RGB")


def case_screen_profile_changes(program):
    """A profile published while the viewer runs recomposes the frame for it; removed, the frame is
    converted to sRGB again."""
    with scratch() as folder:
        romm = tagged_photo(folder, ROMM, "a.jpg")
        with Viewer(program, [romm], WIDTH, HEIGHT, cwd=folder, settings=SETTINGS) as v:
            v.wait_window()
            to_srgb = converted(romm, SRGB)
            wait_for(v, to_srgb, fitted_centres(), "the ROMM photo in sRGB")
            set_root_profile(v.display, ADOBE)
            wait_for(v, converted(romm, ADOBE), fitted_centres(), "the ROMM photo in the published Adobe RGB")
            set_root_profile(v.display, None)
            wait_for(v, to_srgb, fitted_centres(), "the ROMM photo in sRGB once the profile is gone")


if __name__ == "__main__":
    run_cases(globals(), sys.argv)
