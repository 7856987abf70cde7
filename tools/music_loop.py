"""How every music track of the game is cut, tagged and written: the one way for all of them.

The game streams its music with SDL_mixer and loops every track: at the end it decodes the
file again from the start. Its MP3 decoder plays every frame and knows nothing of encoder
delay or padding, so a track encoded the ordinary way comes round with the codec's priming
and padding, some 1100 samples (25 ms) of silence, and whatever silence fills its last frame.
A looping track is therefore cut like this:

- the loop is a whole, odd number of MP3 frames of 1152 samples. Odd: the mixer streams
  1024-sample buffers and, when a loop ends exactly on a buffer's end, plays one buffer of
  silence before it starts again; with an odd count that happens only at every eighth end;
- the loop is encoded three times over, without the bit reservoir (every frame decodes on its
  own) and without an Info frame (the game would play it as a frame of silence);
- exactly one loop's worth of frames is cut out of the middle copy. Decoded from the start,
  that stream is the loop itself (turned by the codec's delay), ending where it begins;
- the file gets an ID3v2 tag written here: title, artist, album, track number and the length
  of one loop (the encoder would tag the length of the three copies it was given).

tests/assets/MusicLoopTest.cpp plays every track through the mixer the way the game does.
"""
import os
import subprocess
import tempfile

import numpy as np

from synth import FRAME, RATE, write_wav

ARTIST = "The Runecasters"
ALBUM = "Clan Gambit"
ENCODER_OPTIONS = ["--quiet", "-b", "160", "--cbr", "-m", "j", "--nores", "-t", "--noreplaygain"]

BITRATES_KBPS = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]


def loop_samples(frames):
    """The length in samples of a loop of `frames` MP3 frames; the count must be odd."""
    if frames <= 0 or frames % 2 == 0:
        raise ValueError("a loop must be an odd number of MP3 frames, not %d" % frames)
    return frames * FRAME


def length_ms(frames):
    """The playing time of `frames` MP3 frames, in whole milliseconds."""
    return int(round(frames * FRAME * 1000.0 / RATE))


def id3v2_tag(title, track=None, milliseconds=None):
    """An ID3v2.3 tag with Latin-1 text frames (no byte of it can look like an MP3 frame's
    sync word to the decoder)."""
    fields = [("TIT2", title), ("TPE1", ARTIST), ("TALB", ALBUM)]
    if track:
        fields.append(("TRCK", track))
    if milliseconds is not None:
        fields.append(("TLEN", str(milliseconds)))
    body = b""
    for frame_id, text in fields:
        data = b"\x00" + text.encode("latin-1")
        body += frame_id.encode("ascii") + len(data).to_bytes(4, "big") + b"\x00\x00" + data
    size = len(body)
    synchsafe = bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])
    return b"ID3\x03\x00\x00" + synchsafe + body


def mp3_frames(data):
    """(offset of the first audio frame, list of (offset, length) of every frame) of an
    MPEG-1 Layer III stream at 44.1 kHz, after an optional ID3v2 tag."""
    i = 0
    if data[:3] == b"ID3":
        i = 10 + ((data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9])
    head = i
    frames = []
    while i + 4 <= len(data) and data[i] == 0xFF and (data[i + 1] & 0xE0) == 0xE0:
        index = data[i + 2] >> 4
        if not 0 < index < len(BITRATES_KBPS):
            break
        length = 144 * BITRATES_KBPS[index] * 1000 // RATE + ((data[i + 2] >> 1) & 1)
        frames.append((i, length))
        i += length
    return head, frames


def write_loop(lame, stereo, out, title, track=None):
    """Writes the loop `stereo` (2 x n samples, n an odd number of whole frames) to `out` as
    an MP3 that the game's decoder plays gapless (see the module note)."""
    frames = stereo.shape[1] // FRAME
    if stereo.shape[1] != loop_samples(frames):
        raise ValueError("the loop is %d samples, not a whole number of frames" % stereo.shape[1])
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "loop3.wav")
        encoded = os.path.join(tmp, "loop3.mp3")
        write_wav(wav, np.tile(stereo, 3))
        subprocess.run([lame] + ENCODER_OPTIONS + [wav, encoded], check=True)
        data = open(encoded, "rb").read()
    _head, found = mp3_frames(data)
    if len(found) < 3 * frames:
        raise RuntimeError("the encoder gave %d frames, not %d" % (len(found), 3 * frames))
    first = found[frames][0]
    last = found[2 * frames - 1]
    with open(out, "wb") as f:
        f.write(id3v2_tag(title, track, length_ms(frames)) + data[first:last[0] + last[1]])
