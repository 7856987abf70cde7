#!/usr/bin/python3
"""Composes and renders the three music tracks of a match.

    "Prospectus.mp3"                    the match itself: calm but watchful, D minor, 85 bpm,
                                        28 bars (79 s); a low ostinato over a drone, strings,
                                        harp, a wooden flute and a horn, a heartbeat drum
    "29 - Critical Mass.mp3"            victory: a brass fanfare in D major, 115 bpm, 32 bars
                                        (67 s), timpani, snare, strings, harp and bells
    "45 - Blueprint To Concrete.mp3"    defeat: a slow lament in A minor, 64 bpm, 18 bars
                                        (68 s), low strings, flute, harp, a tolling bell

Everything is synthesised with numpy from fixed seeds, mixed in a small hall and encoded with
lame. The mix keeps the reverb at least 6 dB under the dry sound, the two channels strongly
correlated (the mono sum loses well under 1 dB), the flute, harp and percussion bright enough
to be heard above 2 kHz, and peaks at -1.5 dBFS.

The game loops every track. Each is composed as a loop of whole bars lasting a whole, odd
number of MP3 frames: what rings past the end (notes, the drone, the hall) comes round onto
the start, and the last bar leads into the first. It is written the way every looping track
of the game is (tools/music_loop.py), so that the game's decoder plays it gapless.

    /usr/bin/python3 tools/gen_match_music.py [sound folder]
    /usr/bin/python3 tools/gen_match_music.py --check [folder]   (plays each track twice
        through SDL_mixer and reports its level and what happens where the loop comes round)
"""
import ctypes
import os
import shutil
import sys
import tempfile
import time

import numpy as np

import music_loop
import synth
from synth import RATE, Hall, LoopBuffer, circular_convolve, env_adsr, hall_impulses, loop_drone, midi_hz

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOUND_DIR = os.path.join(REPO, "Resources", "Sound")

PEAK_DBFS = -1.5
REVERB_BELOW_DRY_DB = 8.0

rng = np.random.RandomState(29)


class Score(LoopBuffer):
    """A stereo loop of `bars` whole bars lasting `loop_frames` MP3 frames; a note panned to the
    middle keeps its level in each channel."""

    def __init__(self, loop_frames, bars, beats_per_bar=4):
        super().__init__(music_loop.loop_samples(loop_frames), level=np.sqrt(2.0))
        self.bar = self.n / RATE / bars
        self.beat = self.bar / beats_per_bar

    def at(self, bar, beat=0.0):
        return (bar - 1) * self.bar + beat * self.beat


# ----------------------------------------------------------------------------------------
# Signal helpers
# ----------------------------------------------------------------------------------------

def timeline(dur):
    return np.arange(int(dur * RATE)) / RATE


def spectral(x, response):
    n = len(x)
    pad = 1 << int(np.ceil(np.log2(n + 2048)))
    f = np.fft.rfftfreq(pad, 1.0 / RATE)
    return np.fft.irfft(np.fft.rfft(x, pad) * response(f), pad)[:n]


def lowpass(x, cutoff, order=1):
    return spectral(x, lambda f: 1.0 / np.sqrt(1.0 + (f / cutoff) ** (2 * order)))


def highpass(x, cutoff, order=1):
    return spectral(x, lambda f: 1.0 / np.sqrt(1.0 + (cutoff / np.maximum(f, 1e-3)) ** (2 * order)))


def additive(freq, n, weights, vibrato=0.0, rate=5.0, phase_seed=True):
    t = np.arange(n) / RATE
    f = freq * (1 + vibrato * np.sin(2 * np.pi * rate * t) * np.clip((t - 0.3) / 0.5, 0, 1))
    phase = 2 * np.pi * np.cumsum(f) / RATE
    out = np.zeros(n)
    for k, w in enumerate(weights, start=1):
        if freq * k > RATE * 0.42:
            break
        out += w * np.sin(k * phase + (rng.uniform(0, 2 * np.pi) if phase_seed else 0.0))
    return out


# ----------------------------------------------------------------------------------------
# Instruments
# ----------------------------------------------------------------------------------------

def harp(freq, dur=3.0, bright=1.0):
    """A plucked string: inharmonic-free partials, the upper ones dying first."""
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    out = np.zeros(n)
    for k in range(1, 15):
        fk = freq * k * (1 + 0.0003 * k * k)
        if fk > 14000:
            break
        amp = (1.0 / k ** 0.95) * (bright if k > 2 else 1.0) * (0.35 + abs(np.sin(k * np.pi * 0.23)))
        tau = 1.6 / (1 + 0.28 * (k - 1)) * (220.0 / max(freq, 110.0)) ** 0.35
        out += amp * np.exp(-t / tau) * np.sin(2 * np.pi * fk * t + rng.uniform(0, 2 * np.pi))
    pluck = highpass(rng.randn(n), 2500.0) * np.exp(-t / 0.004) * 0.25 * bright
    attack = np.clip(t / 0.003, 0, 1)
    tail = np.clip((dur - t) / 0.3, 0, 1) ** 2
    return (out + pluck) * attack * tail * 0.12


