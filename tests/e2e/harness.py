"""End-to-end harness: the real program on a private virtual X server, judged by its pixels.

Python 3 standard library only; the tools it drives are Xvfb, xdotool and ImageMagick's `import`.

    from harness import Viewer, grey_jpeg

    with Viewer(program, ["photo.jpg"], width=1024, height=768, settings={"Exif.dta": bytes(13)}) as v:
        v.wait_window()                          # the program's first visible window
        shot = v.wait_screen(lambda im: im.count((64, 64, 64), tol=2) == im.width * im.height)
        v.key("alt+F4")
        assert v.wait_exit() == 0
        v.settings_file("Exif.dta")              # bytes of a file in the private install folder

`Viewer(..., monitors=2, pointer=(x, y))` gives the program two monitors of width x height side by
side (Xorg's dummy driver, start_two_monitors: the screen is twice as wide) and puts the pointer at
(x, y) before the program starts.

Every Viewer has its own X server (a free display found with -displayfd), its own HOME and its own
GLIMMORA_INSTALL_DIR (both under one temporary folder, `v.root`), so tests can run in parallel.
The program runs with QT_QPA_PLATFORM=xcb and ASAN_OPTIONS=detect_leaks=0 (Qt and fontconfig keep
memory until exit). Every wait is a poll with a deadline: nothing waits on a fixed sleep, and a
timeout raises HarnessError with what was awaited. Leaving the `with` block ends the program and
the X server (SIGTERM, then SIGKILL) and removes the temporary folder, also on failure; set
GLIMMORA_E2E_KEEP=1 to keep it, and screenshots saved with `save_png` with it.

A test script defines case_NAME(program) functions and ends with `run_cases(globals(), sys.argv)`:
`python3 test_x.py PROGRAM [NAME...]` runs the named cases, or all of them; tests/e2e/CMakeLists.txt
makes each case a test from the `def case_NAME(` lines. `check(condition, message)` fails a case
with its message.

The strip's buttons: `strip_button("Rotate", width, scale)` is the point to click for a screen
`width` device pixels wide on a desktop scaled by `scale`; `strip_button_box` its rectangle,
`strip_height` the strip's height.

A wait for a screen that may already be showing proves nothing: to check that an input changed
nothing, follow it with one whose effect shows (the viewer handles its input in order), wait for
that, and then look.

Run as a script, it takes one screenshot of a program's first frame (used by run-viewer.sh):
    python3 harness.py screenshot OUT.png WIDTHxHEIGHT PROGRAM [ARGS...]
"""

import contextlib
import ctypes
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

__all__ = ["HarnessError", "Image", "Viewer", "start_xvfb", "grey_jpeg", "poll", "scratch", "check", "near", "run_cases",
           "STRIP_BUTTONS", "strip_height", "strip_button_box", "strip_button", "strip_buttons_shown"]


# The strip the pointer at the top edge shows, in logical pixels: 25 high, its buttons from y 3 to
# 23, each given by its left edge's distance from the screen's right edge and its width. On a
# scaled desktop the viewer scales the edges (rounded), not the sizes, so the device pixels
# follow from the screen's width and the scale; Fill Screen reads "Full Photo" in that mode.
STRIP_HEIGHT = 25
_BUTTON_TOP, _BUTTON_BOTTOM = 3, 23
STRIP_BUTTONS = {"Fill Screen": (390, 80), "Options": (310, 70), "Tintor": (240, 70), "Rotate": (170, 70),
                 "Help": (100, 50), "Exit": (50, 50)}


def _device(logical, scale):
    return int(logical * scale + 0.5)


def strip_height(scale=1):
    """The strip's height in device pixels: the pointer in the rows above its lower edge shows it."""
    return _device(STRIP_HEIGHT, scale)


def strip_button_box(name, screen_width, scale=1):
    """A strip button's (left, top, right, bottom) in device pixels, right and bottom excluded."""
    from_right, width = STRIP_BUTTONS[name]
    return (screen_width - _device(from_right, scale), _device(_BUTTON_TOP, scale),
            screen_width - _device(from_right - width, scale), _device(_BUTTON_BOTTOM, scale))


