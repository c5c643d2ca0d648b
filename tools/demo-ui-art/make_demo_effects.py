#!/usr/bin/env python3
"""Writes the demo tree's battle effects: the frame effects under battlefield/effect/<name>/
(000.png to 010.png, drawn bright on transparent for additive blending), the bullet images, the
particle files under battlefield/particle/ and the short sounds under sound/ (MP3, encoded with
the system's libmp3lame). Python's standard library and libmp3lame only.
Usage: make_demo_effects.py RESDIR"""
import ctypes
import ctypes.util
import math
import os
import random
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_demo_ui_art import Canvas  # noqa: E402

FRAMES = 11  # the presentation plays 000 to 010


def paint(c, fn, box=None):
    """Blends fn(x + 0.5, y + 0.5) -> (r, g, b, a) or None over the pixels of box (x0, y0, x1, y1)."""
    x0, y0, x1, y1 = box or (0, 0, c.w, c.h)
    for y in range(max(0, int(y0)), min(c.h, int(y1) + 1)):
        for x in range(max(0, int(x0)), min(c.w, int(x1) + 1)):
            v = fn(x + 0.5, y + 0.5)
            if v and v[3] > 0:
                c.blend(x, y, v[:3] + (255,), v[3] / 255.0)


def glow(cx, cy, r, colour, strength=1.0):
    """A soft round glow: full at the centre, nothing at r."""
    def fn(x, y):
        d = math.hypot(x - cx, y - cy) / r
        if d >= 1:
            return None
        return colour[:3] + (int(255 * min(1.0, strength * 1.25 * (1 - d) ** 1.2)),)
    return fn


def band(cx, cy, r, width, colour, strength=1.0):
    """A soft ring of radius r."""
    def fn(x, y):
        d = abs(math.hypot(x - cx, y - cy) - r) / width
        if d >= 1:
            return None
        return colour[:3] + (int(255 * strength * (1 - d) ** 1.5),)
    return fn


def spikes(cx, cy, n, r0, r1, width, colour, strength=1.0, turn=0.0):
    """n thin rays from r0 to r1, thinning outward."""
    def fn(x, y):
        dx, dy = x - cx, y - cy
        d = math.hypot(dx, dy)
        if d < r0 or d > r1:
            return None
        a = (math.atan2(dy, dx) - turn) % (2 * math.pi / n) - math.pi / n
        off = abs(a) * d
        w = width * (1 - (d - r0) / max(1, r1 - r0))
        if off >= w:
            return None
        return colour[:3] + (int(255 * strength * (1 - off / w)),)
    return fn


def bolt_points(x, top, bottom, seed, wobble):
    rnd = random.Random(seed)
    pts, y = [(x, top)], top
    while y < bottom:
        y = min(bottom, y + rnd.randint(18, 34))
        pts.append((x + rnd.uniform(-wobble, wobble) if y < bottom else x, y))
    return pts


def polyline(pts, width, colour, strength=1.0):
    def fn(x, y):
        best = 1e9
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy or 1)))
            best = min(best, math.hypot(x - ax - t * vx, y - ay - t * vy))
        if best >= width:
            return None
        return colour[:3] + (int(255 * strength * (1 - best / width) ** 1.2),)
    return fn


def box_of(pts, pad):
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)


# Frame effects: each is a function of (canvas, t in 0..1) on a canvas of the given size. The
# frame's centre is the point the effect is placed on.
def hit(c, t):
    # A blow lands: a white-hot flash, a ring and sparks flying out.
    cx, cy = c.w / 2, c.h / 2
    fade = 1 - t
    paint(c, glow(cx, cy, 12 + 26 * t, (255, 240, 190), fade))
    paint(c, band(cx, cy, 10 + 32 * t, 5, (255, 200, 90), fade))
    paint(c, spikes(cx, cy, 7, 6 + 20 * t, 22 + 24 * t, 3.5, (255, 250, 220), fade, turn=0.4))


