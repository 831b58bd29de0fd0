#!/usr/bin/env python3
"""Makes every sound and music clip of the game under assets/Audio.

All clips are mono, 22050 Hz, 16-bit PCM WAV files:

- sound effects are synthesised here from sine waves, noise and envelopes;
- the four music tracks are short loops (10 to 15 s) whose notes and echoes wrap around the end of the loop,
  so a track played on repeat has no seam;
- the spoken clips (the round's "Ready" and "Go", the win calls and the ball numbers "Ball/sball_1" to
  "Ball/sball_90") are spoken by espeak-ng, then trimmed, levelled and written in the same format.

Only Python's standard library is used, and every random choice comes from generators with fixed seeds, so the
same run gives the same effects and music. The spoken clips need espeak-ng (the Debian package `espeak-ng`);
it is needed only to make them again, never to build or play the game.

Regenerate everything (from the repository root):

    python3 tools/make_audio.py

Only some of it:

    python3 tools/make_audio.py --only effects      # or music, voices; may be repeated
    python3 tools/make_audio.py --out /tmp/audio    # write somewhere else
"""

import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
from array import array

RATE = 22050
TAU = 2.0 * math.pi


# --- Writing and reading files -------------------------------------------------------------------------------


def write_wav(path, samples, peak=None):
    """Writes float samples (about -1..1) as 16-bit mono. With `peak`, the loudest sample is scaled to it."""
    if peak is not None:
        top = max((abs(s) for s in samples), default=0.0)
        if top > 0:
            gain = peak / top
            samples = [s * gain for s in samples]
    data = array("h", (max(-32767, min(32767, int(round(s * 32767)))) for s in samples))
    if sys.byteorder != "little":
        data.byteswap()
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(data.tobytes())


def read_wav_mono(path):
    """Reads a PCM WAV file as float samples at RATE, mixing channels down and resampling linearly."""
    with wave.open(path, "rb") as src:
        channels, width, rate, frames = src.getnchannels(), src.getsampwidth(), src.getframerate(), src.getnframes()
        raw = src.readframes(frames)
    if width == 2:
        values = struct.unpack("<%dh" % (len(raw) // 2), raw)
        scale = 32768.0
    elif width == 1:
        values = [b - 128 for b in raw]
        scale = 128.0
    else:
        raise ValueError("%s: %d-byte samples are not supported" % (path, width))
    mono = [sum(values[i : i + channels]) / (channels * scale) for i in range(0, len(values), channels)]
    if rate == RATE or not mono:
        return mono
    count = int(len(mono) * RATE / rate)
    out = []
    for i in range(count):
        pos = i * rate / RATE
        j = int(pos)
        frac = pos - j
        a = mono[j]
        b = mono[j + 1] if j + 1 < len(mono) else a
        out.append(a + (b - a) * frac)
    return out


# --- Building blocks ---------------------------------------------------------------------------------------------


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_into(buffer, signal, start_seconds, gain=1.0, wrap=False):
    """Adds `signal` into `buffer` from `start_seconds`; with `wrap` what runs past the end continues at the start
    (how the music loops stay seamless), otherwise the buffer grows."""
    start = int(round(start_seconds * RATE))
    n = len(buffer)
    if wrap:
        for i, s in enumerate(signal):
            buffer[(start + i) % n] += s * gain
        return buffer
    end = start + len(signal)
    if end > n:
        buffer.extend([0.0] * (end - n))
    for i, s in enumerate(signal):
        buffer[start + i] += s * gain
    return buffer


def envelope(count, attack, decay_rate, release=0.01):
    """An attack ramp, an exponential decay (per second) and a short release at the end, as gains."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = []
    for i in range(count):
        t = i / RATE
        g = math.exp(-decay_rate * t)
        if i < a:
            g *= i / a
        if i > count - r:
            g *= max(0.0, (count - i) / r)
        out.append(g)
    return out


def tone(freq, seconds, partials=((1, 1.0),), attack=0.005, decay=3.0, vibrato=0.0, vibrato_rate=5.0):
    """A note made of harmonic or inharmonic partials (ratio, gain); each higher partial decays a little faster."""
    count = int(seconds * RATE)
    env = envelope(count, attack, decay)
    out = [0.0] * count
    for ratio, gain in partials:
        phase = 0.0
        extra = 1.0 + 0.6 * (ratio - 1)
        for i in range(count):
            f = freq * ratio
            if vibrato:
                f *= 1.0 + vibrato * math.sin(TAU * vibrato_rate * i / RATE)
            phase += TAU * f / RATE
            out[i] += gain * math.sin(phase) * (env[i] ** extra)
    return out


def sweep(f0, f1, seconds, shape="exp", attack=0.005, decay=4.0, partials=((1, 1.0),)):
    """A note whose pitch glides from f0 to f1."""
    count = int(seconds * RATE)
    env = envelope(count, attack, decay)
    out = [0.0] * count
    phases = [0.0] * len(partials)
    for i in range(count):
        x = i / max(1, count - 1)
        f = f0 * (f1 / f0) ** x if shape == "exp" else f0 + (f1 - f0) * x
        s = 0.0
        for k, (ratio, gain) in enumerate(partials):
            phases[k] += TAU * f * ratio / RATE
            s += gain * math.sin(phases[k])
        out[i] = s * env[i]
    return out


def noise(seconds, rng, attack=0.002, decay=20.0, lowpass=None, highpass=None):
    """White noise under an envelope, optionally through one-pole filters (cut-offs in Hz)."""
    count = int(seconds * RATE)
    env = envelope(count, attack, decay)
    out = [rng.uniform(-1.0, 1.0) * env[i] for i in range(count)]
    if lowpass:
        out = one_pole_lowpass(out, lowpass)
    if highpass:
        out = one_pole_highpass(out, highpass)
    return out


def one_pole_lowpass(signal, cutoff):
    k = 1.0 - math.exp(-TAU * cutoff / RATE)
    y = 0.0
    out = []
    for s in signal:
        y += k * (s - y)
        out.append(y)
    return out


def one_pole_highpass(signal, cutoff):
    low = one_pole_lowpass(signal, cutoff)
    return [s - l for s, l in zip(signal, low)]


def fade_edges(signal, fade_in=0.003, fade_out=0.01):
    n = len(signal)
    a = min(n, int(fade_in * RATE))
    b = min(n, int(fade_out * RATE))
    for i in range(a):
        signal[i] *= i / a
    for i in range(b):
        signal[n - 1 - i] *= i / b
    return signal


def soft_clip(signal, drive=1.0):
    return [math.tanh(s * drive) for s in signal]


def note(name):
    """The frequency of a note name such as "C4", "F#3" or "Bb5" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semis + 12 * (octave - 4)) / 12.0)