def strip_button(name, screen_width, scale=1):
    """The point to click on a strip button: its middle, in device pixels."""
    left, top, right, bottom = strip_button_box(name, screen_width, scale)
    return (left + right) // 2, (top + bottom) // 2


def strip_buttons_shown(im, scale=1):
    """True when all six buttons stand on the strip: each one's left edge a dark frame line with the
    light face just inside it, which no plain photo or border shows."""
    def one(box):
        left, top, _, bottom = box
        middle = (top + bottom) // 2
        face = im.pixel(left + _device(12, scale), top + _device(2, scale))
        return max(im.pixel(left, middle)) < 200 and min(face) > 200

    return all(one(strip_button_box(name, im.width, scale)) for name in STRIP_BUTTONS)


class HarnessError(AssertionError):
    """A wait ran out of time, or a tool failed."""


def poll(condition, timeout, what, interval=0.05):
    """Calls condition() until it returns something true, and returns that; raises after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise HarnessError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class Image:
    """An RGB screenshot: `width`, `height`, and `data` (3 bytes a pixel, rows top first)."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, bytes(data)

    @staticmethod
    def from_ppm(blob):
        # P6, maxval 255: "P6" width height maxval, each followed by one whitespace, then the pixels.
        fields, pos = [], 0
        while len(fields) < 4:
            while blob[pos:pos + 1].isspace():
                pos += 1
            if blob[pos:pos + 1] == b"#":
                pos = blob.index(b"\n", pos)
                continue
            end = pos
            while not blob[end:end + 1].isspace():
                end += 1
            fields.append(blob[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise HarnessError(f"unexpected screenshot format {fields[0]!r} maxval {fields[3]!r}")
        width, height = int(fields[1]), int(fields[2])
        data = blob[pos + 1:pos + 1 + width * height * 3]
        if len(data) != width * height * 3:
            raise HarnessError("screenshot is short")
        return Image(width, height, data)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def count(self, colour, tol=0, box=None):
        """Pixels within `tol` of `colour` in every channel, in box (left, top, right, bottom),
        right and bottom excluded; the whole image when box is None."""
        left, top, right, bottom = box or (0, 0, self.width, self.height)
        tables = [bytes(1 if abs(v - c) <= tol else 0 for v in range(256)) for c in colour]
        total = 0
        for y in range(top, bottom):
            row = self.data[(y * self.width + left) * 3:(y * self.width + right) * 3]
            hits = -1
            for channel in range(3):
                hits &= int.from_bytes(row[channel::3].translate(tables[channel]), "little")
            total += hits.bit_count()
        return total

    def all_near(self, colour, tol=0, box=None):
        left, top, right, bottom = box or (0, 0, self.width, self.height)
        return self.count(colour, tol, box) == (right - left) * (bottom - top)

    def save_png(self, path):
        rows = b"".join(b"\0" + self.data[y * self.width * 3:(y + 1) * self.width * 3] for y in range(self.height))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 6))
                      + chunk(b"IEND", b""))


def _die_with_parent():
    # Runs in the child before exec: should the harness itself be killed (a ctest timeout), the
    # kernel ends the X server and the program too (PR_SET_PDEATHSIG).
    ctypes.CDLL(None).prctl(1, signal.SIGKILL)


def _end_on_sigterm():
    # A plain SIGTERM to the harness unwinds through the `with` blocks, which end what they started.
    if signal.getsignal(signal.SIGTERM) == signal.SIG_DFL:
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))


