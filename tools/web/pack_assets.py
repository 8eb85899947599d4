"""Packing steps of the web build's staged files (see stage-assets.sh).

sounds FOLDER      rewrites each 16-bit PCM WAV in FOLDER as 8-bit mu-law WAV, same rate
characters TREE    prints every character the game can show: printable ASCII, Latin-1 and
                   Latin Extended-A, and whatever the assets' texts and the code's strings hold
bundle FOLDER OUT  writes FOLDER's files as one package the page unpacks (web/page.js): a
                   4-byte little-endian length, that many bytes of JSON listing
                   [path, size] for each file (paths from FOLDER, starting with "/"), then
                   the files' bytes one after another in that order
"""
import json
import os
import struct
import sys
import warnings
import wave

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)  # still in Debian 12's Python 3.11
    import audioop

MULAW = 7  # WAVE_FORMAT_MULAW


def mulaw_wav(path):
    with wave.open(path, "rb") as source:
        if source.getsampwidth() != 2 or source.getcomptype() != "NONE":
            return
        channels, rate = source.getnchannels(), source.getframerate()
        frames = source.readframes(source.getnframes())
    data = audioop.lin2ulaw(frames, 2)
    # A non-PCM format carries cbSize, and a "fact" chunk with the sample count.
    fmt = struct.pack("<HHIIHHH", MULAW, channels, rate, rate * channels, channels, 8, 0)
    fact = struct.pack("<I", len(data) // channels)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"fact" + struct.pack("<I", 4) + fact
    body += b"data" + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
    with open(path, "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def characters(tree):
    seen = set(chr(c) for c in range(0x20, 0x7F))
    seen.update(chr(c) for c in range(0xA0, 0x180))
    folders = ["assets", "app", "core", "daily", "dialogs", "persist", "shell", "table"]
    for folder in folders:
        for root, _, names in os.walk(os.path.join(tree, folder)):
            for name in names:
                if not name.endswith((".json", ".txt", ".xml", ".cpp", ".h")):
                    continue
                with open(os.path.join(root, name), encoding="utf-8", errors="ignore") as text:
                    seen.update(c for c in text.read() if c >= " ")
    return "".join(sorted(seen))


def bundle(folder, out):
    paths = []
    for root, _, names in os.walk(folder):
        paths.extend(os.path.join(root, name) for name in names)
    paths.sort()
    listing = [["/" + os.path.relpath(path, folder).replace(os.sep, "/"), os.path.getsize(path)] for path in paths]
    header = json.dumps(listing, separators=(",", ":")).encode("utf-8")
    with open(out, "wb") as package:
        package.write(struct.pack("<I", len(header)) + header)
        for path in paths:
            with open(path, "rb") as file:
                package.write(file.read())


def main():
    if sys.argv[1:2] == ["bundle"] and len(sys.argv) == 4:
        bundle(sys.argv[2], sys.argv[3])
        return
    if len(sys.argv) != 3 or sys.argv[1] not in ("sounds", "characters"):
        sys.exit(__doc__)
    if sys.argv[1] == "sounds":
        for name in sorted(os.listdir(sys.argv[2])):
            if name.endswith(".wav"):
                mulaw_wav(os.path.join(sys.argv[2], name))
    else:
        sys.stdout.write(characters(sys.argv[2]))


if __name__ == "__main__":
    main()