def pizzicato(freq, dur=0.9):
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    out = np.zeros(n)
    for k in range(1, 10):
        out += (1.0 / k ** 1.2) * np.exp(-t / (0.35 / (1 + 0.4 * (k - 1)))) * np.sin(2 * np.pi * freq * k * t + k)
    thump = lowpass(rng.randn(n), 600.0) * np.exp(-t / 0.01) * 0.3
    return (out + thump) * np.clip(t / 0.002, 0, 1) * np.clip((dur - t) / 0.15, 0, 1) ** 2 * 0.22


def strings(freq, dur, attack=0.5, release=1.0, bright=2600.0):
    """A bowed section: three detuned saw-like voices with vibrato."""
    n = int((dur + release) * RATE)
    out = np.zeros(n)
    weights = [1.0 / k for k in range(1, 13)]
    for det in (-0.004, 0.0, 0.0045):
        out += additive(freq * (1 + det), n, weights, vibrato=0.003, rate=rng.uniform(4.5, 5.5))
    e = env_adsr(n, attack, 0.4, 0.85, dur, release)
    return lowpass(out * e, bright, 2) * 0.035


def flute(freq, dur, vel=1.0):
    """A wooden flute: a soft FM tone with vibrato and breath that carries above 2 kHz."""
    release = 0.3
    n = int((dur + release) * RATE)
    t = np.arange(n) / RATE
    vib = 1 + 0.005 * np.sin(2 * np.pi * 5.3 * t) * np.clip((t - 0.25) / 0.4, 0, 1)
    phase = 2 * np.pi * np.cumsum(freq * vib) / RATE
    index = 0.7 + 0.6 * np.exp(-t / 0.08)
    tone = np.sin(phase + index * np.sin(phase)) + 0.22 * np.sin(2 * phase) + 0.1 * np.sin(3 * phase)
    breath = highpass(lowpass(rng.randn(n), 6000.0), 1800.0) * 0.12 * (0.5 + np.exp(-t / 0.12))
    e = env_adsr(n, 0.05, 0.2, 0.8, dur, release)
    return (tone + breath) * e * 0.22 * vel


def brass(freq, dur, vel=1.0, bright=1.0, release=0.25):
    """Horns and trumpets: a saw-like tone whose brightness follows its loudness."""
    n = int((dur + release) * RATE)
    t = np.arange(n) / RATE
    weights = [1.0 / k ** 0.85 for k in range(1, 18)]
    tone = additive(freq, n, weights, vibrato=0.0025, rate=5.0)
    e = env_adsr(n, 0.035, 0.15, 0.8, dur, release)
    top = 700.0 + 3200.0 * bright * vel
    dark, shine = lowpass(tone, top * 0.45, 2), lowpass(tone, top, 2)
    out = dark + (shine - dark) * e
    blare = np.clip(t / 0.02, 0, 1) * np.exp(-t / 0.06) * 0.3
    return out * (e + blare) * 0.09 * vel


def bell(freq, dur=4.0, gain=0.1):
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    mod = np.sin(2 * np.pi * freq * 3.5 * t) * 2.0 * np.exp(-t / 0.6)
    tone = np.sin(2 * np.pi * freq * t + mod) * np.exp(-t / 1.4)
    tone += 0.3 * np.sin(2 * np.pi * freq * 2.76 * t) * np.exp(-t / 0.7)
    tone += 0.15 * np.sin(2 * np.pi * freq * 5.4 * t) * np.exp(-t / 0.3)
    return tone * np.clip(t / 0.003, 0, 1) * np.clip((dur - t) / 0.2, 0, 1) * gain


def frame_drum(vel=1.0, pitch=58.0):
    return synth.frame_drum(rng, lowpass, vel, pitch)


def timpani(freq, vel=1.0, dur=2.0):
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    f = freq * (1 + 0.08 * np.exp(-t / 0.04))
    phase = 2 * np.pi * np.cumsum(f) / RATE
    body = (np.sin(phase) + 0.5 * np.sin(1.5 * phase) * np.exp(-t / 0.3) + 0.3 * np.sin(1.98 * phase)) * np.exp(-t / 0.7)
    hit = lowpass(rng.randn(n), 2500.0) * np.exp(-t / 0.015) * 0.6
    return (body + hit) * np.clip(t / 0.002, 0, 1) * np.clip((dur - t) / 0.2, 0, 1) * 0.3 * vel


