"""Materials (names carry the fragment the environment swaps look for) and the small
drawn textures: faces, armour and iron plates."""
import math
import os

from .common import ROOT, hexc, write


# Materials. Names carry the fragment the environment swaps look for ("ground", "wall", ...).

MATERIALS = {
    # Yard theme: light concrete floor, teal walls, warm accent props.
    "ground_yard": "E9E4D8", "ground_yard_edge": "CFC6B4", "wall_yard": "4E8FA3",
    "wall_yard_trim": "3B6F80", "roof_yard": "D9674E",
    # Temple theme: sand floor, terracotta walls.
    "ground_temple": "F1DDB0", "ground_temple_edge": "D9BF8C", "wall_temple": "C9714F",
    "wall_temple_trim": "A3553A", "roof_temple": "6FA36A",
    # Props and doors.
    "prop_crate": "E8A33D", "prop_crate_band": "A86A22", "prop_barrel": "A8763F",
    "prop_barrel_ring": "5E4630", "prop_pillar": "F4F1EA", "prop_ramp": "8E9AAF",
    "door_wood": "B5763C", "door_frame": "6E4A2A", "fence_rail": "F2C14E",
    "window_dark": "2F3B52", "window_lit": "FFD77A", "route_mark": "F8F4EA",
    # Swaps used by environments.
    "ground_snow": "F4F8FB", "wall_ice": "7FB6D9", "roof_snow": "FFFFFF",
    "ground_sand": "F3D29B", "wall_sand": "D99A5B",
    "ground_grass": "9CCB6B", "wall_moss": "5E8C55",
    "ground_rock": "6B5148", "wall_rock": "3E2C2A",
    "ground_plank": "C99A66", "wall_harbor": "3F7CA6",
    # Scenery.
    "scene_building": "9FB7D1", "scene_building_dark": "6F87A8", "scene_hill": "A7C98A",
    "scene_tree": "4F9A5A", "scene_trunk": "7A5236", "scene_dune": "EBC48A",
    "scene_mesa": "D28A5A", "scene_snowhill": "EEF3F8", "scene_pine": "3E7D6A",
    "scene_lava": "FF6A2A", "scene_basalt": "3A2622", "scene_water": "4FA3C7",
    "scene_crane": "F2A93B", "scene_night_tower": "2A3350",
    # Placeholder enemy: clearly visible, clearly not a real soldier.
    "placeholder_enemy": "FF4FD8",
    # Enemy bodies.
    "enemy_skin": "F5C9A0", "enemy_shoes": "3A3A44", "enemy_1_body": "E0483E",
    "enemy_1_pants": "3C4A66", "enemy_2_body": "3E8EE0", "enemy_2_pants": "2F3A4F",
    "enemy_3_body": "4FB35A", "enemy_3_pants": "5B4632", "enemy_4_body": "9B59D0",
    "enemy_4_pants": "2E2A3A",
}

UNLIT = {"window_lit", "scene_lava"}

# Enemy faces, in the order of the effect service's "expression" list: each is a drawn
# texture on a transparent quad (alpha-tested) over the head.
FACES = ["face_normal", "face_hurt", "face_wince", "face_pain", "face_shock", "face_cry",
         "face_dead"]

# Armour reads as separate steel plates; iron is darker, riveted plating; hit flashes are
# bright and unlit so a hit reads even in shadow.
ARMOR = {
    "armor_plate": {"shader": "Standard", "color": hexc("F2F5F8"), "texture": "Textures/armor_plate",
                    "colors": {"_EmissionColor": hexc("10141A")}},
    "armor_flash": {"shader": "Unlit", "color": hexc("FFF6D8")},
    "iron_plate": {"shader": "Standard", "color": hexc("DDE2E8"), "texture": "Textures/iron_plate",
                   "colors": {"_EmissionColor": hexc("0A0D12")}},
    "boss_flash": {"shader": "Unlit", "color": hexc("FFE2DC")},
    "enemy_cut": {"shader": "Standard", "color": hexc("C0263A"),
                  "colors": {"_EmissionColor": hexc("3A0610")}},
}