BELL = ((1, 1.0), (2.0, 0.35), (3.01, 0.18), (4.2, 0.08))
GLASS = ((1, 1.0), (2.76, 0.4), (5.4, 0.15))
COIN = ((1, 1.0), (1.5, 0.5), (2.41, 0.4), (3.9, 0.2))
BRASS = ((1, 1.0), (2, 0.6), (3, 0.4), (4, 0.25), (5, 0.12))
EPIANO = ((1, 1.0), (2, 0.35), (3, 0.12), (4.02, 0.05))


# --- Sound effects -----------------------------------------------------------------------------------------------


def fx_button(rng):
    # A soft, round tap: a short falling blip with a tiny click on top.
    out = sweep(880, 520, 0.09, decay=38, partials=((1, 1.0), (2, 0.2)))
    mix_into(out, noise(0.01, rng, decay=400, lowpass=5000), 0, 0.25)
    return out


def fx_ballmove(rng):
    # The ball rolling into the rail: a short whoosh over a low rumble.
    count = int(0.38 * RATE)
    base = noise(0.38, rng, attack=0.04, decay=6)
    out = []
    y = 0.0
    for i, s in enumerate(base):
        x = i / count
        k = 1.0 - math.exp(-TAU * (600 + 2600 * math.sin(math.pi * x)) / RATE)
        y += k * (s - y)
        out.append(y)
    mix_into(out, sweep(95, 70, 0.38, attack=0.03, decay=6), 0, 0.5)
    return out


def fx_daub(rng):
    # A stamp on the card: a low thump, a dab of noise, and a bright pluck saying "yes".
    out = sweep(190, 80, 0.18, decay=22)
    mix_into(out, noise(0.03, rng, decay=120, lowpass=3000), 0, 0.4)
    mix_into(out, tone(note("E6"), 0.16, BELL, decay=28), 0.012, 0.35)
    return out