def snare(vel=1.0):
    dur = 0.3
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    rattle = highpass(rng.randn(n), 1800.0) * np.exp(-t / 0.06)
    body = np.sin(2 * np.pi * 190.0 * t) * np.exp(-t / 0.04)
    return (rattle * 0.6 + body * 0.5) * np.clip(t / 0.001, 0, 1) * np.clip((dur - t) / 0.05, 0, 1) * 0.16 * vel


def cymbal(vel=1.0, dur=3.0):
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    wash = highpass(rng.randn(n), 4000.0, 2) * np.exp(-t / 0.9)
    ring = sum(np.sin(2 * np.pi * f * t + rng.uniform(0, 6.28)) * np.exp(-t / 1.2) * 0.05
               for f in (3170.0, 4410.0, 5230.0, 6890.0))
    return (wash + ring) * np.clip(t / 0.002, 0, 1) * np.clip((dur - t) / 0.3, 0, 1) * 0.12 * vel


def shaker(vel=1.0):
    n = int(0.12 * RATE)
    t = np.arange(n) / RATE
    x = highpass(rng.randn(n), 5000.0, 2)
    return x * np.clip(t / 0.01, 0, 1) * np.exp(-t / 0.035) * 0.12 * vel


def woodblock(vel=1.0):
    dur = 0.2
    t = timeline(dur)
    tone = (np.sin(2 * np.pi * 1850.0 * t) + 0.5 * np.sin(2 * np.pi * 2960.0 * t)) * np.exp(-t / 0.025)
    return tone * np.clip(t / 0.0005, 0, 1) * np.clip((dur - t) / 0.05, 0, 1) * 0.07 * vel


# ----------------------------------------------------------------------------------------
# The match: "Prospectus"
# ----------------------------------------------------------------------------------------

D_MINOR = {"Dm": (50, 53, 57, 64), "Bb": (46, 50, 53, 57), "Gm": (43, 50, 55, 58),
           "A": (45, 49, 52, 57), "Asus": (45, 50, 52, 57), "F": (41, 48, 53, 57),
           "C": (48, 52, 55, 60)}
PROSPECTUS_BARS = ["Dm", "Dm", "Bb", "A", "Dm", "Dm", "Gm", "A",
                   "Dm", "F", "C", "A", "Bb", "F", "Gm", "A",
                   "Dm", "Bb", "Gm", "A", "F", "C", "Bb", "A",
                   "Dm", "Bb", "Asus", "Dm"]
(G4, A4, Bb4, C5, Cs5, D5, E5, F5, G5, A5) = (67, 69, 70, 72, 73, 74, 76, 77, 79, 81)
PROSPECTUS_FLUTE = [
    (9, 0, 2, A4), (9, 2, 1, D5), (9, 3, 1, E5),
    (10, 0, 3, F5), (10, 3, 1, E5),
    (11, 0, 1.5, E5), (11, 1.5, 0.5, D5), (11, 2, 1, C5), (11, 3, 1, G4),
    (12, 0, 3, A4),
    (13, 0, 1, D5), (13, 1, 1, C5), (13, 2, 1, Bb4), (13, 3, 1, D5),
    (14, 0, 2, C5), (14, 2, 2, A4),
    (15, 0, 1.5, Bb4), (15, 1.5, 0.5, A4), (15, 2, 1, G4), (15, 3, 1, Bb4),
    (16, 0, 1, E5), (16, 1, 1, Cs5), (16, 2, 2, A4),
    (17, 0, 1, D5), (17, 1, 1, F5), (17, 2, 2, A5),
    (18, 0, 1.5, G5), (18, 1.5, 0.5, F5), (18, 2, 2, D5),
    (19, 0, 2, G5), (19, 2, 1, F5), (19, 3, 1, E5),
    (20, 0, 3, E5), (20, 3, 1, Cs5),
    (21, 0, 1, C5), (21, 1, 1, F5), (21, 2, 1.5, A5), (21, 3.5, 0.5, G5),
    (22, 0, 2, G5), (22, 2, 1, E5), (22, 3, 1, C5),
    (23, 0, 1.5, D5), (23, 1.5, 0.5, C5), (23, 2, 1, Bb4), (23, 3, 1, D5),
    (24, 0, 1, Cs5), (24, 1, 1, E5), (24, 2, 2, A4),
]
PROSPECTUS_HORN = [(17, 62), (18, 62), (19, 58), (20, 57), (21, 57), (22, 55), (23, 53), (24, 52)]


