#!/usr/bin/python3
"""Composes and renders the splash and menu theme of Clan Gambit.

A 72-second piece in D dorian (80 beats per minute, 24 bars): a low drone and a soft
string pad, plucked harp arpeggios, a wooden flute melody, frame drum and shaker, a bell
at the section starts, all in a stone hall's reverb. Everything is synthesised here with
numpy (additive and FM synthesis with envelopes) from fixed seeds, written as a WAV and
encoded to MP3 with lame.

The piece is built as a loop: every note or reverb tail that rings past the end is folded
back onto the beginning (the reverb is a circular convolution over the loop). The mix keeps
the hall at least 6 dB under the dry instruments, with early reflections shared by both
channels (so the track holds up on one speaker) and a presence lift on flute and harp.

The loop is a whole, odd number of MP3 frames and is written the way every looping track of
the game is (tools/music_loop.py), so that the game's decoder plays it gapless.

    /usr/bin/python3 tools/gen_music.py [output.mp3]
    /usr/bin/python3 tools/gen_music.py --check [track.mp3]   (decodes it, reports level and seam)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np

import music_loop
import synth
from synth import RATE, Hall, LoopBuffer, circular_convolve, drone, env_adsr, hall_impulses, midi_hz

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_OUT = os.path.join(REPO, "Resources", "Sound", "25 - Twin Towers.mp3")

BARS = 24
LOOP_FRAMES = 2755  # the loop in whole MP3 frames: 24 bars at just over 80 beats a minute
LENGTH = music_loop.loop_samples(LOOP_FRAMES)
BAR = LENGTH / RATE / BARS
BEAT = BAR / 4
BPM = 60.0 / BEAT
CODEC_DELAY = 576 + 529      # samples: the encoder's delay and the decoder's
WET_BELOW_DRY_DB = 8.0       # the hall this far under the dry mix

rng = np.random.RandomState(1717)


def presence(x, centre=3200.0, gain_db=6.0, width=1.2):
    """A broad lift around `centre` Hz (log-frequency bell, `width` octaves wide)."""
    n = len(x)
    f = np.fft.rfftfreq(n, 1.0 / RATE)
    octaves = np.log2(np.maximum(f, 1.0) / centre)
    h = 10 ** (gain_db / 20.0 * np.exp(-0.5 * (octaves / (width / 2.0)) ** 2))
    return np.fft.irfft(np.fft.rfft(x) * h, n)


def lowpass(x, cutoff):
    """One-pole low-pass, vectorised through an FFT response (fine for whole notes)."""
    n = len(x)
    f = np.fft.rfftfreq(n, 1.0 / RATE)
    h = 1.0 / np.sqrt(1.0 + (f / cutoff) ** 2)
    return np.fft.irfft(np.fft.rfft(x) * h, n)


# ----------------------------------------------------------------------------------------
# Instruments
# ----------------------------------------------------------------------------------------

def harp(freq, dur=3.6, bright=1.0):
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    out = np.zeros(n)
    for k in range(1, 15):
        fk = freq * k * (1 + 0.0004 * k * k)
        if fk > 12000:
            break
        amp = (1.0 / k ** 0.9) * (bright if k > 3 else 1.0) * abs(np.sin(k * np.pi * 0.27))
        decay = 1.7 / (1 + 0.35 * (k - 1)) * (220.0 / max(freq, 110.0)) ** 0.35
        out += amp * np.exp(-t / decay) * np.sin(2 * np.pi * fk * t + rng.uniform(0, 2 * np.pi))
    attack = np.clip(t / 0.004, 0, 1)
    tail = np.clip((dur - t) / 0.4, 0, 1) ** 2
    # the pluck: a short bright click of the string leaving the finger
    pluck = np.sin(2 * np.pi * freq * 6.1 * t) * np.exp(-t / 0.012) * 0.25 * bright
    return presence((out + pluck) * attack * tail, 3000.0, 8.0) * 0.15


def pad_voice(freq, dur, attack=1.0, release=1.4):
    n = int((dur + release) * RATE)
    t = np.arange(n) / RATE
    out = np.zeros(n)
    for det in (-0.0035, 0.0, 0.004):
        f0 = freq * (1 + det)
        for k in range(1, 9):
            fk = f0 * k
            if fk > 9000:
                break
            out += (1.0 / k ** 1.35) * np.sin(2 * np.pi * fk * t + rng.uniform(0, 2 * np.pi))
    swell = 1.0 + 0.12 * np.sin(2 * np.pi * 0.23 * t + rng.uniform(0, 6.28))
    e = env_adsr(n, attack, 0.5, 0.85, dur, release)
    return lowpass(out * e * swell, 2400.0) * 0.045


def flute(freq, dur, vel=1.0):
    release = 0.35
    n = int((dur + release) * RATE)
    t = np.arange(n) / RATE
    vib = 1 + 0.0045 * np.sin(2 * np.pi * 5.2 * t) * np.clip((t - 0.25) / 0.4, 0, 1)
    phase = 2 * np.pi * np.cumsum(freq * vib) / RATE
    index = 0.55 + 0.5 * np.exp(-t / 0.08)
    tone = np.sin(phase + index * np.sin(phase)) + 0.18 * np.sin(2 * phase)
    # the breathy upper partials that let a flute carry over the harp
    for k, a in ((3, 0.16), (4, 0.12), (5, 0.08), (6, 0.05), (7, 0.03)):
        tone += a * np.sin(k * phase + k) * (0.6 + 0.4 * np.exp(-t / 0.3))
    breath = lowpass(rng.randn(n), 2500.0) * 0.06 * (0.4 + np.exp(-t / 0.1))
    breath = breath + lowpass(rng.randn(n), 7000.0) * 0.03 * (0.5 + np.exp(-t / 0.15))
    e = env_adsr(n, 0.06, 0.2, 0.8, dur, release)
    return presence((tone + breath) * e, 2800.0, 7.0, 1.4) * 0.22 * vel


def bell(freq, dur=4.0):
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    mod = np.sin(2 * np.pi * freq * 3.5 * t) * 2.2 * np.exp(-t / 0.6)
    tone = np.sin(2 * np.pi * freq * t + mod) * np.exp(-t / 1.4)
    tone += 0.3 * np.sin(2 * np.pi * freq * 2.76 * t) * np.exp(-t / 0.7)
    return tone * np.clip(t / 0.003, 0, 1) * np.clip((dur - t) / 0.1, 0, 1) * 0.1


def frame_drum(vel=1.0):
    return synth.frame_drum(rng, lowpass, vel)


def shaker(vel=1.0):
    n = int(0.12 * RATE)
    t = np.arange(n) / RATE
    x = rng.randn(n)
    x = x - lowpass(x, 5000.0)
    e = np.clip(t / 0.01, 0, 1) * np.exp(-t / 0.035)
    return x * e * 0.14 * vel


# ----------------------------------------------------------------------------------------
# The score
# ----------------------------------------------------------------------------------------

CHORDS = {"Dm": (50, 53, 57), "C": (48, 52, 55), "G": (55, 59, 62), "F": (53, 57, 60),
          "Am": (57, 60, 64)}
PROGRESSION = ["Dm", "Dm", "C", "Dm",
               "Dm", "C", "G", "Dm",
               "F", "C", "G", "Am",
               "Dm", "C", "G", "Dm",
               "F", "G", "Am", "Dm",
               "Dm", "C", "Dm", "Dm"]

D4, E4, F4, G4, A4, B4, C5, D5, E5, F5, G5 = 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79
# (bar from 1, beat, length in beats, note)
MELODY = [
    (5, 0, 1, A4), (5, 1, 1.5, D5), (5, 2.5, 0.5, C5), (5, 3, 1, A4),
    (6, 0, 1.5, G4), (6, 1.5, 0.5, E4), (6, 2, 1, G4), (6, 3, 1, C5),
    (7, 0, 1, B4), (7, 1, 1, D5), (7, 2, 0.5, B4), (7, 2.5, 0.5, A4), (7, 3, 1, G4),
    (8, 0, 3, A4),
    (9, 0, 1, F4), (9, 1, 1, A4), (9, 2, 1.5, C5), (9, 3.5, 0.5, D5),
    (10, 0, 2, E5), (10, 2, 1, D5), (10, 3, 1, C5),
    (11, 0, 1.5, D5), (11, 1.5, 0.5, B4), (11, 2, 1, G4), (11, 3, 1, A4),
    (12, 0, 1, E4), (12, 1, 2.5, A4),
    (13, 0, 1, D5), (13, 1, 1.5, F5), (13, 2.5, 0.5, E5), (13, 3, 1, D5),
    (14, 0, 1.5, C5), (14, 1.5, 0.5, E5), (14, 2, 1, G5), (14, 3, 1, E5),
    (15, 0, 1, D5), (15, 1, 1, B4), (15, 2, 0.5, D5), (15, 2.5, 0.5, E5), (15, 3, 1, D5),
    (16, 0, 1, E5), (16, 1, 2.5, D5),
    (17, 0, 1, C5), (17, 1, 1, A4), (17, 2, 1, F4), (17, 3, 1, A4),
    (18, 0, 1.5, B4), (18, 1.5, 0.5, D5), (18, 2, 2, G5),
    (19, 0, 1, E5), (19, 1, 1, C5), (19, 2, 1, A4), (19, 3, 1, E5),
    (20, 0, 3.5, D5),
    (22, 0, 1, A4), (22, 1, 1, G4), (22, 2, 2, E4),
    (23, 0, 3, D4),
]


def at(bar, beat=0.0):
    return (bar - 1) * BAR + beat * BEAT


def arpeggio_notes(chord):
    r, third, fifth = CHORDS[chord]
    return [r - 12, fifth - 12, r, third, fifth, third + 12 if third + 12 < 80 else third, r + 12, fifth]


def compose():
    mix = LoopBuffer(LENGTH)
    # Drone on D and A under everything, breathing out in the last bar.
    mix.add(0.0, drone(LENGTH, [(midi_hz(38), 1.0), (midi_hz(45), 0.6)], 2.0, at(23, 2), BAR * 1.1),
            pan=0.0, gain=1.0)
    # String pad, one chord per bar (the last bar lets the final chord ring out).
    for i, chord in enumerate(PROGRESSION[:23]):
        bar = i + 1
        root = CHORDS[chord][0]
        tones = [root - 12] + list(CHORDS[chord])
        length = BAR + (0.0 if bar < 23 else BAR * 0.35)
        for k, m in enumerate(tones):
            pan = (-0.5, -0.2, 0.2, 0.5)[k]
            g = (0.75 if bar <= 4 else 1.0) * (0.55 if k == 0 else 1.0)
            mix.add(at(bar) - 0.25, pad_voice(midi_hz(m), length + 0.25, attack=0.9, release=1.3),
                    pan=pan, gain=g)
    # Harp: quarter notes in the opening and closing bars, eighths in the middle.
    for i, chord in enumerate(PROGRESSION):
        bar = i + 1
        notes = arpeggio_notes(chord)
        if bar == 24:
            mix.add(at(bar), harp(midi_hz(50 - 12), 2.9), pan=-0.1, gain=0.8)
            continue
        if bar <= 4 or bar >= 21:
            for q in range(4):
                vel = 0.9 if q == 0 else 0.6
                if bar == 1 and q == 0:
                    vel = 0.5
                mix.add(at(bar, q) + 0.03, harp(midi_hz(notes[q * 2])), pan=-0.3 + 0.2 * q, gain=vel)
        else:
            for e in range(8):
                vel = (0.85, 0.5, 0.65, 0.5, 0.75, 0.5, 0.65, 0.55)[e]
                jitter = rng.uniform(-0.008, 0.008)
                mix.add(at(bar, e * 0.5) + 0.01 + jitter, harp(midi_hz(notes[e])),
                        pan=-0.45 + 0.12 * e, gain=vel * 0.85)
    # Flute melody.
    for bar, beat, length, m in MELODY:
        vel = 0.75 if bar >= 21 else 1.0
        mix.add(at(bar, beat), flute(midi_hz(m), length * BEAT * 0.96, vel), pan=0.15, gain=1.0)
    # Frame drum and shaker.
    for bar in range(5, 21):
        for beat, vel in ((0, 1.0), (1.5, 0.45), (2, 0.75), (3.5, 0.4)):
            v = vel * (0.7 if bar in (5, 6) else 1.0)
            mix.add(at(bar, beat), frame_drum(v), pan=-0.05, gain=1.0)
        if bar >= 9:
            for e in range(8):
                mix.add(at(bar, e * 0.5 + 0.25) + rng.uniform(-0.005, 0.005),
                        shaker(0.9 if e % 2 else 0.6), pan=0.35, gain=1.0)
    # Soft drum roll into the last melody and a closing stroke.
    mix.add(at(20, 0), frame_drum(0.8), pan=0.0)
    # Bells at the section starts.
    for bar, m in ((5, 86), (13, 86), (13, 93), (21, 81)):
        mix.add(at(bar) + 0.02, bell(midi_hz(m)), pan=0.4 if m > 85 else -0.4, gain=1.0)
    return mix.buf


# The hall: early reflections common to both channels (the stone walls seen from the middle
# of the room), then a dark late tail that is half shared and half each channel's own.
HALL = Hall(seconds=2.6, shared=0.7, own=0.7, cutoff=2800.0, decay=0.5, onset=0.03,
            reflections=((9, 0.55), (14, 0.42), (21, 0.33), (29, 0.27), (38, 0.2), (52, 0.14)),
            spread_ms=0, early_gain=1.0, late_gain=0.08)


def circular_reverb(buf):
    """Dry mix plus the hall, the hall's level set WET_BELOW_DRY_DB under the dry signal."""
    wet = circular_convolve(buf, hall_impulses(HALL, rng, lowpass))
    gain = 10 ** (-WET_BELOW_DRY_DB / 20.0) * np.sqrt((buf ** 2).mean() / (wet ** 2).mean())
    return buf + wet * gain, wet * gain