def fx_badcall(rng):
    # Two short, low buzzes: the number is not called yet.
    buzz = ((1, 1.0), (2, 0.5), (3, 0.33), (4, 0.25), (5, 0.2))
    out = []
    for start in (0.0, 0.17):
        b = tone(147, 0.14, buzz, attack=0.004, decay=4)
        b = [s * (0.8 + 0.2 * math.sin(TAU * 30 * i / RATE)) for i, s in enumerate(b)]
        mix_into(out, fade_edges(b), start)
    return one_pole_lowpass(out, 2500)


def fx_mini_element(rng):
    # A little sparkle: two quick glassy notes going up.
    out = []
    mix_into(out, tone(note("G6"), 0.3, GLASS, decay=12), 0.0, 0.6)
    mix_into(out, tone(note("C7"), 0.35, GLASS, decay=10), 0.07, 0.6)
    return out


def arpeggio(notes, step, length, timbre=BELL, decay=5.0, gain=0.5):
    out = []
    for i, n in enumerate(notes):
        mix_into(out, tone(note(n), length, timbre, decay=decay), i * step, gain)
    return out


def fx_bingo(rng):
    # A pattern is complete: a bright major run up to the top C, with a shimmer.
    out = arpeggio(["C5", "E5", "G5", "C6", "E6"], 0.07, 0.7, decay=5)
    mix_into(out, tone(note("C7"), 0.5, GLASS, decay=7), 0.35, 0.2)
    return out


def brass_chord(names, seconds, gain=0.3, decay=1.2):
    out = []
    for n in names:
        mix_into(out, tone(note(n), seconds, BRASS, attack=0.03, decay=decay, vibrato=0.004), 0, gain)
    return one_pole_lowpass(out, 3500)


def fx_line(rng):
    # A line is won: a short two-chord fanfare.
    out = []
    mix_into(out, brass_chord(["G4", "B4", "D5"], 0.22, decay=3), 0.0)
    mix_into(out, brass_chord(["C5", "E5", "G5"], 0.6, decay=2.2), 0.2)
    return out


def fx_house(rng):
    # A full house: a longer fanfare that lands on a held chord, with bells on top.
    out = []
    mix_into(out, brass_chord(["C4", "E4", "G4"], 0.18, decay=3), 0.0)
    mix_into(out, brass_chord(["C4", "E4", "G4"], 0.18, decay=3), 0.2)
    mix_into(out, brass_chord(["F4", "A4", "C5"], 0.25, decay=3), 0.4)
    mix_into(out, brass_chord(["G4", "C5", "E5", "C6"], 1.0, decay=1.6), 0.66)
    mix_into(out, arpeggio(["C6", "E6", "G6", "C7"], 0.06, 0.6, decay=6, gain=0.15), 0.7)
    return out


def fx_prop_fly(rng):
    # A power-up takes off: a rising whistle with air behind it.
    out = sweep(420, 1700, 0.5, attack=0.03, decay=2.5, partials=((1, 1.0), (2, 0.15)))
    mix_into(out, noise(0.5, rng, attack=0.1, decay=5, lowpass=2500, highpass=400), 0, 0.3)
    return out


def fx_prop_down(rng):
    # A power-up lands on the card: a soft thud and a chime.
    out = sweep(240, 110, 0.14, decay=25)
    mix_into(out, tone(note("A5"), 0.4, BELL, decay=9), 0.03, 0.4)
    mix_into(out, tone(note("E6"), 0.35, BELL, decay=10), 0.08, 0.3)
    return out


def fx_payouts_yanhua(rng):
    # Fireworks: rockets whistle up, burst, and crackle as they fall.
    out = silence(2.4)
    for start, pitch in ((0.0, 1.0), (0.45, 1.2), (0.9, 0.9)):
        mix_into(out, sweep(700 * pitch, 2200 * pitch, 0.35, attack=0.02, decay=2, partials=((1, 1.0),)), start, 0.12)
        burst = start + 0.35
        mix_into(out, noise(0.5, rng, attack=0.001, decay=9, lowpass=1800), burst, 0.9)
        mix_into(out, sweep(110, 45, 0.4, decay=10), burst, 0.6)
        for _ in range(28):
            t = burst + 0.08 + rng.random() * 0.9
            mix_into(out, noise(0.006, rng, attack=0.0005, decay=500, highpass=1500), t, rng.uniform(0.2, 0.5))
    return out


