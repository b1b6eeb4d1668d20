#!/usr/bin/env python3
"""Prints each WAV's length, peak and RMS level, to check sounds without listening.
    tools/sounds/sound_levels.py [DIR]     (default content/sounds)
A peak at 0 dBFS has clipped; a peak far below -20 dBFS is too quiet to hear in play."""

import math
import os
import struct
import sys
import wave


def levels(path):
    with wave.open(path, "rb") as w:
        frames = w.readframes(w.getnframes())
        width, channels, rate = w.getsampwidth(), w.getnchannels(), w.getframerate()
    if width != 2:
        raise ValueError(f"{path}: {8 * width}-bit samples; the game's sounds are 16-bit")
    samples = struct.unpack("<%dh" % (len(frames) // 2), frames)
    peak = max((abs(s) for s in samples), default=0) / 32768
    rms = math.sqrt(sum(s * s for s in samples) / max(1, len(samples))) / 32768
    seconds = len(samples) / channels / rate
    return seconds, peak, rms, channels, rate


def db(value):
    return "-inf" if value <= 0 else f"{20 * math.log10(value):6.1f}"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "sounds")
    total = 0
    names = sorted(n for n in os.listdir(folder) if n.endswith(".wav"))
    if not names:
        print(f"no .wav files in {folder}", file=sys.stderr)
        return 1
    print(f"{'file':22} {'seconds':>8} {'peak dB':>8} {'rms dB':>8}  format")
    for name in names:
        path = os.path.join(folder, name)
        seconds, peak, rms, channels, rate = levels(path)
        total += os.path.getsize(path)
        print(f"{name:22} {seconds:8.2f} {db(peak):>8} {db(rms):>8}  {channels} ch {rate} Hz")
    print(f"total {total / 1e6:.2f} MB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
