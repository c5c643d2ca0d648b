#!/usr/bin/env python3
"""Writes the demo tree's battle interface art: buttons, frames, skill icons, panels, banners and
a battleground, drawn from simple shapes (no fonts, no outside files). Python's standard library
only. Usage: make_demo_ui_art.py RESDIR"""
import math
import os
import struct
import sys
import zlib


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray(w * h * 4)

    def blend(self, x, y, c, a=1.0):
        if x < 0 or y < 0 or x >= self.w or y >= self.h or a <= 0:
            return
        i = (y * self.w + x) * 4
        sa = (c[3] if len(c) > 3 else 255) / 255.0 * min(a, 1.0)
        da = self.px[i + 3] / 255.0
        oa = sa + da * (1 - sa)
        if oa <= 0:
            return
        for k in range(3):
            v = (c[k] * sa + self.px[i + k] * da * (1 - sa)) / oa
            self.px[i + k] = max(0, min(255, int(round(v))))
        self.px[i + 3] = max(0, min(255, int(round(oa * 255))))

    def shape(self, inside, colour_at, x0=0, y0=0, x1=None, y1=None):
        """Fills the pixels whose centre (sampled 4 times) is inside; colour_at(x, y) -> rgba."""
        x1 = self.w if x1 is None else x1
        y1 = self.h if y1 is None else y1
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                n = 0
                for sx, sy in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
                    if inside(x + sx, y + sy):
                        n += 1
                if n:
                    self.blend(x, y, colour_at(x, y), n / 4.0)

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 4:(y + 1) * self.w * 4]) for y in range(self.h))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def polygon(points):
    def inside(x, y):
        n, c = len(points), False
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    return inside


def solid(c):
    return lambda x, y: c


def vgrad(top, bottom, h):
    return lambda x, y: tuple(int(top[k] + (bottom[k] - top[k]) * y / max(1, h - 1)) for k in range(4))


def shade(c, f):
    return tuple(max(0, min(255, int(v * f))) for v in c[:3]) + (c[3] if len(c) > 3 else 255,)


def pill(w, h, colour, border=(240, 200, 90, 255), pressed=False):
    c = Canvas(w, h)
    top = shade(colour, 1.25 if not pressed else 0.9)
    bottom = shade(colour, 0.8 if not pressed else 0.6)
    c.shape(rounded(0, 0, w, h, h / 2 - 1), solid(border))
    c.shape(rounded(3, 3, w - 3, h - 3, h / 2 - 4), vgrad(top, bottom, h))
    return c


def panel(w, h, fill=(30, 38, 60, 235), border=(200, 170, 100, 255), r=14):
    c = Canvas(w, h)
    c.shape(rounded(0, 0, w, h, r), solid(border))
    c.shape(rounded(4, 4, w - 4, h - 4, r - 3), vgrad(shade(fill, 1.2), shade(fill, 0.8), h))
    return c


def seven_segment_digits(cw, ch, colour):
    """'0'..'9' in one strip of cw x ch cells, drawn as seven-segment figures."""
    segs = {0: "abcdef", 1: "bc", 2: "abdeg", 3: "abcdg", 4: "bcfg", 5: "acdfg", 6: "acdefg", 7: "abc",
            8: "abcdefg", 9: "abcdfg"}
    c = Canvas(cw * 10, ch)
    t = 4
    m = 5
    for d in range(10):
        ox = d * cw
        l, r, top, mid, bot = ox + m, ox + cw - m, 3, ch / 2, ch - 3
        rects = {"a": (l, top, r, top + t), "g": (l, mid - t / 2, r, mid + t / 2), "d": (l, bot - t, r, bot),
                 "f": (l, top, l + t, mid), "b": (r - t, top, r, mid), "e": (l, mid, l + t, bot),
                 "c": (r - t, mid, r, bot)}
        for s in segs[d]:
            x0, y0, x1, y1 = rects[s]
            c.shape(rounded(x0 - 1, y0 - 1, x1 + 1, y1 + 1, 2), solid((0, 0, 0, 255)))
            c.shape(rounded(x0, y0, x1, y1, 1.5), solid(colour))
    return c