def fx_jinbi_fly(rng):
    # Coins fly to the counter: a scatter of metallic pings rising in pitch.
    out = []
    for i in range(9):
        t = i * 0.075 + rng.uniform(0, 0.02)
        f = 1900 + i * 90 + rng.uniform(-60, 60)
        mix_into(out, tone(f, 0.25, COIN, decay=16), t, 0.3)
    return out


def fx_reward(rng):
    # A reward dialog: a happy jingle over a warm chord, finished with a sparkle.
    out = []
    mix_into(out, arpeggio(["G5", "C6", "E6", "G6"], 0.09, 0.6, timbre=BELL, decay=5, gain=0.45), 0)
    for n in ("C4", "E4", "G4", "C5"):
        mix_into(out, tone(note(n), 1.1, EPIANO, attack=0.02, decay=2.2), 0.0, 0.18)
    for i in range(6):
        mix_into(out, tone(2600 + 300 * i, 0.2, GLASS, decay=20), 0.45 + i * 0.05, 0.1)
    return out


def ticks(rng, seconds, first_gap, last_gap, pitch=2400, body=300):
    """Clicks whose spacing grows from first_gap to last_gap (a wheel slowing down)."""
    out = silence(seconds)
    t = 0.0
    while t < seconds - 0.05:
        x = t / seconds
        mix_into(out, tone(pitch, 0.03, ((1, 1.0), (1.7, 0.4)), attack=0.0005, decay=160), t, 0.4)
        mix_into(out, tone(body, 0.04, ((1, 1.0),), attack=0.0005, decay=90), t, 0.3)
        t += first_gap + (last_gap - first_gap) * x * x
    return out


def fx_spin(rng):
    # The prize wheel: its pointer clicking over the pegs, slowing down, then a small ding.
    out = ticks(rng, 3.2, 0.045, 0.34)
    mix_into(out, tone(note("E6"), 0.5, BELL, decay=6), 3.15, 0.35)
    return out


def fx_slots_spin(rng):
    # The reels spinning: a fast mechanical rattle over a whirr.
    seconds = 2.6
    out = ticks(rng, seconds, 0.04, 0.05, pitch=1700, body=220)
    whirr = noise(seconds, rng, attack=0.15, decay=0.2, lowpass=900)
    whirr = [s * (0.7 + 0.3 * math.sin(TAU * 13 * i / RATE)) for i, s in enumerate(whirr)]
    mix_into(out, whirr, 0, 0.8)
    return fade_edges(out, fade_out=0.2)


def fx_slots_stop(rng):
    # A reel locks: a short, solid clunk.
    out = sweep(260, 120, 0.16, decay=30, partials=((1, 1.0), (2.3, 0.3)))
    mix_into(out, noise(0.02, rng, decay=200, lowpass=2500), 0, 0.5)
    return out


def fx_slots_reward(rng):
    # The machine pays: a ringing bell run up and down, with coins.
    out = []
    run = ["C6", "E6", "G6", "C7", "G6", "E6", "C6", "E6", "G6", "C7"]
    for i, n in enumerate(run):
        mix_into(out, tone(note(n), 0.35, BELL, decay=9), i * 0.085, 0.35)
    for i in range(10):
        mix_into(out, tone(2100 + rng.uniform(-200, 400), 0.2, COIN, decay=18), 0.2 + i * 0.09, 0.18)
    mix_into(out, brass_chord(["C4", "E4", "G4", "C5"], 0.9, gain=0.18, decay=2.5), 0.85)
    return out


def fx_slots_reward_fly(rng):
    # The prize flies off: a shimmering upward sweep.
    out = sweep(600, 2400, 0.55, attack=0.02, decay=3, partials=((1, 1.0), (1.5, 0.3)))
    mix_into(out, noise(0.55, rng, attack=0.05, decay=5, highpass=3000), 0, 0.15)
    return out


def fx_bubble_click(rng):
    # A bubble pops: a quick upward blip.
    out = sweep(320, 1300, 0.07, attack=0.002, decay=30)
    mix_into(out, noise(0.012, rng, decay=300, highpass=2000), 0.05, 0.3)
    return out