def mix_figures(dry, wet, mixed):
    """The figures the mix is judged by."""
    spectrum = np.abs(np.fft.rfft(mixed.mean(axis=0))) ** 2
    f = np.fft.rfftfreq(mixed.shape[1], 1.0 / RATE)
    return {
        "wet below dry (dB)": 10 * np.log10((dry ** 2).mean() / (wet ** 2).mean()),
        "left-right correlation": float(np.corrcoef(mixed[0], mixed[1])[0, 1]),
        "energy above 2 kHz (%)": 100.0 * spectrum[f > 2000].sum() / spectrum.sum(),
    }


def read_wav(path):
    with wave.open(path, "rb") as w:
        n = w.getnframes()
        a = np.frombuffer(w.readframes(n), "<i2").reshape(-1, w.getnchannels())
    return a.astype(np.float64) / 32768.0


def describe_loop(name, a):
    """Prints level and how big the jump is where the end of the stream meets its start."""
    steps = np.abs(np.diff(a, axis=0))
    jump = np.abs(a[0] - a[-1])
    edge = int(0.05 * RATE)
    print("%-10s %d samples  peak %.2f dBFS  rms %.2f dBFS  wrap jump L %.5f R %.5f  "
          "(median step %.5f, 99th percentile %.5f)  level at the seam: head %.1f dB, tail %.1f dB"
          % (name, len(a), 20 * np.log10(np.abs(a).max()), 10 * np.log10((a ** 2).mean()),
             jump[0], jump[1], np.median(steps), np.percentile(steps, 99),
             10 * np.log10((a[:edge] ** 2).mean() + 1e-20), 10 * np.log10((a[-edge:] ** 2).mean() + 1e-20)))