def prospectus():
    s = Score(loop_frames=3025, bars=28)
    last = 28
    # The drone holds through the loop; the last bar thins out over it and leads back into the
    # quiet first.
    s.add(0.0, loop_drone(s.n, [(midi_hz(38), 1.0), (midi_hz(45), 0.55)]))
    for bar, name in enumerate(PROSPECTUS_BARS, start=1):
        chord = D_MINOR[name]
        root = chord[0]
        while root > 45:
            root -= 12
        # The low ostinato: eighths that lean on the off-beats, the pulse of the match.
        if bar == last:
            for q, gain in ((0, 0.5), (1, 0.36), (2, 0.3), (3, 0.26)):
                s.add(s.at(bar, q), pizzicato(midi_hz(root + (0, 7, 12, 7)[q])), pan=-0.25, gain=gain)
        elif bar in (1, 27):
            for q in range(4):
                gain = (0.3, 0.36, 0.42, 0.48)[q] if bar == 1 else (0.55, 0.4, 0.5, 0.4)[q]
                s.add(s.at(bar, q), pizzicato(midi_hz(root + (0, 7, 12, 7)[q])), pan=-0.25, gain=gain)
        else:
            pattern = (0, 7, 12, 7, 15 if name in ("Dm", "Gm") else 16, 7, 12, 7)
            for e in range(8):
                vel = (1.0, 0.5, 0.7, 0.5, 0.85, 0.5, 0.7, 0.6)[e]
                s.add(s.at(bar, e * 0.5) + rng.uniform(-0.004, 0.004), pizzicato(midi_hz(root + pattern[e])),
                      pan=-0.25, gain=vel * 0.75)
        # Strings: softer in the opening bars and the last, which hands its chord to the first.
        attack = 1.6 if bar == 1 else 0.7
        for k, m in enumerate(chord):
            s.add(s.at(bar) - 0.15, strings(midi_hz(m), s.bar + 0.1, attack, 1.0),
                  pan=(-0.35, -0.1, 0.15, 0.35)[k],
                  gain=(0.6 if bar < 5 or bar == last else 1.0) * (0.8 if k == 0 else 1.0))
        # High harp: the chord broken upward, brightest in the middle of the piece.
        if 5 <= bar <= 26:
            tones = [m + 12 for m in chord] + [chord[1] + 24]
            for e in range(8 if 9 <= bar <= 24 else 4):
                step = 0.5 if 9 <= bar <= 24 else 1.0
                m = tones[(e * 2 + bar) % len(tones)]
                s.add(s.at(bar, e * step) + 0.02, harp(midi_hz(m), 2.4, 1.3), pan=0.35,
                      gain=(0.7 if e % 2 == 0 else 0.5))
    # The heartbeat and the watchful tick.
    for bar in range(5, 25):
        for beat, vel in ((0, 0.9), (0.5, 0.55), (2, 0.7)):
            s.add(s.at(bar, beat), frame_drum(vel), pan=-0.05)
        for beat in (1, 3):
            s.add(s.at(bar, beat), woodblock(0.8), pan=0.3)
        if bar >= 9:
            for e in range(8):
                s.add(s.at(bar, e * 0.5 + 0.25) + rng.uniform(-0.004, 0.004), shaker(0.9 if e % 2 else 0.6), pan=0.3)
    for bar, beat, length, m in PROSPECTUS_FLUTE:
        s.add(s.at(bar, beat), flute(midi_hz(m), length * s.beat * 0.95), pan=0.12)
    for bar, m in PROSPECTUS_HORN:
        s.add(s.at(bar) + 0.05, brass(midi_hz(m), s.bar * 0.92, 0.55, 0.4, 0.5), pan=-0.15, gain=0.9)
    for bar, m in ((5, 86), (9, 86), (17, 81), (25, 86)):
        s.add(s.at(bar) + 0.01, bell(midi_hz(m), 3.5, 0.07 if bar == 5 else 0.09), pan=0.25)
    return s


# ----------------------------------------------------------------------------------------
# Victory: "Critical Mass"
# ----------------------------------------------------------------------------------------

D_MAJOR = {"D": (50, 54, 57, 62), "G": (43, 50, 55, 59), "A": (45, 52, 57, 61), "Bm": (47, 54, 59, 62),
           "Em": (40, 52, 55, 59)}
VICTORY_BARS = ["D", "D", "G", "A", "D", "A", "Bm", "G", "D", "A", "G", "A",
                "Bm", "G", "D", "A", "Bm", "G", "Em", "A", "G", "A", "D", "Bm",
                "G", "A", "D", "D", "G", "A", "D", "D"]