def star(cx, cy, r0, r1, n=5, turn=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r0
        a = turn + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def skill_icon(kind, gray):
    s = 96
    c = Canvas(s, s)
    colours = {1: (80, 110, 220, 255), 2: (70, 170, 90, 255), 3: (220, 90, 40, 255)}
    base = colours.get(kind, (150, 150, 150, 255))
    if gray:
        g = int(sum(base[:3]) / 3)
        base = (g, g, g, 255)
    c.shape(circle(48, 48, 46), vgrad(shade(base, 1.3), shade(base, 0.6), s))
    mark = (255, 250, 220, 255) if not gray else (200, 200, 200, 255)
    if kind == 1:  # a thunderbolt
        c.shape(polygon([(54, 12), (28, 52), (46, 52), (38, 86), (70, 40), (51, 40), (62, 12)]), solid(mark))
    elif kind == 2:  # a cross
        c.shape(rounded(40, 18, 56, 78, 4), solid(mark))
        c.shape(rounded(18, 40, 78, 56, 4), solid(mark))
    else:  # a flame
        c.shape(polygon([(48, 10), (70, 44), (66, 70), (48, 84), (30, 70), (26, 44), (40, 52)]), solid(mark))
        c.shape(polygon([(48, 44), (58, 62), (48, 76), (38, 62)]), solid(shade(base, 1.1)))
    return c


def stroke(points, half):
    """Inside a polyline drawn half wide on each side, with round ends."""
    def inside(x, y):
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / ((vx * vx + vy * vy) or 1)))
            if (x - ax - t * vx) ** 2 + (y - ay - t * vy) ** 2 <= half * half:
                return True
        return len(points) == 1 and (x - points[0][0]) ** 2 + (y - points[0][1]) ** 2 <= half * half
    return inside


# The glyphs of the automatic mode as strokes on a 10 x 10 grid (y down): 自 动 战 斗 中 and a dot.
AUTO_GLYPHS = [
    [[(5, 0.3), (4, 1.8)], [(2, 2), (2, 10)], [(2, 2), (8, 2), (8, 10)], [(2, 10), (8, 10)],
     [(2, 4.7), (8, 4.7)], [(2, 7.3), (8, 7.3)]],
    [[(1, 1.8), (4.5, 1.8)], [(0.3, 4.2), (5, 4.2)], [(3, 4.2), (1, 8.8), (5, 8)], [(4, 6.8), (5, 8.5)],
     [(5.5, 3.5), (9.5, 3.5), (9.3, 9.6), (8.2, 9)], [(7.6, 0.5), (7.4, 5), (5.5, 9.6)]],
    [[(2.5, 0.3), (2.5, 4.3)], [(2.5, 2.2), (4.6, 2.2)], [(1, 4.6), (4.6, 4.6), (4.6, 9.2), (1, 9.2), (1, 4.6)],
     [(5, 4.2), (9.7, 3.4)], [(6.4, 0.5), (7.1, 5.5), (9.6, 9.8)], [(9.1, 5.6), (5.4, 9.6)], [(8.3, 0.8), (9.2, 2)]],
    [[(2.8, 1.2), (4.4, 2.4)], [(2.6, 3.8), (4.2, 5)], [(0.5, 6.6), (9.6, 6)], [(6.8, 0.2), (6.8, 10)]],
    [[(1.5, 3), (8.5, 3), (8.5, 7.5), (1.5, 7.5), (1.5, 3)], [(5, 0.2), (5, 10)]],
    [[(5, 8.5)], [(5, 8.5), (5.01, 8.5)]],
]