def _stop(process, grace=3.0):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def _start_x_server(argv, timeout=20):
    """Starts an X server (argv without its display) on a free display; returns (process, ":N").
    It ends with this process."""
    _end_on_sigterm()
    read_end, write_end = os.pipe()
    process = subprocess.Popen(
        argv + ["-displayfd", str(write_end), "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
        preexec_fn=_die_with_parent)
    os.close(write_end)
    try:
        text, deadline = b"", time.monotonic() + timeout
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read_end], [], [], left)[0]:
                raise HarnessError(f"timed out waiting for {argv[0]} to name its display")
            piece = os.read(read_end, 64)
            if not piece:
                raise HarnessError(f"{argv[0]} ended: " + process.stderr.read().decode(errors="replace")[-500:])
            text += piece
    except BaseException:
        _stop(process)
        raise
    finally:
        os.close(read_end)
    return process, ":" + text.decode().strip()


def start_xvfb(width, height, timeout=20):
    """Starts Xvfb on a free display; returns (process, ":N")."""
    return _start_x_server(["Xvfb", "-screen", "0", f"{width}x{height}x24"], timeout)


# Two monitors need an X server that reports them through RandR, as Qt and Wine read them: Xvfb and
# Xephyr report one. Xorg with its dummy video driver has sixteen outputs, of which the first is on.
_TWO_MONITORS_CONF = """Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam {video_ram}
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual {width} {height}
  EndSubSection
EndSection
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
"""


