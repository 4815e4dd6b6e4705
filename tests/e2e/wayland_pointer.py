"""A pointer for tests on a wlroots compositor: a small client of the virtual-pointer protocol
(zwlr_virtual_pointer_manager_v1) speaking the Wayland wire format over the compositor's socket.

    with VirtualPointer(socket_path) as p:
        p.move_to(x, y, width, height)   # absolute, in the output layout's logical pixels
        p.button(BTN_LEFT, True)
        p.wheel(1)                       # one notch towards the user
"""

import socket
import struct
import time

BTN_LEFT = 0x110


class WaylandError(Exception):
    pass


def _string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


class VirtualPointer:
    DISPLAY, REGISTRY = 1, 2

    def __init__(self, path, timeout=10):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(timeout)
        self.sock.connect(path)
        self.next_id = 3
        self.buffer = b""
        self.globals = {}
        self._send(self.DISPLAY, 1, struct.pack("<I", self.REGISTRY))  # wl_display.get_registry
        self.sync()
        manager = self.globals.get("zwlr_virtual_pointer_manager_v1")
        if manager is None:
            raise WaylandError("the compositor offers no zwlr_virtual_pointer_manager_v1")
        name, _ = manager
        self.manager = self._new_id()
        # wl_registry.bind(name, interface, version, id)
        self._send(self.REGISTRY, 0, struct.pack("<I", name) + _string("zwlr_virtual_pointer_manager_v1") +
                   struct.pack("<II", 1, self.manager))
        self.pointer = self._new_id()
        self._send(self.manager, 0, struct.pack("<II", 0, self.pointer))  # create_virtual_pointer(no seat)
        self.sync()

    def _new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def _send(self, obj, opcode, args=b""):
        self.sock.sendall(struct.pack("<II", obj, ((8 + len(args)) << 16) | opcode) + args)

    def _events(self):
        while True:
            while len(self.buffer) >= 8:
                obj, word = struct.unpack_from("<II", self.buffer)
                size, opcode = word >> 16, word & 0xFFFF
                if size < 8:
                    raise WaylandError("a malformed message")
                if len(self.buffer) < size:
                    break
                body, self.buffer = self.buffer[8:size], self.buffer[size:]
                yield obj, opcode, body
            data = self.sock.recv(65536)
            if not data:
                raise WaylandError("the compositor closed the connection")
            self.buffer += data

    def sync(self):
        """Waits until the compositor has handled every request sent so far."""
        callback = self._new_id()
        self._send(self.DISPLAY, 0, struct.pack("<I", callback))  # wl_display.sync
        for obj, opcode, body in self._events():
            if obj == self.DISPLAY and opcode == 0:  # wl_display.error
                raise WaylandError("protocol error: " + body[12:].split(b"\0")[0].decode(errors="replace"))
            if obj == self.REGISTRY and opcode == 0:  # wl_registry.global(name, interface, version)
                name, length = struct.unpack_from("<II", body)
                interface = body[8:8 + length - 1].decode()
                version = struct.unpack_from("<I", body, 8 + length + (-length % 4))[0]
                self.globals[interface] = (name, version)
            if obj == callback and opcode == 0:  # wl_callback.done
                return

    @staticmethod
    def _time():
        return int(time.monotonic() * 1000) & 0xFFFFFFFF

    def move_to(self, x, y, width, height):
        self._send(self.pointer, 1, struct.pack("<IIIII", self._time(), x, y, width, height))  # motion_absolute
        self._send(self.pointer, 4)  # frame
        self.sync()

    def button(self, code, pressed):
        self._send(self.pointer, 2, struct.pack("<III", self._time(), code, 1 if pressed else 0))
        self._send(self.pointer, 4)
        self.sync()

    def wheel(self, notches):
        """Turns the wheel by whole notches, positive towards the user, as a mouse wheel reports it:
        the source (wheel), each notch's discrete step with its 15 degrees, and the frame that
        ends the event. Without the source and the discrete step a client sees a smooth scroll of
        some pixels, not notches."""
        step = 1 if notches > 0 else -1
        for _ in range(abs(notches)):
            self._send(self.pointer, 5, struct.pack("<I", 0))  # axis_source(wheel)
            # axis_discrete(time, vertical, 15.0 as 24.8 fixed point, one step)
            self._send(self.pointer, 7, struct.pack("<IIii", self._time(), 0, step * 15 * 256, step))
            self._send(self.pointer, 4)  # frame
        self.sync()

    def close(self):
        try:
            self._send(self.pointer, 8)  # destroy; the compositor may be gone already
        except OSError:
            pass
        self.sock.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False