EFFECTS = {
    "sound_button": (fx_button, 0.7),
    "sound_ballmove": (fx_ballmove, 0.6),
    "daub": (fx_daub, 0.8),
    "sound_badcall": (fx_badcall, 0.6),
    "mini_element": (fx_mini_element, 0.7),
    "sound_bingo": (fx_bingo, 0.8),
    "sound_line": (fx_line, 0.8),
    "sound_house": (fx_house, 0.85),
    "prop_fly": (fx_prop_fly, 0.6),
    "prop_down": (fx_prop_down, 0.7),
    "payouts_yanhua": (fx_payouts_yanhua, 0.8),
    "jinbi_fly": (fx_jinbi_fly, 0.6),
    "reward": (fx_reward, 0.8),
    "spin": (fx_spin, 0.6),
    "slots_spin": (fx_slots_spin, 0.6),
    "slots_stop": (fx_slots_stop, 0.7),
    "slots_reward": (fx_slots_reward, 0.8),
    "slots_reward_fly": (fx_slots_reward_fly, 0.6),
    "bubble_click": (fx_bubble_click, 0.7),
}


def make_effects(out_dir):
    for index, (name, (make, peak)) in enumerate(sorted(EFFECTS.items())):
        rng = random.Random(1000 + index)
        samples = fade_edges(make(rng))
        write_wav(os.path.join(out_dir, name + ".wav"), samples, peak=peak)


# --- Music -----------------------------------------------------------------------------------------------------


class Loop:
    """A loop of whole bars; every note added wraps around its end."""

    def __init__(self, bpm, bars, beats_per_bar=4):
        self.beat = 60.0 / bpm
        self.bar = self.beat * beats_per_bar
        self.seconds = self.bar * bars
        self.buffer = [0.0] * int(round(self.seconds * RATE))

    def add(self, signal, at_beats, gain=1.0):
        mix_into(self.buffer, signal, at_beats * self.beat, gain, wrap=True)

    def echo(self, delay_beats, feedback, wet):
        """A feedback echo that runs around the loop twice, so its tail also wraps without a seam."""
        n = len(self.buffer)
        d = int(round(delay_beats * self.beat * RATE))
        line = [0.0] * n
        for _ in range(2):
            for i in range(n):
                line[i] = self.buffer[(i - d) % n] + feedback * line[(i - d) % n]
        self.buffer = [s + wet * e for s, e in zip(self.buffer, line)]

    def finish(self, peak):
        smooth = soft_clip(self.buffer, 1.2)
        top = max(abs(s) for s in smooth) or 1.0
        return [s * peak / top for s in smooth]


def kick(seconds=0.35):
    return sweep(140, 42, seconds, attack=0.001, decay=11, partials=((1, 1.0),))


def snare(rng, seconds=0.2):
    out = noise(seconds, rng, attack=0.001, decay=22, lowpass=6000, highpass=700)
    mix_into(out, tone(185, seconds, ((1, 1.0),), attack=0.001, decay=30), 0, 0.5)
    return out


def hat(rng, seconds=0.06, decay=70):
    return noise(seconds, rng, attack=0.0005, decay=decay, highpass=6000)


def shaker(rng, seconds=0.09):
    return noise(seconds, rng, attack=0.02, decay=40, lowpass=9000, highpass=3500)


def bass(freq, seconds, decay=2.5):
    return one_pole_lowpass(tone(freq, seconds, ((1, 1.0), (2, 0.3), (3, 0.08)), attack=0.01, decay=decay), 900)


def pluck(freq, seconds, rng, brightness=0.5):
    """A plucked string (Karplus-Strong): a burst of noise circulating through a damped delay line."""
    period = max(2, int(RATE / freq))
    line = [rng.uniform(-1, 1) for _ in range(period)]
    line = one_pole_lowpass(line, 2000 + 6000 * brightness)
    out = []
    damp = 0.996
    for i in range(int(seconds * RATE)):
        j = i % period
        s = line[j]
        line[j] = damp * 0.5 * (s + line[(j + 1) % period])
        out.append(s)
    return fade_edges(out)