(A4_, B4_, Cs5_, D5_, E5_, Fs5_, G5_, A5_, B5_, Cs6_, D6_, E6_) = (69, 71, 73, 74, 76, 78, 79, 81, 83, 85, 86, 88)
VICTORY_TRUMPET = [
    (1, 0, 0.75, D5_), (1, 0.75, 0.25, D5_), (1, 1, 0.5, D5_), (1, 1.5, 0.5, A4_), (1, 2, 1, D5_), (1, 3, 1, Fs5_),
    (2, 0, 3, A5_),
    (3, 0, 1, G5_), (3, 1, 0.5, Fs5_), (3, 1.5, 0.5, E5_), (3, 2, 1, D5_), (3, 3, 1, B4_),
    (4, 0, 2, A4_), (4, 2, 1, Cs5_), (4, 3, 1, E5_),
    (5, 0, 1.5, Fs5_), (5, 1.5, 0.5, E5_), (5, 2, 1, D5_), (5, 3, 1, A4_),
    (6, 0, 1, Cs5_), (6, 1, 1, E5_), (6, 2, 2, A5_),
    (7, 0, 1.5, B5_), (7, 1.5, 0.5, A5_), (7, 2, 1, Fs5_), (7, 3, 1, D5_),
    (8, 0, 1, E5_), (8, 1, 1, G5_), (8, 2, 2, B5_),
    (9, 0, 1.5, A5_), (9, 1.5, 0.5, Fs5_), (9, 2, 1, D5_), (9, 3, 1, Fs5_),
    (10, 0, 2, E5_), (10, 2, 1, Cs5_), (10, 3, 1, A4_),
    (11, 0, 1, B4_), (11, 1, 1, D5_), (11, 2, 1, G5_), (11, 3, 0.5, Fs5_), (11, 3.5, 0.5, E5_),
    (12, 0, 3, E5_),
    (17, 0, 1, Fs5_), (17, 1, 1, B5_), (17, 2, 1, A5_), (17, 3, 1, Fs5_),
    (18, 0, 1.5, G5_), (18, 1.5, 0.5, Fs5_), (18, 2, 1, E5_), (18, 3, 1, D5_),
    (19, 0, 1, E5_), (19, 1, 1, G5_), (19, 2, 2, B5_),
    (20, 0, 2, A5_), (20, 2, 0.5, G5_), (20, 2.5, 0.5, Fs5_), (20, 3, 1, E5_),
    (21, 0, 1, B5_), (21, 1, 1, D6_), (21, 2, 1, B5_), (21, 3, 1, G5_),
    (22, 0, 1.5, Cs6_), (22, 1.5, 0.5, B5_), (22, 2, 2, A5_),
    (23, 0, 3, D6_), (23, 3, 1, A5_),
    (24, 0, 2, B5_), (24, 2, 2, Fs5_),
    (25, 0, 1, G5_), (25, 1, 1, B5_), (25, 2, 1, D6_), (25, 3, 1, B5_),
    (26, 0, 1, A5_), (26, 1, 1, Cs6_), (26, 2, 2, E6_),
    (27, 0, 4, D6_),
    (29, 0, 2, B5_), (29, 2, 2, A5_),
    (30, 0, 1, G5_), (30, 1, 1, Fs5_), (30, 2, 2, E5_),
    (31, 0, 2.5, D5_),
]
VICTORY_HORNS = [  # the answering low line of the middle section
    (13, 0, 2, 62), (13, 2, 1, 61), (13, 3, 1, 59),
    (14, 0, 2, 59), (14, 2, 1, 62), (14, 3, 1, 67),
    (15, 0, 2, 66), (15, 2, 1, 69), (15, 3, 1, 66),
    (16, 0, 3, 64),
]


