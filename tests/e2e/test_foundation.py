"""The foundation end to end: the full-screen window, Alt+F4 and the settings it writes, the
start without a display, a cancelled start-up dialog, and a photo path that looks like a Qt option.

Usage: test_foundation.py PROGRAM CASE
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Viewer, check, grey_jpeg, run_cases, scratch  # noqa: E402

BORDER = (64, 64, 64)
# A caption field chosen, so that the one-time menu hint (a modal box) stays away; 20 bytes, so
# that the 13 written back at exit show the file was rewritten.
EXIF_IN = bytes([1] + [0] * 11 + [0] + [7] * 7)
EXIF_OUT = bytes([1] + [0] * 12)


def full_screen_then_alt_f4(program, cwd, args, width, height, folder):
    """The window covers the whole screen, Alt+F4 ends with 0 and both settings files are written."""
    with Viewer(program, args, width, height, cwd=cwd, settings={"Exif.dta": EXIF_IN}) as v:
        window = v.wait_window()[0]
        check(v.geometry(window) == (0, 0, width, height), f"window geometry {v.geometry(window)}")
        # A photo of the border colour in a frame of the border colour: every pixel of the screen is
        # the window's, whether or not the photo is drawn yet (Xvfb's own root is black and white).
        v.wait_screen(lambda im: im.all_near(BORDER, tol=2), what="the whole screen in the border colour")
        check(v.settings_file("Exif.dta") == EXIF_IN, "Exif.dta untouched while the viewer runs")
        v.key("alt+F4")
        code = v.wait_exit()
        check(code == 0, f"exit code {code}")
        check(v.settings_file("Exif.dta") == EXIF_OUT, f"Exif.dta {v.settings_file('Exif.dta')!r}")
        check(v.settings_file("Glimmora.ini") == os.fsencode(folder), f"Glimmora.ini {v.settings_file('Glimmora.ini')!r}")


def case_full_screen(program):
    with scratch() as folder:
        photo = grey_jpeg(os.path.join(folder, "grey.jpg"), 400, 300)
        full_screen_then_alt_f4(program, folder, [photo], 1280, 720, folder)


def case_window_covers_the_monitor_under_the_pointer(program):
    """Of two monitors side by side, the window covers the one the pointer is on when the program
    starts, whichever that is: the photo centred on it, the other left alone."""
    with scratch() as folder:
        photo = grey_jpeg(os.path.join(folder, "grey.jpg"), 200, 100, grey=200)
        for monitor in (1, 0):
            left = 1024 * monitor
            with Viewer(program, [photo], 1024, 768, monitors=2, pointer=(left + 500, 400),
                        settings={"Exif.dta": EXIF_IN}) as v:
                window = v.wait_window()[0]
                v.wait_screen(lambda im: im.all_near((200, 200, 200), tol=2, box=(left + 412, 334, left + 612, 434))
                              and im.all_near(BORDER, tol=2, box=(left, 0, left + 1024, 300)),
                              what=f"the photo on monitor {monitor}")
                check(v.geometry(window) == (left, 0, 1024, 768), f"window geometry {v.geometry(window)}")
                v.key("alt+F4")
                check(v.wait_exit() == 0, "exit code")


def case_qt_options_are_paths(program):
    """`glimmora -display x.jpg` shows the photo "-display x.jpg" of the current folder: Qt never
    sees the arguments, so it takes neither -display nor its value."""
    with scratch() as folder:
        grey_jpeg(os.path.join(folder, "-display x.jpg"), 300, 300)
        full_screen_then_alt_f4(program, folder, ["-display", "x.jpg"], 1024, 768, folder)


def case_no_display(program):
    """Without a display the program says so plainly and exits 1, for no display named and for a
    display that cannot be reached."""
    base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    base["ASAN_OPTIONS"] = "detect_leaks=0"
    with scratch() as folder:
        base["HOME"] = folder
        base["GLIMMORA_INSTALL_DIR"] = os.path.join(folder, "install")
        for extra in ({}, {"DISPLAY": ":4711"}):
            result = subprocess.run([program, "photo.jpg"], env=dict(base, **extra), capture_output=True, timeout=60,
                                    stdin=subprocess.DEVNULL)
            err = result.stderr.decode(errors="replace")
            check(result.returncode == 1, f"{extra}: exit code {result.returncode}, {err}")
            # One plain line, naming the display when one was named.
            check(err.startswith("glimmora: ") and "display" in err and err.count("\n") == 1, f"{extra}: message {err!r}")
            check(extra.get("DISPLAY", "") in err, f"{extra}: message {err!r}")


def case_cancelled_dialog(program):
    """Without a photo the dialog asks for one; Escape cancels it, the program ends with 0 and the
    settings are written back as they were read."""
    with scratch() as folder:
        last = os.path.join(folder, "last folder")
        os.makedirs(last)
        exif = bytes([2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 1])
        with Viewer(program, [], 1024, 768, settings={"Exif.dta": exif, "Glimmora.ini": os.fsencode(last)}) as v:
            dialog = v.wait_window()[0]
            v.key("Escape", window=dialog)
            code = v.wait_exit()
            check(code == 0, f"exit code {code}")
            check(v.settings_file("Exif.dta") == exif, f"Exif.dta {v.settings_file('Exif.dta')!r}")
            check(v.settings_file("Glimmora.ini") == os.fsencode(last), f"Glimmora.ini {v.settings_file('Glimmora.ini')!r}")


def case_dialog_choice(program):
    """Without a photo, a name typed into the dialog (which opens in the folder viewed last) is
    shown, and that folder is saved at the end."""
    with scratch() as folder:
        grey_jpeg(os.path.join(folder, "grey.Jpg"), 500, 300, grey=160)
        settings = {"Exif.dta": EXIF_IN, "Glimmora.ini": os.fsencode(folder)}
        with Viewer(program, [], 1024, 768, settings=settings) as v:
            dialog = v.wait_window()[0]
            v.type_text("grey.Jpg", window=dialog)
            v.key("Return", window=dialog)
            v.wait_screen(lambda im: im.all_near((160, 160, 160), tol=2, box=(312, 284, 712, 484)),
                          what="the chosen photo across the screen")
            v.key("alt+F4")
            check(v.wait_exit() == 0, "exit code")
            check(v.settings_file("Glimmora.ini") == os.fsencode(folder), f"Glimmora.ini {v.settings_file('Glimmora.ini')!r}")
            check(v.settings_file("Exif.dta") == EXIF_OUT, f"Exif.dta {v.settings_file('Exif.dta')!r}")


def case_undecodable_jpeg(program):
    """A JPEG that cannot be decoded: the box titled with the start path, then the end as ever
    (settings written), with exit code 1 and one line on standard error naming the file and why."""
    with scratch() as folder:
        photo = os.path.join(folder, "broken.jpg")
        with open(photo, "wb") as f:
            f.write(bytes([0xFF, 0xD8, 0xFF, 0xE0, 0, 16]) + b"JFIF" + bytes(10))
        with Viewer(program, [photo], 1024, 768, cwd=folder, settings={"Exif.dta": EXIF_IN}) as v:
            # The main window and the box over it; OK ends the viewer.
            box = v.wait_window(count=2)[-1]
            v.key("Return", window=box)
            code = v.wait_exit()
            check(code == 1, f"exit code {code}")
            err = v.stderr()
            check(err == f"glimmora: {photo}: cannot show this JPEG: JPEG datastream contains no image\n",
                  f"standard error {err!r}")
            check(v.settings_file("Exif.dta") == EXIF_OUT, f"settings written at the end: {v.settings_file('Exif.dta')!r}")


if __name__ == "__main__":
    run_cases(globals(), sys.argv)