def pad(names, seconds, gain=1.0):
    """A soft sustained chord of slightly detuned voices."""
    count = int(seconds * RATE)
    out = [0.0] * count
    for n in names:
        f = note(n)
        for detune in (0.997, 1.003):
            phase = 0.0
            for i in range(count):
                phase += TAU * f * detune / RATE
                out[i] += math.sin(phase) + 0.25 * math.sin(2 * phase) + 0.1 * math.sin(3 * phase)
    a = int(0.35 * count)
    r = int(0.35 * count)
    for i in range(count):
        g = 1.0
        if i < a:
            g = i / a
        elif i > count - r:
            g = (count - i) / r
        out[i] *= g * gain / (2 * len(names))
    return one_pole_lowpass(out, 1600)


def music_lobby_classic():
    # The lobby: calm and warm. Electric-piano chords, a gentle arpeggio, soft bass and a light shaker,
    # C - Am - F - G at 84 beats a minute.
    rng = random.Random(11)
    song = Loop(bpm=84, bars=4)
    chords = [("C3", ["E4", "G4", "C5"]), ("A2", ["E4", "A4", "C5"]), ("F2", ["F4", "A4", "C5"]),
              ("G2", ["D4", "G4", "B4"])]
    arp = [["C5", "E5", "G5", "E5", "C6", "G5", "E5", "G5"], ["A4", "C5", "E5", "C5", "A5", "E5", "C5", "E5"],
           ["F4", "A4", "C5", "A4", "F5", "C5", "A4", "C5"], ["G4", "B4", "D5", "B4", "G5", "D5", "B4", "D5"]]
    for bar, ((root, chord), line) in enumerate(zip(chords, arp)):
        b = bar * 4
        for beat in (0, 2):
            for n in chord:
                song.add(tone(note(n), 2.0, EPIANO, attack=0.01, decay=1.6), b + beat, 0.16)
        song.add(bass(note(root), 1.4), b, 0.5)
        song.add(bass(note(root), 0.9), b + 2.5, 0.35)
        for i, n in enumerate(line):
            song.add(tone(note(n), 0.6, BELL, decay=6), b + i * 0.5, 0.12)
        for i in range(8):
            song.add(shaker(rng), b + i * 0.5, 0.08 if i % 2 else 0.12)
        song.add(kick(), b, 0.35)
        song.add(kick(), b + 2, 0.25)
    song.echo(delay_beats=0.75, feedback=0.35, wet=0.25)
    return song.finish(0.55)


def music_lobby_uk90():
    # The 90-ball lobby: bouncier and jazzier. Seventh chords on the off-beats, a walking bass and brushed
    # hats, Fmaj7 - Dm7 - Gm7 - C7 at 100 beats a minute.
    rng = random.Random(12)
    song = Loop(bpm=100, bars=4)
    chords = [["A3", "C4", "E4", "F4"], ["A3", "C4", "D4", "F4"], ["Bb3", "D4", "F4", "G4"], ["Bb3", "C4", "E4", "G4"]]
    walks = [["F2", "A2", "C3", "E3"], ["D2", "F2", "A2", "C3"], ["G2", "Bb2", "D3", "F3"], ["C3", "E3", "G3", "Bb2"]]
    melody = [("C5", 0, 1), ("A4", 1.5, 0.5), ("F4", 2, 1.5), ("D5", 4, 1), ("C5", 5.5, 0.5), ("A4", 6, 1.5),
              ("Bb4", 8, 1), ("D5", 9.5, 0.5), ("F5", 10, 1.5), ("E5", 12, 1), ("C5", 13.5, 0.5), ("G4", 14, 1.5)]
    for bar, (chord, walk) in enumerate(zip(chords, walks)):
        b = bar * 4
        for beat in (0.5, 1.5, 2.5, 3.5):
            for n in chord:
                song.add(tone(note(n), 0.45, EPIANO, attack=0.005, decay=7), b + beat, 0.13)
        for i, n in enumerate(walk):
            song.add(bass(note(n), 0.62, decay=3.5), b + i, 0.55)
        for i in range(4):
            song.add(hat(rng, 0.12, 30), b + i, 0.12)
            song.add(hat(rng, 0.05, 80), b + i + 0.66, 0.08)
        song.add(snare(rng, 0.15), b + 1, 0.12)
        song.add(snare(rng, 0.15), b + 3, 0.12)
    for n, at, length in melody:
        song.add(tone(note(n), length * song.beat + 0.3, BELL, attack=0.01, decay=2.5, vibrato=0.003), at, 0.2)
    song.echo(delay_beats=1.0, feedback=0.3, wet=0.2)
    return song.finish(0.55)