def start_effect(colour, rays):
    # A special attack gathers: a ring closing in on the unit, then a burst of light.
    def draw(c, t):
        cx, cy = c.w / 2, c.h / 2
        if t < 0.5:
            k = t / 0.5
            paint(c, band(cx, cy, 70 - 50 * k, 6, colour, 0.5 + 0.5 * k))
            paint(c, glow(cx, cy, 20 + 10 * k, (255, 255, 240), 0.5 * k))
        else:
            k = (t - 0.5) / 0.5
            paint(c, glow(cx, cy, 30 + 30 * k, colour, 1 - k))
            paint(c, glow(cx, cy, 20, (255, 255, 240), 1 - k))
            paint(c, spikes(cx, cy, rays, 10, 40 + 35 * k, 5, colour, 1 - k, turn=k))
    return draw


def thunder(c, t):
    # The king's thunderbolt: a jagged bolt from the sky onto the centre, its flash and afterglow.
    cx, cy = c.w / 2, c.h / 2
    pts = bolt_points(cx, 0, cy, 7 + int(t * 10) % 3, 22)
    if t < 0.7:
        k = 1 - t / 0.7
        paint(c, polyline(pts, 9, (150, 180, 255), k), box_of(pts, 10))
        paint(c, polyline(pts, 3.5, (255, 255, 255), k), box_of(pts, 4))
    paint(c, glow(cx, cy, 30 + 40 * t, (190, 210, 255), 1 - t))
    paint(c, band(cx, cy, 12 + 50 * t, 6, (210, 225, 255), 1 - t))


def heal(c, t):
    # Healing light: a green glow at the feet and crosses rising out of it.
    cx, cy = c.w / 2, c.h / 2
    paint(c, glow(cx, cy, 50, (120, 255, 140), 0.7 * (1 - t)))
    rnd = random.Random(3)
    for i in range(6):
        x = cx + rnd.uniform(-40, 40)
        y = cy - (rnd.uniform(0, 30) + 110 * t)
        s = 6 + 3 * (i % 2)
        a = max(0.0, 1 - t) * (0.7 + 0.3 * (i % 3) / 2)
        box = (x - 2 * s, y - 2 * s, x + 2 * s, y + 2 * s)
        paint(c, lambda px, py, x=x, y=y, s=s, a=a: (210, 255, 200, int(255 * a))
              if (abs(px - x) < s and abs(py - y) < s / 3) or (abs(py - y) < s and abs(px - x) < s / 3) else None, box)
        paint(c, glow(x, y, s * 2, (120, 255, 140), a * 0.6), box)


def fire_rain(c, t):
    # Fire from the sky: a fireball falls onto the centre and bursts into flame.
    cx, cy = c.w / 2, c.h / 2
    if t < 0.4:
        k = t / 0.4
        y = cy * k
        paint(c, glow(cx + 20 * (1 - k), y, 22, (255, 170, 60)), (cx - 40, y - 30, cx + 60, y + 30))
        paint(c, glow(cx + 20 * (1 - k), y, 10, (255, 250, 200)), (cx - 20, y - 15, cx + 40, y + 15))
    else:
        k = (t - 0.4) / 0.6
        paint(c, glow(cx, cy, 30 + 45 * k, (255, 120, 30), 1 - k))
        paint(c, glow(cx, cy, 18 + 10 * k, (255, 230, 140), 1 - k))
        paint(c, spikes(cx, cy, 9, 10, 30 + 40 * k, 6, (255, 160, 50), 1 - k, turn=1.0))


EFFECTS = [
    # name, width, height, drawing
    ("hit", 96, 96, hit),
    ("effect_0200_10", 160, 160, start_effect((255, 210, 80), 8)),
    ("effect_0201_10", 160, 160, start_effect((120, 190, 255), 6)),
    ("effect_0202_10", 160, 160, start_effect((255, 110, 70), 10)),
    ("effect_3001_00", 160, 400, thunder),
    ("effect_3002_00", 140, 300, heal),
    ("effect_3003_00", 160, 320, fire_rain),
]


def write_effects(res):
    for name, w, h, draw in EFFECTS:
        for i in range(FRAMES):
            c = Canvas(w, h)
            draw(c, i / (FRAMES - 1.0))
            c.save(os.path.join(res, "battlefield/effect/%s/%03d.png" % (name, i)))


