#!/usr/bin/python3
"""Synthesises the front end's two button sounds (deterministic, 44.1 kHz 16-bit mono WAV):

  Resources/Sound/ui_hover.wav   a soft, short wooden tick as the pointer comes over a button
  Resources/Sound/ui_click.wav   a firmer stone-and-metal click when a button is pressed

Usage: /usr/bin/python3 tools/gen_ui_sounds.py [output-directory]
"""
import os
import sys
import wave

import numpy as np

RATE = 44100
REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def seconds(n):
    return np.arange(int(n * RATE)) / RATE


def fade_edges(x, attack=0.002, release=0.01):
    t = np.arange(len(x)) / RATE
    return x * np.clip(t / attack, 0, 1) * np.clip((t[-1] - t) / release, 0, 1)


def band_noise(n, low, high, seed):
    spectrum = np.fft.rfft(np.random.RandomState(seed).randn(n))
    f = np.fft.rfftfreq(n, 1.0 / RATE)
    spectrum[(f < low) | (f > high)] = 0
    out = np.fft.irfft(spectrum, n)
    return out / (np.abs(out).max() or 1.0)


def hover():
    t = seconds(0.07)
    tone = np.sin(2 * np.pi * 1760 * t) * np.exp(-t / 0.014)
    tone += 0.35 * np.sin(2 * np.pi * 2640 * t) * np.exp(-t / 0.008)
    knock = band_noise(len(t), 1500, 6000, 11) * np.exp(-t / 0.004) * 0.3
    return fade_edges(tone + knock) * 0.32


def click():
    t = seconds(0.12)
    thump = np.sin(2 * np.pi * (170 + 90 * np.exp(-t / 0.01)) * t) * np.exp(-t / 0.03)
    snap = band_noise(len(t), 1200, 9000, 23) * np.exp(-t / 0.006)
    ring = 0.4 * np.sin(2 * np.pi * 2350 * t) * np.exp(-t / 0.03)
    return fade_edges(0.8 * thump + 0.6 * snap + ring) * 0.45


def write(path, mono):
    pcm = np.clip(np.round(mono * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "Resources", "Sound")
    os.makedirs(out_dir, exist_ok=True)
    for name, sound in (("ui_hover.wav", hover()), ("ui_click.wav", click())):
        write(os.path.join(out_dir, name), sound)
        print("wrote", name, "%.0f ms" % (1000.0 * len(sound) / RATE))


if __name__ == "__main__":
    main()
