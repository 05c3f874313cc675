"""Authored maps: whole levels with their own Level values and real soldiers."""
from .common import THEMES, barrel, crate, floor, hexc, pillar, solid, wall, write
from .soldiers import map_enemy
from .organs import diamond, oil_drum
from .pieces import Piece, door_gate, side_walls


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
        oil_drum(t, p.geo, "OilDrum", [2.9, 0, 7.0])
        barrel(t, p.geo, "Barrel", [-3.2, 0, 9.0])
        diamond(t, p.geo, "Diamond", [0.0, 2.6, 17.0])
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
        oil_drum(t, p.geo, "OilDrum", [-2.9, 0, 39.5])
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
