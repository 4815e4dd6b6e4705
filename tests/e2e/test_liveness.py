"""A photo that takes seconds to decode: the window says so at once and its keys stay live.

The big photo is a flat grey 16000 x 16000 JPEG (768 MB of rows, seconds of decoding), made in
milliseconds; the step to it is End from a small photo, so that it is not the photo decoded ahead.
The times below start once xdotool has sent the key."""

import contextlib
import ctypes
import ctypes.util
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Viewer, check, grey_jpeg, run_cases, scratch  # noqa: E402
from test_memory_limits import flat_grey_jpeg  # noqa: E402

WIDTH, HEIGHT = 1024, 768
SIDE = 16000
BOUND = 0.5  # seconds
# A caption field chosen, so that the one-time menu hint stays away.
EXIF = bytes([1] + [0] * 12)
BORDER = (64, 64, 64)
# The middle of the screen, where the note naming the photo is drawn.
NOTE_BOX = (WIDTH // 2 - 150, HEIGHT // 2 - 40, WIDTH // 2 + 150, HEIGHT // 2 + 40)
# The whole note, its progress bar under the text included.
WHOLE_NOTE = (WIDTH // 2 - 250, HEIGHT // 2 - 80, WIDTH // 2 + 250, HEIGHT // 2 + 80)


def note_shown(im):
    """The empty frame with the note's white text at its centre."""
    return im.count((255, 255, 255), tol=40, box=NOTE_BOX) > 20 and im.pixel(5, 5) == BORDER


def step_to_big_photo(v, folder):
    """Shows the small photo, presses End; returns the time the key had been sent."""
    v.wait_window()
    v.wait_screen(lambda im: im.all_near((160, 160, 160), tol=2, box=(412, 334, 612, 434)), what="the small photo")
    v.focus(v.windows()[0])
    v.key("End")
    return time.monotonic()


class ScreenProbe:
    """Reads a box of the screen straight from the X server (XGetImage through ctypes): a look
    takes milliseconds, where a screenshot by another program takes up to a second on a busy
    machine, so the times measured are the viewer's, not the tools'."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XGetPixel.restype = ctypes.c_ulong
        self.x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.connection = self.x11.XOpenDisplay(display.encode())
        if not self.connection:
            raise AssertionError(f"cannot open the display {display}")
        self.root = self.x11.XDefaultRootWindow(self.connection)

    def white_in(self, box, step=3):
        """How many of the sampled pixels of `box` are near white."""
        left, top, right, bottom = box
        image = self.x11.XGetImage(self.connection, self.root, left, top, right - left, bottom - top, 0xFFFFFFFF, 2)
        if not image:
            return 0
        count = 0
        for y in range(0, bottom - top, step):
            for x in range(0, right - left, step):
                pixel = self.x11.XGetPixel(image, x, y)
                count += all(((pixel >> shift) & 0xFF) >= 215 for shift in (0, 8, 16))
        self.x11.XDestroyImage(image)
        return count

    def close(self):
        self.x11.XCloseDisplay(self.connection)


def make_folder(folder):
    grey_jpeg(os.path.join(folder, "a.jpg"), 400, 300, grey=160)
    grey_jpeg(os.path.join(folder, "m.jpg"), 400, 300, grey=100)
    flat_grey_jpeg(os.path.join(folder, "z.jpg"), SIDE, SIDE)
    return [os.path.join(folder, "a.jpg")]


def case_progress_note_shows_soon_after_a_long_decode_starts(program):
    with scratch() as folder:
        args = make_folder(folder)
        with Viewer(program, args, width=WIDTH, height=HEIGHT, cwd=folder, settings={"Exif.dta": EXIF}) as v:
            probe = ScreenProbe(v.display)
            start = step_to_big_photo(v, folder)
            while probe.white_in(NOTE_BOX) < 3 and time.monotonic() - start < 30:
                pass
            elapsed = time.monotonic() - start
            print(f"the note showed {elapsed * 1000:.0f} ms after End")
            check(elapsed <= BOUND, f"the note showed in {elapsed:.2f} s (at most {BOUND})")
            # Its bar fills as the rows come: more of the note turns white while the decode runs.
            first = probe.white_in(WHOLE_NOTE, step=1)
            grown = first
            while grown < first + 20 and probe.white_in(NOTE_BOX) >= 3 and time.monotonic() - start < 60:
                time.sleep(0.05)
                grown = max(grown, probe.white_in(WHOLE_NOTE, step=1))
            probe.close()
            print(f"white in the note: {first} at first, {grown} later")
            check(grown >= first + 20, "the note's progress bar filled as the photo decoded")
            v.wait_screen(note_shown, what="the note naming the photo being decoded")
            # The photo itself follows: flat grey 128 over the whole screen, and no note.
            v.wait_screen(lambda im: im.all_near((128, 128, 128), tol=3, box=(300, 100, WIDTH - 300, HEIGHT - 100)),
                          timeout=120, what="the big photo")
            v.key("alt+F4")
            check(v.wait_exit() == 0, "the viewer ended with 0")


@contextlib.contextmanager
def decoding_the_big_photo(program):
    """The viewer stepped to the big photo, with the note saying it is being decoded."""
    with scratch() as folder:
        args = make_folder(folder)
        with Viewer(program, args, width=WIDTH, height=HEIGHT, cwd=folder, settings={"Exif.dta": EXIF}) as v:
            step_to_big_photo(v, folder)
            v.wait_screen(note_shown, timeout=30, what="the note naming the photo being decoded")
            yield v


def case_alt_f4_during_a_long_decode_ends_the_viewer_soon(program):
    with decoding_the_big_photo(program) as v:
        start = time.monotonic()
        v.key("alt+F4")
        code = v.wait_exit(timeout=30)
        elapsed = time.monotonic() - start
        print(f"the viewer ended {elapsed * 1000:.0f} ms after Alt+F4")
        check(code == 0, f"the viewer ended with {code} (0 wanted)")
        check(elapsed <= BOUND, f"the viewer ended in {elapsed:.2f} s (at most {BOUND})")


def case_left_during_a_long_decode_shows_the_photo_before(program):
    """Left from the big photo while it decodes: the photo before it shows long before the decode
    could have ended."""
    with decoding_the_big_photo(program) as v:
        start = time.monotonic()
        v.key("Left")
        v.wait_screen(lambda im: im.all_near((100, 100, 100), tol=2, box=(412, 334, 612, 434)),
                      timeout=30, what="the photo before")
        elapsed = time.monotonic() - start
        print(f"the photo before showed {elapsed * 1000:.0f} ms after Left")
        check(elapsed <= 1.0, f"the step took {elapsed:.2f} s (at most 1)")
        v.key("alt+F4")
        check(v.wait_exit() == 0, "the viewer ended with 0")


if __name__ == "__main__":
    run_cases(globals(), sys.argv)
