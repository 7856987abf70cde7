#!/usr/bin/python3
"""The match's sprite-sheet effects: every named animation of AnimatedTextures.xml and the
three projectile sheets, drawn frame by frame from simple shapes (glows, rings, sparks,
streaks, licks of flame), and the XML that describes them.

Frames run along a row, then down to the next row; the first row of the image is the top
of the first frame. The animated effects are drawn with additive blending, so their colour
counts only where their alpha is: the colour is spread under the transparent parts too so
filtered edges carry no dark fringe. Deterministic: the same bytes on every run.

    /usr/bin/python3 tools/gen_effects.py [resources folder]
"""
import math
import os
import sys

import numpy as np
from PIL import Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


# -- drawing on one frame ---------------------------------------------------------------

class Frame:
    """Coordinates of one square frame: x to the right, y up, both from -1 to 1."""

    def __init__(self, size):
        self.size = size
        c = (np.arange(size) + 0.5) / size * 2 - 1
        self.x, self.y = np.meshgrid(c, -c)
        self.r = np.hypot(self.x, self.y)
        self.a = np.arctan2(self.y, self.x)
        self.rgb = np.zeros((size, size, 3))  # light added, linear
        self.alpha = np.zeros((size, size))

    def add(self, weight, colour):
        """Adds light of a colour; weight is an array or a number in [0, 1]."""
        weight = np.clip(weight, 0, 1)
        self.rgb += weight[..., None] * np.asarray(colour, dtype=float)
        self.alpha = 1 - (1 - self.alpha) * (1 - weight)

    def image(self, tint):
        # Fades to nothing at the frame's border, so no quad shows its edge.
        edge = np.clip((1 - np.maximum(np.abs(self.x), np.abs(self.y))) / 0.12, 0, 1)
        alpha = np.clip(self.alpha, 0, 1) * edge * edge * (3 - 2 * edge)
        self.rgb *= (edge * edge * (3 - 2 * edge))[..., None]
        rgb = np.where(alpha[..., None] > 1e-4, self.rgb / np.maximum(alpha, 1e-4)[..., None],
                       np.asarray(tint, dtype=float))
        rgba = np.concatenate([np.clip(rgb, 0, 1), alpha[..., None]], axis=2)
        return np.round(rgba * 255).astype(np.uint8)


def glow(f, cx, cy, radius):
    return np.exp(-((f.x - cx) ** 2 + (f.y - cy) ** 2) / (radius * radius))


def ring(f, radius, width, cx=0.0, cy=0.0):
    r = np.hypot(f.x - cx, f.y - cy)
    return np.exp(-((r - radius) / width) ** 2)


