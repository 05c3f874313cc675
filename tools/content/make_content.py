#!/usr/bin/env python3
"""Writes the game's level content: materials, level pieces, authored maps, scenery, enemy
looks, the path point template, the physics layer matrix and the level/environment tables.

Run from anywhere:  python3 tools/content/make_content.py
Its output under assets/ is committed; edit this file and run it again to change content.
"""
import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")


def write(rel, doc):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        compact = {"separators": (",", ":")}
        if isinstance(doc, dict) and len(doc) <= 2 and isinstance(doc.get(LIST_KEY(doc)), list):
            # One node or row per line: small files that still diff well.
            key = LIST_KEY(doc)
            head = {k: v for k, v in doc.items() if k != key}
            f.write("{" + "".join(json.dumps(k) + ":" + json.dumps(v, **compact) + ","
                                  for k, v in head.items()))
            f.write(json.dumps(key) + ":[\n")
            f.write(",\n".join(json.dumps(n, **compact) for n in doc[key]))
            f.write("\n]}\n")
        else:
            json.dump(doc, f, indent=1)
            f.write("\n")


def LIST_KEY(doc):
    for key in ("nodes", "LevelCfgs", "EnvironmentCfgs", "ignore"):
        if key in doc:
            return key
    return None


def hexc(h, a=1.0):
    return [round(int(h[i:i + 2], 16) / 255.0, 4) for i in (0, 2, 4)] + [a]


# --------------------------------------------------------------------------------------
# Materials. Names carry the fragment the environment swaps look for ("ground", "wall", ...).