SKIES = {
    "sky_day": ("5AA9E6", "CDE9F6", "EAF2E0", 0.9),
    "sky_night": ("0E1330", "33406E", "1B2238", 1.2),
    "sky_sunset": ("4B4E8C", "F7A46B", "F0A070", 0.8),
}


# Small drawn textures (faces, armour and iron plates), written as PNG with the standard
# library only.

def write_png(rel, w, h, pixels):
    """pixels: rows of (r, g, b, a) bytes, top row first."""
    import struct
    import zlib
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


class Canvas:
    """A square canvas in unit coordinates (0..1, y up), drawn with soft-edged shapes."""

    def __init__(self, size, fill=(0, 0, 0, 0)):
        self.n = size
        self.px = [[list(fill) for _ in range(size)] for _ in range(size)]

    def _blend(self, x, y, col, cover):
        if cover <= 0:
            return
        p = self.px[self.n - 1 - y][x]
        a = min(1.0, cover) * col[3] / 255.0
        for i in range(3):
            p[i] = round(p[i] * (1 - a) + col[i] * a)
        p[3] = max(p[3], round(255 * a))

    def shape(self, dist, col, width=0.0):
        """dist(u, v) < 0 inside; width > 0 draws only a band of that width on the edge."""
        edge = 1.5 / self.n
        for y in range(self.n):
            for x in range(self.n):
                u, v = (x + 0.5) / self.n, (y + 0.5) / self.n
                d = dist(u, v)
                if width > 0:
                    d = abs(d) - width / 2
                self._blend(x, y, col, 0.5 - d / edge)

    def disc(self, cx, cy, r, col, width=0.0):
        self.shape(lambda u, v: math.hypot(u - cx, v - cy) - r, col, width)

    def line(self, x0, y0, x1, y1, thick, col):
        def d(u, v):
            dx, dy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy)))
            return math.hypot(u - (x0 + t * dx), v - (y0 + t * dy)) - thick / 2
        self.shape(d, col)

    def arc(self, cx, cy, r, a0, a1, thick, col):
        def d(u, v):
            ang = math.atan2(v - cy, u - cx)
            if a0 <= ang <= a1:
                return abs(math.hypot(u - cx, v - cy) - r) - thick / 2
            ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (a0, a1)]
            return min(math.hypot(u - ex, v - ey) for ex, ey in ends) - thick / 2
        self.shape(d, col)

    def rect(self, x0, y0, x1, y1, col, radius=0.0, width=0.0):
        def d(u, v):
            qx = abs(u - (x0 + x1) / 2) - ((x1 - x0) / 2 - radius)
            qy = abs(v - (y0 + y1) / 2) - ((y1 - y0) / 2 - radius)
            return (math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0)) - radius
        self.shape(d, col, width)

    def save(self, rel):
        write_png(rel, self.n, self.n, [[tuple(p) for p in row] for row in self.px])


INK = (38, 42, 51, 255)
WHITE = (255, 255, 255, 255)
MOUTH = (120, 30, 40, 255)
TEAR = (110, 190, 240, 255)