def write_bullets(res):
    # The default arrow ("2"): a shaft with a head, pointing right (its anchor is near the head).
    c = Canvas(56, 10)
    paint(c, lambda x, y: (120, 85, 45, 255) if 6 <= x <= 44 and 4 <= y <= 6 else None)
    paint(c, lambda x, y: (225, 225, 235, 255) if x >= 42 and abs(y - 5) <= (56 - x) * 0.35 else None)
    paint(c, lambda x, y: (230, 230, 230, 255) if x <= 8 and (abs(y - 2) <= 1 or abs(y - 8) <= 1) else None)
    c.save(os.path.join(res, "battlefield/effect/2.png"))
    # The default fireball: a burning ball with a short tail, flying right.
    c = Canvas(64, 40)
    paint(c, glow(40, 20, 20, (255, 140, 40)))
    paint(c, lambda x, y: (255, 120, 30, int(200 * (x / 40) * (1 - abs(y - 20) / 12)))
          if x < 40 and abs(y - 20) < 12 * (x / 40) else None)
    paint(c, glow(42, 20, 9, (255, 245, 200)))
    c.save(os.path.join(res, "battlefield/effect/effect_0023_00.png"))
    # The arrows' trail texture.
    c = Canvas(8, 8)
    paint(c, lambda x, y: (255, 255, 255, 255))
    c.save(os.path.join(res, "battlefield/white.png"))


def plist_value(v):
    if isinstance(v, str):
        return "<string>%s</string>" % v
    if isinstance(v, int):
        return "<integer>%d</integer>" % v
    return "<real>%g</real>" % v


def write_particle(path, texture, values):
    body = "".join("\t<key>%s</key>\n\t%s\n" % (k, plist_value(values[k])) for k in sorted(values))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
                '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
                '<plist version="1.0">\n<dict>\n%s\t<key>textureFileName</key>\n\t<string>%s</string>\n'
                '</dict>\n</plist>\n' % (body, texture))


def particle_base():
    keys = ["angle", "angleVariance", "duration", "gravityx", "gravityy", "speed", "speedVariance",
            "radialAcceleration", "radialAccelVariance", "tangentialAcceleration", "tangentialAccelVariance",
            "maxRadius", "maxRadiusVariance", "minRadius", "minRadiusVariance", "rotatePerSecond",
            "rotatePerSecondVariance", "sourcePositionx", "sourcePositiony", "sourcePositionVariancex",
            "sourcePositionVariancey", "rotationStart", "rotationStartVariance", "rotationEnd",
            "rotationEndVariance", "particleLifespan", "particleLifespanVariance", "startParticleSize",
            "startParticleSizeVariance", "finishParticleSize", "finishParticleSizeVariance"]
    v = {k: 0.0 for k in keys}
    for part in ("start", "finish"):
        for colour in ("Red", "Green", "Blue", "Alpha"):
            v["%sColor%s" % (part, colour)] = 1.0
            v["%sColorVariance%s" % (part, colour)] = 0.0
    v.update({"emitterType": 0, "blendFuncSource": 770, "blendFuncDestination": 1, "yCoordFlipped": 1})
    return v


