"""glimmora.exe end to end under Wine, on the pixels of a private Xvfb screen, as the Linux tests
judge the Qt program: the photo at its exact rectangle with the border colour around it, the next
photo and the wheel, a PNG, a HEIC and an AVIF at their pixels, a JPEG's Adobe RGB profile, the
strip, the full-size view, Delete into the trash and Ctrl+Z back, Alt+F4 with the settings
written; a path too long refused, the open dialog at the start, Options and its dialog, Tintor.exe
started with the name as one argument. Then the installer, run silently, installs the program,
whose settings stay in the user's own folder, and uninstalls it.

Usage: test_wine.py GLIMMORA_EXE WINEPREFIX CASE   (the installer case: the installer's path)
The prefix must exist and its server run, with the desktop process on an X server of its own
(scripts/build-windows.sh does both); Wine sees the scratch folders through its drive Z:. The
Tintor case copies the program that GLIMMORA_TEST_TINTOR_STAND_IN names beside glimmora.exe."""

import getpass
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import HarnessError, Image, Viewer, grey_jpeg, poll, scratch, strip_button, strip_height  # noqa: E402
from colour_fixtures import ADOBE, PATCHES, SRGB, converted, patch_centres, patches_jpeg, with_icc  # noqa: E402

BORDER = (64, 64, 64)
# Every program of a Wine server sees the monitors of its desktop process's X server, which
# scripts/build-windows.sh makes two of this size side by side, the left one the primary.
WIDTH, HEIGHT = 1024, 768
# A caption field chosen, so that the one-time menu hint (a modal box) stays away.
EXIF_IN = bytes([1] + [0] * 12)
# A point below the strip. Keys for the viewer's window go to it through the pointer (an X server
# without a window manager focuses by pointer): focusing it with xdotool first loses a key now and
# then, as Wine takes the focus over.
AWAY = (500, 400)
STRIP_H = strip_height()


def check(condition, message):
    if not condition:
        raise HarnessError(message)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def stripes_bmp(path, width, height):
    """A 24-bit bitmap of one-pixel vertical stripes, black and white: halved it averages to mid
    grey, at 100% it stays black and white."""
    row = b"".join(b"\0\0\0" if x % 2 == 0 else b"\xff\xff\xff" for x in range(width))
    row += b"\0" * ((4 - len(row) % 4) % 4)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + pixels)
    return path


class WineViewer(Viewer):
    """The harness's viewer running glimmora.exe through Wine, with its install folder given as a
    Windows path."""

    # Wine's X11 driver, with no window manager, now and then unmaps a hidden window of its own
    # that is already gone, and Xlib then ends the program with this error: not the viewer's doing.
    X_DRIVER_FAULT = "BadWindow (invalid Window parameter)\n  Major opcode of failed request:  10 (X_UnmapWindow)"
    driver_faults = 0  # runs of the current case that ended so

    def close(self):
        if self.process is not None and self.X_DRIVER_FAULT in self.stderr():
            WineViewer.driver_faults += 1
        super().close()

    def __init__(self, exe, prefix, photo, install_dir=True, start=True, env=None, width=WIDTH, **kwargs):
        env = dict(env or {}, WINEPREFIX=prefix, WINEDLLOVERRIDES="mscoree,mshtml=", WINEDEBUG="-all")
        args = [] if photo is None else [windows_path(photo)]  # None: started without a photo
        super().__init__("wine", [os.path.abspath(exe)] + args, width, HEIGHT, env=env, start=False, **kwargs)
        # Left empty, the installed program finds its folder in the registry.
        self.extra_env["GLIMMORA_INSTALL_DIR"] = windows_path(self.install_dir) if install_dir else ""
        if start:
            try:
                self.start()
            except BaseException:
                self.close()
                raise


def window_name(viewer, window):
    return viewer._tool("xdotool", "getwindowname", str(window)).stdout.decode().strip()


def centred_box(width, height):
    left, top = (WIDTH - width) // 2, (HEIGHT - height) // 2
    return (left, top, left + width, top + height)


def shows_grey(im, grey, box):
    """The photo fills exactly `box` and the border colour everything else."""
    left, top, right, bottom = box
    inside = im.all_near((grey, grey, grey), tol=2, box=box)
    outside = im.count(BORDER, tol=1) == WIDTH * HEIGHT - (right - left) * (bottom - top)
    return inside and outside