def draw_face(name):
    c = Canvas(64)
    ex, ey = 0.30, 0.58  # eye offset from the centre and height
    if name == "face_normal":
        for s in (-1, 1):
            c.disc(0.5 + s * ex * 0.6, ey, 0.085, WHITE)
            c.disc(0.5 + s * ex * 0.6, ey, 0.05, INK)
        c.line(0.38, 0.27, 0.62, 0.27, 0.045, INK)
    elif name == "face_hurt":
        for s in (-1, 1):
            c.line(0.5 + s * 0.10, ey + 0.05, 0.5 + s * 0.26, ey - 0.01, 0.05, INK)
        c.disc(0.5, 0.26, 0.075, MOUTH)
    elif name == "face_wince":
        c.disc(0.5 - ex * 0.6, ey, 0.08, WHITE)
        c.disc(0.5 - ex * 0.6, ey, 0.045, INK)
        c.line(0.58, ey, 0.74, ey, 0.05, INK)
        c.line(0.34, 0.25, 0.44, 0.30, 0.045, INK)
        c.line(0.44, 0.30, 0.56, 0.25, 0.045, INK)
        c.line(0.56, 0.25, 0.66, 0.30, 0.045, INK)
    elif name == "face_pain":
        for s in (-1, 1):
            x = 0.5 + s * ex * 0.6
            c.line(x - s * 0.08, ey + 0.07, x + s * 0.06, ey, 0.05, INK)
            c.line(x + s * 0.06, ey, x - s * 0.08, ey - 0.07, 0.05, INK)
        c.rect(0.36, 0.16, 0.64, 0.34, MOUTH, radius=0.07)
    elif name == "face_shock":
        for s in (-1, 1):
            c.disc(0.5 + s * ex * 0.6, ey, 0.11, WHITE)
            c.disc(0.5 + s * ex * 0.6, ey, 0.035, INK)
        c.disc(0.5, 0.24, 0.09, MOUTH)
    elif name == "face_cry":
        for s in (-1, 1):
            x = 0.5 + s * ex * 0.6
            c.arc(x, ey + 0.03, 0.07, math.pi * 1.1 - math.pi, -0.1 * math.pi, 0.045, INK)
            c.rect(x - 0.025, 0.28, x + 0.025, ey - 0.05, TEAR, radius=0.02)
        c.arc(0.5, 0.16, 0.12, 0.2 * math.pi, 0.8 * math.pi, 0.05, INK)
    elif name == "face_dead":
        for s in (-1, 1):
            x = 0.5 + s * ex * 0.6
            c.line(x - 0.07, ey - 0.07, x + 0.07, ey + 0.07, 0.05, INK)
            c.line(x - 0.07, ey + 0.07, x + 0.07, ey - 0.07, 0.05, INK)
        c.line(0.38, 0.27, 0.62, 0.27, 0.045, INK)
    c.save(f"Textures/{name}.png")


def draw_plate(name, base, rim, rivets):
    """A square plate: a brushed base, a light bevel rim, a dark seam and optional rivets."""
    c = Canvas(64, fill=base + (255,))
    for i in range(0, 64, 4):  # brushing: faint horizontal bands
        shade = 5 if (i // 4) % 2 else -4
        col = tuple(max(0, min(255, b + shade)) for b in base) + (120,)
        c.rect(0.0, i / 64, 1.0, (i + 2) / 64, col)
    c.rect(0.04, 0.04, 0.96, 0.96, rim + (255,), radius=0.05, width=0.05)
    c.rect(0.0, 0.0, 1.0, 1.0, (40, 44, 52, 255), width=0.04)
    if rivets:
        for x in (0.14, 0.86):
            for y in (0.14, 0.86):
                c.disc(x, y, 0.05, (60, 64, 72, 255))
                c.disc(x - 0.012, y + 0.012, 0.025, (225, 230, 236, 255))
    c.save(f"Textures/{name}.png")


def make_textures():
    for name in FACES:
        draw_face(name)
    draw_plate("armor_plate", (150, 160, 172), (214, 222, 230), False)
    draw_plate("iron_plate", (96, 104, 116), (150, 158, 170), True)



def make_materials():
    for name, col in MATERIALS.items():
        write(f"Materials/{name}.json",
              {"shader": "Unlit" if name in UNLIT else "Standard", "color": hexc(col)})
    for name in FACES:
        write(f"Materials/{name}.json", {
            "shader": "Unlit", "color": [1, 1, 1, 1], "texture": f"Textures/{name}",
            "keywords": ["_ALPHATEST_ON"], "floats": {"_Cutoff": 0.5}})
    for name, doc in ARMOR.items():
        write(f"Materials/{name}.json", doc)
    make_textures()
    for name, (top, horizon, bottom, exp) in SKIES.items():
        write(f"Materials/{name}.json", {
            "shader": "Unlit",
            "colors": {"_TopColor": hexc(top), "_HorizonColor": hexc(horizon),
                       "_BottomColor": hexc(bottom)},
            "floats": {"_Exponent": exp}})
