"""The path point template, the physics layer matrix and the level and environment
tables."""
import random

from .bosses import arena_piece_name
from .common import Tpl, write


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


# Drums and diamonds come in at level 3 (the "_drums" pieces); the traps after them.
DRUM_PIECES = {f"{b}_{t}" for t in ("1", "2") for b in ("start", "mid", "end")} | \
    {f"mid_{t}_gate" for t in ("1", "2")}
HAZARD_LEVELS = range(3, 21)


def with_hazards(names, lid):
    if lid not in HAZARD_LEVELS:
        return names
    return [n + "_drums" if n in DRUM_PIECES else n for n in names]


# One new trap every few levels, then one in most levels up to level 20: the first piece of
# these rows is the start piece with that trap. Past level 20 the rows keep their plain
# pieces: there the bot, which cannot wait out a soldier thrown behind cover, lost some rows
# with traps and drums.
TRAP_ROWS = {6: "arrow", 7: "arrow", 9: "ground", 11: "ball", 12: "ball", 13: "sky", 14: "sky",
             16: "grind", 17: "grind", 19: "rollprick"}


def trap_of(lid):
    return TRAP_ROWS.get(lid)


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
            row["bosstype"] = BOSSES[(lid // 5 - 1) % len(BOSSES)]
            guards = [starts[0]] + mids[:2] + [arena_piece_name(theme, row["bosstype"])]
            row["level"] = ",".join(f"{g}_guarded" for g in guards) + f"|{lo},{hi}"
        elif lid <= 2:
            # First levels: fixed short routes, placeholder-free through replacement.
            row["level"] = f"{starts[0]},{mids[0]},end_{theme}|1|enemy_{lid}|0,0|0,0"
        else:
            kinds = ["enemy_1", "enemy_2", "enemy_3", "enemy_4"][:2 + min(tier, 2)]
            iron = f"0,{min(tier, 2)}" if tier >= 2 else "0,0"
            armor = f"0,{min(tier + 1, 4)}"
            start = starts[rnd.randrange(2)]
            if trap_of(lid):
                start = f"start_{theme}_{trap_of(lid)}"
            row["level"] = (",".join(with_hazards([start] + mids + [f"end_{theme}"], lid)) +
                            f"|{lo},{hi}|{','.join(kinds)}|{iron}|{armor}")
        rows.append(row)
    return rows


def make_tables():
    write("tables/EnvironmentCfg.json", {"EnvironmentCfgs": env_rows()})
    for v in (341, 342, 343):
        write(f"tables/LevelCfg_{v}.json", {"LevelCfgs": level_rows(v)})