def start_two_monitors(width, height, folder, timeout=30):
    """Starts an X server with two monitors of width x height side by side, the first (left) the
    primary, on a screen 2 * width wide; its configuration and log go into `folder`. The size must be
    one of the dummy driver's modes (1024x768 is). Returns (process, ":N"); the server ends with
    this process."""
    conf = os.path.join(folder, "xorg-two-monitors.conf")
    with open(conf, "w") as f:
        f.write(_TWO_MONITORS_CONF.format(width=2 * width, height=height,
                                          video_ram=(2 * width * height * 4) // 1024 + 1024))
    process, display = _start_x_server(["Xorg", "-config", conf, "-logfile", os.path.join(folder, "xorg.log"),
                                        "-novtswitch", "-sharevts"], timeout)
    mode = f"{width}x{height}"
    env = dict(os.environ, DISPLAY=display)
    try:
        for argv in (["xrandr", "--addmode", "DUMMY1", mode],
                     ["xrandr", "--output", "DUMMY0", "--mode", mode, "--primary",
                      "--output", "DUMMY1", "--mode", mode, "--right-of", "DUMMY0"]):
            result = subprocess.run(argv, env=env, capture_output=True, timeout=timeout)
            if result.returncode != 0:
                raise HarnessError(f"{' '.join(argv)} failed: {result.stderr.decode(errors='replace')}")
    except BaseException:
        _stop(process)
        raise
    return process, display


@contextlib.contextmanager
def scratch():
    """A temporary folder (its real path) for photos, removed afterwards."""
    path = os.path.realpath(tempfile.mkdtemp(prefix="glimmora-e2e-photos-"))
    try:
        yield path
    finally:
        shutil.rmtree(path, ignore_errors=True)


def copy_program(program, path):
    """Copies the program to `path` with the modules it loads from beside it (glimmora-*.so)."""
    shutil.copy2(program, path)
    folder = os.path.dirname(os.path.abspath(program))
    for name in os.listdir(folder):
        if name.startswith("glimmora-") and name.endswith(".so"):
            shutil.copy2(os.path.join(folder, name), os.path.join(os.path.dirname(path), name))


def grey_jpeg(path, width, height, grey=64):
    """Writes a JPEG of one grey level (decodes back to within 1 of it)."""
    subprocess.run(["convert", "-size", f"{width}x{height}", f"xc:rgb({grey},{grey},{grey})", "-quality", "100",
                    path], check=True, timeout=60)
    return path


def rgb_rows_jpeg(path, width, height, rows):
    """Writes a JPEG (4:4:4, quality 95) of `rows`: top row first, three bytes R,G,B a pixel."""
    ppm = path + ".ppm"
    with open(ppm, "wb") as out:
        out.write(b"P6 %d %d 255\n" % (width, height) + b"".join(rows))
    subprocess.run(["convert", ppm, "-quality", "95", "-sampling-factor", "1x1", path], check=True, timeout=120)
    os.remove(ppm)
    return path


class Viewer:
    """The program on its own X server. Use as a context manager; see the module's text."""

    def __init__(self, program, args=(), width=1024, height=768, cwd=None, env=None, settings=None, start=True,
                 on_display=None, monitors=1, pointer=None):
        # on_display(display) runs once the X server is up, before the program starts: for what
        # the program reads at its start, such as the root window's properties.
        self.on_display = on_display
        self.program, self.args = program, list(args)
        # With two monitors the screen holds both side by side: twice as wide.
        self.monitors, self.start_pointer = monitors, pointer
        self.width, self.height = width * monitors, height
        self.root = tempfile.mkdtemp(prefix="glimmora-e2e-")
        self.home = os.path.join(self.root, "home")
        self.install_dir = os.path.join(self.root, "install")
        os.makedirs(self.home)
        self.cwd = cwd or self.root
        self.extra_env = dict(env or {})
        self.xvfb = self.process = None
        self.display = None
        self.stderr_path = os.path.join(self.root, "stderr.txt")
        for name, data in (settings or {}).items():
            self.write_settings(name, data)
        if start:
            try:
                self.start()
            except BaseException:
                self.close()
                raise

    # --- life ---
    def start(self):
        if self.monitors == 2:
            self.xvfb, self.display = start_two_monitors(self.width // 2, self.height, self.root)
        else:
            self.xvfb, self.display = start_xvfb(self.width, self.height)
        if self.on_display:
            self.on_display(self.display)
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "XDG_CONFIG_HOME")}
        env.update(DISPLAY=self.display, HOME=self.home, GLIMMORA_INSTALL_DIR=self.install_dir,
                   QT_QPA_PLATFORM="xcb", ASAN_OPTIONS="detect_leaks=0")
        env.update(self.extra_env)
        self.env = env
        if self.start_pointer is not None:
            self.move(*self.start_pointer)  # before the program starts: where it finds the pointer
        with open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen([self.program] + self.args, cwd=self.cwd, env=env,
                                            stdin=subprocess.DEVNULL, stdout=err, stderr=err,
                                            preexec_fn=_die_with_parent)

    def close(self):
        _stop(self.process)
        _stop(self.xvfb)
        if os.environ.get("GLIMMORA_E2E_KEEP"):
            print(f"kept {self.root}", file=sys.stderr)
        else:
            shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        if kind is not None and self.process is not None:
            sys.stderr.write(f"program output:\n{self.stderr()}\n")
        self.close()
        return False

    def stderr(self):
        try:
            with open(self.stderr_path, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    # --- tools ---
    def _tool(self, *argv, check=True, timeout=20):
        try:
            result = subprocess.run(argv, env=self.env, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"{argv[0]} did not finish in {timeout} s") from None
        if check and result.returncode != 0:
            raise HarnessError(f"{' '.join(argv)} failed: {result.stderr.decode(errors='replace')}")
        return result

    def windows(self):
        """The program's visible top-level windows, in stacking order (last is on top)."""
        result = self._tool("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), check=False)
        return [int(w) for w in result.stdout.split()]

    def wait_window(self, count=1, timeout=30):
        """Waits until the program shows at least `count` windows; returns them."""
        def check():
            self._alive_check()
            shown = self.windows()
            return len(shown) >= count and shown

        return poll(check, timeout, f"{count} visible window(s)")

    def geometry(self, window):
        """(x, y, width, height) of a window."""
        out = self._tool("xdotool", "getwindowgeometry", "--shell", str(window)).stdout.decode()
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def screenshot(self):
        blob = self._tool("import", "-window", "root", "-depth", "8", "ppm:-").stdout
        return Image.from_ppm(blob)

    def wait_screen(self, predicate, timeout=30, what="the screen to match"):
        """Takes screenshots until predicate(image) holds; returns that image. On a timeout the last
        screenshot is saved into the kept root as last.png."""
        last = []

        def check():
            self._alive_check()
            last[:] = [self.screenshot()]
            return predicate(last[0]) and last[0]

        try:
            return poll(check, timeout, what, interval=0.1)
        except HarnessError:
            if last:
                path = os.path.join(tempfile.gettempdir(), f"glimmora-e2e-last-{os.getpid()}.png")
                last[0].save_png(path)
                sys.stderr.write(f"last screenshot: {path}\n")
            raise

    def wait_stable(self, timeout=30, settle=2):
        """Waits until `settle` screenshots in a row are equal (the frame is finished); returns it."""
        shots = []

        def check():
            self._alive_check()
            shots.append(self.screenshot().data)
            return len(shots) > settle and all(s == shots[-1] for s in shots[-settle - 1:])

        poll(check, timeout, "the screen to settle", interval=0.1)
        return self.screenshot()

    def _alive_check(self):
        if self.process.poll() is not None:
            raise HarnessError(f"the program ended with code {self.process.returncode}: {self.stderr()[-2000:]}")
        return True

    # --- input ---
    def focus(self, window):
        self._tool("xdotool", "windowfocus", "--sync", str(window))

    def key(self, *keys, window=None):
        """xdotool key names ("alt+F4", "Escape", "Right"); to `window` after focusing it, else to the
        window under the pointer (an X server without a window manager focuses by pointer)."""
        if window is not None:
            self.focus(window)
        self._tool("xdotool", "key", "--delay", "20", *keys)

    def type_text(self, text, window=None):
        """Types text as key presses (after focusing `window`, when given)."""
        if window is not None:
            self.focus(window)
        self._tool("xdotool", "type", "--delay", "20", text)

    def pointer(self):
        """The pointer's (x, y) on the screen."""
        out = self._tool("xdotool", "getmouselocation", "--shell").stdout.decode()
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"])

    def move(self, x, y):
        # `--sync` waits for the pointer to move, which it never does when it is there already
        # (xdotool then gives up after about 15 s).
        if self.pointer() != (x, y):
            self._tool("xdotool", "mousemove", "--sync", str(x), str(y))

    def click(self, button=1, x=None, y=None):
        if x is not None:
            self.move(x, y)
        self._tool("xdotool", "click", str(button))

    def press(self, button=1):
        self._tool("xdotool", "mousedown", str(button))

    def release(self, button=1):
        self._tool("xdotool", "mouseup", str(button))

    # --- the end ---
    def wait_exit(self, timeout=30):
        """Waits for the program to end; returns its exit code."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"the program did not end within {timeout} s") from None

    def settings_file(self, name):
        """The bytes of a file in the install folder, or None when it does not exist."""
        try:
            with open(os.path.join(self.install_dir, name), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def write_settings(self, name, data):
        os.makedirs(self.install_dir, exist_ok=True)
        with open(os.path.join(self.install_dir, name), "wb") as f:
            f.write(data)


def check(condition, message):
    """Fails the test with `message` unless `condition` holds, and says so when it holds."""
    if not condition:
        raise HarnessError(message)
    print("ok: " + message)


def near(actual, expected, tol=8):
    """True when every channel of `actual` is within `tol` of `expected`'s."""
    return all(abs(a - e) <= tol for a, e in zip(actual, expected))


def run_cases(namespace, argv):
    """Runs a script's case_NAME functions with the program's path (argv[1]): the cases named
    after it, or every one."""
    cases = {name[5:]: f for name, f in namespace.items() if name.startswith("case_")}
    program = os.path.abspath(argv[1])
    for case in argv[2:] or list(cases):
        cases[case](program)
        print(f"{case}: ok")


def _screenshot_main(argv):
    out, size, program, args = argv[0], argv[1], argv[2], argv[3:]
    width, height = (int(v) for v in size.split("x"))
    with Viewer(program, args, width, height) as viewer:
        viewer.wait_window()
        viewer.wait_stable()
        viewer.screenshot().save_png(out)
    return 0


if __name__ == "__main__":
    if len(sys.argv) >= 5 and sys.argv[1] == "screenshot":
        sys.exit(_screenshot_main(sys.argv[2:]))
    sys.stderr.write(__doc__)
    sys.exit(2)