def case_photo_covers_the_screen_and_steps(exe, prefix):
    """The photo at its exact rectangle with borders around it; Right shows the next, a notch of
    the wheel away from the user the one before; Alt+F4 ends the program with both settings files
    written."""
    with scratch() as folder:
        grey_jpeg(os.path.join(folder, "a.jpg"), 200, 100, grey=200)
        grey_jpeg(os.path.join(folder, "b.jpg"), 300, 150, grey=120)
        with WineViewer(exe, prefix, os.path.join(folder, "a.jpg"), settings={"Exif.dta": EXIF_IN}) as v:
            v.wait_window()
            v.wait_screen(lambda im: shows_grey(im, 200, centred_box(200, 100)), what="a.jpg centred with borders")
            v.move(*AWAY)
            v.key("Right")
            v.wait_screen(lambda im: shows_grey(im, 120, centred_box(300, 150)), what="b.jpg after Right")
            v.click(4)  # X's wheel button away from the user
            v.wait_screen(lambda im: shows_grey(im, 200, centred_box(200, 100)), what="a.jpg after the wheel")
            v.key("alt+F4")
            check(v.wait_exit() == 0, "exit code")
            check(v.settings_file("Exif.dta") == EXIF_IN, f"Exif.dta {v.settings_file('Exif.dta')!r}")
            saved = v.settings_file("Glimmora.ini")
            check(saved == windows_path(folder).encode(), f"Glimmora.ini {saved!r}")


def near_at(im, want, points, tol):
    """The screen's pixel at each (screen, photo) pair is within `tol` of want's."""
    return all(all(abs(a - b) <= tol for a, b in zip(im.pixel(*s), want.pixel(*p))) for s, p in points)


def wait_colours(v, want, points, tol, what):
    """Waits until the screen shows want's colours at the points; reports each on a timeout."""
    try:
        v.wait_screen(lambda im: near_at(im, want, points, tol), what=what)
    except HarnessError:
        im = v.screenshot()
        for s, p in points:
            sys.stderr.write(f"screen {s} {im.pixel(*s)}, expected {want.pixel(*p)}\n")
        raise


