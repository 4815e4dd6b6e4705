#!/usr/bin/env python3
"""The trash when it cannot take the photo, as an unprivileged user would meet it (root passes every
permission check, so as root the program runs as the user glimmora-e2e, made here when missing).
Each case: Delete, Yes, then the failure box within a few seconds; the photo stays, nothing appears
in its folder or the trash, and the viewer still answers keys.

Usage: test_trash.py PROGRAM [CASE]   (every case when CASE is left out)
"""

import os
import pwd
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import HarnessError, Viewer, check, copy_program, poll, run_cases, scratch  # noqa: E402
from test_controls import (EXIF, GREEN, HEIGHT, KEYS_AT, RED, WIDTH, check_unchanged, make_photo,  # noqa: E402
                           shows)

USER = "glimmora-e2e"


def unprivileged():
    """(uid, gid) to run the program as: None when this process is not root."""
    if os.geteuid() != 0:
        return None
    try:
        entry = pwd.getpwnam(USER)
    except KeyError:
        # Tests run in parallel: a second useradd of the same name fails harmlessly (exit 9).
        result = subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", USER],
                                capture_output=True, timeout=60)
        if result.returncode not in (0, 9):
            raise HarnessError("useradd failed: " + result.stderr.decode(errors="replace"))
        entry = pwd.getpwnam(USER)
    return entry.pw_uid, entry.pw_gid


def give(path, ids):
    for folder, dirs, files in os.walk(path):
        for name in [folder] + [os.path.join(folder, n) for n in dirs + files]:
            os.lchown(name, *ids)


def run_failing_trash(program, lock_down):
    """Runs the program on a.jpg (red; b.jpg green beside it) with the trash made unusable by
    lock_down(home), which returns the empty folder it made read-only."""
    ids = unprivileged()
    with scratch() as folder, scratch() as installed:
        for name, colour in (("a.jpg", RED), ("b.jpg", GREEN)):
            make_photo(os.path.join(folder, name), colour)
        photo = os.path.join(folder, "a.jpg")
        wrapper = []
        if ids:
            # A copy the user can read, with the modules the program loads from beside it.
            copy = os.path.join(installed, "glimmora")
            copy_program(program, copy)
            give(installed, ids)
            wrapper = ["--reuid", str(ids[0]), "--regid", str(ids[1]), "--clear-groups", "--", copy]
        with Viewer("setpriv" if ids else program, wrapper + [photo], WIDTH, HEIGHT, settings={"Exif.dta": EXIF},
                    start=False) as v:
            if ids:
                give(v.root, ids)
                give(folder, ids)
            locked = lock_down(v.home)
            v.start()
            v.wait_screen(shows(RED), what="a.jpg at the start")
            if ids:
                check(os.stat(f"/proc/{v.process.pid}").st_uid == ids[0], f"the viewer runs as {USER}")
            main = v.wait_window()[0]
            v.move(*KEYS_AT)
            before = v.wait_stable()
            v.key("Delete")
            question = [w for w in v.wait_window(count=2) if w != main][0]
            v.key("Return", window=question)  # Yes
            asked = time.monotonic()
            failure = poll(lambda: [w for w in v.windows() if w not in (main, question)], 10,
                           "the failure box")[0]
            print(f"ok: the failure box within {time.monotonic() - asked:.2f} s")
            check(os.path.exists(photo), "a.jpg stays in its folder")
            check(sorted(os.listdir(folder)) == ["a.jpg", "b.jpg"], "nothing made in the photo's folder")
            check(os.listdir(locked) == [], "nothing made in the locked folder")
            v.key("Return", window=failure)
            poll(lambda: v.windows() == [main], 20, "the failure box to close")
            check_unchanged(v, before, "the failed move")
            v.key("Right", window=main)
            v.wait_screen(shows(GREEN), what="Right to show b.jpg: the viewer still answers")
            v.key("Left", window=main)
            v.wait_screen(shows(RED), what="Left to show a.jpg again: it is still in the list")
            v.key("alt+F4", window=main)
            check(v.wait_exit() == 0, "Alt+F4 ends the viewer")


def lock_info(home):
    trash = os.path.join(home, ".local", "share", "Trash")
    for sub in ("files", "info"):
        os.makedirs(os.path.join(trash, sub), exist_ok=True)
    give(os.path.join(home, ".local"), (os.stat(home).st_uid, os.stat(home).st_gid))
    info = os.path.join(trash, "info")
    os.chmod(info, 0o555)
    return info


def lock_data_folder(home):
    data = os.path.join(home, ".local", "share")
    os.makedirs(data, exist_ok=True)
    give(os.path.join(home, ".local"), (os.stat(home).st_uid, os.stat(home).st_gid))
    os.chmod(data, 0o555)
    return data


def case_info_folder_not_writable(program):
    run_failing_trash(program, lock_info)


def case_data_folder_not_writable(program):
    run_failing_trash(program, lock_data_folder)


if __name__ == "__main__":
    run_cases(globals(), sys.argv)
