#!/usr/bin/python3
"""Synthesises the 32 sound effects of a match and writes Resources/XML/PlayingLevelSounds.xml.

The match plays its sounds by position in PlayingLevelSounds.xml:

     0 coin toss               the coin flips, spins and lands (the opening coin toss)
     1 summon                  a unit is born on its spawn tile
     2 meteor strike           the meteor card: falling whistle and a heavy blast
     3 dispel                  the dispel card undoes haste, disdain and weaken
     4 crown buff              the General raises a crown buff
     5 haste                   the haste card
     6 debuff                  the disdain and weaken cards
     7 upgrade                 a unit is upgraded into its stronger class
     8 dragon bite             a dragon's melee attack
     9 arcane blast            a plasma bolt is cast; a dragon's fireball lands
    10 fire breath             a dragon launches its fireball
    11 dragon death            a dragon or nova dragon dies
    12 dragon hurt             a dragon or nova dragon is hit
    13 wing strike             the wing strike shockwave
    14 flame bite              the flame bite
    15 mortar burst            the plasma bolt's mortars land
    16 heal                    a single heal
    17 area heal               the heal shower
    18 mage bolt               a mage's or sorcerer's basic attack
    19 mage death              a mage or sorcerer dies
    20 mage hurt               a mage or sorcerer is hit
    21 ice block               a sorcerer raises an ice block
    22 teleport                a teleport
    23 furious swipe           the furious swipe
    24 skewer                  the skewer thrust
    25 sword hit               a warrior's or knight's sword strikes
    26 warrior death           a warrior or knight dies
    27 warrior hurt            a warrior or knight is hit
    28 guardian                a knight raises its guardian shield
    29 holy bringer            the holy bringer smite
    30 crystal destroyed       a Crystal shatters
    31 crystal hurt            a Crystal is hit

Every sound is mono, 16-bit, 44.1 kHz, built with numpy from fixed seeds (so a rerun gives
the same bytes), starts and ends on silence (short fades, no DC) and is mixed to one level:
each is raised until its peak reaches -3 dBFS or its loudest 100 ms, weighted as a loudness
meter weighs it, reaches LOUDNESS_CEILING, whichever comes first.

    /usr/bin/python3 tools/gen_match_sounds.py [resources folder]   (writes Sound/ and XML/)
"""
import os
import re
import sys
import wave

import numpy as np

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESOURCES = os.path.join(REPO, "Resources")

RATE = 44100
PEAK_DBFS = -3.0
LOUDNESS_CEILING = -12.0  # dBFS, K-weighted RMS of the loudest 100 ms

rng = np.random.RandomState(0)


# ----------------------------------------------------------------------------------------
# Building blocks
# ----------------------------------------------------------------------------------------

def samples(dur):
    return int(round(dur * RATE))


def timeline(dur):
    return np.arange(samples(dur)) / RATE


def noise(dur):
    return rng.randn(samples(dur))


def place(total, at, part):
    """Adds `part` into a buffer of `total` seconds starting at `at` seconds."""
    out = np.zeros(samples(total))
    start = samples(at)
    end = min(len(out), start + len(part))
    if end > start:
        out[start:end] += part[:end - start]
    return out


def mix(total, *parts):
    """Sums (start seconds, signal, gain) triples into one buffer of `total` seconds."""
    out = np.zeros(samples(total))
    for at, part, gain in parts:
        out += place(total, at, part) * gain
    return out