def segment(f, x0, y0, x1, y1, width):
    """Soft line from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9
    t = np.clip(((f.x - x0) * dx + (f.y - y0) * dy) / length2, 0, 1)
    d2 = (f.x - (x0 + t * dx)) ** 2 + (f.y - (y0 + t * dy)) ** 2
    return np.exp(-d2 / (width * width))


def star(f, cx, cy, size, points=4, turn=0.0):
    """A sparkle: a bright dot with thin rays."""
    dx, dy = f.x - cx, f.y - cy
    r = np.hypot(dx, dy)
    a = np.arctan2(dy, dx) + turn
    rays = np.abs(np.cos(a * points / 2)) ** 40 * np.exp(-r / size)
    return np.clip(np.exp(-(r / (size * 0.35)) ** 2) + 0.8 * rays, 0, 1)


def smooth_noise(rng, size, cells):
    """Value noise in [0, 1] with about cells blobs across."""
    grid = rng.random((cells + 1, cells + 1))
    img = Image.fromarray(np.uint8(grid * 255)).resize((size, size), Image.BICUBIC)
    return np.asarray(img, dtype=float) / 255


def ease_out(t):
    return 1 - (1 - t) ** 2


def fade_in_out(t, rise=0.15, fall=0.35):
    if t < rise:
        return t / rise
    if t > 1 - fall:
        return max(0.0, (1 - t) / fall)
    return 1.0


# -- the effects: each is (frame, t in [0, 1), frame number, rng) ------------------------

def current_player(f, t, _n, _rng):
    """A gold ring with turning notches under the unit whose turn it is."""
    pulse = 0.85 + 0.15 * math.cos(t * 2 * math.pi)
    f.add(0.9 * ring(f, 0.78, 0.07) * pulse, (1.0, 0.82, 0.35))
    notches = np.abs(np.cos((f.a - t * 2 * math.pi / 4) * 4)) ** 12
    f.add(0.8 * ring(f, 0.9, 0.05) * notches, (1.0, 0.95, 0.7))
    f.add(0.25 * ring(f, 0.6, 0.12) * pulse, (1.0, 0.7, 0.2))


def summon(f, t, _n, _rng):
    """A magic circle opening on the ground: rings, runes and a bright core."""
    open_ = ease_out(min(1.0, t * 1.6))
    fade = fade_in_out(t, 0.05, 0.3)
    f.add(fade * ring(f, 0.85 * open_, 0.05), (0.55, 0.85, 1.0))
    f.add(fade * ring(f, 0.62 * open_, 0.035), (0.8, 0.95, 1.0))
    runes = (np.abs(np.cos((f.a + t * 3) * 6)) ** 6) * ring(f, 0.74 * open_, 0.06)
    f.add(fade * runes, (0.6, 0.7, 1.0))
    spokes = np.abs(np.cos((f.a - t * 2) * 3)) ** 30 * (f.r < 0.62 * open_)
    f.add(0.6 * fade * spokes, (0.5, 0.8, 1.0))
    f.add(fade * glow(f, 0, 0, 0.25 + 0.2 * open_) * 0.7, (0.85, 0.95, 1.0))


def upgrade(f, t, _n, rng):
    """Golden sparks and chevrons rising round the unit."""
    fade = fade_in_out(t, 0.1, 0.3)
    for k in range(3):
        y = -0.9 + ((t * 1.6 + k / 3) % 1.0) * 1.8
        w = segment(f, -0.35, y - 0.2, 0, y, 0.05) + segment(f, 0, y, 0.35, y - 0.2, 0.05)
        f.add(fade * w, (1.0, 0.85, 0.3))
    for k in range(9):
        x = rng.uniform(-0.8, 0.8)
        y = -1 + ((t * 1.3 + rng.random()) % 1.0) * 2
        f.add(fade * star(f, x, y, 0.06, turn=t * 3), (1.0, 0.95, 0.6))
    f.add(0.35 * fade * glow(f, 0, -0.6, 0.5), (1.0, 0.7, 0.2))


def damage(f, t, _n, rng):
    """A sharp red hit: a flash and spikes flying out."""
    fade = 1 - t
    f.add(fade * glow(f, 0, 0, 0.25 + 0.3 * t), (1.0, 0.35, 0.2))
    for k in range(8):
        a = k * math.pi / 4 + rng.uniform(-0.2, 0.2)
        r0, r1 = 0.15 + 0.5 * t, 0.45 + 0.5 * t
        f.add(fade * segment(f, r0 * math.cos(a), r0 * math.sin(a), r1 * math.cos(a), r1 * math.sin(a), 0.04),
              (1.0, 0.8, 0.6))


def dragonbite(f, t, _n, _rng):
    """Two rows of fangs snapping shut with a burst of orange."""
    close = min(1.0, t * 2)
    gap = 0.55 * (1 - close) + 0.05
    fade = fade_in_out(t, 0.05, 0.4)
    for side in (1, -1):
        for k in range(5):
            x = -0.6 + k * 0.3
            tip = side * (gap - 0.02)
            base = side * (gap + 0.3)
            f.add(fade * segment(f, x - 0.08, base, x, tip, 0.035) + fade * segment(f, x + 0.08, base, x, tip, 0.035),
                  (1.0, 0.75, 0.35))
    f.add(fade * close * glow(f, 0, 0, 0.2 + 0.4 * t), (1.0, 0.45, 0.1))


def plasma_bolt(f, t, n, _rng):
    """A purple bolt crackling down onto the target and a flash where it strikes."""
    rng = np.random.default_rng(500 + n)  # a new crackle every frame
    fade = fade_in_out(t, 0.05, 0.35)
    xs = np.cumsum(rng.uniform(-0.12, 0.12, 9))
    xs -= np.linspace(0, xs[-1], 9)
    ys = np.linspace(1.0, -0.55, 9)
    for k in range(8):
        f.add(fade * segment(f, xs[k], ys[k], xs[k + 1], ys[k + 1], 0.035), (0.95, 0.85, 1.0))
        f.add(0.5 * fade * segment(f, xs[k], ys[k], xs[k + 1], ys[k + 1], 0.12), (0.6, 0.3, 1.0))
    f.add(fade * glow(f, 0, -0.55, 0.25 + 0.15 * math.sin(n)), (0.75, 0.45, 1.0))
    f.add(0.6 * fade * ring(f, 0.3 + 0.4 * t, 0.05, 0, -0.55), (0.8, 0.6, 1.0))


def ramp(intensity, dark, mid, hot):
    """Colour of fire by its heat: dark, then mid, then hot."""
    i = np.clip(intensity, 0, 1)[..., None]
    low = np.asarray(dark) + (np.asarray(mid) - np.asarray(dark)) * np.clip(i * 2, 0, 1)
    return low + (np.asarray(hot) - low) * np.clip(i * 2 - 1, 0, 1)


def explosion(colours, shards):
    """A fireball swelling and breaking up into licks of flame, with shards thrown out."""
    hot, mid, dark = colours

    def draw(f, t, n, rng):
        noise = smooth_noise(np.random.default_rng(n + 17), f.size, 7)
        radius = 0.25 + 0.6 * ease_out(t)
        fade = 1 - t ** 1.6
        body = np.clip(1 - f.r / radius, 0, 1) ** 0.6
        flame = body * (0.45 + 0.75 * noise)
        heat = flame * (1.5 - 1.2 * t)
        weight = np.clip(flame * 1.7, 0, 1) * fade
        f.add(weight, ramp(heat, dark, mid, hot))
        f.add(0.6 * fade * ring(f, radius * 1.12, 0.06) * (1 - t), mid)
        for k in range(shards):
            a = rng.uniform(0, 2 * math.pi)
            r0 = radius * rng.uniform(0.7, 1.15)
            r1 = r0 + 0.16
            f.add(fade * segment(f, r0 * math.cos(a), r0 * math.sin(a), r1 * math.cos(a), r1 * math.sin(a), 0.035),
                  hot)
    return draw


def heal(f, t, _n, rng):
    """Green crosses and sparkles drifting up."""
    fade = fade_in_out(t, 0.1, 0.35)
    for k in range(4):
        x = -0.5 + k * 0.33 + 0.05 * math.sin(t * 6 + k)
        y = -0.8 + ((t * 1.2 + k * 0.27) % 1.0) * 1.6
        s = 0.12
        cross = segment(f, x - s, y, x + s, y, 0.045) + segment(f, x, y - s, x, y + s, 0.045)
        f.add(fade * cross, (0.55, 1.0, 0.55))
    for k in range(8):
        x = rng.uniform(-0.8, 0.8)
        y = -1 + ((t * 1.5 + rng.random()) % 1.0) * 2
        f.add(0.8 * fade * star(f, x, y, 0.05), (0.8, 1.0, 0.8))
    f.add(0.3 * fade * glow(f, 0, -0.3, 0.6), (0.2, 0.9, 0.35))


def heal_circle(f, t, _n, _rng):
    """A soft green circle spreading on the ground."""
    fade = fade_in_out(t, 0.1, 0.4)
    f.add(fade * ring(f, 0.3 + 0.55 * ease_out(t), 0.07), (0.5, 1.0, 0.5))
    f.add(0.6 * fade * ring(f, 0.15 + 0.45 * ease_out(t), 0.05), (0.75, 1.0, 0.7))
    f.add(0.35 * fade * np.clip(1 - f.r / 0.9, 0, 1), (0.2, 0.8, 0.3))


def teleport(f, t, _n, rng):
    """A column of cyan light with sparks spiralling up it."""
    fade = fade_in_out(t, 0.15, 0.35)
    column = np.exp(-(f.x / (0.18 + 0.12 * math.sin(t * math.pi))) ** 2) * np.clip(1.1 - np.abs(f.y), 0, 1)
    f.add(fade * column, (0.5, 0.95, 1.0))
    for k in range(10):
        phase = t * 4 + k * 2 * math.pi / 10
        x = 0.4 * math.cos(phase)
        y = -0.9 + ((t * 1.4 + k / 10) % 1.0) * 1.8
        f.add(fade * star(f, x, y, 0.05 + 0.03 * (math.sin(phase) > 0)), (0.8, 1.0, 1.0))
    f.add(0.5 * fade * glow(f, 0, -0.85, 0.3), (0.6, 1.0, 1.0))


def holybringer(f, t, _n, _rng):
    """A shaft of golden light striking down with a cross of rays."""
    fade = fade_in_out(t, 0.05, 0.4)
    shaft = np.exp(-(f.x / 0.16) ** 2) * (f.y > -0.5 - 0.1 * t)
    f.add(fade * shaft * (0.5 + 0.5 * (1 - t)), (1.0, 0.92, 0.55))
    burst = ease_out(min(1.0, t * 2))
    rays = segment(f, -0.8 * burst, -0.35, 0.8 * burst, -0.35, 0.05) + segment(f, 0, -0.35 - 0.6 * burst, 0,
                                                                               -0.35 + 0.8 * burst, 0.05)
    f.add(fade * rays, (1.0, 1.0, 0.85))
    f.add(fade * glow(f, 0, -0.35, 0.3 + 0.3 * burst), (1.0, 0.8, 0.3))
    f.add(0.5 * fade * ring(f, 0.6 * burst, 0.05, 0, -0.35), (1.0, 0.9, 0.6))


def skewer(f, t, _n, _rng):
    """A lance thrust: a silver streak shooting across with speed lines."""
    head = -1 + 2.4 * ease_out(min(1.0, t * 1.5))
    fade = 1 - max(0.0, t - 0.5) * 2
    f.add(fade * segment(f, head - 0.9, 0, head, 0, 0.05), (0.9, 0.95, 1.0))
    f.add(fade * segment(f, head - 0.12, 0.1, head + 0.1, 0, 0.03) + fade * segment(f, head - 0.12, -0.1, head + 0.1,
                                                                                     0, 0.03),
          (1.0, 1.0, 1.0))
    for k, dy in enumerate((-0.3, -0.15, 0.15, 0.3)):
        f.add(0.6 * fade * segment(f, head - 1.2 + k * 0.1, dy, head - 0.35, dy, 0.02), (0.7, 0.8, 1.0))
    f.add(0.5 * fade * glow(f, head, 0, 0.2), (0.8, 0.9, 1.0))


def furious_swipe(f, t, _n, _rng):
    """Three claw slashes tearing across, hot red and orange."""
    fade = fade_in_out(t, 0.02, 0.45)
    reach = ease_out(min(1.0, t * 2.2))
    for k, off in enumerate((-0.35, 0.0, 0.35)):
        x0, y0 = -0.8 + off, 0.8 + off * 0.3
        x1, y1 = x0 + 1.3 * reach, y0 - 1.5 * reach
        f.add(fade * segment(f, x0, y0, x1, y1, 0.045), (1.0, 0.85, 0.6))
        f.add(0.6 * fade * segment(f, x0, y0, x1, y1, 0.12), (1.0, 0.3, 0.1))


def shock_wave(f, t, _n, _rng):
    """A ring of air rushing out over the ground, over and over."""
    for k in range(2):
        phase = (t + k * 0.5) % 1.0
        strength = 1 - phase
        f.add(strength * ring(f, 0.15 + 0.8 * phase, 0.06 + 0.05 * phase), (0.8, 0.9, 1.0))
        f.add(0.4 * strength * ring(f, 0.1 + 0.75 * phase, 0.15), (0.5, 0.7, 1.0))


def guardian(f, t, _n, _rng):
    """A shield bubble round the knight: a hexagon pattern shimmering on a blue dome."""
    pulse = 0.8 + 0.2 * math.sin(t * 2 * math.pi)
    edge = ring(f, 0.85, 0.07)
    inside = np.clip(1 - f.r / 0.9, 0, 1)
    u = f.x * 6
    v = f.y * 6 / math.sqrt(3)
    hexes = np.maximum(np.abs(np.cos(u * math.pi / 2)) ** 8, np.abs(np.cos((u + v * 1.5) * math.pi / 2)) ** 8)
    shimmer = 0.5 + 0.5 * np.sin(f.y * 4 - t * 2 * math.pi)
    f.add(pulse * edge, (0.5, 0.8, 1.0))
    f.add(0.35 * pulse * inside * hexes * shimmer * (f.r < 0.86), (0.6, 0.85, 1.0))
    f.add(0.15 * inside, (0.3, 0.5, 1.0))


def buff_circle(f, t, _n, _rng):
    """A circle of arrows turning on the ground, gold and violet."""
    fade = fade_in_out(t, 0.1, 0.35)
    f.add(fade * ring(f, 0.82, 0.05), (1.0, 0.85, 0.35))
    f.add(0.7 * fade * ring(f, 0.68, 0.03), (0.8, 0.55, 1.0))
    turn = t * math.pi
    for k in range(6):
        a = turn + k * math.pi / 3
        cx, cy = 0.75 * math.cos(a), 0.75 * math.sin(a)
        tx, ty = -math.sin(a), math.cos(a)
        tip = (cx + 0.14 * tx, cy + 0.14 * ty)
        for side in (1, -1):
            bx = cx - 0.06 * tx + side * 0.08 * math.cos(a)
            by = cy - 0.06 * ty + side * 0.08 * math.sin(a)
            f.add(fade * segment(f, bx, by, tip[0], tip[1], 0.03), (1.0, 0.95, 0.7))
    f.add(0.25 * fade * np.clip(1 - f.r / 0.8, 0, 1), (0.7, 0.5, 1.0))


def buff_shower(f, t, _n, rng):
    """Motes of gold and violet light falling like rain."""
    fade = fade_in_out(t, 0.1, 0.3)
    for k in range(14):
        x = rng.uniform(-0.75, 0.75)
        y = 1 - ((t * 1.5 + rng.random()) % 1.0) * 2
        colour = (1.0, 0.9, 0.5) if k % 2 == 0 else (0.85, 0.6, 1.0)
        f.add(fade * segment(f, x, y, x, y + 0.25, 0.035), colour)
        f.add(fade * star(f, x, y, 0.07), colour)


def projectile(hot, mid, outer):
    """A ball of flame, round from every side it is seen, its tongues flickering."""

    def draw(f, t, n, _rng):
        noise = smooth_noise(np.random.default_rng(n + 101), f.size, 6)
        tongues = 0.85 + 0.15 * np.cos(f.a * 5 + n * 1.7 + 4 * noise)
        body = np.clip(1 - f.r / (0.8 * tongues), 0, 1)
        flame = body * (0.6 + 0.5 * noise)
        f.add(np.clip(flame * 1.8, 0, 1), ramp(flame * 1.6, outer, mid, hot))
        f.add(np.clip(1.3 - f.r / 0.3, 0, 1) * (0.9 + 0.1 * math.sin(n * 2.1)), hot)
    return draw


# -- the sheets and the XML ---------------------------------------------------------------

# name, image, columns, rows, frame size, drawing, tint under the clear parts, sizeX,
# sizeY, instances
EFFECTS = [
    ("CurrentPlayer", "CG_FX_CurrentPlayer.png", 4, 2, 128, current_player, (1.0, 0.8, 0.3), 0.55, 0.55, 1),
    ("summon", "CG_FX_Summon.png", 4, 4, 128, summon, (0.6, 0.85, 1.0), 0.9, 0.9, 4),
    ("upgrade", "CG_FX_Upgrade.png", 4, 4, 128, upgrade, (1.0, 0.85, 0.3), 0.8, 1.0, 2),
    ("Damage", "CG_FX_Damage.png", 4, 2, 128, damage, (1.0, 0.4, 0.25), 0.45, 0.45, 8),
    ("dragonbite", "CG_FX_DragonBite.png", 4, 2, 128, dragonbite, (1.0, 0.6, 0.25), 0.55, 0.55, 2),
    ("PlasmaBolt", "CG_FX_PlasmaBolt.png", 4, 4, 128, plasma_bolt, (0.7, 0.45, 1.0), 0.7, 1.3, 5),
    ("RedTeamExplosion", "CG_FX_RedTeamExplosion.png", 4, 4, 128,
     explosion(((1.0, 0.95, 0.75), (1.0, 0.3, 0.15), (0.8, 0.1, 0.05)), 10), (1.0, 0.35, 0.2), 1.4, 1.4, 2),
    ("BlueTeamExplosion", "CG_FX_BlueTeamExplosion.png", 4, 4, 128,
     explosion(((0.85, 0.95, 1.0), (0.25, 0.5, 1.0), (0.1, 0.2, 0.8)), 10), (0.3, 0.5, 1.0), 1.4, 1.4, 2),
    ("Heal", "CG_FX_Heal.png", 4, 4, 128, heal, (0.5, 1.0, 0.5), 0.7, 0.9, 5),
    ("HealCircle", "CG_FX_HealCircle.png", 4, 4, 128, heal_circle, (0.4, 1.0, 0.5), 0.9, 0.9, 5),
    ("teleport", "CG_FX_Teleport.png", 4, 4, 128, teleport, (0.5, 0.95, 1.0), 0.6, 1.2, 2),
    ("holybringer", "CG_FX_HolyBringer.png", 4, 4, 128, holybringer, (1.0, 0.9, 0.5), 0.9, 1.3, 2),
    ("skewer", "CG_FX_Skewer.png", 4, 2, 128, skewer, (0.8, 0.9, 1.0), 0.8, 0.5, 3),
    ("FuriousSwipe", "CG_FX_FuriousSwipe.png", 4, 2, 128, furious_swipe, (1.0, 0.5, 0.2), 0.7, 0.7, 3),
    ("MeteorExplosion", "CG_FX_MeteorExplosion.png", 4, 4, 128,
     explosion(((1.0, 0.95, 0.7), (1.0, 0.45, 0.1), (0.5, 0.15, 0.05)), 16), (1.0, 0.5, 0.15), 3.0, 3.0, 2),
    ("ShockWave", "CG_FX_ShockWave.png", 4, 4, 128, shock_wave, (0.7, 0.85, 1.0), 1.6, 1.6, 2),
    ("Guardian", "CG_FX_Guardian.png", 4, 2, 128, guardian, (0.5, 0.75, 1.0), 0.9, 0.9, 4),
    ("BuffDebuffCircle", "CG_FX_BuffDebuffCircle.png", 4, 4, 128, buff_circle, (1.0, 0.8, 0.5), 0.7, 0.7, 12),
    ("BuffDebuffShower", "CG_FX_BuffDebuffShower.png", 4, 4, 128, buff_shower, (0.95, 0.8, 0.8), 0.6, 0.8, 12),
    ("LinkExplosion", "CG_FX_LinkExplosion.png", 4, 4, 128,
     explosion(((1.0, 0.95, 0.7), (1.0, 0.5, 0.1), (0.7, 0.2, 0.05)), 8), (1.0, 0.55, 0.15), 0.9, 0.9, 2),
    ("PurpleMortarExplosion", "CG_FX_PurpleMortarExplosion.png", 4, 4, 128,
     explosion(((1.0, 0.85, 1.0), (0.7, 0.3, 1.0), (0.4, 0.1, 0.7)), 8), (0.7, 0.35, 1.0), 0.8, 0.8, 5),
]

# The projectiles' sheets: 4 columns by 2 rows, drawn with ordinary alpha blending.
PROJECTILES = [
    ("CG_SpriteSheet_Fireball.png", projectile((1.0, 0.95, 0.7), (1.0, 0.55, 0.1), (0.8, 0.15, 0.02)),
     (1.0, 0.5, 0.1)),
    ("CG_SpriteSheet_FlameMortar.png", projectile((1.0, 1.0, 1.0), (0.45, 0.75, 1.0), (0.15, 0.3, 0.9)),
     (0.6, 0.7, 1.0)),
    ("CG_SpriteSheet_PurpleFlameMortar.png", projectile((1.0, 0.9, 1.0), (0.75, 0.3, 1.0), (0.35, 0.05, 0.6)),
     (0.7, 0.3, 1.0)),
]
PROJECTILE_FRAME = 64


def sheet(columns, rows, size, draw, tint, seed):
    image = np.zeros((rows * size, columns * size, 4), dtype=np.uint8)
    count = columns * rows
    for n in range(count):
        f = Frame(size)
        # The same random draws in every frame, so a spark keeps its place from frame to frame.
        draw(f, (n + 0.5) / count, n, np.random.default_rng(seed))
        r, c = divmod(n, columns)
        image[r * size:(r + 1) * size, c * size:(c + 1) * size] = f.image(tint)
    return Image.fromarray(image, "RGBA")


def xml_text():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- Made by tools/gen_effects.py. fpw and fph: frames across and down the sheet;",
             "     sizeX and sizeY: half the drawn quad in board units; maxInstances: how many",
             "     can play at once. -->",
             "<animatedtextures>"]
    for name, image, columns, rows, _size, _draw, _tint, sx, sy, count in EFFECTS:
        frames = columns * rows
        lines.append('  <texture name="%s" image="%s" time="1.0" fpw="%d" fph="%d" totalFrames="%d" fps="%d" '
                     'sizeX="%.2f" sizeY="%.2f" maxInstances="%d"/>' % (name, image, columns, rows, frames, frames,
                                                                      sx, sy, count))
    lines.append("</animatedtextures>")
    return "\n".join(lines) + "\n"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "Resources")
    textures = os.path.join(root, "Textures")
    xml = os.path.join(root, "XML")
    os.makedirs(textures, exist_ok=True)
    os.makedirs(xml, exist_ok=True)
    for seed, (_name, image, columns, rows, size, draw, tint, _sx, _sy, _count) in enumerate(EFFECTS):
        sheet(columns, rows, size, draw, tint, seed + 1).save(os.path.join(textures, image), optimize=False)
    for seed, (image, draw, tint) in enumerate(PROJECTILES):
        sheet(4, 2, PROJECTILE_FRAME, draw, tint, seed + 101).save(os.path.join(textures, image), optimize=False)
    with open(os.path.join(xml, "AnimatedTextures.xml"), "w", newline="\n") as out:
        out.write(xml_text())
    print("wrote %d effect sheets, %d projectile sheets and AnimatedTextures.xml" % (len(EFFECTS), len(PROJECTILES)))


if __name__ == "__main__":
    main()