def music_classic():
    # A classic round: upbeat and bright. Four-on-the-floor, offbeat hats, a plucked lead and a bass on the
    # eighths, G - D - Em - C twice at 132 beats a minute.
    rng = random.Random(13)
    song = Loop(bpm=132, bars=8)
    roots = ["G2", "D2", "E2", "C2"] * 2
    chords = [["B3", "D4", "G4"], ["A3", "D4", "F#4"], ["B3", "E4", "G4"], ["C4", "E4", "G4"]] * 2
    lead = [["D5", "B4", "G4", "B4", "D5", "G5", "D5", "B4"], ["D5", "A4", "F#4", "A4", "D5", "F#5", "D5", "A4"],
            ["E5", "B4", "G4", "B4", "E5", "G5", "E5", "B4"], ["E5", "C5", "G4", "C5", "E5", "G5", "E5", "C5"],
            ["G5", "D5", "B4", "D5", "G5", "B5", "G5", "D5"], ["F#5", "D5", "A4", "D5", "F#5", "A5", "F#5", "D5"],
            ["G5", "E5", "B4", "E5", "G5", "B5", "G5", "E5"], ["G5", "E5", "C5", "E5", "G5", "C6", "D6", "B5"]]
    for bar in range(8):
        b = bar * 4
        for beat in range(4):
            song.add(kick(0.3), b + beat, 0.55)
            song.add(hat(rng), b + beat + 0.5, 0.16)
        song.add(snare(rng), b + 1, 0.3)
        song.add(snare(rng), b + 3, 0.3)
        for i in range(8):
            song.add(bass(note(roots[bar]) * (2 if i % 2 else 1), 0.25, decay=8), b + i * 0.5, 0.45)
        for n in chords[bar]:
            song.add(pad([n], 4 * song.beat + 0.2), b, 0.35)
        for i, n in enumerate(lead[bar]):
            song.add(pluck(note(n), 0.4, rng, brightness=0.7), b + i * 0.5, 0.22)
    song.echo(delay_beats=0.75, feedback=0.25, wet=0.15)
    return song.finish(0.55)


def music_uk90():
    # A 90-ball round: driving and a little tense. Minor key, syncopated bass, claps on two and four and a
    # bell riff, Am - F - C - G twice at 120 beats a minute.
    rng = random.Random(14)
    song = Loop(bpm=120, bars=8)
    roots = ["A2", "F2", "C3", "G2"] * 2
    chords = [["A3", "C4", "E4"], ["A3", "C4", "F4"], ["G3", "C4", "E4"], ["G3", "B3", "D4"]] * 2
    riff = [("A5", 0), ("E5", 0.75), ("C5", 1.5), ("E5", 2), ("A5", 3), ("B5", 3.5)]
    riff_f = [("A5", 0), ("F5", 0.75), ("C5", 1.5), ("F5", 2), ("A5", 3), ("G5", 3.5)]
    riff_c = [("G5", 0), ("E5", 0.75), ("C5", 1.5), ("E5", 2), ("G5", 3), ("A5", 3.5)]
    riff_g = [("G5", 0), ("D5", 0.75), ("B4", 1.5), ("D5", 2), ("G5", 3), ("B5", 3.5)]
    riffs = [riff, riff_f, riff_c, riff_g] * 2
    bass_pattern = [0, 0.75, 1.5, 2.5, 3, 3.5]
    for bar in range(8):
        b = bar * 4
        song.add(kick(0.35), b, 0.6)
        song.add(kick(0.35), b + 1.5, 0.45)
        song.add(kick(0.35), b + 2.5, 0.5)
        song.add(snare(rng, 0.18), b + 1, 0.32)
        song.add(snare(rng, 0.18), b + 3, 0.32)
        for i in range(8):
            song.add(hat(rng, 0.05, 90), b + i * 0.5, 0.12 if i % 2 else 0.07)
        for at in bass_pattern:
            song.add(bass(note(roots[bar]), 0.3, decay=7), b + at, 0.5)
        song.add(pad(chords[bar], 4 * song.beat + 0.2), b, 0.6)
        if bar % 2 == 0 or bar == 7:
            for n, at in riffs[bar]:
                song.add(tone(note(n), 0.35, GLASS, decay=8), b + at, 0.16)
    song.echo(delay_beats=0.5, feedback=0.3, wet=0.15)
    return song.finish(0.55)


