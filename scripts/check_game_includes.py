#!/usr/bin/env python3
"""Fails when a game folder includes a folder on a higher floor.

The floors of game/, bottom up; a folder may include its own floor and those below it.
Each folder has a floor of its own. Traps sit just above the enemies: they hurt, impale and
blast them through the enemy's own operations. Services sit below the windows of ui/, which
use them.
Every edge listed in KNOWN_BACK_EDGES is reported but tolerated; any other upward or sideways
include fails the check, and so does a listed edge that no longer exists (drop it from the list).

  python3 scripts/check_game_includes.py          # check
  python3 scripts/check_game_includes.py --graph  # print the include arrows between folders
"""
import pathlib
import re
import sys

FLOORS = [
    ["base"],
    ["data"],
    ["level"],
    ["enemies"],
    ["traps"],
    ["player"],
    ["game_flow"],
    ["services"],
    ["ui"],
]

# (from folder, included header) pairs kept for now, each with its reason. The list only
# shrinks.
KNOWN_BACK_EDGES = {
    # The start-up registers every component type and builds the scenes, and the controller
    # pays adverts and counts awards at the end of a run; the windows in turn read the
    # controller. Until the registration moves up to app/, the two floors meet here.
    ("game_flow", "game/services/game_ad.h"),
    ("game_flow", "game/ui/loading_caption.h"),
    ("game_flow", "game/ui/ui_screens.h"),
    # A path point keeps the enemies that guard it, and the level builder dresses the
    # soldiers it places (armour, iron), while an enemy watches its own path point.
    ("level", "game/enemies/enemy.h"),
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"game/([a-z_]+)/([^"]+)"')


def floor_of(folder):
    for i, names in enumerate(FLOORS):
        if folder in names:
            return i
    return None


def scan(root):
    edges = {}  # (src folder, header path) -> [files]
    for path in sorted((root / "game").rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        src = path.relative_to(root / "game").parts[0]
        for line in path.read_text(encoding="utf-8").splitlines():
            m = INCLUDE.match(line)
            if not m or m.group(1) == src:
                continue
            header = f"game/{m.group(1)}/{m.group(2)}"
            edges.setdefault((src, header), []).append(str(path.relative_to(root)))
    return edges


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    edges = scan(root)
    if "--graph" in sys.argv:
        arrows = {}
        for (src, header), files in edges.items():
            dst = header.split("/")[1]
            arrows[(src, dst)] = arrows.get((src, dst), 0) + len(files)
        for (src, dst), n in sorted(arrows.items()):
            up = floor_of(src) is not None and floor_of(dst) is not None and floor_of(dst) >= floor_of(src)
            print(f"{src:>10} -> {dst:<10} {n:3d}{'  (upward)' if up else ''}")
        return 0

    failures = []
    for (src, header), files in sorted(edges.items()):
        dst = header.split("/")[1]
        fs, fd = floor_of(src), floor_of(dst)
        if fs is None or fd is None:
            failures.append(f"{files[0]}: folder game/{src if fs is None else dst} has no floor; "
                            "add it to FLOORS in scripts/check_game_includes.py")
            continue
        if fd < fs:
            continue
        if (src, header) in KNOWN_BACK_EDGES:
            continue
        for f in files:
            failures.append(f'{f}: game/{src} must not include "{header}" '
                            f"(game/{dst} is on the same floor or above)")
    for (src, header) in sorted(KNOWN_BACK_EDGES):
        if (src, header) not in edges:
            failures.append(f"known back edge game/{src} -> {header} is gone: "
                            "remove it from KNOWN_BACK_EDGES")
    for f in failures:
        print(f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