MATERIALS = {
    # Yard theme: light concrete floor, teal walls, warm accent props.
    "ground_yard": "E9E4D8", "ground_yard_edge": "CFC6B4", "wall_yard": "4E8FA3",
    "wall_yard_trim": "3B6F80", "roof_yard": "D9674E",
    # Temple theme: sand floor, terracotta walls.
    "ground_temple": "F1DDB0", "ground_temple_edge": "D9BF8C", "wall_temple": "C9714F",
    "wall_temple_trim": "A3553A", "roof_temple": "6FA36A",
    # Props and doors.
    "prop_crate": "E8A33D", "prop_crate_band": "A86A22", "prop_barrel": "D94A3A",
    "prop_barrel_ring": "5A5A66", "prop_pillar": "F4F1EA", "prop_ramp": "8E9AAF",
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

# --------------------------------------------------------------------------------------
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


# --------------------------------------------------------------------------------------
# Template building helpers.

class Tpl:
    def __init__(self, name):
        self.name = name
        self.nodes = []

    def node(self, name, parent=-1, pos=None, rot=None, scale=None, layer=None, tag=None,
             active=None, components=None, template=None):
        n = {"name": name, "parent": parent}
        if pos is not None:
            n["position"] = [round(v, 4) for v in pos]
        if rot is not None:
            n["rotation"] = [round(v, 4) for v in rot]
        if scale is not None:
            n["scale"] = [round(v, 4) for v in scale]
        if layer:
            n["layer"] = layer
        if tag:
            n["tag"] = tag
        if active is not None:
            n["active"] = active
        if template:
            n["template"] = template
        if components:
            n["components"] = components
        self.nodes.append(n)
        return len(self.nodes) - 1

    def doc(self):
        return {"name": self.name, "nodes": self.nodes}


def renderer(mesh, mat):
    return {"type": "MeshRenderer", "fields": {"mesh": mesh, "materials": [f"Materials/{mat}"]}}


def box_collider():
    return {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}


def solid(t, name, parent, pos, size, mat, layer, tag=None, mesh="Box", rot=None, collide=True):
    comps = [renderer(mesh, mat)]
    if collide:
        comps.append(box_collider())
    return t.node(name, parent, pos=pos, rot=rot, scale=size, layer=layer, tag=tag,
                  components=comps)


THEMES = {
    "yard": {"ground": "ground_yard", "edge": "ground_yard_edge", "wall": "wall_yard",
             "trim": "wall_yard_trim", "roof": "roof_yard"},
    "temple": {"ground": "ground_temple", "edge": "ground_temple_edge", "wall": "wall_temple",
               "trim": "wall_temple_trim", "roof": "roof_temple"},
}

FLOOR_HALF_WIDTH = 4.5


def floor(t, parent, theme, z0, z1, y=0.0, half=FLOOR_HALF_WIDTH, name="Floor"):
    """A floor slab whose top is at height y, from z0 to z1, with darker curbs."""
    th = THEMES[theme]
    n = solid(t, name, parent, [0, y - 0.25, (z0 + z1) / 2], [2 * half, 0.5, z1 - z0],
              th["ground"], "Ground")
    for side in (-1, 1):
        solid(t, f"{name}Curb", parent, [side * (half - 0.2), y + 0.05, (z0 + z1) / 2],
              [0.4, 0.1, z1 - z0], th["edge"], "Ground", collide=False)
    # Seams across the slab and dashes down the middle show depth and the route ahead.
    z = math.ceil(z0 / 2.0) * 2.0
    while z < z1 - 0.5:
        solid(t, f"{name}Seam", parent, [0, y + 0.005, z], [2 * half - 0.8, 0.01, 0.06],
              th["edge"], "Ground", collide=False)
        solid(t, f"{name}Dash", parent, [0, y + 0.01, z + 1.0], [0.22, 0.01, 0.8],
              "route_mark", "Ground", collide=False)
        z += 2.0
    return n


def wall(t, parent, theme, name, pos, size, window=False):
    """A wall that holds nails, with a trim cap and optional dark windows facing the route."""
    th = THEMES[theme]
    w = solid(t, name, parent, pos, size, th["wall"], "Obstacle", "Obstacle")
    solid(t, name + "Cap", parent, [pos[0], pos[1] + size[1] / 2 + 0.08, pos[2]],
          [size[0] + 0.1, 0.16, size[2] + 0.1], th["trim"], "Obstacle", "Obstacle",
          collide=False)
    if window and size[1] > 2.2:
        inward = -1 if pos[0] > 0 else 1
        along_z = size[2] >= size[0]
        count = max(1, int((size[2] if along_z else size[0]) // 3))
        for i in range(count):
            f = (i + 0.5) / count - 0.5
            if along_z:
                wp = [pos[0] + inward * (size[0] / 2 + 0.01), pos[1] + 0.5, pos[2] + f * size[2]]
                ws = [0.02, 0.9, 1.1]
            else:
                wp = [pos[0] + f * size[0], pos[1] + 0.5, pos[2] - size[2] / 2 - 0.01]
                ws = [1.1, 0.9, 0.02]
            solid(t, name + "Window", parent, wp, ws, "window_dark", "Obstacle", collide=False)
    return w


def crate(t, parent, name, pos, s=1.0, yaw=0):
    c = solid(t, name, parent, [pos[0], pos[1] + s / 2, pos[2]], [s, s, s], "prop_crate",
              "Obstacle", "Obstacle", rot=[0, yaw, 0])
    solid(t, name + "Band", c, [0, 0, 0], [1.02, 0.18, 1.02], "prop_crate_band", "Obstacle",
          collide=False)
    return c


def barrel(t, parent, name, pos):
    b = t.node(name, parent, pos=[pos[0], pos[1] + 0.6, pos[2]], scale=[0.7, 0.6, 0.7],
               layer="Prop", components=[renderer("Cylinder", "prop_barrel"),
                                         {"type": "BoxCollider", "fields": {"size": [1, 2, 1]}}])
    for y in (-0.55, 0.55):
        solid(t, name + "Ring", b, [0, y, 0], [1.04, 0.12, 1.04], "prop_barrel_ring", "Prop",
              mesh="Cylinder", collide=False)
    return b


def pillar(t, parent, name, pos, h=3.2):
    p = solid(t, name, parent, [pos[0], pos[1] + h / 2, pos[2]], [0.7, h / 2, 0.7],
              "prop_pillar", "Obstacle", "Obstacle", mesh="Cylinder")
    solid(t, name + "Base", parent, [pos[0], pos[1] + 0.15, pos[2]], [1.0, 0.3, 1.0],
          "prop_pillar", "Obstacle", "Obstacle", collide=False)
    return p


def ramp(t, parent, name, pos, length=3.0, rise=1.0):
    angle = math.degrees(math.atan2(rise, length))
    return solid(t, name, parent, [pos[0], pos[1] + rise / 2 - 0.1, pos[2] + length / 2],
                 [2.4, 0.2, math.hypot(length, rise)], "prop_ramp", "Ground", rot=[-angle, 0, 0])


def fences(t, parent, z0, z1, y=0.0):
    """The inactive "fences" child: rails along both floor edges, switched on by the level."""
    f = t.node("fences", parent, active=False)
    for side in (-1, 1):
        x = side * (FLOOR_HALF_WIDTH - 0.1)
        solid(t, "Rail", f, [x, y + 0.9, (z0 + z1) / 2], [0.12, 0.12, z1 - z0], "fence_rail",
              "Obstacle", "GuardRail")
        z = z0
        while z <= z1 + 0.01:
            solid(t, "Post", f, [x, y + 0.45, z], [0.14, 0.9, 0.14], "fence_rail", "Obstacle",
                  "GuardRail")
            z += 2.0
    return f


def path_point(move="run", speed=0.0, jump=(0.5, 2.0), delay=0.0, shake=False, look_dir=True):
    fields = {"moveType": 1 if move == "jump" else 0, "moveSpeed": speed,
              "jumpHighestPointOffset": list(jump), "moveDelayTime": delay,
              "isShakeScreen": shake, "isLookToMoveDirection": look_dir}
    return fields


def placeholder_enemy(t, parent, point_node, pos, idx):
    """A holder guarding a path point, with a placeholder Enemy the builder swaps out."""
    h = t.node(f"EnemyHolder{idx}", parent, pos=pos, rot=[0, 180, 0])
    e = t.node("Enemy", h, layer="Enemy", components=[
        {"type": "Enemy", "fields": {"lookPathPoint": {"node": point_node, "component": "PathPoint"}}}])
    t.node("PlaceholderBody", e, pos=[0, 0.75, 0], scale=[0.55, 0.45, 0.4],
           components=[renderer("Capsule", "placeholder_enemy")])
    t.node("PlaceholderHead", e, pos=[0, 1.5, 0], scale=[0.55, 0.55, 0.55],
           components=[renderer("Sphere", "placeholder_enemy")])
    return h


def real_enemy(t, parent, point_node, pos, kind, idx):
    """A holder with a real soldier: its Enemy is found by the map's own setup script."""
    h = t.node(f"EnemyHolder{idx}", parent, pos=pos, rot=[0, 180, 0])
    t.node(kind, h, template=f"Enemys/{kind}")
    return h


# --------------------------------------------------------------------------------------
# Level pieces. Each describes its route (points along +Z from the origin), its walls and
# props, and the enemies guarding each point (as offsets from the point).

class Piece:
    def __init__(self, name, theme):
        self.t = Tpl(name)
        self.theme = theme
        self.root = self.t.node(name)
        self.geo = self.t.node("Geometry", self.root)
        self.points = []  # (pos, fields)
        self.enemies = []  # (point index, pos)
        self.doors = []  # (point index, door node, wall node)

    def point(self, pos, **kw):
        self.points.append((pos, path_point(**kw)))
        return len(self.points) - 1

    def enemy(self, point, pos):
        self.enemies.append((point, pos))

    def finish(self, fence_range, enemy_fn=None, fence_y=0.0):
        t = self.t
        fences(t, self.root, fence_range[0], fence_range[1], fence_y)
        path = t.node("Path", self.root)
        nodes = []
        for i, (pos, fields) in enumerate(self.points):
            nodes.append(t.node(f"PathPoint{i}", path, pos=pos,
                                components=[{"type": "PathPoint", "fields": fields}]))
        for point, door, dwall in self.doors:
            comp = t.nodes[nodes[point]]["components"][0]["fields"]
            comp["door"] = {"node": door}
            comp["doorWall"] = {"node": dwall}
            comp["openforce"] = 60
        enemies = t.node("Enemies", self.root)
        enemy_fn = enemy_fn or GUARD_WRITER[0]
        for i, (point, pos) in enumerate(self.enemies):
            if enemy_fn:
                enemy_fn(t, enemies, nodes[point], pos, i)
            else:
                placeholder_enemy(t, enemies, nodes[point], pos, i)
        return t.doc()


def door_gate(p, z, y=0.0, point=None):
    """A wall across the route with a door the player breaks; the door wall holds it shut."""
    t, th = p.t, THEMES[p.theme]
    g = t.node("Gate", p.geo, pos=[0, y, z])
    for side in (-1, 1):
        wall(t, g, p.theme, "GateWall", [side * 2.9, 1.6, 0], [3.2, 3.2, 0.5])
    wall(t, g, p.theme, "GateLintel", [0, 3.0, 0], [2.6, 0.8, 0.5])
    solid(t, "GateFrame", g, [0, 1.3, -0.3], [2.8, 0.2, 0.12], "door_frame", "Obstacle",
          "Obstacle", collide=False)
    dwall = t.node("DoorWall", g, pos=[0, 1.3, 0.3], scale=[2.6, 2.6, 0.1], layer="Obstacle",
                   components=[box_collider()])
    door = solid(t, "Door", g, [0, 1.3, 0], [2.5, 2.5, 0.25], "door_wood", "Obstacle",
                 "Obstacle")
    solid(t, "DoorBrace", door, [0, 0, -0.6], [0.9, 0.1, 0.2], "door_frame", "Obstacle",
          collide=False, rot=[0, 0, 35])
    p.doors.append((point, door, dwall))


def side_walls(p, z0, z1, h=3.0, y=0.0, gap=None, window=True):
    for side in (-1, 1):
        if gap and side == gap[0]:
            continue
        wall(p.t, p.geo, p.theme, "SideWall", [side * (FLOOR_HALF_WIDTH + 0.3), y + h / 2,
                                               (z0 + z1) / 2], [0.6, h, z1 - z0], window)


def far_gateway(p, z, y=0.0, h=3.0):
    """Wall halves across the far end, open in the middle for the route: an enemy carried off
    by a nail is pinned there instead of landing out of sight in the next piece."""
    for side in (-1, 1):
        wall(p.t, p.geo, p.theme, "FarWall", [side * 3.05, y + h / 2, z], [3.5, h, 0.5])


def piece_start(name, theme, variant):
    p = Piece(name, theme)
    t = p.t
    floor(t, p.geo, theme, -3, 13)
    side_walls(p, -3, 13)
    # A gateway ahead: walls to nail enemies against, open in the middle for the route.
    for side in (-1, 1):
        wall(t, p.geo, theme, "GateWall", [side * 3.05, 1.8, 13.2], [3.5, 3.6, 0.6], True)
    wall(t, p.geo, theme, "GateLintel", [0, 3.3, 13.2], [2.6, 0.6, 0.6])
    if variant == 1:
        crate(t, p.geo, "Crate", [-2.6, 0, 7.5])
        crate(t, p.geo, "Crate", [-2.6, 1.0, 7.5], 0.8, 20)
        barrel(t, p.geo, "Barrel", [2.9, 0, 9.5])
        pillar(t, p.geo, "Pillar", [3.2, 0, 4.5])
    else:
        pillar(t, p.geo, "Pillar", [-3.0, 0, 5.0])
        pillar(t, p.geo, "Pillar", [3.0, 0, 5.0])
        crate(t, p.geo, "Crate", [2.5, 0, 9.0], 1.1, 15)
        barrel(t, p.geo, "Barrel", [-2.8, 0, 10.0])
    a = p.point([0, 0, 0])
    p.point([0, 0, 11.5])
    p.enemy(a, [-1.2, 0, 8.0])
    p.enemy(a, [1.5, 0, 9.5])
    return p.finish((-3, 13))


def piece_mid_crossfire(name, theme):
    """Two points, enemies on both sides behind cover."""
    p = Piece(name, theme)
    t = p.t
    floor(t, p.geo, theme, -2, 14)
    side_walls(p, -2, 14)
    crate(t, p.geo, "Crate", [-2.0, 0, 5.0])
    crate(t, p.geo, "Crate", [2.4, 0, 4.2], 0.9, 30)
    wall(t, p.geo, theme, "Divider", [-2.8, 1.0, 9.0], [2.6, 2.0, 0.5])
    barrel(t, p.geo, "Barrel", [3.0, 0, 11.0])
    a = p.point([0, 0, 0])
    b = p.point([0, 0, 6.5])
    p.point([0, 0, 13.0])
    p.enemy(a, [-2.0, 0, 6.2])
    p.enemy(a, [2.2, 0, 5.5])
    p.enemy(b, [-0.8, 0, 12.0])
    p.enemy(b, [2.0, 0, 12.5])
    far_gateway(p, 14.0)
    return p.finish((-2, 14))


def piece_mid_platform(name, theme):
    """A raised deck reached by a jump; enemies on the deck and below."""
    p = Piece(name, theme)
    t = p.t
    floor(t, p.geo, theme, -2, 6)
    floor(t, p.geo, theme, 6, 14, y=1.6, name="Deck")
    solid(t, "DeckFront", p.geo, [0, 0.8, 6.0], [9.0, 1.6, 0.4], THEMES[theme]["trim"],
          "Obstacle", "Obstacle")
    ramp(t, p.geo, "Ramp", [2.6, 0, 3.0], 3.0, 1.6)
    side_walls(p, -2, 14, h=4.6)
    pillar(t, p.geo, "Pillar", [-3.0, 1.6, 12.0], 2.6)
    crate(t, p.geo, "Crate", [2.8, 1.6, 11.0])
    a = p.point([0, 0, 0], move="jump", jump=(0.5, 1.6), shake=True)
    b = p.point([0, 1.6, 7.5])
    p.point([0, 1.6, 13.0], move="jump", jump=(0.5, 1.2))
    p.enemy(a, [-1.5, 1.6, 8.5])
    p.enemy(a, [1.8, 0, 4.5])
    p.enemy(b, [0.8, 1.6, 12.5])
    p.enemy(b, [-2.2, 1.6, 13.0])
    far_gateway(p, 14.0, y=1.6)
    # The last point hops back down onto the next piece (at height 0).
    return p.finish((-2, 14))


def piece_mid_gate(name, theme):
    """A walled gate: clear the yard, the door breaks, run through."""
    p = Piece(name, theme)
    t = p.t
    floor(t, p.geo, theme, -2, 15)
    side_walls(p, -2, 15, h=3.4)
    crate(t, p.geo, "Crate", [-3.0, 0, 3.5], 0.9)
    barrel(t, p.geo, "Barrel", [3.1, 0, 3.0])
    barrel(t, p.geo, "Barrel", [2.4, 0, 3.6])
    a = p.point([0, 0, 0])
    b = p.point([0, 0, 4.5], delay=0.6, speed=6)
    door_gate(p, 7.0, point=b)
    crate(t, p.geo, "Crate", [2.6, 0, 11.5], 1.1, 10)
    pillar(t, p.geo, "Pillar", [-3.1, 0, 11.0])
    c = p.point([0, 0, 9.5])
    p.point([0, 0, 14.0])
    p.enemy(a, [-1.8, 0, 5.6])
    p.enemy(a, [1.4, 0, 5.2])
    p.enemy(c, [0.5, 0, 13.5])
    p.enemy(c, [-2.3, 0, 13.0])
    far_gateway(p, 15.0, h=3.4)
    return p.finish((-2, 15))


def piece_mid_colonnade(name, theme):
    """A hall of pillars with a roof strip; enemies step out between them."""
    p = Piece(name, theme)
    t = p.t
    floor(t, p.geo, theme, -2, 13)
    for z in (2.0, 6.0, 10.0):
        for side in (-1, 1):
            pillar(t, p.geo, "Pillar", [side * 3.2, 0, z], 3.6)
    for side in (-1, 1):
        solid(t, "Roof", p.geo, [side * 3.2, 3.8, 6.0], [1.6, 0.4, 11.0],
              THEMES[theme]["roof"], "Obstacle", "Obstacle")
    wall(t, p.geo, theme, "BackWall", [-2.8, 1.5, 12.8], [3.4, 3.0, 0.5])
    crate(t, p.geo, "Crate", [2.5, 0, 12.2])
    a = p.point([0, 0, 0])
    b = p.point([0, 0, 6.0], move="jump", jump=(0.5, 1.0))
    p.point([0, 0, 11.5])
    p.enemy(a, [-2.0, 0, 7.5])
    p.enemy(a, [2.0, 0, 8.0])
    p.enemy(b, [-1.0, 0, 11.8])
    p.enemy(b, [1.6, 0, 12.4])
    p.enemy(b, [0.2, 0, 13.5])
    return p.finish((-2, 13))


def piece_end(name, theme, boss=False):
    """A closed yard; the last point wins. The boss variant leaves an open arena."""
    p = Piece(name, theme)
    t = p.t
    length = 18 if boss else 12
    floor(t, p.geo, theme, -2, length + 2)
    if boss:
        for side in (-1, 1):
            for z in (4.0, 10.0, 16.0):
                pillar(t, p.geo, "Pillar", [side * 4.0, 0, z], 4.0)
        wall(t, p.geo, theme, "ArenaWall", [0, 2.5, length + 2.2], [9.6, 5.0, 0.6], True)
        a = p.point([0, 0, 0])
        p.enemy(a, [-2.5, 0, 9.5])
        p.enemy(a, [2.5, 0, 9.5])
        p.point([0, 0, 5.0])
    else:
        side_walls(p, -2, length + 2)
        wall(t, p.geo, theme, "BackWall", [0, 2.0, length + 2.2], [9.6, 4.0, 0.6], True)
        crate(t, p.geo, "Crate", [-2.8, 0, 8.0])
        crate(t, p.geo, "Crate", [-2.0, 0, 8.6], 0.7, 25)
        barrel(t, p.geo, "Barrel", [2.9, 0, 6.0])
        pillar(t, p.geo, "Pillar", [2.6, 0, 11.0])
        a = p.point([0, 0, 0])
        b = p.point([0, 0, 6.0])
        p.enemy(a, [-1.0, 0, 6.5])
        p.enemy(a, [1.6, 0, 7.5])
        p.enemy(b, [0.0, 0, 12.5])
        p.enemy(b, [-2.2, 0, 13.0])
        p.enemy(b, [2.2, 0, 12.8])
    return p.finish((-2, length + 2))


PIECES = {}
for theme, tag in (("yard", "1"), ("temple", "2")):
    PIECES[f"start_{tag}"] = lambda n, th=theme: piece_start(n, th, 1)
    PIECES[f"start_{tag}b"] = lambda n, th=theme: piece_start(n, th, 2)
    PIECES[f"mid_{tag}"] = lambda n, th=theme: piece_mid_crossfire(n, th)
    PIECES[f"mid_{tag}_platform"] = lambda n, th=theme: piece_mid_platform(n, th)
    PIECES[f"mid_{tag}_gate"] = lambda n, th=theme: piece_mid_gate(n, th)
    PIECES[f"mid_{tag}_colonnade"] = lambda n, th=theme: piece_mid_colonnade(n, th)
    PIECES[f"end_{tag}"] = lambda n, th=theme: piece_end(n, th)
    PIECES[f"boss_{tag}"] = lambda n, th=theme: piece_end(n, th, boss=True)


# Boss rows replace no enemies (a replacement would swap the boss too), so the pieces they use
# come in a "_guarded" variant whose guards are real soldiers written out inline.
GUARD_WRITER = [None]
BOSS_ROW_GUARDS = ["enemy_1", "enemy_2"]


def guarded(fn):
    def make(name):
        GUARD_WRITER[0] = map_enemy(BOSS_ROW_GUARDS)
        try:
            return fn(name)
        finally:
            GUARD_WRITER[0] = None
    return make


for theme in ("1", "2"):
    for base in (f"start_{theme}", f"mid_{theme}", f"mid_{theme}_platform", f"boss_{theme}"):
        PIECES[f"{base}_guarded"] = guarded(PIECES[base])


def make_pieces():
    for name, fn in PIECES.items():
        write(f"Assets/AssetsPackage/Groups/{name}.tpl.json", fn(name))


# --------------------------------------------------------------------------------------
# Authored maps: whole levels with their own Level values and real soldiers.

def make_maps():
    maps = [
        ("map_courtyard", "yard", ["enemy_1", "enemy_2"],
         {"isEnableFog": True, "fogStartDistance": 18.0, "fogEndDistance": 70.0,
          "fogColor": hexc("BFD8E8"), "cameraClearFlags": 1, "cameraBackground": hexc("BFD8E8")}),
        ("map_sunken_temple", "temple", ["enemy_2", "enemy_3"],
         {"isEnableFog": True, "fogStartDistance": 14.0, "fogEndDistance": 60.0,
          "fogColor": hexc("F2D7A6"), "cameraClearFlags": 1, "cameraBackground": hexc("F2D7A6")}),
        ("map_fortress", "yard", ["enemy_3", "enemy_4", "enemy_1"],
         {"isEnableFog": True, "fogStartDistance": 12.0, "fogEndDistance": 55.0,
          "fogColor": hexc("9DB0C8"), "cameraClearFlags": 1, "cameraBackground": hexc("9DB0C8")}),
    ]
    for name, theme, kinds, level in maps:
        p = Piece(name, theme)
        t = p.t
        t.nodes[p.root]["components"] = [{"type": "Level", "fields": level}]
        z = 0.0
        # Three rooms: crossfire yard, gate, closing hall.
        floor(t, p.geo, theme, -3, 42)
        side_walls(p, -3, 42, h=3.6)
        wall(t, p.geo, theme, "BackWall", [0, 2.2, 42.2], [9.6, 4.4, 0.6], True)
        crate(t, p.geo, "Crate", [-2.6, 0, 6.0])
        barrel(t, p.geo, "Barrel", [2.9, 0, 7.0])
        a = p.point([0, 0, z])
        b = p.point([0, 0, 8.0], delay=0.6, speed=6)
        door_gate(p, 11.0, point=b)
        pillar(t, p.geo, "Pillar", [-3.1, 0, 16.0])
        pillar(t, p.geo, "Pillar", [3.1, 0, 18.0])
        c = p.point([0, 0, 14.0])
        floor(t, p.geo, theme, 24, 34, y=1.6, name="Deck")
        solid(t, "DeckFront", p.geo, [0, 0.8, 24.0], [9.0, 1.6, 0.4], THEMES[theme]["trim"],
              "Obstacle", "Obstacle")
        d = p.point([0, 0, 21.0], move="jump", jump=(0.5, 1.8), shake=True)
        e = p.point([0, 1.6, 27.0], move="jump", jump=(0.5, 1.2))
        crate(t, p.geo, "Crate", [2.6, 1.6, 31.0])
        f = p.point([0, 0, 36.0])
        p.enemy(a, [-1.5, 0, 7.0])
        p.enemy(a, [1.8, 0, 6.0])
        p.enemy(c, [-2.0, 0, 19.5])
        p.enemy(c, [1.2, 0, 20.0])
        p.enemy(d, [0.5, 1.6, 30.0])
        p.enemy(e, [-2.0, 1.6, 33.0])
        p.enemy(f, [-1.0, 0, 40.0])
        p.enemy(f, [1.8, 0, 40.5])
        p.enemy(f, [0.3, 0, 41.2])
        doc = p.finish((-3, 42), enemy_fn=map_enemy(kinds))
        write(f"Assets/AssetsPackage/Maps/{name}.tpl.json", doc)


def map_enemy(kinds):
    """Real soldiers in maps, written out inline from their kind's template so that the map
    can point each soldier's Enemy at the path point it guards (a nested template's fields
    cannot be reached from the outer template)."""
    state = {"i": 0}

    def put(t, parent, point_node, pos, i):
        kind = kinds[state["i"] % len(kinds)]
        state["i"] += 1
        h = t.node(f"EnemyHolder{i}", parent, pos=pos, rot=[0, 180, 0], components=[
            {"type": "EnemyPlatform", "fields": {"enemyKind": kind}}])
        base = len(t.nodes)
        for n in ENEMY_DOCS[kind]["nodes"]:
            n = json.loads(json.dumps(n))
            n["parent"] = h if n["parent"] < 0 else n["parent"] + base
            for c in n.get("components", []):
                if c["type"] == "Enemy":
                    c["fields"]["lookPathPoint"] = {"node": point_node, "component": "PathPoint"}
                if c["type"] == "Puppet":
                    c["fields"]["target"] = {"node": c["fields"]["target"]["node"] + base}
            t.nodes.append(n)
        return h
    return put


# --------------------------------------------------------------------------------------
# Enemy looks, from the humanoid rig's proportions.

def measure(height, head=0.27, leg=0.34, arm=0.32, shoulder=0.30, hip=0.17, limb=0.085,
            torso_t=0.16):
    h = height
    m = {}
    m["d"] = limb * h
    m["hip"] = leg * h
    m["head"] = head * h
    m["neck"] = 0.035 * h
    torso = h - m["hip"] - m["head"] - m["neck"]
    m["pelvis"] = 0.22 * torso
    m["spine"] = 0.33 * torso
    m["chest"] = torso - m["pelvis"] - m["spine"]
    m["sh"] = 0.5 * shoulder * h
    m["drop"] = 0.6 * m["d"]
    m["hiph"] = 0.5 * hip * h
    a = arm * h
    m["upper"] = 0.42 * a
    m["fore"] = 0.36 * a
    m["hand"] = a - m["upper"] - m["fore"]
    m["foot_h"] = 0.45 * m["d"]
    m["thigh"] = 0.47 * m["hip"]
    m["calf"] = m["hip"] - m["thigh"] - m["foot_h"]
    m["foot_l"] = 0.14 * h
    m["tw"] = max(2 * m["sh"] - m["d"], m["d"])
    m["td"] = torso_t * h
    return m


ENEMIES = {
    # kind: (height, proportions, body, pants, masterScale)
    "enemy_1": (1.8, {}, "enemy_1_body", "enemy_1_pants"),
    "enemy_2": (1.55, {"head": 0.3, "limb": 0.08}, "enemy_2_body", "enemy_2_pants"),
    "enemy_3": (2.2, {"limb": 0.1, "torso_t": 0.19, "shoulder": 0.34}, "enemy_3_body",
                "enemy_3_pants"),
    "enemy_4": (1.95, {"head": 0.25, "shoulder": 0.32}, "enemy_4_body", "enemy_4_pants"),
}


def face_mesh(r):
    """A patch of the head's front (facing +Z), just proud of the sphere of radius r, that
    carries the face texture; the face materials swap the drawn expression."""
    n = 4
    half = 0.62  # of the radius, each way
    verts, uvs, tris = [], [], []
    for j in range(n + 1):
        for i in range(n + 1):
            u, v = i / n, j / n
            x, y = (u * 2 - 1) * half * r, (v * 2 - 1) * half * r
            z = math.sqrt(max(r * r * 1.03 * 1.03 - x * x - y * y, 0.0))
            verts.append([round(x, 4), round(y, 4), round(z, 4)])
            uvs.append([round(u, 4), round(v, 4)])
    for j in range(n):
        for i in range(n):
            a = j * (n + 1) + i
            b, c, d = a + 1, a + n + 1, a + n + 2
            # Clockwise seen from the front (+Z looking back along -Z).
            tris.extend([a, d, c, a, b, d])
    return {"mesh": "", "vertices": verts, "uv": uvs, "triangles": tris,
            "materials": ["Materials/face_normal"]}


# BodyType of each bone's meshes for the iron look: Arm 0, Leg 1, Head 2, Pelvis 3 (hands
# and the neck are never iron).
IRON_PARTS = {
    "Bip001 Pelvis": 3, "Bip001 Spine": 3, "Bip001 Spine1": 3, "Bip001 Head": 2,
    "Bip001 L UpperArm": 0, "Bip001 L Forearm": 0, "Bip001 R UpperArm": 0,
    "Bip001 R Forearm": 0, "Bip001 L Thigh": 1, "Bip001 L Calf": 1, "Bip001 R Thigh": 1,
    "Bip001 R Calf": 1,
}


def armour_pieces(t, bones, m):
    """Steel plates over the body, each an ArmorCloth under the bone it covers: helmet with
    brim, chest, belly and hip plates, shoulder and forearm guards, shin guards. The enemy
    shows only the parts its level gives it armour on."""
    d, w, dep = m["d"], m["tw"], m["td"]
    r = m["head"] / 2

    def piece(name, bone, body_type, mesh, pos, scale, rot=None):
        t.node(name, bones[bone], pos=pos, rot=rot, scale=scale, layer="Enemy",
               components=[renderer(mesh, "armor_plate"),
                           {"type": "ArmorCloth", "fields": {"bodyType": body_type}}])

    head = "Bip001 Head"
    piece("ArmorHelmet", head, 2, "Sphere", [0, r * 1.42, -0.04 * r], [2.16 * r, 1.4 * r, 2.2 * r])
    piece("ArmorHelmetBrim", head, 2, "Cylinder", [0, r * 1.34, 0.02 * r],
          [2.36 * r, 0.05 * r, 2.4 * r])
    piece("ArmorChest", "Bip001 Spine1", 3, "Box", [0, 0.52 * m["chest"], 0],
          [w * 0.86, m["chest"] * 0.82, dep * 1.2])
    piece("ArmorBelly", "Bip001 Spine", 3, "Box", [0, 0.5 * m["spine"], 0],
          [w * 0.8, m["spine"] * 0.8, dep * 1.14])
    piece("ArmorHips", "Bip001 Pelvis", 3, "Box", [0, 0.3 * m["pelvis"], 0],
          [w * 1.02, m["pelvis"] * 0.55, dep * 1.08])
    for s, sign in (("L", -1), ("R", 1)):
        piece(f"ArmorShoulder{s}", f"Bip001 {s} UpperArm", 0, "Sphere",
              [sign * 0.12 * d, -0.05 * m["upper"], 0], [1.75 * d, 1.1 * d, 1.6 * d])
        piece(f"ArmorBracer{s}", f"Bip001 {s} Forearm", 0, "Cylinder",
              [0, -0.55 * m["fore"], 0], [1.22 * d, 0.3 * m["fore"], 1.22 * d])
        piece(f"ArmorShin{s}", f"Bip001 {s} Calf", 1, "Box",
              [0, -0.5 * m["calf"], 0.18 * d], [1.12 * d, 0.8 * m["calf"], 0.9 * d])


def make_enemy(kind, height, props, body, pants):
    m = measure(height, **props)
    slots = {"skin": "enemy_skin", "body": body, "pants": pants, "shoes": "enemy_shoes"}
    t = Tpl(kind)
    root = t.node(kind)
    # The animated character; the ragdoll puppet (a sibling "Puppet" node) is added by the
    # enemy work beside it.
    char = t.node("Character", root, layer="Enemy", components=[
        {"type": "Enemy", "fields": {}},
        {"type": "Animator", "fields": {"controller": "Anim/Soldier"}},
        {"type": "AudioSource", "fields": {"clip": "Audios/hitBody", "volume": 0.8,
                                           "playOnAwake": False}}])
    d = m["d"]
    bones = {}
    local = {
        "Bip001 Pelvis": (None, [0, m["hip"], 0]),
        "Bip001 Spine": ("Bip001 Pelvis", [0, m["pelvis"], 0]),
        "Bip001 Spine1": ("Bip001 Spine", [0, m["spine"], 0]),
        "Bip001 Neck": ("Bip001 Spine1", [0, m["chest"], 0]),
        "Bip001 Head": ("Bip001 Neck", [0, m["neck"], 0]),
        "Bip001 L UpperArm": ("Bip001 Spine1", [-m["sh"], m["chest"] - m["drop"], 0]),
        "Bip001 L Forearm": ("Bip001 L UpperArm", [0, -m["upper"], 0]),
        "Bip001 L Hand": ("Bip001 L Forearm", [0, -m["fore"], 0]),
        "Bip001 R UpperArm": ("Bip001 Spine1", [m["sh"], m["chest"] - m["drop"], 0]),
        "Bip001 R Forearm": ("Bip001 R UpperArm", [0, -m["upper"], 0]),
        "Bip001 R Hand": ("Bip001 R Forearm", [0, -m["fore"], 0]),
        "Bip001 L Thigh": ("Bip001 Pelvis", [-m["hiph"], 0, 0]),
        "Bip001 L Calf": ("Bip001 L Thigh", [0, -m["thigh"], 0]),
        "Bip001 R Thigh": ("Bip001 Pelvis", [m["hiph"], 0, 0]),
        "Bip001 R Calf": ("Bip001 R Thigh", [0, -m["thigh"], 0]),
    }

    def cap(dia, length):
        return [dia, length + dia, dia]

    w, dep = m["tw"], m["td"]
    parts = {
        "Bip001 Pelvis": [("Box", [w * 0.96, m["pelvis"] + 0.5 * d, dep * 0.95],
                           [0, 0.5 * m["pelvis"] - 0.25 * d, 0], "pants")],
        "Bip001 Spine": [("Box", [w, m["spine"], dep], [0, 0.5 * m["spine"], 0], "body")],
        "Bip001 Spine1": [("Box", [w * 1.04, m["chest"], dep * 1.05], [0, 0.5 * m["chest"], 0],
                           "body")],
        "Bip001 Neck": [("Capsule", cap(0.9 * d, m["neck"]), [0, 0.5 * m["neck"], 0], "skin")],
        "Bip001 Head": [("Sphere", [m["head"]] * 3, [0, 0.5 * m["head"], 0], "skin")],
    }
    for s in ("L", "R"):
        parts[f"Bip001 {s} UpperArm"] = [("Capsule", cap(d, m["upper"]),
                                          [0, -0.5 * m["upper"], 0], "body")]
        parts[f"Bip001 {s} Forearm"] = [("Capsule", cap(0.92 * d, m["fore"]),
                                         [0, -0.5 * m["fore"], 0], "skin")]
        parts[f"Bip001 {s} Hand"] = [("Sphere", [m["hand"]] * 3, [0, -0.5 * m["hand"], 0],
                                      "skin")]
        parts[f"Bip001 {s} Thigh"] = [("Capsule", cap(1.1 * d, m["thigh"]),
                                       [0, -0.5 * m["thigh"], 0], "pants")]
        parts[f"Bip001 {s} Calf"] = [
            ("Capsule", cap(d, m["calf"]), [0, -0.5 * m["calf"], 0], "pants"),
            ("Box", [1.15 * d, m["foot_h"], m["foot_l"]],
             [0, -m["calf"] - 0.5 * m["foot_h"], 0.3 * m["foot_l"]], "shoes")]
    shape_ids = {"Capsule": 0, "Box": 1, "Sphere": 2}
    for name, (parent, pos) in local.items():
        under = char if parent is None else bones[parent]
        comps = [{"type": "RigPart", "fields": {"shape": shape_ids[s], "size": size,
                                                "offset": off, "materialSlot": slot}}
                 for s, size, off, slot in parts[name]]
        bones[name] = t.node(name, under, pos=pos, layer="Enemy", components=comps)
        for k, (s, size, off, slot) in enumerate(parts[name]):
            scale = [size[0], size[1] / 2, size[2]] if s == "Capsule" else size
            mesh = [renderer(s, slots[slot])]
            # Body meshes of a part that can be iron-plated take the iron look (shoes stay).
            if name in IRON_PARTS and slot != "shoes":
                mesh.append({"type": "IronCloth", "fields": {"bodyType": IRON_PARTS[name]}})
            t.node(f"{name.split(' ', 1)[1].replace(' ', '')}Mesh{k or ''}", bones[name],
                   pos=off, scale=scale, layer="Enemy", components=mesh)
    head_r = m["head"] / 2
    t.node("expression", bones["Bip001 Head"], pos=[0, head_r, 0], layer="Enemy",
           components=[{"type": "MeshRenderer", "fields": face_mesh(head_r)}])
    t.node("Heart", bones["Bip001 Spine1"], pos=[0, 0.45 * m["chest"], 0.3 * dep])
    # The cut face left on the neck when the head is blown off; hidden inside the head until
    # then, it keeps its red when the rest of the body greys out.
    t.node("Box03", bones["Bip001 Neck"], pos=[0, m["neck"] + 0.42 * d, 0],
           scale=[0.84 * d, 0.04 * d, 0.84 * d], layer="Enemy",
           components=[renderer("Cylinder", "enemy_cut")])
    armour_pieces(t, bones, m)
    # The ragdoll double: its bones (on layer "Enemy") are what nails hit.
    t.node("Puppet", root, layer="Enemy", components=[
        {"type": "Puppet", "fields": {"target": {"node": char}, "layer": "Enemy"}},
        {"type": "BehaviourPuppet", "fields": {}}])
    # Helmet brim for the bigger kinds, so sizes read from afar.
    if kind in ("enemy_3", "enemy_4"):
        t.node("Helmet", bones["Bip001 Head"], pos=[0, head_r * 1.55, -0.05 * head_r],
               scale=[m["head"] * 1.05, m["head"] * 0.25, m["head"] * 1.05], layer="Enemy",
               components=[renderer("Cylinder", slots["body"])])
    return t.doc()


ENEMY_DOCS = {kind: make_enemy(kind, *spec) for kind, spec in ENEMIES.items()}


def make_enemies():
    for kind, doc in ENEMY_DOCS.items():
        write(f"Enemys/{kind}.tpl.json", doc)


# --------------------------------------------------------------------------------------
# Scenery: big far shapes along both sides of the route (levels run up to ~130 along +Z).

def make_scenery():
    rnd = random.Random(7)
    specs = {
        "scene_city": [("Box", "scene_building", (4, 9), (6, 22)),
                       ("Box", "scene_building_dark", (4, 8), (8, 30))],
        "scene_desert": [("Sphere", "scene_dune", (10, 18), (2, 5)),
                         ("Box", "scene_mesa", (6, 10), (6, 14))],
        "scene_night": [("Box", "scene_night_tower", (4, 9), (10, 34)),
                        ("Box", "window_lit", (0.8, 1.2), (0.8, 1.2))],
        "scene_snow": [("Sphere", "scene_snowhill", (12, 20), (4, 8)),
                       ("Cone", "scene_pine", (2.5, 4), (5, 9))],
        "scene_jungle": [("Sphere", "scene_hill", (12, 20), (4, 8)),
                         ("Cone", "scene_tree", (3, 5), (6, 11))],
        "scene_lava": [("Box", "scene_basalt", (5, 10), (4, 16)),
                       ("Box", "scene_lava", (8, 14), (0.2, 0.2))],
        "scene_docks": [("Box", "scene_crane", (1, 1.5), (12, 18)),
                        ("Box", "scene_building_dark", (6, 10), (4, 8))],
    }
    for name, kinds in specs.items():
        t = Tpl(name)
        root = t.node(name)
        if name in ("scene_docks",):
            t.node("Water", root, pos=[0, -1.2, 60], scale=[30, 1, 30],
                   components=[renderer("Plane", "scene_water")])
        for i in range(28):
            mesh, mat, (w0, w1), (h0, h1) = kinds[i % len(kinds)]
            side = -1 if i % 4 < 2 else 1
            x = side * rnd.uniform(14, 34)
            z = rnd.uniform(-10, 150)
            w = rnd.uniform(w0, w1)
            hgt = rnd.uniform(h0, h1)
            if mesh == "Sphere":
                pos, scale = [x, -hgt * 0.3, z], [w, hgt, w]
            elif mesh == "Cone":
                pos, scale = [x, -0.5, z], [w, hgt, w]
            else:
                pos, scale = [x, hgt / 2 - 0.6, z], [w, hgt, w]
            t.node(f"{mat}{i}", root, pos=pos, rot=[0, rnd.uniform(0, 90), 0], scale=scale,
                   components=[renderer(mesh, mat)])
            if mesh == "Cone" and "tree" in mat or mat == "scene_pine":
                t.node(f"Trunk{i}", root, pos=[x, -0.8, z], scale=[w * 0.2, 0.6, w * 0.2],
                       components=[renderer("Cylinder", "scene_trunk")])
        write(f"Scenes/{name}.tpl.json", t.doc())


# --------------------------------------------------------------------------------------
# Path point template (inserted at run time near far enemies), layers, tables.

def make_misc():
    t = Tpl("PathPoint")
    t.node("PathPoint", components=[{"type": "PathPoint", "fields": {}}])
    write("Path/PathPoint.tpl.json", t.doc())
    ignore = [
        ["NoCollison", "*"],
        ["GravityNail", "Enemy"], ["GravityNail", "GravityNail"], ["GravityNail", "NailedNail"],
        ["GravityNail", "FirstPersonWeapon"], ["GravityNail", "ArmorCloth"],
        ["NailedNail", "FirstPersonWeapon"],
        ["FirstPersonWeapon", "*"],
        ["ArmorCloth", "Enemy"], ["ArmorCloth", "ArmorCloth"],
    ]
    write("physics/layers.json", {"ignore": ignore})


ENVIRONMENTS = [
    # name, skybox, skycolor, fogcolor, fogmin, fogmax, scene, wall, fence, src, dest, light
    ("Harbor Yard", "", "A9D6F0", "A9D6F0", 22, 85, "scene_docks", 1, 1, "", "", 1),
    ("Sun Temple", "", "F6D9A8", "F2CF98", 18, 75, "scene_desert", 1, 0,
     "ground_temple|wall_temple", "ground_sand|wall_sand", 1),
    ("Night Quarter", "", "1E2747", "1B2238", 14, 60, "scene_night", 1, 1,
     "window_dark", "window_lit", 1),
    ("Frost Base", "", "DCE9F3", "E6EEF5", 12, 62, "scene_snow", 0, 1,
     "ground_yard|ground_temple|wall_yard|wall_temple|roof",
     "ground_snow|ground_snow|wall_ice|wall_ice|roof_snow", 1),
    ("Jungle Ruins", "sky_day", "", "9CC48A", 18, 72, "scene_jungle", 0, 0,
     "ground_temple|wall_temple", "ground_grass|wall_moss", 1),
    ("Magma Works", "", "3A1A12", "5A2214", 12, 55, "scene_lava", 1, 1,
     "ground_yard|ground_temple|wall_yard|wall_temple", "ground_rock|ground_rock|wall_rock|wall_rock",
     0),
    ("Sunset City", "sky_sunset", "", "F0A070", 28, 100, "scene_city", 0, 1, "", "", 1),
]


def env_rows():
    rows = []
    for i, e in enumerate(ENVIRONMENTS):
        rows.append({"id": i + 1, "name": e[0], "skybox": e[1], "skycolor": e[2],
                     "fogcolor": e[3], "fogdistancemin": float(e[4]),
                     "fogdistancemax": float(e[5]), "scene": e[6], "wall": e[7],
                     "fence": e[8], "levelicon": f"level_icon_{i + 1}", "replacesrcmats": e[9],
                     "replacedestmats": e[10], "isOpenLight": e[11]})
    return rows


BOSSES = ["hammer_1", "qtz_1", "spell_1", "hammer_2", "qtz_2", "spell_2"]
MIDS = ["crossfire", "platform", "gate", "colonnade"]
MAP_ROWS = {8: "map_courtyard", 18: "map_sunken_temple", 28: "map_fortress", 38: "map_courtyard",
            43: "map_fortress"}


def level_rows(variant):
    """Levels get harder down the table: more middle pieces, more kinds, more plating."""
    rnd = random.Random(variant)
    extra = {341: 0, 342: -1, 343: 1}[variant]
    rows = []
    for lid in range(1, 46):
        tier = (lid - 1) // 10  # 0..4
        theme = "1" if (lid - 1) // 5 % 2 == 0 else "2"
        themed_envs = [1, 3, 6, 7] if theme == "1" else [2, 4, 5]
        env = themed_envs[((lid - 1) // 5 // 2) % len(themed_envs)]
        starts = [f"start_{theme}", f"start_{theme}b"]
        # The crossfire yard is each theme's plain middle piece, "mid_1" / "mid_2".
        mids = [f"mid_{theme}" + ("" if m == "crossfire" else f"_{m}")
                for m in MIDS[:2 + min(tier, 2)]]
        row = {"id": lid, "isauto": 1, "environment": env, "floor": "", "level": "",
               "decoration": "", "_scenepos": {"item": [0.0, 0.0, 0.0]}, "bosstype": "",
               "_offset": {"item": [0.0, 0.0, -1.0, -1.0, 1.0, 2.5]}}
        lo = max(1, 1 + tier + extra)
        hi = max(lo, lo + 1)
        if lid in MAP_ROWS:
            # Authored maps break up the generated runs.
            row["isauto"] = 0
            row["level"] = MAP_ROWS[lid]
            row["_offset"] = None
        elif lid % 5 == 0:
            guards = [starts[0]] + mids[:2] + [f"boss_{theme}"]
            row["level"] = ",".join(f"{g}_guarded" for g in guards) + f"|{lo},{hi}"
            row["bosstype"] = BOSSES[(lid // 5 - 1) % len(BOSSES)]
        elif lid <= 2:
            # First levels: fixed short routes, placeholder-free through replacement.
            row["level"] = f"{starts[0]},{mids[0]},end_{theme}|1|enemy_{lid}|0,0|0,0"
        else:
            kinds = ["enemy_1", "enemy_2", "enemy_3", "enemy_4"][:2 + min(tier, 2)]
            iron = f"0,{min(tier, 2)}" if tier >= 2 else "0,0"
            armor = f"0,{min(tier + 1, 4)}"
            start = starts[rnd.randrange(2)]
            row["level"] = (",".join([start] + mids + [f"end_{theme}"]) +
                            f"|{lo},{hi}|{','.join(kinds)}|{iron}|{armor}")
        rows.append(row)
    return rows


def make_tables():
    write("tables/EnvironmentCfg.json", {"EnvironmentCfgs": env_rows()})
    for v in (341, 342, 343):
        write(f"tables/LevelCfg_{v}.json", {"LevelCfgs": level_rows(v)})


if __name__ == "__main__":
    make_materials()
    make_pieces()
    make_maps()
    make_enemies()
    make_scenery()
    make_misc()
    make_tables()