def write_particles(res):
    folder = os.path.join(res, "battlefield/particle")
    # Victory: golden sparks bursting up and drifting down (several sit on the result panel).
    c = Canvas(32, 32)
    paint(c, glow(16, 16, 16, (255, 255, 255)))
    paint(c, spikes(16, 16, 4, 0, 16, 2.5, (255, 255, 255)))
    c.save(os.path.join(folder, "UI_BattleWin1.png"))
    v = particle_base()
    v.update({"maxParticles": 60, "duration": -1.0, "angle": 90.0, "angleVariance": 50.0, "speed": 260.0,
              "speedVariance": 90.0, "gravityy": -260.0, "particleLifespan": 1.6, "particleLifespanVariance": 0.5,
              "startParticleSize": 34.0, "startParticleSizeVariance": 14.0, "finishParticleSize": 8.0,
              "sourcePositionVariancex": 30.0, "sourcePositionVariancey": 10.0, "rotationEnd": 360.0,
              "rotationEndVariance": 180.0,
              "startColorRed": 1.0, "startColorGreen": 0.85, "startColorBlue": 0.35,
              "startColorVarianceGreen": 0.15, "startColorVarianceBlue": 0.3,
              "finishColorRed": 1.0, "finishColorGreen": 0.6, "finishColorBlue": 0.2, "finishColorAlpha": 0.0})
    write_particle(os.path.join(folder, "UI_BattleWin1.plist"), "UI_BattleWin1.png", v)
    # The cancel button's sparks: red embers circling it.
    c = Canvas(24, 24)
    paint(c, glow(12, 12, 12, (255, 255, 255)))
    c.save(os.path.join(folder, "bg_cancel_p.png"))
    v = particle_base()
    v.update({"maxParticles": 40, "duration": -1.0, "emitterType": 1, "maxRadius": 48.0, "maxRadiusVariance": 4.0,
              "minRadius": 40.0, "rotatePerSecond": 160.0, "rotatePerSecondVariance": 30.0, "angle": 0.0,
              "angleVariance": 360.0, "particleLifespan": 1.0, "particleLifespanVariance": 0.3,
              "startParticleSize": 18.0, "startParticleSizeVariance": 6.0, "finishParticleSize": 4.0,
              "startColorRed": 1.0, "startColorGreen": 0.35, "startColorBlue": 0.25,
              "finishColorRed": 1.0, "finishColorGreen": 0.8, "finishColorBlue": 0.3, "finishColorAlpha": 0.0})
    write_particle(os.path.join(folder, "bg_cancel_p.plist"), "bg_cancel_p.png", v)


# Sounds: notes as (frequency in Hz, start s, length s), a plucked tone with a soft attack.
SOUNDS = {
    # A rising fanfare for a won battle.
    "UI_win": [(523.25, 0.0, 0.18), (659.25, 0.15, 0.18), (783.99, 0.30, 0.18), (1046.5, 0.45, 0.6)],
    # A falling line for a lost one.
    "UI_lose": [(392.0, 0.0, 0.3), (329.63, 0.25, 0.3), (261.63, 0.5, 0.7)],
    # A reward drops: one bright ting.
    "UI_diaoluoputong": [(1318.5, 0.0, 0.25)],
}
RATE = 22050


def samples_of(notes):
    end = max(s + l for _, s, l in notes) + 0.05
    out = [0.0] * int(end * RATE)
    for f, s, l in notes:
        for i in range(int(l * RATE)):
            t = i / RATE
            env = min(1.0, t / 0.01) * math.exp(-4.0 * t / l)
            out[int(s * RATE) + i] += env * (math.sin(2 * math.pi * f * t) + 0.3 * math.sin(4 * math.pi * f * t))
    peak = max(1e-9, max(abs(v) for v in out))
    return [int(32767 * 0.7 * v / peak) for v in out]


def encode_mp3(pcm):
    name = ctypes.util.find_library("mp3lame") or "libmp3lame.so.0"
    lame = ctypes.CDLL(name)
    lame.lame_init.restype = ctypes.c_void_p
    g = ctypes.c_void_p(lame.lame_init())
    if not g:
        raise RuntimeError("libmp3lame: lame_init failed")
    lame.lame_set_num_channels(g, 1)
    lame.lame_set_in_samplerate(g, RATE)
    lame.lame_set_mode(g, 3)  # mono
    lame.lame_set_brate(g, 64)
    if lame.lame_init_params(g) < 0:
        raise RuntimeError("libmp3lame: bad parameters")
    n = len(pcm)
    data = (ctypes.c_short * n)(*pcm)
    size = int(1.25 * n + 7200)
    buf = (ctypes.c_ubyte * size)()
    written = lame.lame_encode_buffer(g, data, data, n, buf, size)
    if written < 0:
        raise RuntimeError("libmp3lame: encoding failed (%d)" % written)
    out = bytes(buf[:written])
    written = lame.lame_encode_flush(g, buf, size)
    out += bytes(buf[:max(0, written)])
    lame.lame_close(g)
    return out


def write_sounds(res):
    for name, notes in SOUNDS.items():
        path = os.path.join(res, "sound/%s.mp3" % name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(encode_mp3(samples_of(notes)))


def main(res):
    write_effects(res)
    write_bullets(res)
    write_particles(res)
    write_sounds(res)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