def spectral(x, response):
    """Applies a zero-phase magnitude response, given as a function of frequency in Hz."""
    n = len(x)
    pad = 1 << int(np.ceil(np.log2(n + RATE // 10)))
    f = np.fft.rfftfreq(pad, 1.0 / RATE)
    y = np.fft.irfft(np.fft.rfft(x, pad) * response(f), pad)
    return y[:n]


def lowpass(x, fc, order=2):
    return spectral(x, lambda f: 1.0 / np.sqrt(1.0 + (f / fc) ** (2 * order)))


def highpass(x, fc, order=2):
    return spectral(x, lambda f: 1.0 / np.sqrt(1.0 + (fc / np.maximum(f, 1e-3)) ** (2 * order)))


def bandpass(x, lo, hi, order=2):
    return lowpass(highpass(x, lo, order), hi, order)


def resonance(f, fc, q):
    return 1.0 / np.sqrt(1.0 + q * q * (f / fc - fc / np.maximum(f, 1e-3)) ** 2)


def formants(x, bands):
    """A sum of resonant bands (centre Hz, q, gain): a vowel or a body."""
    return spectral(x, lambda f: sum(g * resonance(f, fc, q) for fc, q, g in bands))


def swept(x, centre, q=4.0, kind="band", block=1024):
    """Filters x with a response that follows `centre` (Hz per sample) over time, block by block."""
    n = len(x)
    hop = block // 2
    window = np.hanning(block + 1)[:block]
    blocks = int(np.ceil(n / hop)) + 1
    padded = np.zeros((blocks + 1) * hop + block)
    padded[hop:hop + n] = x
    centres = np.concatenate([[centre[0]] * hop, centre, [centre[-1]] * (blocks * hop + block)])
    out = np.zeros_like(padded)
    size = 2 * block
    f = np.fft.rfftfreq(size, 1.0 / RATE)
    for b in range(blocks):
        s = b * hop
        seg = padded[s:s + block] * window
        fc = max(centres[s + block // 2], 20.0)
        if kind == "band":
            h = resonance(f, fc, q)
        elif kind == "low":
            h = 1.0 / np.sqrt(1.0 + (f / fc) ** 4)
        else:
            h = 1.0 / np.sqrt(1.0 + (fc / np.maximum(f, 1e-3)) ** 4)
        y = np.fft.irfft(np.fft.rfft(seg, size) * h, size)
        end = min(len(out), s + size)
        out[s:end] += y[:end - s]
    return out[hop:hop + n]


def tone(freq, dur, phase=0.0):
    """A sine whose frequency may change over time (a number or an array per sample)."""
    n = samples(dur)
    f = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    return np.sin(2 * np.pi * np.cumsum(f) / RATE + phase)


def harmonics(freq, dur, weights):
    n = samples(dur)
    f = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    phase = 2 * np.pi * np.cumsum(f) / RATE
    out = np.zeros(n)
    for k, w in enumerate(weights, start=1):
        limit = np.where(f * k < RATE * 0.45, 1.0, 0.0)
        out += w * np.sin(k * phase) * limit
    return out


def glide(a, b, dur, curve=1.0):
    u = np.linspace(0.0, 1.0, samples(dur)) ** curve
    return a * (b / a) ** u


def ramp(a, b, dur, curve=1.0):
    u = np.linspace(0.0, 1.0, samples(dur)) ** curve
    return a + (b - a) * u


def decay(dur, tau, attack=0.002):
    t = timeline(dur)
    return np.exp(-t / tau) * np.clip(t / max(attack, 1e-5), 0.0, 1.0)


def envelope(dur, attack, hold, release, curve=2.0):
    """Rises over `attack`, holds, then falls over `release` (all seconds)."""
    t = timeline(dur)
    rise = np.clip(t / max(attack, 1e-5), 0.0, 1.0)
    fall = np.clip(1.0 - (t - attack - hold) / max(release, 1e-5), 0.0, 1.0) ** curve
    return rise * fall


def modes(dur, partials, strike=0.0006):
    """Modal synthesis: damped sines (Hz, amplitude, decay seconds) struck at once."""
    t = timeline(dur)
    out = np.zeros(len(t))
    for f, a, tau in partials:
        if f < RATE * 0.45:
            out += a * np.exp(-t / tau) * np.sin(2 * np.pi * f * t + rng.uniform(0, 2 * np.pi))
    return out * np.clip(t / strike, 0.0, 1.0)


def room(x, size=0.35, wet=0.18, bright=4000.0):
    """A short room: exponentially decaying noise convolved in, kept well under the dry sound."""
    n_ir = samples(size * 2.5)
    t = np.arange(n_ir) / RATE
    ir = rng.randn(n_ir) * np.exp(-t / (size / 3.0))
    ir = lowpass(ir, bright)
    ir[: samples(0.006)] = 0.0
    ir /= np.sqrt(np.sum(ir ** 2)) + 1e-12
    pad = 1 << int(np.ceil(np.log2(len(x) + n_ir)))
    y = np.fft.irfft(np.fft.rfft(x, pad) * np.fft.rfft(ir, pad), pad)[: len(x)]
    return x + y * wet


def voice(f0, dur, vowel, breath=0.15, rough=0.0):
    """A throat: a buzzing source at pitch `f0` shaped by vowel formants."""
    n = samples(dur)
    f = np.broadcast_to(np.asarray(f0, dtype=np.float64), (n,)).copy()
    f *= 1.0 + 0.012 * lowpass(rng.randn(n), 8.0) * 8.0
    if rough:
        f *= 1.0 + rough * np.sin(2 * np.pi * np.cumsum(f * 0.5) / RATE)
    phase = np.cumsum(f) / RATE
    saw = 2.0 * (phase - np.floor(phase)) - 1.0
    source = lowpass(saw, 3500.0, 1) + breath * highpass(rng.randn(n), 800.0)
    return formants(source, vowel)


VOWEL_OH = [(450, 6, 1.0), (800, 7, 0.7), (2500, 10, 0.15)]
VOWEL_AH = [(700, 6, 1.0), (1150, 7, 0.6), (2600, 10, 0.18)]
VOWEL_UH = [(520, 6, 1.0), (1000, 7, 0.5), (2400, 10, 0.12)]
VOWEL_GROWL = [(300, 3, 1.0), (650, 4, 0.8), (1400, 5, 0.4)]


def thud(dur=0.5, pitch=70.0, tau=0.12):
    t = timeline(dur)
    f = pitch * (1 + 1.5 * np.exp(-t / 0.02))
    body = np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-t / tau)
    dirt = lowpass(noise(dur), 900.0) * np.exp(-t / 0.03) * 0.6
    return (body + dirt) * np.clip(t / 0.001, 0, 1)


def whoosh(dur, f_from, f_to, q=2.0, curve=1.0):
    """Air moving past: noise through a band that sweeps from f_from to f_to."""
    return swept(noise(dur), glide(f_from, f_to, dur, curve), q=q) * envelope(dur, dur * 0.45, 0.0, dur * 0.55)


def crackle(dur, rate=120.0, lo=1500.0, hi=7000.0):
    """Sparse sharp clicks, as of burning wood or cracking ice."""
    n = samples(dur)
    clicks = np.zeros(n)
    count = int(rate * dur)
    where = rng.randint(0, n, count)
    clicks[where] = rng.uniform(-1.0, 1.0, count) * rng.uniform(0.2, 1.0, count) ** 2
    return bandpass(clicks, lo, hi) * 4.0


def explosion(dur, low=45.0, tau=0.5):
    t = timeline(dur)
    boom = lowpass(noise(dur), 180.0) * 5.0 * np.exp(-t / tau)
    punch = thud(dur, low, 0.18) * 1.2
    roar = swept(noise(dur), glide(2500.0, 300.0, dur, 0.5), q=0.8, kind="low") * np.exp(-t / (tau * 0.6)) * 0.7
    return (boom + punch + roar) * np.clip(t / 0.003, 0, 1)


def chime(freq, dur=1.5, tau=0.6, shine=1.0):
    return modes(dur, [(freq, 1.0, tau), (freq * 2.0, 0.35 * shine, tau * 0.6),
                       (freq * 3.01, 0.2 * shine, tau * 0.4), (freq * 4.2, 0.1 * shine, tau * 0.25)],
                 strike=0.002)


def shimmer(dur, base, spread=2.0, count=24, tau=0.25):
    """A cloud of small bells across `spread` octaves above `base`, scattered in time."""
    out = np.zeros(samples(dur))
    for _ in range(count):
        at = rng.uniform(0.0, dur * 0.7)
        f = base * 2.0 ** rng.uniform(0.0, spread)
        ping = chime(f, min(dur - at, 4 * tau + 0.05), tau, 0.5) * rng.uniform(0.3, 1.0)
        out += place(dur, at, ping)
    return out


def swell_chord(freqs, dur, attack, release, detune=0.004):
    """A soft, breathing chord of detuned voices."""
    out = np.zeros(samples(dur))
    for f in freqs:
        for d in (-detune, 0.0, detune):
            out += harmonics(f * (1 + d), dur, [1.0, 0.3, 0.12, 0.05])
    return out * envelope(dur, attack, dur - attack - release, release, 1.5) / (3 * len(freqs))


def brass(freq, dur, attack=0.04, release=0.25):
    weights = [1.0 / k ** 0.9 for k in range(1, 16)]
    body = harmonics(freq * (1 + 0.003 * tone(5.0, dur)), dur, weights)
    bright = envelope(dur, attack * 2, 0.0, dur, 1.0)
    body = swept(body, 900.0 + 3500.0 * bright, kind="low")
    return body * envelope(dur, attack, dur - attack - release, release, 1.5) * 0.35


def finish(x, fade_in=0.0015, fade_out=0.02):
    """Removes DC and rumble, fades both ends to silence and mixes to the common level."""
    x = highpass(x, 35.0)
    x = x - np.mean(x)
    n_in, n_out = samples(fade_in), samples(fade_out)
    x[:n_in] *= np.sin(np.linspace(0.0, np.pi / 2, n_in)) ** 2
    x[-n_out:] *= np.cos(np.linspace(0.0, np.pi / 2, n_out)) ** 2
    x[0] = x[-1] = 0.0
    peak = np.max(np.abs(x))
    x = x / peak * 10 ** (PEAK_DBFS / 20)
    loud = loudest_100ms(x)
    if loud > LOUDNESS_CEILING:
        x *= 10 ** ((LOUDNESS_CEILING - loud) / 20)
    return x


def k_weighted(x):
    """The ear's weighting of loudness meters: little bass, a lift above 1.5 kHz."""
    lift = 10 ** (4.0 / 20) - 1.0
    return spectral(x, lambda f: (1.0 + lift * f * f / (f * f + 1500.0 ** 2))
                    / np.sqrt(1.0 + (38.0 / np.maximum(f, 1e-3)) ** 4))


def loudest_100ms(x):
    x = k_weighted(x)
    w = samples(0.1)
    if len(x) <= w:
        return 10 * np.log10(np.mean(x ** 2) + 1e-20)
    power = np.convolve(x ** 2, np.ones(w) / w, mode="valid")
    return 10 * np.log10(np.max(power) + 1e-20)


def soft_limit(x, drive=2.0):
    """Tames the first spike of a transient-heavy sound so its body is heard."""
    peak = np.max(np.abs(x)) + 1e-12
    return np.tanh(x / peak * drive) / np.tanh(drive)


# ----------------------------------------------------------------------------------------
# The 32 sounds
# ----------------------------------------------------------------------------------------

def coin_clink(dur, bright=1.0):
    f = 2900.0 * rng.uniform(0.98, 1.02)
    return modes(dur, [(f, 1.0, 0.35), (f * 1.593, 0.6 * bright, 0.25), (f * 2.135, 0.45 * bright, 0.2),
                       (f * 2.653, 0.3 * bright, 0.15), (f * 3.47, 0.2 * bright, 0.1)])


def coin_toss():
    total = 2.6
    flight = 1.75
    # The thumb flicks the coin: it rings, and the ring shimmers as the coin spins.
    f = 2900.0
    ring = modes(flight, [(f, 1.0, 1.1), (f * 1.593, 0.6, 0.7), (f * 2.135, 0.45, 0.5),
                          (f * 2.653, 0.3, 0.35), (f * 3.47, 0.2, 0.2)])
    spin = 0.35 + 0.65 * np.abs(np.sin(np.pi * np.cumsum(glide(14.0, 8.0, flight)) / RATE))
    ring *= spin * envelope(flight, 0.001, flight - 0.4, 0.4, 1.0)
    flick = highpass(noise(0.02), 3000.0) * decay(0.02, 0.004)
    parts = [(0.0, ring, 1.0), (0.0, flick, 0.6)]
    # The landing: a clink, then the coin settles in faster and faster small taps.
    parts.append((flight, coin_clink(0.8, 1.2), 0.9))
    parts.append((flight, thud(0.15, 180.0, 0.02), 0.25))
    at, gap, level = flight + 0.2, 0.13, 0.55
    while gap > 0.012 and at < total - 0.25:
        parts.append((at, coin_clink(0.25, 0.7) * decay(0.25, 0.05), level))
        at += gap
        gap *= 0.72
        level *= 0.85
    return room(mix(total, *parts), 0.3, 0.12)


def summon():
    dur = 1.7
    t = timeline(dur)
    rise = swell_chord([220.0, 277.2, 329.6, 440.0], dur, 0.9, 0.7)
    rise *= 1.0 + 0.3 * tone(6.0, dur)
    air = whoosh(1.2, 300.0, 5000.0, q=1.5, curve=1.5) * 0.5
    sparkle = shimmer(dur, 1760.0, 1.5, 30, 0.18) * np.clip(t / 0.9, 0, 1) * 0.5
    bell = chime(880.0, 0.9, 0.35)
    return room(mix(dur, (0.0, rise, 1.0), (0.0, air, 1.0), (0.0, sparkle, 1.0), (0.85, bell, 0.6)), 0.5, 0.2)


def meteor_strike():
    dur = 2.8
    fall = 1.0
    whistle = tone(glide(2200.0, 500.0, fall, 0.8), fall) * envelope(fall, 0.5, 0.3, 0.2) * 0.3
    rush = whoosh(fall, 800.0, 200.0, q=1.2) * 0.8
    blast = explosion(dur - fall, 38.0, 0.6)
    debris = crackle(dur - fall, 60.0, 1000.0, 5000.0) * decay(dur - fall, 0.5) * 0.4
    return room(mix(dur, (0.0, whistle, 1.0), (0.0, rush, 1.0), (fall, soft_limit(blast, 2.5), 1.0),
                    (fall + 0.05, debris, 1.0)), 0.6, 0.15)


def dispel():
    dur = 1.3
    sweep = tone(glide(2600.0, 300.0, 0.8, 0.6), 0.8) * envelope(0.8, 0.02, 0.2, 0.58) * 0.5
    sweep2 = tone(glide(2620.0, 305.0, 0.8, 0.6), 0.8) * envelope(0.8, 0.02, 0.2, 0.58) * 0.5
    puff = bandpass(noise(0.6), 300.0, 3000.0) * envelope(0.6, 0.08, 0.05, 0.47) * 0.6
    sparkle = shimmer(0.9, 1500.0, 1.5, 14, 0.12) * 0.4
    return room(mix(dur, (0.0, sweep + sweep2, 1.0), (0.45, puff, 1.0), (0.0, sparkle, 1.0)), 0.4, 0.2)


def crown_buff():
    dur = 1.6
    notes = [(0.0, 392.0), (0.12, 493.9), (0.24, 587.3)]
    parts = [(at, brass(f, dur - at - 0.05, 0.03, 0.5), 1.0) for at, f in notes]
    parts.append((0.24, brass(196.0, dur - 0.3, 0.05, 0.5), 0.8))
    parts.append((0.24, chime(1568.0, 1.2, 0.5), 0.35))
    parts.append((0.24, shimmer(1.2, 2000.0, 1.0, 12, 0.2), 0.3))
    return room(mix(dur, *parts), 0.5, 0.2)


def haste():
    dur = 1.0
    air = whoosh(0.45, 400.0, 6000.0, q=1.8, curve=1.3)
    parts = [(0.0, air, 0.9)]
    for i, f in enumerate([784.0, 987.8, 1174.7, 1568.0, 1975.5]):
        parts.append((0.08 + i * 0.06, chime(f, 0.5, 0.15), 0.5))
    parts.append((0.0, tone(glide(300.0, 1200.0, 0.4, 2.0), 0.4) * envelope(0.4, 0.05, 0.2, 0.15) * 0.3, 1.0))
    return room(mix(dur, *parts), 0.3, 0.15)


def debuff():
    dur = 1.3
    t = timeline(dur)
    low = harmonics(glide(220.0, 110.0, dur, 0.7), dur, [1.0, 0.5, 0.3, 0.2, 0.1])
    rub = harmonics(glide(233.1, 116.5, dur, 0.7), dur, [1.0, 0.5, 0.3, 0.2, 0.1])
    wobble = 0.6 + 0.4 * tone(glide(9.0, 4.0, dur), dur)
    body = lowpass((low + rub) * wobble, 1500.0) * envelope(dur, 0.05, 0.5, 0.75)
    hiss = bandpass(noise(dur), 500.0, 2500.0) * np.exp(-t / 0.3) * 0.25
    return room(body + hiss, 0.5, 0.2)


def upgrade():
    dur = 1.9
    parts = [(0.0, whoosh(1.0, 200.0, 4000.0, q=1.2, curve=1.2), 0.6)]
    for i, f in enumerate([261.6, 329.6, 392.0, 523.3, 659.3, 784.0]):
        parts.append((i * 0.09, brass(f, 1.3 - i * 0.05, 0.02, 0.6), 0.6))
    parts.append((0.55, chime(1046.5, 1.3, 0.5), 0.6))
    parts.append((0.55, chime(1568.0, 1.3, 0.4), 0.4))
    parts.append((0.45, shimmer(1.4, 1500.0, 2.0, 30, 0.2), 0.45))
    return room(mix(dur, *parts), 0.5, 0.22)


def growl(dur, f_from, f_to, rough=0.25):
    g = voice(glide(f_from, f_to, dur), dur, VOWEL_GROWL, breath=0.6, rough=rough)
    grit = bandpass(noise(dur), 200.0, 1600.0) * (0.6 + 0.4 * tone(33.0, dur))
    return (g + 0.5 * grit) * envelope(dur, 0.05, dur * 0.4, dur * 0.5)


def snap(dur=0.25):
    crack = highpass(noise(0.03), 1200.0) * decay(0.03, 0.006)
    knock = modes(dur, [(420.0, 1.0, 0.04), (910.0, 0.6, 0.03), (1750.0, 0.4, 0.02)])
    return mix(dur, (0.0, crack, 1.0), (0.0, knock, 0.8))


def dragon_bite():
    dur = 0.9
    bite = mix(dur, (0.0, growl(0.6, 95.0, 80.0), 0.6), (0.18, snap(0.3), 1.0), (0.2, thud(0.3, 90.0, 0.05), 0.5))
    return room(soft_limit(bite, 3.0), 0.3, 0.15)


def arcane_blast():
    dur = 1.2
    t = timeline(dur)
    zap = tone(glide(1800.0, 140.0, 0.35, 0.5), 0.35)
    zap = np.sign(zap) * np.abs(zap) ** 0.5 * envelope(0.35, 0.005, 0.1, 0.245)
    zap = lowpass(zap, 5000.0)
    fizz = bandpass(noise(dur), 2000.0, 8000.0) * np.exp(-t / 0.25) * 0.4
    boom = explosion(0.9, 60.0, 0.25)
    return room(mix(dur, (0.0, zap, 0.6), (0.0, fizz, 1.0), (0.06, soft_limit(boom, 2.0), 0.9)), 0.4, 0.15)


def flames(dur, lo=250.0, hi=2500.0):
    body = bandpass(noise(dur), lo, hi)
    flutter = 0.7 + 0.3 * lowpass(rng.randn(samples(dur)), 12.0) * 6.0
    return body * np.clip(flutter, 0.2, 1.5) + crackle(dur, 80.0) * 0.3


def fire_breath():
    dur = 1.3
    inhale = whoosh(0.3, 300.0, 1500.0, q=1.5) * 0.5
    roar = growl(0.9, 70.0, 60.0, 0.35) * 0.5
    jet = flames(1.0) * envelope(1.0, 0.06, 0.35, 0.59)
    sweep = swept(noise(1.0), glide(600.0, 2500.0, 1.0), q=1.2) * envelope(1.0, 0.1, 0.3, 0.6) * 0.6
    return room(mix(dur, (0.0, inhale, 1.0), (0.22, roar, 1.0), (0.25, jet, 1.0), (0.25, sweep, 1.0)), 0.4, 0.15)


def dragon_death():
    dur = 2.4
    roar = growl(1.5, 130.0, 55.0, 0.3) * 1.0
    roar += voice(glide(260.0, 110.0, 1.5), 1.5, VOWEL_AH, breath=0.4, rough=0.15) * envelope(1.5, 0.1, 0.5, 0.9) * 0.4
    fall = thud(0.8, 45.0, 0.25)
    dust = lowpass(noise(0.9), 700.0) * decay(0.9, 0.2, 0.01) * 0.8
    return room(mix(dur, (0.0, roar, 1.0), (1.45, soft_limit(fall, 1.5), 1.0), (1.47, dust, 1.0),
                    (1.62, thud(0.5, 55.0, 0.12), 0.5)), 0.6, 0.2)


def dragon_hurt():
    dur = 0.8
    yelp = growl(0.55, 150.0, 95.0, 0.3)
    yelp += voice(glide(320.0, 200.0, 0.55), 0.55, VOWEL_AH, breath=0.3, rough=0.2) * envelope(0.55, 0.02, 0.1, 0.43) * 0.5
    return room(yelp, 0.35, 0.15)


def wing_strike():
    dur = 1.4
    flap1 = whoosh(0.35, 200.0, 900.0, q=1.0) * 1.0
    flap2 = whoosh(0.35, 220.0, 1000.0, q=1.0) * 1.0
    wave_ = explosion(0.9, 50.0, 0.2) * 0.8
    air = whoosh(0.8, 3000.0, 400.0, q=0.8) * 0.6
    return room(mix(dur, (0.0, flap1, 0.8), (0.28, flap2, 0.9), (0.5, soft_limit(wave_, 2.0), 1.0), (0.5, air, 1.0)), 0.5, 0.15)


def flame_bite():
    dur = 1.1
    burst = flames(0.8, 300.0, 3500.0) * envelope(0.8, 0.02, 0.15, 0.63)
    bite = mix(dur, (0.0, growl(0.35, 110.0, 90.0), 0.4), (0.12, snap(0.3), 1.0), (0.15, burst, 0.8))
    return room(soft_limit(bite, 3.0), 0.4, 0.15)


def mortar_burst():
    dur = 1.3
    t = timeline(dur)
    pop = explosion(1.0, 70.0, 0.22)
    fizz = bandpass(noise(dur), 1500.0, 9000.0) * np.exp(-t / 0.3) * 0.45
    tingle = shimmer(dur, 900.0, 1.5, 16, 0.15) * 0.5
    buzz = lowpass(np.sign(tone(glide(160.0, 60.0, 0.5), 0.5)), 2000.0) * decay(0.5, 0.12) * 0.25
    return room(mix(dur, (0.0, soft_limit(pop, 2.0), 1.0), (0.0, fizz, 1.0), (0.02, tingle, 1.0), (0.0, buzz, 1.0)), 0.4, 0.15)


def heal():
    dur = 1.6
    t = timeline(dur)
    pad = swell_chord([523.3, 659.3, 784.0], dur, 0.35, 1.0) * 0.9
    parts = [(0.0, pad, 1.0)]
    for i, f in enumerate([1046.5, 1318.5, 1568.0, 2093.0]):
        parts.append((0.1 + i * 0.11, chime(f, 1.0, 0.4), 0.3))
    parts.append((0.0, shimmer(dur, 2000.0, 1.0, 14, 0.2) * np.clip(t / 0.4, 0, 1), 0.3))
    return room(mix(dur, *parts), 0.6, 0.25)


def area_heal():
    dur = 2.2
    t = timeline(dur)
    choir = np.zeros(samples(dur))
    for f in (261.6, 392.0, 523.3, 659.3):
        choir += voice(f * (1 + 0.004 * tone(4.5, dur)), dur, VOWEL_AH, breath=0.2)
    choir *= envelope(dur, 0.6, 0.5, 1.1) * 0.15
    parts = [(0.0, choir, 1.0), (0.0, swell_chord([523.3, 784.0, 1046.5], dur, 0.5, 1.3), 0.6)]
    for i, f in enumerate([1046.5, 1174.7, 1318.5, 1568.0, 1760.0, 2093.0, 2349.3]):
        parts.append((0.15 + i * 0.1, chime(f, 1.0, 0.35), 0.25))
    parts.append((0.0, shimmer(dur, 1800.0, 1.2, 24, 0.2) * np.clip(t / 0.6, 0, 1), 0.3))
    return room(mix(dur, *parts), 0.7, 0.25)


def mage_bolt():
    dur = 0.7
    t = timeline(dur)
    f = glide(2400.0, 300.0, 0.35, 0.6)
    core = tone(f, 0.35)
    core = tone(f + 600.0 * core, 0.35) * envelope(0.35, 0.003, 0.08, 0.267)
    buzz = lowpass(np.sign(tone(glide(120.0, 80.0, 0.35), 0.35)), 3000.0) * envelope(0.35, 0.003, 0.05, 0.3) * 0.3
    crack = crackle(dur, 150.0, 2500.0, 9000.0) * np.exp(-t / 0.12) * 0.4
    return room(mix(dur, (0.0, core, 0.7), (0.0, buzz, 1.0), (0.0, crack, 1.0)), 0.3, 0.15)


def body_fall(dur=0.5, armour=False):
    parts = [(0.0, thud(dur, 65.0, 0.1), 1.0), (0.0, lowpass(noise(0.2), 800.0) * decay(0.2, 0.05), 0.6)]
    if armour:
        for i in range(7):
            f = rng.uniform(1800.0, 4200.0)
            clank = modes(0.3, [(f, 1.0, 0.06), (f * 1.41, 0.6, 0.05), (f * 2.3, 0.4, 0.03)])
            parts.append((0.01 + i * rng.uniform(0.02, 0.06), clank, rng.uniform(0.15, 0.4)))
    return mix(dur, *parts)


def mage_death():
    dur = 1.7
    moan = voice(glide(210.0, 120.0, 1.0, 0.8), 1.0, VOWEL_OH, breath=0.35) * envelope(1.0, 0.06, 0.3, 0.64)
    moan2 = voice(glide(150.0, 95.0, 0.5), 0.5, VOWEL_UH, breath=0.5) * envelope(0.5, 0.03, 0.1, 0.37) * 0.6
    return room(mix(dur, (0.0, moan, 1.0), (0.85, moan2, 1.0), (1.1, body_fall(0.55), 0.9)), 0.4, 0.18)


def mage_hurt():
    dur = 0.45
    grunt = voice(glide(250.0, 175.0, 0.3), 0.3, VOWEL_UH, breath=0.4) * envelope(0.3, 0.01, 0.08, 0.21)
    hit = lowpass(noise(0.05), 2000.0) * decay(0.05, 0.01)
    return room(mix(dur, (0.0, hit, 0.5), (0.02, grunt, 1.0)), 0.3, 0.15)


def ice_block():
    dur = 1.4
    t = timeline(dur)
    frost = crackle(0.8, 400.0, 3000.0, 10000.0) * np.clip(np.linspace(0.2, 1.0, samples(0.8)), 0, 1) * 0.5
    hiss = highpass(noise(0.8), 4000.0) * envelope(0.8, 0.5, 0.1, 0.2) * 0.2
    set_ = modes(0.9, [(1240.0, 1.0, 0.5), (1240.0 * 2.32, 0.6, 0.35), (1240.0 * 4.25, 0.35, 0.25),
                       (1240.0 * 6.63, 0.2, 0.15)]) * 0.6
    thunk = thud(0.4, 110.0, 0.06)
    tail = shimmer(0.9, 2500.0, 1.0, 10, 0.15) * 0.3 * np.exp(-timeline(0.9) / 0.4)
    return room(mix(dur, (0.0, frost, 1.0), (0.0, hiss, 1.0), (0.72, thunk, 0.7), (0.72, set_, 1.0),
                    (0.75, tail, 1.0)), 0.4, 0.2)


def teleport():
    dur = 1.1
    t = timeline(dur)
    up = swept(noise(0.45), glide(300.0, 6000.0, 0.45), q=6.0) * envelope(0.45, 0.3, 0.05, 0.1) * 1.5
    down = swept(noise(0.55), glide(6000.0, 400.0, 0.55), q=6.0) * envelope(0.55, 0.05, 0.1, 0.4) * 1.5
    vwoop = tone(glide(200.0, 1600.0, 0.45, 1.5), 0.45) * envelope(0.45, 0.1, 0.2, 0.15) * 0.3
    vwoop2 = tone(glide(1600.0, 250.0, 0.55, 0.7), 0.55) * envelope(0.55, 0.02, 0.2, 0.33) * 0.3
    sparkle = shimmer(dur, 2000.0, 1.5, 18, 0.12) * 0.3
    return room(mix(dur, (0.0, up + vwoop, 1.0), (0.45, down + vwoop2, 1.0), (0.0, sparkle, 1.0)), 0.4, 0.2)


def claw(dur=0.22):
    return swept(noise(dur), glide(5000.0, 1200.0, dur), q=2.5) * envelope(dur, 0.03, 0.03, dur - 0.06)


def furious_swipe():
    dur = 1.0
    parts = []
    for i in range(3):
        parts.append((i * 0.13, claw(0.22), 1.0 - 0.1 * i))
        parts.append((i * 0.13 + 0.12, snap(0.2), 0.5))
    parts.append((0.1, growl(0.5, 120.0, 90.0), 0.4))
    parts.append((0.4, thud(0.4, 75.0, 0.08), 0.6))
    return room(mix(dur, *parts), 0.4, 0.15)


def skewer():
    dur = 0.9
    thrust = swept(noise(0.2), glide(800.0, 4000.0, 0.2), q=2.0) * envelope(0.2, 0.15, 0.0, 0.05)
    pierce = modes(0.6, [(2100.0, 1.0, 0.12), (2100.0 * 1.72, 0.6, 0.08), (2100.0 * 2.61, 0.5, 0.06),
                         (2100.0 * 3.9, 0.3, 0.04)])
    scrape = swept(noise(0.25), glide(4000.0, 2500.0, 0.25), q=8.0) * envelope(0.25, 0.01, 0.05, 0.19) * 0.8
    return room(mix(dur, (0.0, thrust, 0.8), (0.17, pierce, 0.7), (0.17, scrape, 1.0), (0.18, thud(0.4, 80.0, 0.07), 0.8)),
                0.35, 0.15)


def sword_hit():
    dur = 0.8
    f = 1480.0
    blade = modes(dur, [(f, 1.0, 0.35), (f * 2.09, 0.7, 0.25), (f * 2.93, 0.55, 0.2), (f * 4.31, 0.4, 0.12),
                        (f * 5.72, 0.3, 0.08), (f * 0.62, 0.35, 0.15)])
    beat = 1.0 + 0.25 * tone(7.0, dur)
    crack = highpass(noise(0.02), 2000.0) * decay(0.02, 0.003)
    body = thud(0.3, 120.0, 0.04)
    return room(mix(dur, (0.0, crack, 1.0), (0.0, blade * beat, 0.7), (0.0, body, 0.4)), 0.3, 0.15)


def warrior_death():
    dur = 1.9
    groan = voice(glide(150.0, 85.0, 1.0, 0.8), 1.0, VOWEL_AH, breath=0.45, rough=0.05) * envelope(1.0, 0.05, 0.35, 0.6)
    last = voice(glide(110.0, 75.0, 0.4), 0.4, VOWEL_UH, breath=0.6) * envelope(0.4, 0.03, 0.1, 0.27) * 0.5
    return room(mix(dur, (0.0, groan, 1.0), (0.9, last, 1.0), (1.05, body_fall(0.8, armour=True), 1.0)), 0.4, 0.18)


def warrior_hurt():
    dur = 0.55
    grunt = voice(glide(150.0, 110.0, 0.32), 0.32, VOWEL_UH, breath=0.4, rough=0.05) * envelope(0.32, 0.01, 0.08, 0.23)
    clink = modes(0.3, [(2600.0, 1.0, 0.05), (3900.0, 0.5, 0.04)])
    return room(mix(dur, (0.0, clink, 0.25), (0.02, grunt, 1.0)), 0.3, 0.15)


def guardian():
    dur = 1.5
    t = timeline(dur)
    hum = harmonics(110.0 * (1 + 0.002 * tone(3.0, dur)), dur, [1.0, 0.6, 0.4, 0.3, 0.2, 0.15])
    hum = lowpass(hum, 1500.0) * envelope(dur, 0.25, 0.5, 0.75) * 0.7
    shing = modes(1.2, [(1320.0, 1.0, 0.5), (1320.0 * 2.76, 0.5, 0.3), (1320.0 * 5.4, 0.3, 0.15)])
    ring = shing * (1.0 + 0.3 * tone(5.0, 1.2))
    rise = whoosh(0.4, 300.0, 3000.0, q=1.5) * 0.5
    return room(mix(dur, (0.0, hum, 1.0), (0.0, rise, 1.0), (0.3, ring, 0.6), (0.3, thud(0.3, 90.0, 0.05), 0.4)),
                0.6, 0.2)


def holy_bringer():
    dur = 1.7
    choir = np.zeros(samples(0.9))
    for f in (293.7, 440.0, 587.3, 740.0):
        choir += voice(f, 0.9, VOWEL_AH, breath=0.15)
    choir *= envelope(0.9, 0.2, 0.3, 0.4) * 0.2
    smite = explosion(1.1, 55.0, 0.25)
    bell = chime(587.3, 1.4, 0.6) + chime(880.0, 1.4, 0.5) * 0.7
    return room(mix(dur, (0.0, choir, 1.0), (0.0, whoosh(0.32, 500.0, 5000.0, 1.5), 0.5), (0.3, soft_limit(smite, 2.0), 0.9),
                    (0.3, bell, 0.5), (0.35, shimmer(1.2, 2000.0, 1.2, 20, 0.2), 0.3)), 0.6, 0.2)


def shard(dur):
    f = rng.uniform(2500.0, 9000.0)
    ratios = (1.0, rng.uniform(1.3, 1.6), rng.uniform(2.1, 2.6), rng.uniform(3.0, 3.8))
    return modes(dur, [(f * r, a, tau) for r, a, tau in zip(ratios, (1.0, 0.6, 0.4, 0.25), (0.18, 0.12, 0.08, 0.05))],
                 strike=0.0003)


def crystal_destroyed():
    dur = 2.3
    t = timeline(dur)
    crash = highpass(noise(dur), 2500.0) * np.exp(-t / 0.15) * 0.7
    boom = thud(0.6, 60.0, 0.15)
    parts = [(0.0, crash, 1.0), (0.0, boom, 0.6), (0.0, crackle(0.1, 800.0, 3000.0, 12000.0), 0.8)]
    at = 0.0
    for i in range(70):
        at = rng.exponential(0.2) * (1 + i / 25.0)
        if at > dur - 0.4:
            continue
        parts.append((at, shard(0.4), rng.uniform(0.1, 0.5) * np.exp(-at / 0.8)))
    ring = modes(dur, [(1870.0, 1.0, 0.6), (1870.0 * 2.41, 0.5, 0.4), (1870.0 * 3.93, 0.3, 0.3)]) * 0.25
    parts.append((0.0, ring, 1.0))
    return room(mix(dur, *parts), 0.5, 0.2)


def crystal_hurt():
    dur = 0.7
    crack = highpass(noise(0.04), 3000.0) * decay(0.04, 0.008)
    ping = modes(dur, [(1870.0, 1.0, 0.35), (1870.0 * 2.41, 0.6, 0.22), (1870.0 * 3.93, 0.35, 0.15),
                       (1870.0 * 5.6, 0.2, 0.08)])
    cracks = crackle(0.15, 300.0, 3000.0, 11000.0) * decay(0.15, 0.05)
    return room(mix(dur, (0.0, crack, 0.8), (0.0, ping, 0.7), (0.01, cracks, 0.6)), 0.35, 0.15)


# (file name, maker), in the order the match uses them.
SOUNDS = [
    ("coin_toss.wav", coin_toss),
    ("summon.wav", summon),
    ("meteor_strike.wav", meteor_strike),
    ("dispel.wav", dispel),
    ("crown_buff.wav", crown_buff),
    ("haste.wav", haste),
    ("debuff.wav", debuff),
    ("upgrade.wav", upgrade),
    ("dragon_bite.wav", dragon_bite),
    ("arcane_blast.wav", arcane_blast),
    ("fire_breath.wav", fire_breath),
    ("dragon_death.wav", dragon_death),
    ("dragon_hurt.wav", dragon_hurt),
    ("wing_strike.wav", wing_strike),
    ("flame_bite.wav", flame_bite),
    ("mortar_burst.wav", mortar_burst),
    ("heal.wav", heal),
    ("area_heal.wav", area_heal),
    ("mage_bolt.wav", mage_bolt),
    ("mage_death.wav", mage_death),
    ("mage_hurt.wav", mage_hurt),
    ("ice_block.wav", ice_block),
    ("teleport.wav", teleport),
    ("furious_swipe.wav", furious_swipe),
    ("skewer.wav", skewer),
    ("sword_hit.wav", sword_hit),
    ("warrior_death.wav", warrior_death),
    ("warrior_hurt.wav", warrior_hurt),
    ("guardian.wav", guardian),
    ("holy_bringer.wav", holy_bringer),
    ("crystal_destroyed.wav", crystal_destroyed),
    ("crystal_hurt.wav", crystal_hurt),
]

# The table of uses in the docstring above, one "index  name  use" line per sound.
USES = re.findall(r"^ +(\d+) (.+?)  +(.+)$", __doc__, re.M)


def write_wav(path, mono):
    pcm = np.clip(np.round(mono * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def write_list(path):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- The match's 32 sounds, played by position (0 is the first element):",
             "     made by tools/gen_match_sounds.py, which lists what each one is for."]
    for index, name, use in USES:
        lines.append("     %2s  %-18s  %s" % (index, name, use))
    lines.append("-->")
    lines.append("<sound>")
    for i, (name, _) in enumerate(SOUNDS):
        lines.append("  <file>%s</file>" % name)
    lines.append("</sound>")
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else RESOURCES
    out_dir = os.path.join(root, "Sound")
    xml_path = os.path.join(root, "XML", "PlayingLevelSounds.xml")
    os.makedirs(out_dir, exist_ok=True)
    os.makedirs(os.path.dirname(xml_path), exist_ok=True)
    print("%-3s %-22s %6s %8s %10s" % ("#", "file", "secs", "peak dB", "loud dB"))
    for index, (name, make) in enumerate(SOUNDS):
        rng.seed(1000 + index)
        x = finish(make())
        write_wav(os.path.join(out_dir, name), x)
        print("%-3d %-22s %6.2f %8.2f %10.2f" % (index, name, len(x) / RATE,
                                                20 * np.log10(np.max(np.abs(x))), loudest_100ms(x)))
    write_list(xml_path)
    print("wrote", xml_path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