def victory():
    s = Score(loop_frames=2557, bars=32)
    for bar, name in enumerate(VICTORY_BARS, start=1):
        chord = D_MAJOR[name]
        final = bar == 31
        # The last bar leads back into the fanfare: strings, harp and a timpani roll, no brass.
        lead_in = bar == 32
        # Brass chords: stabs on the beat, held in the climax and at the close.
        held = bar in (2, 4, 12, 16, 20, 27, 28, 31)
        if held:
            for k, m in enumerate(chord):
                s.add(s.at(bar), brass(midi_hz(m), s.beat * (2.5 if final else 3.6), 0.7, 0.8, 0.6 if final else 0.3),
                      pan=(-0.3, -0.1, 0.1, 0.3)[k], gain=0.55)
        elif not lead_in:
            for beat, length in ((0, 1.3), (1.5, 0.4), (2, 0.9), (3, 0.9)):
                for k, m in enumerate(chord):
                    s.add(s.at(bar, beat), brass(midi_hz(m), s.beat * length * 0.9, 0.6, 0.7, 0.1),
                          pan=(-0.3, -0.1, 0.1, 0.3)[k], gain=0.42)
        for k, m in enumerate(chord):
            s.add(s.at(bar) - 0.1, strings(midi_hz(m + 12), s.bar * (0.65 if final else 1.0), 0.3, 0.8 if final else 0.5, 3400.0),
                  pan=(-0.4, -0.15, 0.15, 0.4)[k], gain=0.75)
        # Timpani on the root, rolls into the sections.
        root = chord[0] - 12 if chord[0] >= 45 else chord[0]
        s.add(s.at(bar), timpani(midi_hz(root), 1.0 if bar in (1, 5, 13, 21, 29, 31) else 0.7), pan=0.0)
        if bar in (4, 12, 20, 28, 32):
            for i in range(8):
                s.add(s.at(bar, 2 + i * 0.25), timpani(midi_hz(root + 7 - 12 if root > 40 else root + 7), 0.3 + 0.08 * i, 0.6))
        # The march: snare on two and four, with pickups.
        if 5 <= bar <= 28:
            for beat, vel in ((1, 0.9), (3, 1.0), (3.75, 0.5), (2.5, 0.35)):
                s.add(s.at(bar, beat) + rng.uniform(-0.003, 0.003), snare(vel), pan=0.2)
        # Harp sweeps at the section starts, arpeggios elsewhere.
        if bar in (1, 5, 13, 21, 29):
            for i in range(12):
                m = chord[1 + i % 3] + 12 * (1 + i // 3)
                s.add(s.at(bar) + i * 0.035, harp(midi_hz(min(m, 100)), 2.0, 1.4), pan=0.4, gain=0.5)
        elif not final:
            for e in range(8):
                m = chord[1 + e % 3] + 24
                s.add(s.at(bar, e * 0.5), harp(midi_hz(m), 1.4, 1.2), pan=0.4, gain=0.35)
    for bar, beat, length, m in VICTORY_TRUMPET:
        s.add(s.at(bar, beat), brass(midi_hz(m), length * s.beat * 0.92, 1.0, 1.3, 0.15), pan=0.05, gain=1.0)
    for bar, beat, length, m in VICTORY_HORNS:
        s.add(s.at(bar, beat), brass(midi_hz(m - 12), length * s.beat * 0.92, 0.95, 0.9), pan=-0.1, gain=1.1)
    # A flute descant over the climax.
    for bar in range(21, 27):
        chord = D_MAJOR[VICTORY_BARS[bar - 1]]
        for e in range(4):
            s.add(s.at(bar, e + 0.5), flute(midi_hz(chord[(e % 3) + 1] + 24), s.beat * 0.45, 0.6), pan=0.3)
    for bar in (5, 13, 21, 29):
        s.add(s.at(bar), cymbal(1.0), pan=-0.2)
    for bar, m in ((1, 86), (21, 86), (27, 93), (31, 86)):
        s.add(s.at(bar) + 0.01, bell(midi_hz(m), 3.5, 0.08), pan=0.25)
    return s


# ----------------------------------------------------------------------------------------
# Defeat: "Blueprint To Concrete"
# ----------------------------------------------------------------------------------------

A_MINOR = {"Am": (45, 52, 57, 60), "F": (41, 53, 57, 60), "Dm": (38, 53, 57, 62), "E": (40, 52, 56, 59),
           "G": (43, 50, 55, 59), "Em": (40, 52, 55, 59)}
DEFEAT_BARS = ["Am", "F", "Dm", "E", "Am", "F", "Dm", "Am", "F", "G", "Em", "Am",
               "Dm", "Am", "E", "Am", "Dm", "Am"]
(D4, E4, F4, Gs4, A4m, B4, C5m, D5m, E5m, F5m) = (62, 64, 65, 68, 69, 71, 72, 74, 76, 77)
G4m = 67
DEFEAT_FLUTE = [
    (3, 0, 2, A4m), (3, 2, 1, F4), (3, 3, 1, D4),
    (4, 0, 2, E4), (4, 2, 1, Gs4), (4, 3, 1, B4),
    (5, 0, 3, C5m), (5, 3, 1, B4),
    (6, 0, 2, A4m), (6, 2, 1, C5m), (6, 3, 1, A4m),
    (7, 0, 2, F4), (7, 2, 2, E4),
    (8, 0, 3.5, A4m),
    (9, 0, 2, C5m), (9, 2, 1, D5m), (9, 3, 1, E5m),
    (10, 0, 3, D5m), (10, 3, 1, B4),
    (11, 0, 2, G4m), (11, 2, 1, B4), (11, 3, 1, E5m),
    (12, 0, 3, C5m), (12, 3, 0.5, B4), (12, 3.5, 0.5, A4m),
    (13, 0, 2, D5m), (13, 2, 1, F5m), (13, 3, 1, E5m),
    (14, 0, 2, C5m), (14, 2, 2, A4m),
    (15, 0, 2, B4), (15, 2, 1, Gs4), (15, 3, 1, E4),
    (16, 0, 3.5, A4m),
]


def defeat():
    s = Score(loop_frames=2585, bars=18)
    last = len(DEFEAT_BARS)
    s.add(0.0, loop_drone(s.n, [(midi_hz(33), 0.8), (midi_hz(40), 0.45)]))
    for bar, name in enumerate(DEFEAT_BARS, start=1):
        chord = A_MINOR[name]
        final = bar == last
        # The last chord is held to the end of the loop, where the first swells in under it.
        length = s.bar + 0.1
        for k, m in enumerate(chord):
            s.add(s.at(bar) - 0.2, strings(midi_hz(m), length, 0.9 if bar > 1 else 1.4, 1.2 if final else 1.1, 2000.0),
                  pan=(-0.35, -0.1, 0.15, 0.35)[k], gain=(1.1 if k == 0 else 0.9))
        if final:
            s.add(s.at(bar), harp(midi_hz(chord[0]), 2.8, 0.9), pan=0.3, gain=0.6)
            continue
        # The harp walks the chord in half notes, slower in the opening and the close.
        step = 2.0 if bar <= 2 or bar >= 17 else 1.0
        tones = [chord[1], chord[2], chord[3], chord[2] + 12]
        for e in range(int(4 / step)):
            s.add(s.at(bar, e * step) + 0.03, harp(midi_hz(tones[e % 4]), 3.0, 1.2), pan=0.35,
                  gain=0.65 if e == 0 else 0.5)
        if 5 <= bar <= 16:
            s.add(s.at(bar), frame_drum(0.7, 46.0), pan=-0.1)
            s.add(s.at(bar, 2.5), frame_drum(0.3, 46.0), pan=-0.1)
    for bar, beat, length, m in DEFEAT_FLUTE:
        s.add(s.at(bar, beat), flute(midi_hz(m), length * s.beat * 0.95, 0.95), pan=0.1)
    for bar in (1, 5, 9, 13):
        s.add(s.at(bar) + 0.02, bell(midi_hz(57), 4.5, 0.12), pan=-0.2)
    return s


# ----------------------------------------------------------------------------------------
# Mixing and encoding
# ----------------------------------------------------------------------------------------

# A stone hall, the same in both ears but for a small private part, so the mix stays mono
# compatible.
HALL = Hall(seconds=2.4, shared=0.85, own=0.53, cutoff=3000.0, decay=0.45, onset=0.02,
            reflections=((11, 0.5), (17, 0.35), (23, 0.3), (31, 0.25), (43, 0.2)),
            spread_ms=2, early_gain=0.3, late_gain=0.1)


def circular_reverb(buf):
    wet = circular_convolve(buf, hall_impulses(HALL, rng, lowpass))
    gain = np.sqrt(np.sum(buf ** 2) / np.sum(wet ** 2)) * 10 ** (-REVERB_BELOW_DRY_DB / 20)
    return wet * gain


def presence(stereo, gain_db):
    """A gentle shelf that lifts everything above about 2.5 kHz by `gain_db`."""
    lift = 10 ** (gain_db / 20) - 1.0
    return np.array([spectral(ch, lambda f: 1.0 + lift * f * f / (f * f + 2500.0 ** 2)) for ch in stereo])


def master(stereo):
    peak = np.max(np.abs(stereo))
    x = np.tanh(stereo / peak * 1.2) / np.tanh(1.2)
    return x * 10 ** (PEAK_DBFS / 20)


def describe_mix(name, dry, wet, final):
    dry_e, wet_e = np.sum(dry ** 2), np.sum(wet ** 2)
    left, right = final
    corr = np.sum(left * right) / np.sqrt(np.sum(left ** 2) * np.sum(right ** 2))
    mono_loss = 10 * np.log10(np.mean(((left + right) / 2) ** 2) / np.mean((left ** 2 + right ** 2) / 2))
    spectrum = np.abs(np.fft.rfft(left + right)) ** 2
    f = np.fft.rfftfreq(len(left), 1.0 / RATE)
    above = 10 * np.log10(np.sum(spectrum[f > 2000]) / np.sum(spectrum))
    print("  %s: %.1f s, reverb %.1f dB under dry, L/R correlation %.2f, mono sum %.2f dB, "
          "energy above 2 kHz %.1f dB" % (name, final.shape[1] / RATE, 10 * np.log10(dry_e / wet_e),
                                          corr, mono_loss, above))


# (file, score, title, track number, presence lift in dB)
TRACKS = [
    ("Prospectus.mp3", prospectus, "Prospectus", None, 3.0),
    ("29 - Critical Mass.mp3", victory, "Critical Mass", "29", 0.0),
    ("45 - Blueprint To Concrete.mp3", defeat, "Blueprint To Concrete", "45", 6.0),
]


def render(make, name, title, number, lift, out_dir, lame):
    dry = presence(make().buf, lift)
    wet = circular_reverb(dry)
    final = master(dry + wet)
    describe_mix(name, dry, wet, final)
    out = os.path.join(out_dir, name)
    music_loop.write_loop(lame, final, out, title, number)
    print("wrote", out)


# ----------------------------------------------------------------------------------------
# Checking the tracks the way the game plays them
# ----------------------------------------------------------------------------------------

def play_through_mixer(mp3, seconds):
    """Streams `mp3` on a loop through SDL_mixer, with SDL's file-writing audio driver
    running as fast as it can, and returns the first `seconds` of what the mixer put out."""
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "out.raw")
        os.environ.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw, SDL_DISKAUDIODELAY="0")
        sdl = ctypes.CDLL("libSDL-1.2.so.0")
        mixer = ctypes.CDLL("libSDL_mixer-1.2.so.0")
        mixer.Mix_LoadMUS.restype = ctypes.c_void_p
        if sdl.SDL_Init(0x10) != 0 or mixer.Mix_OpenAudio(RATE, 0x8010, 2, 1024) != 0:
            raise RuntimeError("the mixer would not open")
        track = mixer.Mix_LoadMUS(mp3.encode())
        if not track:
            raise RuntimeError("the mixer could not load " + mp3)
        mixer.Mix_PlayMusic(ctypes.c_void_p(track), -1)
        need = int(seconds * RATE) * 4
        while os.path.getsize(raw) < need:
            time.sleep(0.01)
        mixer.Mix_HaltMusic()
        mixer.Mix_FreeMusic(ctypes.c_void_p(track))
        mixer.Mix_CloseAudio()
        sdl.SDL_Quit()
        pcm = np.fromfile(raw, "<i2")
    pcm = pcm[: len(pcm) // 2 * 2].reshape(-1, 2).astype(np.float64) / 32768.0
    return pcm[: int(seconds * RATE)]


def find_period(stream, start, shortest):
    """The distance after which the looped stream repeats itself sample for sample (the
    decoder's first frame after a restart may differ in its last bits, so the probe is
    taken a few seconds into the track)."""
    probe_at = start + 5 * RATE
    probe = stream[probe_at:probe_at + 4096]
    same_first = (stream[:, 0] == probe[0, 0]) & (stream[:, 1] == probe[0, 1])
    for offset in np.nonzero(same_first)[0]:
        if offset >= probe_at + shortest and np.array_equal(stream[offset:offset + 4096], probe):
            return int(offset - probe_at)
    return None


def longest_silence(loud, start, end):
    """The length of the longest run of silent samples between start and end."""
    quiet = np.concatenate([[0], (loud[start:end] < 2.0 / 32768).astype(int), [0]])
    edges = np.diff(quiet)
    begins, ends = np.nonzero(edges == 1)[0], np.nonzero(edges == -1)[0]
    return int(np.max(ends - begins)) if len(begins) else 0


def level_db(x):
    return 10 * np.log10(np.mean(x ** 2) + 1e-20)


def check_track(path):
    """Reports the level of one pass and what happens where the stream starts over."""
    name = os.path.basename(path)
    stream = play_through_mixer(path, 170.0)
    loud = np.max(np.abs(stream), axis=1)
    # The mixer starts the track at one of its 1024-sample buffers and plays silence before.
    start = int(np.nonzero(loud > 0)[0][0]) // 1024 * 1024
    period = find_period(stream, start, int(40 * RATE))
    if period is None:
        print("  %s: the stream does not repeat" % name)
        return False
    _head, frames = music_loop.mp3_frames(open(path, "rb").read())
    one_pass = stream[start:start + period]
    steps = np.abs(np.diff(one_pass, axis=0))
    print("  %s: loop %.3f s (%d samples, the file's %d frames hold %d), peak %.2f dBFS, rms %.1f dBFS, "
          "99th percentile step %.5f" % (name, period / RATE, period, len(frames), len(frames) * synth.FRAME,
                                         20 * np.log10(np.max(np.abs(one_pass))), level_db(one_pass),
                                         np.percentile(steps, 99)))
    edge, near = int(0.01 * RATE), int(0.1 * RATE)
    seam = start + period
    while seam + near < len(stream):
        around = stream[seam - int(0.02 * RATE):seam + int(0.02 * RATE)]
        print("    restart at %.3f s: longest silence within 100 ms %d samples; the 10 ms before at %.1f dBFS, "
              "the 10 ms after at %.1f dBFS; largest step within 20 ms %.5f"
              % (seam / RATE, longest_silence(loud, seam - near, seam + near), level_db(stream[seam - edge:seam]),
                 level_db(stream[seam:seam + edge]), np.max(np.abs(np.diff(around, axis=0)))))
        seam += period
    return period == len(frames) * synth.FRAME


def check(folder):
    ok = True
    for name, _, _, _, _ in TRACKS:
        ok = check_track(os.path.join(folder, name)) and ok
    return 0 if ok else 1


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--check":
        return check(sys.argv[2] if len(sys.argv) > 2 else SOUND_DIR)
    out_dir = sys.argv[1] if len(sys.argv) > 1 else SOUND_DIR
    os.makedirs(out_dir, exist_ok=True)
    lame = shutil.which("lame")
    if not lame:
        print("lame not found", file=sys.stderr)
        return 1
    for index, (name, make, title, number, lift) in enumerate(TRACKS):
        rng.seed(29 + index)
        render(make, name, title, number, lift, out_dir, lame)
    return 0


if __name__ == "__main__":
    sys.exit(main())
