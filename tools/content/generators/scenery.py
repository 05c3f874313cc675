"""Scenery: big far shapes along both sides of the route."""
import random

from .common import Tpl, renderer, write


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
