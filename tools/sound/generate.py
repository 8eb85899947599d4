#!/usr/bin/env python3
"""Synthesises the game's sound effects into assets/Sound/*.wav (44.1 kHz, mono, 16-bit).

Every effect is normalised to the same loudness (its loudest K-weighted 100 ms), at the
highest level at which no effect peaks above PEAK_LIMIT_DB, capped at TARGET_LUFS.

  generate.py                 write the files into assets/Sound
  generate.py --out DIR       write them elsewhere
  generate.py --check         regenerate into a temporary folder, compare with the
                              checked-in files byte for byte, and check their levels
"""

import argparse
import io
import os
import struct
import sys
import tempfile
import wave
from concurrent.futures import BrokenExecutor, ProcessPoolExecutor

# Run from a source tree (and by ctest): leave no __pycache__ folders behind.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import dsp  # noqa: E402
import sounds  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DEFAULT_OUT = os.path.join(ROOT, "assets", "Sound")
SEED = 2026
TARGET_LUFS = -18.0
PEAK_LIMIT_DB = -1.5   # below the -1 dBFS ceiling, with room for 16-bit rounding
LOUDNESS_TOLERANCE = 0.5
MAX_SECONDS = 2.0


def _render(name):
    signal = sounds.render(name, SEED)
    return name, signal, dsp.loudness(signal), dsp.peak_db(signal)


def parallel_map(function, items):
    """map() over worker processes (the slow parts are pure Python), or in this process
    where worker processes cannot be started (no shared memory in some containers)."""
    try:
        with ProcessPoolExecutor() as pool:
            return list(pool.map(function, items))
    except (OSError, NotImplementedError, BrokenExecutor):
        return [function(item) for item in items]


def wav_bytes(signal):
    frames = struct.pack(f"<{len(signal)}h", *(max(-32767, min(32767, int(round(v * 32767)))) for v in signal))
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(dsp.RATE)
        out.writeframes(frames)
    return buffer.getvalue()


def read_wav(path):
    with wave.open(path, "rb") as source:
        if source.getsampwidth() != 2:
            raise ValueError(f"{path}: not 16-bit")
        rate, channels = source.getframerate(), source.getnchannels()
        data = source.readframes(source.getnframes())
    values = struct.unpack(f"<{len(data) // 2}h", data)
    mono = [sum(values[i:i + channels]) / channels / 32768.0 for i in range(0, len(values), channels)]
    return rate, mono


def build():
    """{name: wav bytes} for every effect, normalised together."""
    rendered = parallel_map(_render, [name for name, _ in sounds.RECIPES])
    headroom = min(loud + PEAK_LIMIT_DB - peak for _, _, loud, peak in rendered)
    target = min(TARGET_LUFS, headroom)
    out = {}
    for name, signal, loud, _ in rendered:
        gain = 10 ** ((target - loud) / 20)
        out[name] = wav_bytes([v * gain for v in signal])
    return out


def write(files, folder):
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name + ".wav"), "wb") as handle:
            handle.write(data)


def level_problems(folder):
    """What is wrong with the levels of the files in folder (empty when all is well)."""
    problems = []
    measured = {}
    for name, _ in sounds.RECIPES:
        path = os.path.join(folder, name + ".wav")
        if not os.path.exists(path):
            problems.append(f"{name}.wav is missing")
            continue
        rate, signal = read_wav(path)
        if rate != 44100:
            problems.append(f"{name}.wav: {rate} Hz, not 44100")
        if len(signal) / rate > MAX_SECONDS:
            problems.append(f"{name}.wav: {len(signal) / rate:.2f} s long")
        peak = dsp.peak_db(signal)
        if peak >= -1.0:
            problems.append(f"{name}.wav: peak {peak:.2f} dBFS, not below -1")
        measured[name] = dsp.loudness(signal)
    if "button" in measured:
        reference = measured["button"]
        for name, value in measured.items():
            if abs(value - reference) > LOUDNESS_TOLERANCE:
                problems.append(f"{name}.wav: loudness {value:.2f}, the button click {reference:.2f}")
            if value > reference + 0.1:
                problems.append(f"{name}.wav: louder than the button click")
    return problems, measured


def check(folder):
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        write(build(), scratch)
        for name, _ in sounds.RECIPES:
            fresh = os.path.join(scratch, name + ".wav")
            kept = os.path.join(folder, name + ".wav")
            if not os.path.exists(kept):
                continue  # reported by level_problems
            with open(fresh, "rb") as a, open(kept, "rb") as b:
                if a.read() != b.read():
                    problems.append(f"{name}.wav differs from what tools/sound/generate.py makes")
    level, measured = level_problems(folder)
    problems += level
    for name in sorted(measured):
        print(f"  {name:12s} {measured[name]:7.2f} LUFS (loudest 100 ms)")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=DEFAULT_OUT)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    if args.check:
        problems = check(args.out)
        for problem in problems:
            print("sound:", problem, file=sys.stderr)
        if problems:
            print("regenerate with: python3 tools/sound/generate.py", file=sys.stderr)
            return 1
        print(f"sound: {len(sounds.RECIPES)} effects up to date")
        return 0
    files = build()
    write(files, args.out)
    print(f"sound: wrote {len(files)} effects to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