def main(res):
    out = lambda rel: os.path.join(res, rel)
    # HUD buttons: automatic mode (green), names (red), statistics (blue), loot and buy (brown); the
    # end-of-battle panel's statistics button (purple).
    for name, colour in (("dalv", (60, 140, 70)), ("dahong", (170, 60, 50)), ("dalan", (50, 90, 170)),
                         ("dahe", (130, 90, 50)), ("dazi", (120, 70, 160))):
        pill(150, 56, colour).save(out("common/gui_common_bn_%s_01.png" % name))
        pill(150, 56, colour, pressed=True).save(out("common/gui_common_bn_%s_02.png" % name))
    for i, pressed in ((1, False), (2, True)):
        c = Canvas(64, 64)
        c.shape(circle(32, 32, 30), solid((240, 200, 90, 255)))
        c.shape(circle(32, 32, 26), vgrad((200, 70, 60, 255) if not pressed else (150, 50, 40, 255),
                                         (120, 30, 30, 255), 64))
        c.shape(polygon([(20, 24), (24, 20), (44, 40), (40, 44)]), solid((255, 255, 255, 255)))
        c.shape(polygon([(40, 20), (44, 24), (24, 44), (20, 40)]), solid((255, 255, 255, 255)))
        c.save(out("common/gui_common_bn_guanbi_%02d.png" % i))
    # Quality frames of item and unit heads (1 white ... 8 red).
    quality = [(220, 220, 220), (90, 200, 90), (70, 130, 230), (170, 80, 220), (240, 160, 40), (230, 70, 60),
               (240, 220, 80), (255, 120, 180)]
    for i, q in enumerate(quality, 1):
        c = Canvas(100, 100)
        c.shape(rounded(0, 0, 100, 100, 12), solid(q + (255,)))
        c.shape(rounded(6, 6, 94, 94, 8), solid((0, 0, 0, 0)))
        # the hole stays transparent: clear it
        for y in range(7, 93):
            for x in range(7, 93):
                if rounded(6, 6, 94, 94, 8)(x + 0.5, y + 0.5):
                    j = (y * 100 + x) * 4
                    c.px[j:j + 4] = b"\x00\x00\x00\x00"
        c.save(out("common/gui_common_bg_itemlevel_%02d.png" % i))
    c = Canvas(40, 40)
    c.shape(circle(20, 20, 18), solid((240, 230, 200, 255)))
    c.shape(circle(20, 20, 15), solid((60, 70, 90, 255)))
    c.shape(rounded(18.5, 8, 21.5, 21, 1), solid((240, 230, 200, 255)))
    c.shape(rounded(18.5, 18.5, 29, 21.5, 1), solid((240, 230, 200, 255)))
    c.save(out("common/gui_common_bg_shop_05.png"))
    seven_segment_digits(32, 37, (255, 255, 255, 255)).save(out("common/gui_common_num_03.png"))
    # The skill bar and the panels (nine-slice friendly: plain middles).
    # The skill bar and the timed battle's countdown box share this image; the countdown is black.
    panel(64, 64, fill=(226, 204, 156, 235), border=(110, 78, 40, 255), r=12).save(out("mainscene/gui_common_bg_main_01.png"))
    panel(228, 82, r=12).save(out("battlefield/ui/gui_common_bg_tanchuang_02.png"))
    panel(194, 96, fill=(20, 20, 30, 230), border=(220, 200, 140, 255), r=12).save(out("battlefield/ui/gui_ingame_bg_tishi_01.png"))
    panel(194, 96, fill=(20, 20, 30, 230), border=(220, 200, 140, 255), r=12).save(out("battlefield/ui/gui_ingame_bg_tishi_02.png"))
    # King skill buttons: background, frame, cooldown veil, selector frame, ring and glow.
    c = Canvas(110, 110)
    c.shape(circle(55, 55, 50), solid((20, 24, 36, 255)))
    c.save(out("battlefield/ui/gui_ingame_bg_skill_07.png"))
    c = Canvas(110, 110)
    c.shape(ring(55, 55, 46, 53), vgrad((255, 230, 140, 255), (170, 120, 40, 255), 110))
    c.save(out("battlefield/ui/gui_ingame_bg_skill_12.png"))
    c = Canvas(96, 96)
    c.shape(circle(48, 48, 46), solid((0, 0, 0, 170)))
    c.save(out("battlefield/ui/gui_ingame_bg_skill_11.png"))
    c = Canvas(110, 110)
    c.shape(rounded(2, 2, 108, 108, 14), solid((250, 220, 120, 255)))
    for y in range(8, 102):
        for x in range(8, 102):
            j = (y * 110 + x) * 4
            c.px[j:j + 4] = b"\x00\x00\x00\x00"
    c.save(out("battlefield/ui/gui_ingame_bg_skill_08.png"))
    c = Canvas(130, 130)
    c.shape(ring(65, 65, 54, 62), solid((255, 80, 60, 230)))
    c.save(out("battlefield/ui/gui_ingame_bg_skill_09.png"))
    c = Canvas(140, 140)
    c.shape(circle(70, 70, 68), lambda x, y: (255, 230, 120, int(max(0, 160 - 2.3 * math.hypot(x - 70, y - 70)))))
    c.save(out("battlefield/ui/gui_ingame_bg_skill_10.png"))
    c = Canvas(60, 60)
    c.shape(polygon([(10, 16), (16, 10), (50, 44), (44, 50)]), solid((255, 90, 70, 255)))
    c.shape(polygon([(44, 10), (50, 16), (16, 50), (10, 44)]), solid((255, 90, 70, 255)))
    c.save(out("battlefield/ui/gui_ingame_bg_cancel_01.png"))
    for kind in (1, 2, 3):
        skill_icon(kind, False).save(out("lord/skill/%d_0.png" % kind))
        skill_icon(kind, True).save(out("lord/skill/%d_1.png" % kind))
    c = Canvas(96, 96)
    c.shape(rounded(26, 44, 70, 80, 6), solid((200, 190, 170, 255)))
    c.shape(ring(48, 44, 12, 19), solid((200, 190, 170, 255)), 0, 0, 96, 46)
    c.save(out("lord/gui_common_icon_lock_01.png"))
    # The automatic-mode glyphs: the HUD hops them in a row of eight, images 1 to 6 and then the
    # sixth twice more, so they spell 自动战斗中 and three dots.
    for i, strokes in enumerate(AUTO_GLYPHS, 1):
        c = Canvas(36, 36)
        for width, colour in ((5.2, (40, 20, 0, 255)), (3.0, (255, 220, 110, 255))):
            for line in strokes:
                pts = [(3 + 3 * x, 3 + 3 * y) for x, y in line]
                c.shape(stroke(pts, width / 2), solid(colour))
        c.save(out("battlefield/ui/gui_common_bg_auto_0%d.png" % i))
    # The end-of-battle panel: a board and a ribbon for a won and a lost battle, and a band.
    for word, ribbon in (("win", (200, 150, 40)), ("lose", (110, 110, 120))):
        panel(720, 500, fill=(28, 34, 54, 240), border=(210, 180, 100, 255), r=20).save(
            out("battlefield/ui/gui_common_bg_jiesuan_%s_01.png" % word))
        c = Canvas(520, 130)
        c.shape(polygon([(0, 30), (60, 30), (60, 110), (0, 110), (30, 70)]), solid(shade(ribbon + (255,), 0.7)))
        c.shape(polygon([(520, 30), (460, 30), (460, 110), (520, 110), (490, 70)]), solid(shade(ribbon + (255,), 0.7)))
        c.shape(rounded(40, 10, 480, 100, 10), vgrad(shade(ribbon + (255,), 1.3), shade(ribbon + (255,), 0.8), 130))
        if word == "win":
            for sx in (130, 260, 390):
                c.shape(star(sx, 55, 14, 32), solid((255, 245, 200, 255)))
        else:
            c.shape(polygon([(200, 40), (215, 30), (320, 80), (305, 90)]), solid((230, 230, 230, 255)))
            c.shape(polygon([(305, 30), (320, 40), (215, 90), (200, 80)]), solid((230, 230, 230, 255)))
        c.save(out("battlefield/ui/gui_common_bg_jiesuan_%s_02.png" % word))
    c = Canvas(32, 8)
    c.shape(rounded(0, 0, 32, 8, 2), solid((90, 90, 100, 200)))
    c.save(out("battlefield/ui/gui_common_bg_jiesuan_lose_03.png"))
    c = Canvas(220, 90)
    c.shape(star(110, 45, 20, 44), solid((255, 220, 80, 255)))
    c.save(out("battlefield/ui/gui_common_bg_levelup_01.png"))
    # Statistics panel: headers and bars.
    # The two columns (stretched from 93 x 150 around the pixel at (46, 74)): a dark pane under the
    # white figures, framed and headed in the side's colour.
    for name, colour in (("green_01", (60, 150, 70)), ("red_01", (170, 60, 50))):
        c = Canvas(93, 150)
        c.shape(rounded(0, 0, 93, 150, 12), solid(shade(colour + (255,), 1.2)))
        c.shape(rounded(3, 3, 90, 147, 10), solid(shade(colour + (235,), 0.25)))
        c.shape(rounded(3, 3, 90, 58, 10), vgrad(shade(colour + (255,), 0.9), shade(colour + (255,), 0.45), 58))
        c.save(out("battlefield/ui/gui_ingame_bg_tongji_%s.png" % name))
    for name, colour in (("03", (80, 200, 90)), ("04", (230, 90, 60))):
        c = Canvas(200, 14)
        c.shape(rounded(0, 0, 200, 14, 6), vgrad(shade(colour + (255,), 1.3), shade(colour + (255,), 0.8), 14))
        c.save(out("battlefield/ui/gui_ingame_bg_tongji_%s.png" % name))
    # The kings' default flags (standing on their foot): red for the player, blue for the enemy.
    for i, colour in ((1, (200, 50, 40)), (2, (50, 80, 190))):
        c = Canvas(80, 150)
        c.shape(rounded(8, 0, 14, 150, 2), solid((120, 90, 50, 255)))
        c.shape(polygon([(14, 8), (76, 20), (60, 44), (76, 70), (14, 70)]), vgrad(shade(colour + (255,), 1.2),
                                                                                shade(colour + (255,), 0.8), 150))
        c.shape(star(40, 40, 6, 14), solid((255, 230, 120, 255)))
        c.save(out("battlefield/ui/gui_ingame_bg_flag_%02d.png" % i))
    # Item icons: gold, a scroll and the unknown item.
    c = Canvas(80, 80)
    for k, (x, y) in enumerate(((28, 50), (50, 50), (39, 32))):
        c.shape(circle(x, y, 16), solid((170, 120, 20, 255)))
        c.shape(circle(x, y, 13), vgrad((255, 230, 120, 255), (220, 160, 40, 255), 80))
    c.save(out("icon/1.png"))
    c = Canvas(80, 80)
    c.shape(rounded(16, 14, 64, 66, 4), vgrad((245, 235, 200, 255), (210, 190, 140, 255), 80))
    c.shape(rounded(12, 10, 68, 20, 5), solid((150, 100, 50, 255)))
    c.shape(rounded(12, 60, 68, 70, 5), solid((150, 100, 50, 255)))
    for y in (30, 40, 50):
        c.shape(rounded(24, y, 56, y + 3, 1), solid((120, 100, 80, 255)))
    c.save(out("icon/2.png"))
    c = Canvas(80, 80)
    c.shape(circle(40, 40, 30), solid((120, 120, 130, 255)))
    c.shape(ring(40, 34, 8, 14), solid((240, 240, 240, 255)), 0, 0, 80, 36)
    c.shape(rounded(37, 36, 43, 50, 2), solid((240, 240, 240, 255)))
    c.shape(circle(40, 58, 4), solid((240, 240, 240, 255)))
    c.save(out("icon/104.png"))
    # The battle name's banner.
    c = Canvas(380, 70)
    c.shape(polygon([(0, 0), (380, 0), (350, 35), (380, 70), (0, 70), (30, 35)]), vgrad((120, 40, 30, 230), (70, 20, 20, 230), 70))
    c.save(out("fuben/gui_common_bg_fuben_03.png"))
    # The battleground: sky, far hills, a field with a road (stored as PNG under the .jpg name the
    # battle scene asks for; the image loader reads by content).
    w, h = 1136, 768
    c = Canvas(w, h)
    horizon = 230
    c.shape(lambda x, y: y < horizon, vgrad((110, 160, 215, 255), (190, 215, 235, 255), horizon))
    c.shape(lambda x, y: y < horizon + 2 and y > horizon - 70 - 40 * math.sin(x / 130.0) - 20 * math.sin(x / 47.0),
            solid((110, 140, 120, 255)))
    c.shape(lambda x, y: y >= horizon, lambda x, y: (int(96 + 30 * (y - horizon) / (h - horizon)),
                                                    int(140 + 20 * (y - horizon) / (h - horizon)), 70, 255))
    c.shape(lambda x, y: 330 + 12 * math.sin(x / 160.0) < y < 600 + 10 * math.sin(x / 110.0 + 1),
            vgrad((175, 155, 112, 255), (150, 130, 92, 255), h))
    for cx, cy, r in ((120, 290, 20), (980, 300, 24), (300, 690, 34), (860, 700, 38)):
        c.shape(circle(cx, cy, r), solid((70, 110, 55, 255)))
    c.save(out("30004/30004.jpg"))
    # The loading scene's own picture, shown when the scripts give no loading layer: a dark field
    # under a banner with crossed swords.
    c = Canvas(w, 640)
    c.shape(lambda x, y: True, vgrad((24, 32, 54, 255), (12, 16, 28, 255), 640))
    c.shape(polygon([(318, 250), (818, 250), (778, 320), (818, 390), (318, 390), (358, 320)]),
            vgrad((150, 50, 36, 255), (90, 26, 20, 255), 640))
    for sgn in (-1, 1):
        c.shape(polygon([(568 - 60 * sgn, 270), (568 - 50 * sgn, 260), (568 + 60 * sgn, 372), (568 + 50 * sgn, 382)]),
                solid((230, 230, 240, 255)))
        c.shape(rounded(568 + 44 * sgn - 12, 360, 568 + 44 * sgn + 12, 368, 2), solid((200, 160, 60, 255)))
    c.save(out("a@2x.png"))
    # The skill viewer's backdrop: a dark stone hall.
    c = Canvas(w, h)
    c.shape(lambda x, y: True, lambda x, y: (int(50 + 20 * y / h), int(44 + 16 * y / h), 52, 255))
    for bx in range(0, w, 142):
        c.shape(rounded(bx + 40, 120, bx + 70, 420, 4), solid((80, 72, 80, 255)))
    c.save(out("battlefield/background/boss1.png"))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
