"""Writing assets and building templates: the JSON writer, colours, the template node
table and the solid shapes, floors, walls and props the pieces and maps are made of."""
import json
import math
import os


ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "assets")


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
