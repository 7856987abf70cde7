"""The synthesis kit shared by the music generators (tools/gen_music.py, tools/gen_match_music.py).

Loop buffers that wrap what rings past their end onto their start, envelopes, a drone and a
frame drum, a stone hall's impulse responses and the circular reverb that applies them, and
the WAV writer. Everything random draws from the generator the caller passes, so each piece
keeps its own seed and the order of its draws.
"""
import wave

import numpy as np

RATE = 44100
FRAME = 1152  # samples per MP3 frame


def midi_hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


class LoopBuffer:
    """A stereo loop of `n` samples; notes that ring past the end wrap onto the start.
    `level` scales both channels of every note on top of its pan and gain."""

    def __init__(self, n, level=1.0):
        self.n = n
        self.level = level
        self.buf = np.zeros((2, n), np.float64)

    def add(self, start_s, mono, pan=0.0, gain=1.0):
        start = int(round(start_s * RATE)) % self.n
        left = np.cos((pan + 1) * np.pi / 4) * gain * self.level
        right = np.sin((pan + 1) * np.pi / 4) * gain * self.level
        pos = 0
        while pos < len(mono):
            at = (start + pos) % self.n
            take = min(len(mono) - pos, self.n - at)
            self.buf[0, at:at + take] += mono[pos:pos + take] * left
            self.buf[1, at:at + take] += mono[pos:pos + take] * right
            pos += take


def env_adsr(n, attack, decay, sustain, release_start, release):
    t = np.arange(n) / RATE
    e = np.where(t < attack, t / max(attack, 1e-4), 1.0)
    d = np.clip((t - attack) / max(decay, 1e-4), 0, 1)
    e = np.where(t >= attack, 1.0 + (sustain - 1.0) * d, e)
    r = np.clip((t - release_start) / max(release, 1e-4), 0, 1)
    return e * (1.0 - r) ** 2


DRONE_PARTIALS = ((1, 1.0), (2, 0.35), (3, 0.18), (4, 0.07))


def drone(n, freqs, fade_in, fade_out_start, fade_out):
    t = np.arange(n) / RATE
    out = np.zeros(n)
    for f, a in freqs:
        for k, ak in DRONE_PARTIALS:
            out += a * ak * np.sin(2 * np.pi * f * k * t + 0.3 * np.sin(2 * np.pi * 0.07 * t) + k)
    trem = 0.85 + 0.15 * np.sin(2 * np.pi * 0.11 * t)
    e = np.clip(t / fade_in, 0, 1) ** 2
    e *= np.clip(1 - (t - fade_out_start) / fade_out, 0, 1) ** 2
    return out * trem * e * 0.05


def loop_drone(n, freqs):
    """The drone held through a loop of `n` samples: every partial and both slow wobbles turn a
    whole number of times in the loop (a shift of a few hundredths of a hertz), so it comes
    round onto its own start without a seam."""
    t = np.arange(n) / RATE

    def whole_cycles(hz):
        return max(round(hz * n / RATE), 1) * RATE / n

    wobble = 0.3 * np.sin(2 * np.pi * whole_cycles(0.07) * t)
    out = np.zeros(n)
    for f, a in freqs:
        for k, ak in DRONE_PARTIALS:
            out += a * ak * np.sin(2 * np.pi * whole_cycles(f * k) * t + wobble + k)
    trem = 0.85 + 0.15 * np.sin(2 * np.pi * whole_cycles(0.11) * t)
    return out * trem * 0.05


def frame_drum(rng, lowpass, vel=1.0, pitch=58.0):
    """A hand drum: a falling sine body and a dark slap of skin (`lowpass(x, cutoff)`)."""
    dur = 0.9
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    f = pitch + 46 * np.exp(-t / 0.05)
    body = np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-t / 0.28)
    skin = lowpass(rng.randn(n), 1800.0) * np.exp(-t / 0.03) * 0.5
    return (body + skin) * np.clip(t / 0.002, 0, 1) * np.clip((dur - t) / 0.05, 0, 1) * 0.24 * vel


class Hall:
    """The figures of a stone hall: `shared` and `own` weigh the noise both ears hear against
    each ear's own, the late tail darkens towards `cutoff` Hz and dies with `decay` seconds
    after an `onset`; `reflections` are (milliseconds, amplitude), the right ear's
    `spread_ms` later than the left's."""

    def __init__(self, seconds, shared, own, cutoff, decay, onset, reflections, spread_ms,
                 early_gain, late_gain):
        self.seconds = seconds
        self.shared = shared
        self.own = own
        self.cutoff = cutoff
        self.decay = decay
        self.onset = onset
        self.reflections = reflections
        self.spread_ms = spread_ms
        self.early_gain = early_gain
        self.late_gain = late_gain


def hall_impulses(hall, rng, lowpass):
    """The hall's impulse responses for the two channels: early reflections, then a late
    tail that turns from bright noise to dark (`lowpass(x, cutoff)`)."""
    n = int(hall.seconds * RATE)
    t = np.arange(n) / RATE
    shared = rng.randn(n)
    irs = []
    for ch in range(2):
        noise = hall.shared * shared + hall.own * rng.randn(n)
        dark = lowpass(noise, hall.cutoff)
        late = (noise * np.exp(-t / 0.1) + dark * (1 - np.exp(-t / 0.1))) * np.exp(-t / hall.decay)
        late *= np.clip((t - hall.onset) / 0.03, 0, 1)
        early = np.zeros(n)
        for d_ms, a in hall.reflections:
            early[int((d_ms + hall.spread_ms * ch) * RATE / 1000)] += a
        irs.append(early * hall.early_gain + late * hall.late_gain)
    return irs


def circular_convolve(buf, irs):
    """Each channel of the loop through its impulse response, the tail wrapping round."""
    n = buf.shape[1]
    wet = np.zeros_like(buf)
    for ch, ir in enumerate(irs):
        h = np.zeros(n)
        h[:len(ir)] = ir
        wet[ch] = np.fft.irfft(np.fft.rfft(buf[ch]) * np.fft.rfft(h), n)
    return wet


def write_wav(path, stereo):
    pcm = np.clip(np.round(stereo.T * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
