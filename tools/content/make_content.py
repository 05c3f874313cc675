#!/usr/bin/env python3
"""Writes the game's level content: materials, level pieces, authored maps, scenery, enemy
and boss looks, boss arenas, the path point template, the physics layer matrix and the level/environment tables.

Run from anywhere:  python3 tools/content/make_content.py
Its output under assets/ is committed; edit the module of that kind of content under
generators/ (common, materials, organs, soldiers, bosses, pieces, trap_pieces, maps, scenery,
tables) and run this again.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from generators.bosses import make_bosses  # noqa: E402
from generators.materials import make_materials  # noqa: E402
from generators.pieces import make_pieces  # noqa: E402
import generators.trap_pieces  # noqa: E402,F401  (adds the trap pieces)
from generators.maps import make_maps  # noqa: E402
from generators.organs import make_organs  # noqa: E402
from generators.soldiers import make_enemies  # noqa: E402
from generators.scenery import make_scenery  # noqa: E402
from generators.tables import make_misc, make_tables  # noqa: E402


if __name__ == "__main__":
    make_materials()
    make_organs()
    make_pieces()
    make_maps()
    make_enemies()
    make_bosses()
    make_scenery()
    make_misc()
    make_tables()