MUSIC = {
    "bgm_lobby_classic": music_lobby_classic,
    "bgm_lobby_uk90": music_lobby_uk90,
    "bgm_classic": music_classic,
    "bgm_uk90": music_uk90,
}


def make_music(out_dir):
    for name, make in MUSIC.items():
        write_wav(os.path.join(out_dir, name + ".wav"), make())


# --- Spoken clips ------------------------------------------------------------------------------------------------

# The caller's voice, and the voice of the computer players' win messages.
CALLER = ["-v", "en-gb+announcer", "-s", "165", "-p", "45"]
HOST = ["-v", "en-gb+f3", "-s", "150", "-p", "60"]
ROBOT = ["-v", "en-us+robosoft", "-s", "150", "-p", "35"]

VOICES = {
    "Ready": (HOST, "Ready?", False),
    "Go": (HOST, "Go!", False),
    "voice_bingo": (HOST, "Bingo!", False),
    "voice_jackpot": (HOST, "Jackpot!", False),
    "voice_roundover": (HOST, "Round over!", False),
    "robot_bingo": (ROBOT, "Bingo!", True),
    "robot_jackpot": (ROBOT, "Jackpot!", True),
}


def speak(espeak, options, text, work_dir):
    """Speaks `text` into a temporary WAV file and returns its samples. The text is one argument of the command,
    never read by a shell."""
    path = os.path.join(work_dir, "speech.wav")
    subprocess.run([espeak, *options, "-w", path, "--", text], check=True, stdout=subprocess.DEVNULL)
    return read_wav_mono(path)


def trim(samples, threshold=0.02, before=0.015, after=0.06):
    top = max((abs(s) for s in samples), default=0.0)
    if top == 0:
        return samples
    loud = [i for i, s in enumerate(samples) if abs(s) > threshold * top]
    start = max(0, loud[0] - int(before * RATE))
    end = min(len(samples), loud[-1] + int(after * RATE))
    return samples[start:end]


def robotise(samples):
    # A metallic edge: part ring modulation at 60 Hz, and a short comb for a boxy resonance.
    ring = [s * (0.55 + 0.45 * math.sin(TAU * 60 * i / RATE)) for i, s in enumerate(samples)]
    d = int(0.004 * RATE)
    return [ring[i] + 0.4 * (ring[i - d] if i >= d else 0.0) for i in range(len(ring))]


def level_voice(samples, robot=False):
    samples = one_pole_highpass(samples, 80)
    if robot:
        samples = robotise(samples)
    return fade_edges(trim(samples), fade_in=0.005, fade_out=0.02)


def make_voices(out_dir):
    espeak = shutil.which("espeak-ng")
    if not espeak:
        sys.exit("espeak-ng is needed for the spoken clips (Debian package espeak-ng)")
    with tempfile.TemporaryDirectory() as work:
        for name, (options, text, robot) in VOICES.items():
            samples = level_voice(speak(espeak, options, text, work), robot)
            write_wav(os.path.join(out_dir, name + ".wav"), samples, peak=0.85)
        for number in range(1, 91):
            samples = level_voice(speak(espeak, CALLER, str(number), work))
            write_wav(os.path.join(out_dir, "Ball", "sball_%d.wav" % number), samples, peak=0.85)


# --- Command line ------------------------------------------------------------------------------------------------


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Makes the game's sound and music clips.")
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "Audio"), help="the Audio folder")
    parser.add_argument("--only", action="append", choices=["effects", "music", "voices"],
                        help="make only these kinds (may be repeated)")
    args = parser.parse_args()
    kinds = args.only or ["effects", "music", "voices"]
    out_dir = os.path.normpath(args.out)
    if "effects" in kinds:
        make_effects(out_dir)
    if "music" in kinds:
        make_music(out_dir)
    if "voices" in kinds:
        make_voices(out_dir)
    total = 0
    for root, _, files in os.walk(out_dir):
        total += sum(os.path.getsize(os.path.join(root, f)) for f in files if f.endswith(".wav"))
    print("%s: %.2f MB of clips" % (out_dir, total / 1e6))


if __name__ == "__main__":
    main()
