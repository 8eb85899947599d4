"""Minimal PNG writing (8-bit grey, RGB or RGBA, no interlace) with the standard library."""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode(width, height, rows, channels):
    """PNG bytes from rows of bytes (each width * channels long); channels 1 (grey), 3 (RGB) or
    4 (RGB with alpha).
    Rows are stored unfiltered: the textures are noisy, so filters gain little."""
    colour_type = {1: 0, 3: 2, 4: 6}[channels]
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return SIGNATURE + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(raw, 6)) + _chunk(b"IEND", b"")


def content(data):
    """(header fields, decompressed image stream) of a PNG: two files with equal content show
    the same pixels whatever zlib version compressed them."""
    if data[:8] != SIGNATURE:
        raise ValueError("not a PNG")
    pos = 8
    header = None
    idat = bytearray()
    while pos < len(data):
        length = struct.unpack(">I", data[pos:pos + 4])[0]
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.extend(body)
    if header is None:
        raise ValueError("PNG without a header")
    return header, zlib.decompress(bytes(idat))