def check(mp3):
    """Decodes the track with lame and reports its level and its seam. lame's decoder drops
    its own 529-sample delay at the start, so its stream is the loop less those samples;
    the game's mixer plays every sample (tests/assets/MusicLoopTest.cpp measures that)."""
    with tempfile.TemporaryDirectory() as tmp:
        decoded = os.path.join(tmp, "decoded.wav")
        subprocess.run(["lame", "--quiet", "--decode", mp3, decoded], check=True)
        a = read_wav(decoded)
        print("loop %d samples, lame decodes %d (%+d)" % (LENGTH, len(a), len(a) - LENGTH))
        describe_loop("decoded", a)


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--check":
        check(sys.argv[2] if len(sys.argv) > 2 else DEFAULT_OUT)
        return 0
    out = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    dry = compose()
    mixed, wet = circular_reverb(dry)
    for name, value in mix_figures(dry, wet, mixed).items():
        print("%-24s %.2f" % (name, value))
    # Gentle bus compression: a smooth soft knee keeps peaks in check.
    mixed = mixed / np.max(np.abs(mixed))
    mixed = np.tanh(mixed * 1.1) / np.tanh(1.1)
    mixed *= 10 ** (-1.5 / 20)  # peak at -1.5 dBFS before encoding
    lame = shutil.which("lame")
    if not lame:
        print("lame not found", file=sys.stderr)
        return 1
    music_loop.write_loop(lame, mixed, out, "Twin Towers")
    print("wrote", out, "%.3f s, %d frames" % (LENGTH / RATE, LOOP_FRAMES))
    return 0


if __name__ == "__main__":
    sys.exit(main())
