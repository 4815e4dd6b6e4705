"""Photos with ICC profiles for the end-to-end colour tests, made at test time from Debian's
profiles (icc-profiles-free, ghostscript's set), and what ImageMagick makes of them.

    photo = patches_jpeg(os.path.join(folder, "plain.jpg"), 1500, 1200)
    romm = with_icc(photo, ROMM, os.path.join(folder, "romm.jpg"))   # the same scan, tagged
    want = converted(romm, SRGB)             # an Image: ImageMagick's conversion to sRGB
    png = patches_png(os.path.join(folder, "romm.png"), 1500, 1200, ROMM)   # iCCP, 8 or 16 bits
    for x, y in patch_centres(1500, 1200): ...
"""

import os
import struct
import subprocess
import zlib

from harness import Image, rgb_rows_jpeg

SRGB = "/usr/share/color/icc/sRGB.icc"
ADOBE = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc"
ROMM = "/usr/share/color/icc/ghostscript/rommrgb.icc"

# Three by three patches, saturated ones first: a wide-gamut profile moves each of them far.
PATCHES = [(230, 40, 40), (40, 200, 60), (40, 60, 220),
           (240, 220, 40), (200, 40, 200), (40, 210, 210),
           (128, 128, 128), (250, 245, 235), (90, 60, 30)]


def patches_jpeg(path, width, height):
    """A JPEG (4:4:4, quality 95) of the nine PATCHES, row by row."""
    rows = []
    for y in range(height):
        band = 3 * y // height
        row = bytearray()
        for x in range(width):
            row += bytes(PATCHES[band * 3 + 3 * x // width])
        rows.append(bytes(row))
    return rgb_rows_jpeg(path, width, height, rows)


def patches_png(path, width, height, profile, depth=8):
    """A PNG of the nine PATCHES (RGB, 8 or 16 bits a sample) carrying `profile` in an iCCP chunk.
    At 16 bits each sample's low byte is 0x80, so a reader that drops it rounds down by half a level
    from what a 16-bit conversion sees."""
    def sample(v):
        return bytes([v]) if depth == 8 else bytes([v, 0x80])

    bands = [b"\0" + b"".join(sample(c) for x in range(width) for c in PATCHES[band * 3 + 3 * x // width])
             for band in range(3)]
    rows = [bands[3 * y // height] for y in range(height)]

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(profile, "rb") as f:
        icc = f.read()
    header = struct.pack(">IIBBBBB", width, height, depth, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"iCCP", b"wide gamut\0\0" + zlib.compress(icc))
                  + chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))
    return path


def patch_centres(width, height):
    """The photo pixel at the middle of each patch."""
    return [((2 * i + 1) * width // 6, (2 * j + 1) * height // 6) for j in range(3) for i in range(3)]


def with_icc(jpeg, profile, path):
    """A copy of `jpeg` carrying `profile` in APP2 "ICC_PROFILE" chunks right after its start of
    image, as cameras write it; the scan is untouched, so both decode to the same pixels."""
    with open(jpeg, "rb") as f:
        data = f.read()
    with open(profile, "rb") as f:
        icc = f.read()
    parts = [icc[i:i + 65519] for i in range(0, len(icc), 65519)]
    chunks = b""
    for number, part in enumerate(parts, 1):
        body = b"ICC_PROFILE\0" + bytes([number, len(parts)]) + part
        chunks += b"\xff\xe2" + (len(body) + 2).to_bytes(2, "big") + body
    with open(path, "wb") as out:
        out.write(data[:2] + chunks + data[2:])
    return path


def converted(photo, *profiles):
    """ImageMagick's picture of `photo` after `-profile P` for each profile in turn: from the
    photo's own profile into the first; a photo without one is given the first, then converted."""
    args = ["convert", photo]
    for p in profiles:
        args += ["-profile", p]
    blob = subprocess.run(args + ["-depth", "8", "ppm:-"], check=True, capture_output=True, timeout=120).stdout
    return Image.from_ppm(blob)


def decoded(photo):
    """The photo's pixels as libjpeg-turbo's djpeg decodes them: exactly what the viewer decodes."""
    blob = subprocess.run(["djpeg", "-ppm", photo], check=True, capture_output=True, timeout=120).stdout
    return Image.from_ppm(blob)
