"""The viewer inside a memory cgroup of 900 MiB, as containers, systemd slices and sandboxed
desktops run it: a 20000 x 20000 photo (a 1.56 MB file whose rows alone would take 1.2 GB) is
refused with its message and exit status 1, whether it is the photo asked for or the one decoded
ahead of a small photo shown first; the kernel never kills the viewer.

The cgroup is made for each case under the cgroup v1 memory hierarchy (/sys/fs/cgroup/memory)
and removed afterwards; that needs root. Where no cgroup can be made the case says why and exits
77, which CTest counts as skipped.

Usage: test_memory_limits.py PROGRAM CASE
"""

import contextlib
import os
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import HarnessError, Viewer, check, grey_jpeg, poll, run_cases, scratch  # noqa: E402

MEMORY_HIERARCHY = "/sys/fs/cgroup/memory"
LIMIT = 900 << 20
SKIPPED = 77
# A caption field chosen, so that the one-time menu hint (a modal box) stays away.
EXIF = bytes([1] + [0] * 12)
SIDE = 20000


def flat_grey_jpeg(path, width, height):
    """Writes a baseline greyscale JPEG of one grey (128) cheaply: each Huffman table has a single
    one-bit code, so every 8 x 8 block is two zero bits (a DC difference of 0, then the end of the
    block). A 20000 x 20000 photo is 1.56 MB, made in milliseconds."""
    def segment(marker, body):
        return struct.pack(">BBH", 0xFF, marker, len(body) + 2) + body

    one_code = bytes([1] + [0] * 15)
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    with open(path, "wb") as f:
        f.write(b"\xff\xd8")
        f.write(segment(0xDB, bytes([0]) + bytes([1] * 64)))
        f.write(segment(0xC0, struct.pack(">BHHB", 8, height, width, 1) + bytes([1, 0x11, 0])))
        f.write(segment(0xC4, bytes([0x00]) + one_code + bytes([0])))  # DC: the difference 0
        f.write(segment(0xC4, bytes([0x10]) + one_code + bytes([0])))  # AC: the block's end
        f.write(segment(0xDA, bytes([1, 1, 0x00, 0, 63, 0])))
        f.write(bytes((blocks * 2 + 7) // 8))
        f.write(b"\xff\xd9")
    return path


def skip(reason):
    print(f"skipped: {reason}")
    sys.exit(SKIPPED)


def read_value(folder, name):
    """A cgroup file's text, or None where this kernel has no such file."""
    try:
        with open(os.path.join(folder, name)) as f:
            return f.read()
    except OSError:
        return None


@contextlib.contextmanager
def memory_cgroup(limit):
    """A new v1 memory cgroup limited to `limit` bytes (and to as much memory and swap together,
    so that swap cannot stand in); its folder. Removed afterwards, once every process has left."""
    if os.geteuid() != 0:
        skip("making a memory cgroup needs root")
    if not os.path.exists(os.path.join(MEMORY_HIERARCHY, "cgroup.procs")):
        skip(f"no cgroup v1 memory hierarchy at {MEMORY_HIERARCHY}")
    folder = os.path.join(MEMORY_HIERARCHY, f"glimmora-test-{os.getpid()}")
    try:
        os.mkdir(folder)
    except OSError as error:
        skip(f"cannot make a memory cgroup ({error})")
    try:
        with open(os.path.join(folder, "memory.limit_in_bytes"), "w") as f:
            f.write(str(limit))
        with contextlib.suppress(OSError):
            with open(os.path.join(folder, "memory.memsw.limit_in_bytes"), "w") as f:
                f.write(str(limit))
        yield folder
    finally:
        # A process ended by a kill leaves the cgroup a moment later.
        with contextlib.suppress(HarnessError):
            poll(lambda: not (read_value(folder, "cgroup.procs") or "").strip(), 10, "the cgroup to empty")
        os.rmdir(folder)


def viewer_in(folder, program, args, **kwargs):
    """The viewer started inside the cgroup: a shell joins it, then becomes the viewer."""
    join = 'echo $$ > "$1/cgroup.procs" && shift && exec "$@"'
    return Viewer("/bin/sh", ["-c", join, "sh", folder, program] + list(args), **kwargs)


def end_refused(v, photo, cgroup):
    """The refusal's box; the viewer, still running (never ended by a signal), ends on Esc with
    status 0; the cgroup never reached its limit."""
    deadline = time.monotonic() + 120
    while len(v.windows()) < 2:
        code = v.process.poll()
        if code is not None:
            raise HarnessError(f"the viewer ended before its message, with {code}"
                               f"{' (killed by signal %d)' % -code if code < 0 else ''}: {v.stderr()[-2000:]}")
        if time.monotonic() > deadline:
            raise HarnessError("no message box within 120 s")
        time.sleep(0.1)
    v.key("Return", window=v.windows()[-1])
    poll(lambda: len(v.windows()) < 2, 30, "the box to close")
    check(v.process.poll() is None, f"the viewer ended after the box, with {v.process.poll()}")
    v.key("Escape", window=v.windows()[0])
    code = v.wait_exit()
    check(code == 0, f"exit status {code} (a negative one is the signal that ended it)")
    failures = read_value(cgroup, "memory.failcnt")
    check(failures is None or failures.strip() == "0", f"the cgroup's memory.failcnt {failures!r}")
    oom = dict(line.split(" ", 1) for line in (read_value(cgroup, "memory.oom_control") or "").splitlines() if " " in line)
    check(oom.get("oom_kill", "0").strip() == "0", f"the kernel's kills in the cgroup: {oom.get('oom_kill')}")
    peak = read_value(cgroup, "memory.max_usage_in_bytes")
    if peak is not None:
        print(f"peak memory in the cgroup: {int(peak) / (1 << 20):.0f} MiB of {LIMIT >> 20} MiB")


def case_huge_photo_refused(program):
    """The photo asked for (read ahead at start too) is past what the cgroup leaves."""
    with scratch() as folder, memory_cgroup(LIMIT) as cgroup:
        photo = flat_grey_jpeg(os.path.join(folder, "huge.jpg"), SIDE, SIDE)
        with viewer_in(cgroup, program, [photo], cwd=folder, settings={"Exif.dta": EXIF}) as v:
            end_refused(v, photo, cgroup)


def case_huge_photo_ahead_not_decoded(program):
    """A small photo is shown and the huge one beside it is not decoded ahead: the viewer is
    still there to refuse it when the step reaches it."""
    with scratch() as folder, memory_cgroup(LIMIT) as cgroup:
        grey_jpeg(os.path.join(folder, "a.jpg"), 400, 300, grey=160)
        huge = flat_grey_jpeg(os.path.join(folder, "b.jpg"), SIDE, SIDE)
        with viewer_in(cgroup, program, [os.path.join(folder, "a.jpg")], cwd=folder,
                       settings={"Exif.dta": EXIF}) as v:
            v.wait_screen(lambda im: im.all_near((160, 160, 160), tol=2, box=(412, 334, 612, 434)),
                          what="the small photo")
            v.key("Right", window=v.windows()[0])
            end_refused(v, huge, cgroup)


if __name__ == "__main__":
    run_cases(globals(), sys.argv)
