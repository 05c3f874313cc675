"""Level pieces: each describes its route, its walls and cover, and where enemies stand."""
from .common import FLOOR_HALF_WIDTH, THEMES, Tpl, barrel, box_collider, crate, fences, floor, path_point, pillar, placeholder_enemy, ramp, solid, wall, write
from .soldiers import map_enemy
from .organs import diamond, oil_drum


# Pieces made while HAZARDS[0] is set (the "_drums" variants) put oil drums beside the guards
# where the plain pieces keep a wooden barrel, and a diamond over the route.
HAZARDS = [False]


def barrel_or_drum(t, parent, barrel_pos, drum_pos):
    if HAZARDS[0]:
        oil_drum(t, parent, "OilDrum", drum_pos)
    else:
        barrel(t, parent, "Barrel", barrel_pos)


def gem(t, parent, pos):
    if HAZARDS[0]:
        diamond(t, parent, "Diamond", pos)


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


def start_ground(p, theme):
    """A start piece's floor and side walls, and a gateway ahead: walls to nail enemies
    against, open in the middle for the route."""
    t = p.t
    floor(t, p.geo, theme, -3, 13)
    side_walls(p, -3, 13)
    for side in (-1, 1):
        wall(t, p.geo, theme, "GateWall", [side * 3.05, 1.8, 13.2], [3.5, 3.6, 0.6], True)
    wall(t, p.geo, theme, "GateLintel", [0, 3.3, 13.2], [2.6, 0.6, 0.6])


def piece_start(name, theme, variant):
    p = Piece(name, theme)
    t = p.t
    start_ground(p, theme)
    if variant == 1:
        crate(t, p.geo, "Crate", [-2.6, 0, 7.5])
        crate(t, p.geo, "Crate", [-2.6, 1.0, 7.5], 0.8, 20)
        # The drum between the two guards, within its blast of both.
        barrel_or_drum(t, p.geo, [2.9, 0, 9.5], [0.8, 0, 10.6])
        pillar(t, p.geo, "Pillar", [3.2, 0, 4.5])
        gem(t, p.geo, [-2.6, 2.6, 7.5])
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
    barrel_or_drum(t, p.geo, [3.0, 0, 11.0], [1.0, 0, 13.6])
    gem(t, p.geo, [0.0, 2.4, 9.5])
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
    barrel_or_drum(t, p.geo, [2.4, 0, 3.6], [2.0, 0, 6.4])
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
        barrel_or_drum(t, p.geo, [2.9, 0, 6.0], [-3.0, 0, 5.4])
        if HAZARDS[0]:
            barrel(t, p.geo, "Barrel", [3.2, 0, 4.5])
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


def with_hazards(fn):
    def make(name):
        HAZARDS[0] = True
        try:
            return fn(name)
        finally:
            HAZARDS[0] = False
    return make


for theme in ("1", "2"):
    for base in (f"start_{theme}", f"mid_{theme}", f"mid_{theme}_gate", f"end_{theme}"):
        PIECES[f"{base}_drums"] = with_hazards(PIECES[base])


def make_pieces():
    for name, fn in PIECES.items():
        write(f"Assets/AssetsPackage/Groups/{name}.tpl.json", fn(name))