def case_png_heic_and_avif_at_their_pixels(exe, prefix):
    """A PNG shows its exact pixels; a HEIC and an AVIF show the pixels ImageMagick decodes from
    them (within 3 levels): each a photo of nine colour patches, smaller than the screen, so shown
    at 100% in its middle with the border colour around it."""
    width, height = 300, 240
    rows = []
    for y in range(height):
        rows.append(b"".join(bytes(PATCHES[3 * y // height * 3 + 3 * x // width]) for x in range(width)))
    plain = Image(width, height, b"".join(rows))
    left, top = (WIDTH - width) // 2, (HEIGHT - height) // 2
    points = [((left + x, top + y), (x, y)) for x, y in patch_centres(width, height)]
    with scratch() as folder:
        ppm = os.path.join(folder, "patches.ppm")
        with open(ppm, "wb") as out:
            out.write(b"P6 %d %d 255\n" % (width, height) + plain.data)
        # The PNG with no colour chunks (ImageMagick's gAMA and cHRM would make it gamma 2.2).
        for name, args, tol in (("patches.png", ["-define", "png:exclude-chunk=all", "PNG24:"], 0),
                                ("patches.heic", ["-quality", "90", "HEIC:"], 3),
                                ("patches.avif", ["-quality", "90", "AVIF:"], 3)):
            photo = os.path.join(folder, name)
            subprocess.run(["convert", ppm] + args[:-1] + [args[-1] + photo], check=True, timeout=120)
            want = plain if tol == 0 else converted(photo)
            with WineViewer(exe, prefix, photo, settings={"Exif.dta": EXIF_IN}) as v:
                v.wait_window()
                v.move(*AWAY)
                wait_colours(v, want, points, tol, f"{name}'s pixels")
                im = v.screenshot()
                check(im.count(BORDER, tol=1) == WIDTH * HEIGHT - width * height, f"{name}: the border around it")


def case_adobe_rgb_jpeg_in_srgb(exe, prefix):
    """A JPEG carrying an Adobe RGB compatible profile shows ImageMagick's conversion of it to sRGB
    (within 3 levels): Wine gives every display an sRGB profile."""
    width, height = 1500, 1200  # fitted: 960 x 768 from x = 32
    with scratch() as folder:
        photo = with_icc(patches_jpeg(os.path.join(folder, "plain.jpg"), width, height), ADOBE,
                         os.path.join(folder, "adobe.jpg"))
        want = converted(photo, SRGB)
        check(any(max(abs(a - b) for a, b in zip(want.pixel(x, y), patch)) > 3
                  for (x, y), patch in zip(patch_centres(width, height), PATCHES)), "the profile moves the patches' colours")
        points = [((32 + x * 960 // width, y * HEIGHT // height), (x, y)) for x, y in patch_centres(width, height)]
        with WineViewer(exe, prefix, photo, settings={"Exif.dta": EXIF_IN}) as v:
            v.wait_window()
            v.move(*AWAY)
            wait_colours(v, want, points, 3, "ImageMagick's sRGB colours")


def case_window_covers_the_monitor_under_the_pointer(exe, prefix):
    """With the pointer on the right-hand monitor at the start, the window covers that monitor
    alone, the photo centred on it; with the pointer on the left one, the left one."""
    with scratch() as folder:
        photo = grey_jpeg(os.path.join(folder, "a.jpg"), 200, 100, grey=200)
        for monitor in (1, 0):
            left = monitor * WIDTH
            # The program's own screen holds both monitors' places, so that the right one's shows.
            with WineViewer(exe, prefix, photo, settings={"Exif.dta": EXIF_IN}, width=2 * WIDTH,
                            pointer=(left + AWAY[0], AWAY[1])) as v:
                window = v.wait_window()[-1]
                try:
                    poll(lambda: v.geometry(window) == (left, 0, WIDTH, HEIGHT), 30, f"the window on monitor {monitor}")
                except HarnessError:
                    raise HarnessError(f"monitor {monitor}: the window at {v.geometry(window)}")
                box = centred_box(200, 100)
                v.wait_screen(lambda im: im.all_near((200, 200, 200), tol=2, box=(left + box[0], box[1], left + box[2], box[3]))
                              and im.count(BORDER, tol=1, box=(left, 0, left + WIDTH, HEIGHT)) == WIDTH * HEIGHT - 200 * 100,
                              what=f"a.jpg centred on monitor {monitor}")


def case_strip_and_full_size_view(exe, prefix):
    """The pointer at the top edge shows the strip over the top rows; holding the left button shows
    the photo at 100% (stripes) where the fitted frame averaged them to grey."""
    with scratch() as folder:
        stripes_bmp(os.path.join(folder, "s.bmp"), 2 * WIDTH, 2 * HEIGHT)
        with WineViewer(exe, prefix, os.path.join(folder, "s.bmp"), settings={"Exif.dta": EXIF_IN}) as v:
            v.wait_window()
            v.move(*AWAY)
            fitted = v.wait_screen(lambda im: im.all_near((128, 128, 128), tol=2), what="the fitted stripes as grey")
            v.move(WIDTH // 2, 5)
            strip = v.wait_screen(lambda im: not im.all_near((128, 128, 128), tol=2, box=(0, 0, WIDTH, STRIP_H)),
                                  what="the strip over the top rows")
            check(strip.all_near((128, 128, 128), tol=2, box=(0, STRIP_H, WIDTH, HEIGHT)), "the frame below the strip")
            v.move(*AWAY)
            v.wait_screen(lambda im: im.all_near((128, 128, 128), tol=2), what="the strip gone")
            v.press(1)
            v.wait_screen(lambda im: im.count((0, 0, 0)) > WIDTH * HEIGHT // 3
                          and im.count((255, 255, 255)) > WIDTH * HEIGHT // 3, what="the stripes at 100%")
            v.release(1)
            v.wait_screen(lambda im: im.data == fitted.data, what="the fitted frame again")


def dialog_texts(v):
    """The texts of the visible dialogs and message boxes of the Wine server, as wine_probe reads
    them: one list of the title and the controls' texts for each."""
    result = subprocess.run(["wine", os.environ["GLIMMORA_TEST_WINE_PROBE"], "dialogs"], env=v.env,
                            capture_output=True, timeout=60)
    boxes = []
    for line in result.stdout.decode(errors="replace").splitlines():
        kind, _, text = line.partition(" ")
        if kind == "dialog":
            boxes.append([text])
        elif kind == "text" and boxes:
            boxes[-1].append(text.replace("\\n", "\n"))
    return boxes


def case_delete_moves_the_photo_to_the_trash(exe, prefix):
    """Delete asks the viewer's own question, once; Yes (the default button) moves the file out of
    the folder into Wine's trash, with no second question, and shows the next photo."""
    with scratch() as folder:
        grey_jpeg(os.path.join(folder, "a.jpg"), 200, 100, grey=200)
        grey_jpeg(os.path.join(folder, "b.jpg"), 300, 150, grey=120)
        with open(os.path.join(folder, "a.jpg"), "rb") as f:
            photo = f.read()
        with WineViewer(exe, prefix, os.path.join(folder, "a.jpg"), settings={"Exif.dta": EXIF_IN}, start=False) as v:
            # A desktop user's data folder, where Wine keeps the freedesktop trash (without it, Wine
            # deletes the file outright).
            os.makedirs(os.path.join(v.home, ".local", "share"))
            v.start()
            v.wait_window()
            v.wait_screen(lambda im: shows_grey(im, 200, centred_box(200, 100)), what="a.jpg")
            v.move(*AWAY)
            v.key("Delete")
            box = v.wait_window(count=2)[-1]
            texts = dialog_texts(v)
            check(len(texts) == 1 and "Move a.jpg to the Recycle Bin?" in texts[0], f"the question: {texts}")
            v.key("Return", window=box)  # Yes is the default button
            v.wait_screen(lambda im: shows_grey(im, 120, centred_box(300, 150)), what="b.jpg after the deletion")
            check(len(v.windows()) == 1 and dialog_texts(v) == [], "a second question")
            check(sorted(os.listdir(folder)) == ["b.jpg"], f"the folder holds {os.listdir(folder)}")
            trash = os.path.join(v.home, ".local", "share", "Trash")
            check(os.path.isfile(os.path.join(trash, "files", "a.jpg")), "a.jpg is not in the trash")
            with open(os.path.join(trash, "files", "a.jpg"), "rb") as f:
                check(f.read() == photo, "the trashed a.jpg is not the photo")
            with open(os.path.join(trash, "info", "a.jpg.trashinfo")) as f:
                info = f.read()
            check("Path=" + urllib.parse.quote(os.path.join(folder, "a.jpg")) + "\n" in info, f"a.jpg.trashinfo: {info!r}")


def case_ctrl_z_puts_the_deleted_photo_back(exe, prefix):
    """Ctrl+Z after Delete has the recycle bin put the photo back, byte for byte and with its record
    in Wine's trash removed, and shows it. While another file holds the name, Ctrl+Z says so and
    both files stay (the photo in the bin); once the name is free, Ctrl+Z puts it back."""
    with scratch() as folder:
        grey_jpeg(os.path.join(folder, "a.jpg"), 200, 100, grey=200)
        grey_jpeg(os.path.join(folder, "b.jpg"), 300, 150, grey=120)
        with open(os.path.join(folder, "a.jpg"), "rb") as f:
            photo = f.read()
        with WineViewer(exe, prefix, os.path.join(folder, "a.jpg"), settings={"Exif.dta": EXIF_IN}, start=False) as v:
            os.makedirs(os.path.join(v.home, ".local", "share"))
            trash = os.path.join(v.home, ".local", "share", "Trash")
            v.start()
            v.wait_window()
            v.wait_screen(lambda im: shows_grey(im, 200, centred_box(200, 100)), what="a.jpg")
            v.move(*AWAY)

            def delete_a():
                v.key("Delete")
                v.key("Return", window=v.wait_window(count=2)[-1])
                v.wait_screen(lambda im: shows_grey(im, 120, centred_box(300, 150)), what="b.jpg after the deletion")
                check(os.listdir(os.path.join(trash, "files")) == ["a.jpg"], "a.jpg is not in the trash")

            delete_a()
            v.key("ctrl+z")
            v.wait_screen(lambda im: shows_grey(im, 200, centred_box(200, 100)), what="a.jpg put back")
            with open(os.path.join(folder, "a.jpg"), "rb") as f:
                check(f.read() == photo, "the photo put back is not the one deleted")
            check(os.listdir(os.path.join(trash, "files")) == [] and os.listdir(os.path.join(trash, "info")) == [],
                  f"left in the trash: {os.listdir(os.path.join(trash, 'files'))} {os.listdir(os.path.join(trash, 'info'))}")

            delete_a()
            grey_jpeg(os.path.join(folder, "a.jpg"), 40, 40, grey=60)
            with open(os.path.join(folder, "a.jpg"), "rb") as f:
                other = f.read()
            v.key("ctrl+z")
            box = v.wait_window(count=2)[-1]
            texts = dialog_texts(v)
            check(len(texts) == 1 and any("a.jpg stays in the trash" in t for t in texts[0]), f"the box: {texts}")
            v.key("Return", window=box)
            poll(lambda: len(v.windows()) == 1, 30, "the box to close")
            with open(os.path.join(folder, "a.jpg"), "rb") as f:
                check(f.read() == other, "the file that took the name was replaced")
            with open(os.path.join(trash, "files", "a.jpg"), "rb") as f:
                check(f.read() == photo, "the photo left the trash")

            os.remove(os.path.join(folder, "a.jpg"))
            v.key("ctrl+z")
            v.wait_screen(lambda im: shows_grey(im, 200, centred_box(200, 100)), what="a.jpg put back once free")
            with open(os.path.join(folder, "a.jpg"), "rb") as f:
                check(f.read() == photo, "the photo put back the second time is not the one deleted")
            check(os.listdir(os.path.join(trash, "files")) == [], "a.jpg still in the trash")


def case_delete_where_no_recycle_bin_says_for_good(exe, prefix):
    """On a drive Wine reports as a network share (N:) or a removable disk (R:), both made by
    scripts/build-windows.sh, Delete's question says the photo will be deleted for good; No is
    the default, and answered so the file stays and is still shown."""
    for letter in ("N", "R"):
        drive = os.path.realpath(os.path.join(prefix, "dosdevices", letter.lower() + ":"))
        check(os.path.isdir(drive), f"drive {letter}: is not set up ({drive})")
        with tempfile.TemporaryDirectory(dir=drive) as folder:
            grey_jpeg(os.path.join(folder, "a.jpg"), 200, 100, grey=200)
            grey_jpeg(os.path.join(folder, "b.jpg"), 300, 150, grey=120)
            photo = letter + ":\\" + os.path.basename(folder) + "\\a.jpg"
            with WineViewer(exe, prefix, None, settings={"Exif.dta": EXIF_IN}, start=False) as v:
                v.args.append(photo)
                v.start()
                v.wait_window()
                v.wait_screen(lambda im: shows_grey(im, 200, centred_box(200, 100)), what=f"{photo}")
                v.move(*AWAY)
                v.key("Delete")
                box = v.wait_window(count=2)[-1]
                texts = dialog_texts(v)
                check(len(texts) == 1 and any("a.jpg cannot go to the Recycle Bin and will be deleted for good" in t
                                              for t in texts[0]), f"the question on {letter}: {texts}")
                v.key("Return", window=box)  # No is the default button
                poll(lambda: len(v.windows()) == 1, 30, "the question to close")
                check(sorted(os.listdir(folder)) == ["a.jpg", "b.jpg"], f"{letter}: the folder holds {os.listdir(folder)}")
                v.wait_screen(lambda im: shows_grey(im, 200, centred_box(200, 100)), what="a.jpg still shown")
                v.key("alt+F4")
                check(v.wait_exit() == 0, "exit code")


def case_too_long_path_is_refused(exe, prefix):
    """A photo path longer than the A calls take is refused with a message and exit code 1, never
    cut: the folder's other photo, which a cut path would lead to, is never shown and no settings
    are written."""
    with scratch() as folder:
        grey_jpeg(os.path.join(folder, "a.jpg"), 200, 100, grey=200)
        # 270 characters as Windows sees the path; the name stays within Linux's 255 bytes.
        name = "p" * (270 - len(windows_path(folder)) - 5) + ".jpg"
        long_path = os.path.join(folder, name)
        grey_jpeg(long_path, 200, 100, grey=200)
        check(len(windows_path(long_path)) > 259, f"the path is {len(windows_path(long_path))} characters")
        with WineViewer(exe, prefix, long_path, settings={"Exif.dta": EXIF_IN}) as v:
            box = v.wait_window()[-1]
            title = window_name(v, box)
            check(title == "Glimmora", f"the message box's title {title!r}")
            check(v.geometry(box)[2:] != (WIDTH, HEIGHT), "a box, not the viewer's window")
            check(v.screenshot().count((200, 200, 200), tol=2) == 0, "no photo shown")
            v.key("Return", window=box)
            check(v.wait_exit() == 1, "exit code 1")
            check(v.settings_file("Glimmora.ini") is None, "no last folder written")


def case_long_cyrillic_path_is_shown(exe, prefix):
    """A photo whose path is about 200 characters, 160 of them Cyrillic (about 350 bytes of UTF-8,
    more than MAX_PATH bytes), is shown, and its folder saved as the last one."""
    with scratch() as folder:
        word = "\u0444\u043e\u0442\u043e\u0433\u0440\u0430\u0444\u0438\u044f"  # ten letters
        photos = os.path.join(folder, word * 8, word * 8)  # Linux takes 255 bytes a name: two names
        os.makedirs(photos)
        photo = os.path.join(photos, "a.jpg")
        grey_jpeg(photo, 200, 100, grey=200)
        path = windows_path(photo)
        check(170 < len(path) < 259 and len(path.encode()) > 300, f"{len(path)} characters, {len(path.encode())} bytes")
        with WineViewer(exe, prefix, photo, settings={"Exif.dta": EXIF_IN}) as v:
            v.wait_window()
            v.wait_screen(lambda im: shows_grey(im, 200, centred_box(200, 100)), what="the photo")
            v.move(*AWAY)
            v.key("alt+F4")
            check(v.wait_exit() == 0, "exit code")
            saved = v.settings_file("Glimmora.ini")
            check(saved == windows_path(photos).encode(), f"Glimmora.ini {saved!r}")


def case_start_without_a_photo_asks_in_the_last_folder(exe, prefix):
    """Without a photo the open dialog asks for one. Escape cancels it: exit code 0, the settings
    kept. A name typed into it is taken from the folder viewed last."""
    with scratch() as folder:
        grey_jpeg(os.path.join(folder, "grey.jpg"), 200, 100, grey=160)
        settings = {"Exif.dta": EXIF_IN, "Glimmora.ini": windows_path(folder).encode()}
        with WineViewer(exe, prefix, None, settings=settings) as v:
            dialog = v.wait_window()[-1]
            check(v.geometry(dialog)[2:] != (WIDTH, HEIGHT), "a dialog, not the viewer's window")
            v.key("Escape", window=dialog)
            check(v.wait_exit() == 0, "exit code 0 after Escape")
            check(v.settings_file("Glimmora.ini") == windows_path(folder).encode(), "Glimmora.ini kept")
        with WineViewer(exe, prefix, None, settings=settings) as v:
            dialog = v.wait_window()[-1]
            v.type_text("grey.jpg", window=dialog)
            v.key("Return", window=dialog)
            v.wait_screen(lambda im: shows_grey(im, 160, centred_box(200, 100)), what="grey.jpg from the last folder")
            v.move(*AWAY)
            v.key("alt+F4")
            check(v.wait_exit() == 0, "exit code 0 after Alt+F4")


def case_options_opens_the_caption_dialog(exe, prefix):
    """Options on the strip opens the caption dialog with the saved choices ticked; unticking one
    box, ticking the next and OK change the choices that are saved at the end."""
    with scratch() as folder:
        grey_jpeg(os.path.join(folder, "a.jpg"), 200, 100, grey=200)
        with WineViewer(exe, prefix, os.path.join(folder, "a.jpg"), settings={"Exif.dta": EXIF_IN}) as v:
            v.wait_window()
            v.move(WIDTH // 2, 5)
            v.wait_screen(lambda im: not im.all_near(BORDER, tol=1, box=(0, 0, WIDTH, STRIP_H)), what="the strip")
            v.click(1, *strip_button("Options", WIDTH))
            dialog = v.wait_window(count=2)[-1]
            title = window_name(v, dialog)
            check(title == "Show Exif Info", f"the dialog's title {title!r}")
            # The focus starts on OK; Cancel, then the boxes follow in the tab order.
            v.key("Tab", "Tab", "space", "Tab", "space", "Return", window=dialog)
            poll(lambda: len(v.windows()) == 1, 30, "the dialog to close")
            v.move(*AWAY)
            v.wait_screen(lambda im: shows_grey(im, 200, centred_box(200, 100)), what="a.jpg without the strip")
            v.key("alt+F4")
            check(v.wait_exit() == 0, "exit code")
            saved = v.settings_file("Exif.dta")
            check(saved == bytes([0, 1] + [0] * 11), f"Exif.dta after the dialog {saved!r}")


def case_tintor_gets_the_name_as_one_argument(exe, prefix):
    """Tintor.exe beside glimmora.exe is started with the photo's name, spaces, quotes and the
    characters a command interpreter acts on included, as its one argument, in the photo's folder.
    (A Windows name holds no double quote: the quotes are single ones.)"""
    with scratch() as folder:
        photos = os.path.join(folder, "odd folder")
        program = os.path.join(folder, "program")
        os.makedirs(photos)
        os.makedirs(program)
        shutil.copy2(exe, os.path.join(program, "glimmora.exe"))
        shutil.copy2(os.environ["GLIMMORA_TEST_TINTOR_STAND_IN"], os.path.join(program, "Tintor.exe"))
        name = "my photo 'q' & ^x %PATH% ; (1), y.jpg"
        grey_jpeg(os.path.join(photos, name), 200, 100, grey=200)
        record = os.path.join(folder, "tintor-record")
        with WineViewer(os.path.join(program, "glimmora.exe"), prefix, os.path.join(photos, name),
                        settings={"Exif.dta": EXIF_IN}, env={"GLIMMORA_TEST_TINTOR_RECORD": windows_path(record)}) as v:
            v.wait_window()
            v.move(WIDTH // 2, 5)
            v.wait_screen(lambda im: not im.all_near(BORDER, tol=1, box=(0, 0, WIDTH, STRIP_H)), what="the strip")
            v.click(1, *strip_button("Tintor", WIDTH))
            poll(lambda: os.path.exists(record), 60, "Tintor.exe to start")
            with open(record, encoding="utf-8") as f:
                lines = f.read().splitlines()
            started = {"arg": []}
            for line in lines:
                key, value = line.split("=", 1)
                if key == "arg":
                    started["arg"].append(value)
                else:
                    started[key] = value
            check(started["argc"] == "1" and started["arg"] == [name], f"Tintor got the name as one argument: {started}")
            check(started["cwd"] == windows_path(photos), f"Tintor ran in the photo's folder: {started}")
            # Tintor took the decoded photo away; the next repaint decodes it again.
            v.move(*AWAY)
            v.wait_screen(lambda im: shows_grey(im, 200, centred_box(200, 100)), what="the photo decoded again")


def case_installer_installs_and_settings_stay_the_users_own(exe, prefix):
    """The installer, run silently, installs glimmora.exe and writes the registry value. The install
    folder then holds the settings an earlier version kept there and is made unwritable, as Program
    Files is for a user without administrator rights: the installed viewer takes those settings
    over into the user's own %APPDATA%\\Glimmora once, and keeps its Fill Screen choice and its last
    folder there across two runs. The uninstaller takes the program away. `exe` is the installer
    here."""
    env = dict(os.environ, WINEPREFIX=prefix, WINEDLLOVERRIDES="mscoree,mshtml=", WINEDEBUG="-all")
    env.pop("DISPLAY", None)
    installed = os.path.join(prefix, "drive_c", "Program Files", "Glimmora")
    own = os.path.join(prefix, "drive_c", "users", getpass.getuser(), "AppData", "Roaming", "Glimmora")

    def wine(*argv):
        result = subprocess.run(["wine", *argv], env=env, timeout=120, capture_output=True)
        check(result.returncode == 0, f"{argv} exit code {result.returncode}; its output: {result.stdout!r} {result.stderr!r}")

    def registered():
        result = subprocess.run(["wine", "reg", "query", "HKLM\\Software\\Glimmora", "/v", "Install_Dir"],
                                env=env, capture_output=True, timeout=60)
        return result.stdout.decode(errors="replace") if result.returncode == 0 else None

    def own_file(name):
        path = os.path.join(own, name)
        if not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    shutil.rmtree(own, ignore_errors=True)
    wine(exe, "/S")
    check(os.path.isfile(os.path.join(installed, "glimmora.exe")), "glimmora.exe not installed")
    value = registered()
    check(value is not None and "C:\\Program Files\\Glimmora" in value, f"registry value {value!r}")
    with scratch() as folder:
        earlier, photos = os.path.join(folder, "earlier"), os.path.join(folder, "photos")
        os.makedirs(earlier)
        os.makedirs(photos)
        # Wider than the screen: fitted it leaves borders above and below, filled it covers all.
        grey_jpeg(os.path.join(photos, "a.jpg"), 2 * WIDTH, WIDTH, grey=200)
        # An earlier version's settings: a caption field chosen (so no hint box), another last folder.
        with open(os.path.join(installed, "Exif.dta"), "wb") as f:
            f.write(EXIF_IN)
        with open(os.path.join(installed, "Glimmora.ini"), "wb") as f:
            f.write(windows_path(earlier).encode())
        subprocess.run(["chattr", "+i", installed], check=True)
        try:
            # First run: the settings taken over; Fill Screen chosen on the strip.
            with WineViewer(os.path.join(installed, "glimmora.exe"), prefix, os.path.join(photos, "a.jpg"),
                            install_dir=False) as v:
                v.wait_window()
                v.move(*AWAY)
                v.wait_screen(lambda im: shows_grey(im, 200, centred_box(WIDTH, WIDTH // 2)), what="a.jpg fitted")
                check(own_file("Glimmora.ini") == windows_path(earlier).encode(), "Glimmora.ini not taken over")
                v.move(WIDTH // 2, 5)
                v.wait_screen(lambda im: not im.all_near(BORDER, tol=1, box=(0, 0, WIDTH, STRIP_H)), what="the strip")
                v.click(1, *strip_button("Fill Screen", WIDTH))
                v.move(*AWAY)
                v.wait_screen(lambda im: im.all_near((200, 200, 200), tol=2), what="a.jpg filling the screen")
                v.key("alt+F4")
                check(v.wait_exit() == 0, "exit code")
                check("cannot save" not in v.stderr(), f"a save failed: {v.stderr()!r}")
            saved = own_file("Exif.dta")
            check(saved is not None and saved[0] == 1 and saved[12] != 0, f"Exif.dta after the first run {saved!r}")
            check(own_file("Glimmora.ini") == windows_path(photos).encode(), f"Glimmora.ini {own_file('Glimmora.ini')!r}")
            # Second run, without a photo: the dialog opens in the last folder, the photo fills the
            # screen; the install folder's settings are not taken again.
            with WineViewer(os.path.join(installed, "glimmora.exe"), prefix, None, install_dir=False) as v:
                dialog = v.wait_window()[-1]
                v.type_text("a.jpg", window=dialog)
                v.key("Return", window=dialog)
                v.move(*AWAY)
                v.wait_screen(lambda im: im.all_near((200, 200, 200), tol=2), what="a.jpg from the last folder, filled")
                v.key("alt+F4")
                check(v.wait_exit() == 0, "exit code")
            check(own_file("Glimmora.ini") == windows_path(photos).encode(), "the last folder after the second run")
            check(own_file("Exif.dta") == saved, "Fill Screen after the second run")
            with open(os.path.join(installed, "Glimmora.ini"), "rb") as f:
                check(f.read() == windows_path(earlier).encode(), "the install folder's Glimmora.ini changed")
        finally:
            subprocess.run(["chattr", "-i", installed], check=True)
    # Started plainly, the uninstaller copies itself to the temporary folder, starts the copy and
    # returns at once, while the copy is still removing files and registry values. `_?=` runs it
    # in place to its end, so its exit code is the uninstall's own; in place it cannot remove its
    # own file, which is then the one file left in the folder. The folder ends the command line
    # unquoted (the uninstaller would keep a quote in it): given as two words, which Wine joins
    # with the space.
    wine(os.path.join(installed, "uninstall.exe"), "/S", "_?=C:\\Program", "Files\\Glimmora")
    left = sorted(os.listdir(installed)) if os.path.isdir(installed) else []
    check(left == ["uninstall.exe"], f"left behind: {left}")
    check(registered() is None, "the registry value is left behind")
    shutil.rmtree(installed)
    shutil.rmtree(own, ignore_errors=True)


CASES = {name[5:]: f for name, f in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    exe, prefix, case = sys.argv[1], sys.argv[2], sys.argv[3]
    try:
        CASES[case](exe, prefix)
    except HarnessError:
        # A run ended by Wine's own driver fault is run once more; any other failure stands.
        if WineViewer.driver_faults == 0:
            raise
        print(f"{case}: Wine's X11 driver ended the program (X_UnmapWindow); running the case again",
              file=sys.stderr)
        WineViewer.driver_faults = 0
        CASES[case](exe, prefix)
    print(f"{case}: ok")
