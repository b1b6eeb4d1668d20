#!/usr/bin/env python3
"""Synthesises the game's sounds into content/sounds/ as mono 16-bit 22 kHz WAVs.

Plain Python (wave + math), so it runs anywhere without extra packages. Every
sound is made from a fixed seed: running it again writes the same files.
    tools/sounds/make_sounds.py [OUT_DIR]
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2 * math.pi


def buffer(seconds):
    return [0.0] * int(seconds * RATE)


def note_hz(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12)


def envelope(i, n, attack, release):
    """Linear attack over `attack` samples, exponential-ish fall to 0 at n."""
    if i < attack:
        return i / attack
    rest = (n - i) / max(1, n - attack)
    return rest ** release


class Noise:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.low = 0.0

    def white(self):
        return self.rng.uniform(-1, 1)

    def lowpassed(self, k):
        """One-pole low-pass of white noise; k near 0 is darker."""
        self.low += k * (self.white() - self.low)
        return self.low


def add(out, start, samples, gain=1.0, wrap=False):
    n = len(out)
    for i, s in enumerate(samples):
        j = start + i
        if wrap:
            j %= n
        elif j >= n:
            break
        out[j] += gain * s


def tone(freq, seconds, shape="sine", attack=0.005, release=2.0, vibrato=0.0, sweep_to=None):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq if sweep_to is None else freq + (sweep_to - freq) * (i / n)
        if vibrato:
            f *= 1 + vibrato * math.sin(TAU * 5.5 * t)
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "saw":
            v = 2 * p - 1
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        else:  # triangle
            v = 4 * abs(p - 0.5) - 1
        out.append(v * envelope(i, n, max(1, int(attack * RATE)), release))
    return out


def noise_burst(seconds, seed, k, attack=0.002, release=2.0):
    n = int(seconds * RATE)
    noise = Noise(seed)
    return [noise.lowpassed(k) * envelope(i, n, max(1, int(attack * RATE)), release) for i in range(n)]


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


# --- effects -----------------------------------------------------------------

def layered(body, noise, noise_gain, peak):
    """A tone with a burst of noise over its start, brought to `peak`."""
    add(body, 0, noise, noise_gain)
    return normalise(body, peak)


def hook_throw():
    # A whoosh that rises: noise whose brightness grows, under a quick upward chirp.
    n = int(0.35 * RATE)
    noise = Noise(1)
    out = []
    for i in range(n):
        k = 0.05 + 0.5 * i / n
        out.append(noise.lowpassed(k) * math.sin(math.pi * i / n))
    add(out, 0, tone(500, 0.2, "triangle", sweep_to=1400, release=1.5), 0.3)
    return normalise(out, 0.7)


def rope():
    # The line paying out: a falling, buzzing twang with a zip of noise.
    return layered(tone(330, 0.45, "saw", attack=0.002, release=3.0, sweep_to=180),
                   noise_burst(0.3, 2, 0.6, release=3.0), 0.4, 0.55)


def landing():
    return layered(tone(90, 0.3, "sine", attack=0.002, release=3.0, sweep_to=50),
                   noise_burst(0.15, 3, 0.15, release=4.0), 0.8, 0.8)


def titan_step():
    # A giant's foot: a deep boom with rumble, long enough to feel heavy.
    return layered(tone(55, 0.7, "sine", attack=0.004, release=2.5, sweep_to=32),
                   noise_burst(0.5, 4, 0.03, release=2.0), 1.5, 0.9)


def titan_roar():
    n = int(1.6 * RATE)
    out = [0.0] * n
    for partial, gain in ((1, 1.0), (1.5, 0.5), (2.02, 0.35)):
        add(out, 0, tone(78 * partial, 1.6, "saw", attack=0.25, release=1.2, vibrato=0.03, sweep_to=62 * partial), gain)
    noise = Noise(5)
    for i in range(n):
        out[i] += 0.6 * noise.lowpassed(0.2) * envelope(i, n, int(0.3 * RATE), 1.0)
    # A rough low-pass so the roar is throaty rather than buzzy.
    low = 0.0
    for i in range(n):
        low += 0.25 * (out[i] - low)
        out[i] = low
    return normalise(out, 0.9)


def titan_blow():
    # A fist on stone: a hard crack on a low thump.
    return layered(tone(70, 0.5, "sine", attack=0.001, release=3.0, sweep_to=40),
                   noise_burst(0.25, 6, 0.5, attack=0.0005, release=5.0), 1.2, 0.9)


def strike():
    # The blade: a bright slash, then a short metallic ring.
    out = noise_burst(0.12, 7, 0.9, attack=0.01, release=2.0)
    out += [0.0] * int(0.3 * RATE)
    for freq, gain in ((1250, 0.4), (2630, 0.25), (3900, 0.15)):
        add(out, int(0.04 * RATE), tone(freq, 0.35, "sine", attack=0.001, release=4.0), gain)
    return normalise(out, 0.75)


def coin():
    out = tone(note_hz(14), 0.07, "square", attack=0.001, release=1.0)  # B5
    out = [s * 0.5 for s in out]
    add_to = buffer(0.3)
    add(add_to, 0, out)
    add(add_to, int(0.07 * RATE), tone(note_hz(19), 0.23, "square", attack=0.001, release=2.5), 0.5)  # E6
    return normalise(add_to, 0.5)


def ui_tap():
    return layered(tone(1800, 0.05, "sine", attack=0.0005, release=4.0, sweep_to=900),
                   noise_burst(0.01, 8, 0.7, attack=0.0005), 0.3, 0.5)


def jingle(semitones, step, seed_shape):
    out = buffer(step * len(semitones) + 0.6)
    for k, s in enumerate(semitones):
        last = k == len(semitones) - 1
        add(out, int(k * step * RATE), tone(note_hz(s), 0.7 if last else step * 1.6, seed_shape, release=2.0), 0.5)
        add(out, int(k * step * RATE), tone(note_hz(s + 12), 0.3, "sine", release=3.0), 0.15)
    return normalise(out, 0.6)


def jingle_victory():
    return jingle([3, 7, 10, 15, 19], 0.12, "triangle")  # C E G C E, rising


def jingle_defeat():
    return jingle([10, 6, 3, -2], 0.22, "triangle")  # G Eb C G, falling


# --- music loops ---------------------------------------------------------------
# Rendered into a buffer of exactly the loop's length with every tail wrapped to
# its start, so the loop joins without a click.

def pluck(freq, seconds, brightness):
    out = tone(freq, seconds, "saw", attack=0.003, release=3.0)
    low = 0.0
    for i in range(len(out)):
        low += brightness * (out[i] - low)
        out[i] = low
    return out


def kick():
    return tone(110, 0.25, "sine", attack=0.001, release=3.0, sweep_to=40)


def hat(seed):
    return noise_burst(0.05, seed, 0.95, attack=0.0005, release=4.0)


def music(bpm, chords, arpeggio, drums, pad_gain):
    beat = 60.0 / bpm
    bar = 4 * beat
    out = buffer(bar * len(chords))
    for b, chord in enumerate(chords):
        start = b * bar
        for s in chord:  # a soft pad for the bar
            add(out, int(start * RATE), tone(note_hz(s), bar, "triangle", attack=0.3, release=0.6), pad_gain, wrap=True)
        add(out, int(start * RATE), pluck(note_hz(chord[0] - 12), bar * 0.9, 0.08), 0.35, wrap=True)  # bass
        for k in range(8):  # eighth-note arpeggio
            s = chord[arpeggio[k % len(arpeggio)] % len(chord)] + (12 if arpeggio[k % len(arpeggio)] >= len(chord) else 0)
            add(out, int((start + k * beat / 2) * RATE), pluck(note_hz(s + 12), beat * 0.6, 0.2), 0.18, wrap=True)
        if drums:
            for k in range(4):
                add(out, int((start + k * beat) * RATE), kick(), 0.5 if k % 2 == 0 else 0.3, wrap=True)
                add(out, int((start + (k + 0.5) * beat) * RATE), hat(100 + b * 4 + k), 0.12, wrap=True)
    return normalise(out, 0.55)


def music_menu():
    # Calm: C major, A minor, F, G at 90 beats a minute, no drums.
    return music(90, [[-9, -5, -2], [-12, -9, -5], [-16, -12, -9], [-14, -10, -7]], [0, 1, 2, 3, 2, 1], False, 0.12)


def music_level():
    # Driving: A minor, F, C, G at 124 beats a minute, with a beat, eight bars.
    chords = [[-12, -9, -5], [-16, -12, -9], [-9, -5, -2], [-14, -10, -7]] * 2
    return music(124, chords, [0, 2, 1, 3, 0, 2, 3, 1], True, 0.08)


SOUNDS = {
    "hook_throw": hook_throw,
    "rope": rope,
    "landing": landing,
    "titan_step": titan_step,
    "titan_roar": titan_roar,
    "titan_blow": titan_blow,
    "strike": strike,
    "coin": coin,
    "ui_tap": ui_tap,
    "jingle_victory": jingle_victory,
    "jingle_defeat": jingle_defeat,
    "music_menu": music_menu,
    "music_level": music_level,
}


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in SOUNDS.items():
        write_wav(os.path.join(out_dir, name + ".wav"), make())
        print("wrote", name + ".wav")


if __name__ == "__main__":
    main()
