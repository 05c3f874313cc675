"""Bosses: their looks on the humanoid rig (big, readable silhouettes: hammer fists for the two
hammer bosses, a caster with a glowing hand), the arenas they rise in, the missile, and the
pieces of the boss levels."""
import json

from .common import FLOOR_HALF_WIDTH, THEMES, Tpl, hexc, pillar, renderer, solid, wall, write
from .soldiers import measure, rig_offsets


BOSS_MATERIALS = {
    # Hammer boss: a brick-red brute with grey-green skin and steel fists.
    "boss_hammer_body": ("B8322E", None), "boss_hammer_skin": ("93A872", None),
    "boss_hammer_fist": ("7E8794", None), "boss_hammer_trim": ("F2C14E", None),
    # The second hammer boss: violet, pale skin, crystal fists that glow a little.
    "boss_qtz_body": ("5B3FA0", None), "boss_qtz_skin": ("D7C6F0", None),
    "boss_qtz_fist": ("6FE3E6", "1E6A70"), "boss_qtz_trim": ("FF8FD8", None),
    # The caster: a deep blue robe, a tall hat and a hand of light.
    "boss_spell_body": ("2F5FB8", None), "boss_spell_skin": ("E8C7A0", None),
    "boss_spell_trim": ("F2D25A", None), "boss_spell_glow": ("8CF7FF", "4CC8D8"),
    "boss_eye": ("FFF36A", "C0A000"),
    "boss_dark": ("1F1B24", None),
    # The pit a boss rises out of, and the missile.
    "arena_pit": ("1A1A22", None), "arena_rim": ("F2C14E", None),
    "missile_body": ("E8ECF2", None), "missile_tip": ("E0483E", "601010"),
    "missile_fin": ("F2A93B", None), "missile_flame": ("FFB23A", None),
}

UNLIT_BOSS = {"boss_spell_glow", "boss_eye", "missile_tip", "missile_flame"}


def make_materials():
    for name, (col, glow) in BOSS_MATERIALS.items():
        doc = {"shader": "Unlit" if name in UNLIT_BOSS else "Standard", "color": hexc(col)}
        if glow and name not in UNLIT_BOSS:
            doc["colors"] = {"_EmissionColor": hexc(glow)}
        write(f"Materials/{name}.json", doc)


# kind: component type, animator controller, material prefix, masterScale
BOSS_KINDS = {
    "hammer": ("BossEnemy", "Anim/HammerBoss", "boss_hammer", 2.4),
    "qtz": ("BossQtzEnemy", "Anim/HammerBoss", "boss_qtz", 2.5),
    "spell": ("BossDhfEnemy", "Anim/SpellBoss", "boss_spell", 2.3),
}

# BodyType of each bone's meshes, for the hit flash: Arm 0, Leg 1, Head 2, Pelvis 3.
BONE_PART = {
    "Bip001 Pelvis": 3, "Bip001 Spine": 3, "Bip001 Spine1": 3, "Bip001 Neck": 3,
    "Bip001 Head": 2, "Bip001 L UpperArm": 0, "Bip001 L Forearm": 0, "Bip001 L Hand": 0,
    "Bip001 R UpperArm": 0, "Bip001 R Forearm": 0, "Bip001 R Hand": 0,
    "Bip001 L Thigh": 1, "Bip001 L Calf": 1, "Bip001 R Thigh": 1, "Bip001 R Calf": 1,
}


def make_boss(kind):
    comp, controller, mat, scale = BOSS_KINDS[kind]
    hammer = kind != "spell"
    # Chunky: a broad chest and thick limbs on the rig's own lengths, so the clips' strikes
    # land their fists on the ground.
    m = measure(1.8, limb=0.11 if hammer else 0.09, shoulder=0.34 if hammer else 0.3,
                torso_t=0.2 if hammer else 0.17)
    t = Tpl(f"boss_{kind}")
    root = t.node(f"boss_{kind}")
    fields = {"masterScale": scale, "isSpecial": True, "dieRemoveDelayTime": 6.0,
              "ResistHitPower": 0.2}
    char = t.node("Boss", root, layer="Enemy", components=[
        {"type": comp, "fields": fields},
        {"type": "Animator", "fields": {"controller": controller}},
        {"type": "AnimationEventListener", "fields": {}},
        *([] if hammer else [{"type": "GiantFoot", "fields": {}}]),
        {"type": "AudioSource", "fields": {"clip": "Audios/hitBody", "volume": 0.9,
                                           "playOnAwake": False}}])
    d = m["d"]
    local = rig_offsets(m)

    def cap(dia, length):
        return [dia, length + dia, dia]

    w, dep = m["tw"], m["td"]
    body, skin, trim = f"{mat}_body", f"{mat}_skin", f"{mat}_trim"
    fist = f"{mat}_fist" if hammer else "boss_spell_glow"
    hand = m["hand"] * (2.1 if hammer else 1.3)
    parts = {
        "Bip001 Pelvis": [("Box", [w * 1.0, m["pelvis"] + 0.5 * d, dep * 1.0],
                           [0, 0.5 * m["pelvis"] - 0.25 * d, 0], body)],
        "Bip001 Spine": [("Box", [w * 1.02, m["spine"], dep * 1.05], [0, 0.5 * m["spine"], 0],
                          body if hammer else body)],
        "Bip001 Spine1": [("Box", [w * 1.15, m["chest"], dep * 1.1], [0, 0.5 * m["chest"], 0],
                           body)],
        "Bip001 Neck": [("Capsule", cap(1.1 * d, m["neck"]), [0, 0.5 * m["neck"], 0], skin)],
        "Bip001 Head": [("Sphere", [m["head"]] * 3, [0, 0.5 * m["head"], 0], skin)],
    }
    for s in ("L", "R"):
        glow = fist if (hammer or s == "R") else skin
        parts[f"Bip001 {s} UpperArm"] = [("Capsule", cap(d * 1.1, m["upper"]),
                                          [0, -0.5 * m["upper"], 0], skin)]
        parts[f"Bip001 {s} Forearm"] = [("Capsule", cap(d, m["fore"]),
                                         [0, -0.5 * m["fore"], 0], skin if hammer else body)]
        parts[f"Bip001 {s} Hand"] = [(("Box" if hammer else "Sphere"), [hand] * 3,
                                      [0, -0.5 * hand, 0], glow)]
        parts[f"Bip001 {s} Thigh"] = [("Capsule", cap(1.15 * d, m["thigh"]),
                                       [0, -0.5 * m["thigh"], 0], body if not hammer else "boss_dark")]
        parts[f"Bip001 {s} Calf"] = [
            ("Capsule", cap(1.05 * d, m["calf"]), [0, -0.5 * m["calf"], 0],
             body if not hammer else "boss_dark"),
            ("Box", [1.3 * d, m["foot_h"], m["foot_l"]],
             [0, -m["calf"] - 0.5 * m["foot_h"], 0.3 * m["foot_l"]], "boss_dark")]
    shape_ids = {"Capsule": 0, "Box": 1, "Sphere": 2}
    bones = {}
    for name, (parent, pos) in local.items():
        under = char if parent is None else bones[parent]
        comps = [{"type": "RigPart", "fields": {"shape": shape_ids[s], "size": size,
                                                "offset": off, "materialSlot": "body"}}
                 for s, size, off, _ in parts[name]]
        bones[name] = t.node(name, under, pos=pos, layer="Enemy", components=comps)
        for k, (s, size, off, material) in enumerate(parts[name]):
            scale3 = [size[0], size[1] / 2, size[2]] if s == "Capsule" else size
            cloth(t, f"{name.split(' ', 1)[1].replace(' ', '')}Mesh{k or ''}", bones[name],
                  off, scale3, s, material, BONE_PART[name])
    dress(t, kind, bones, m, mat, hand)
    t.node("Heart", bones["Bip001 Spine1"], pos=[0, 0.45 * m["chest"], 0.3 * dep])
    # Where a strike summons its soldier: ahead of each fist, along the striking arm.
    for i, s in enumerate(("L", "R")):
        t.node(f"soldierPoint_{i}", bones[f"Bip001 {s} Hand"], pos=[0, -hand - 0.35, 0])
    if not hammer:
        t.node("soldierPoint", char, pos=[0, 0, 2.2])
        # Launch points around the shoulders and over the head, on the puppet once built.
        for i, (x, y) in enumerate(((-0.5, 0.1), (0.5, 0.1), (-0.3, 0.45), (0.3, 0.45),
                                    (0.0, 0.6), (-0.7, 0.3), (0.7, 0.3))):
            t.node(f"LauchPoint{i}", bones["Bip001 Spine1"],
                   pos=[x, m["chest"] + y, 0.25], components=[{"type": "LauchPoint", "fields": {}}])
    t.node("Puppet", root, layer="Enemy", components=[
        {"type": "Puppet", "fields": {"target": {"node": char}, "layer": "Enemy"}}])
    return t.doc()


def cloth(t, name, parent, pos, scale, mesh, material, part, rot=None):
    return t.node(name, parent, pos=pos, rot=rot, scale=scale, layer="Enemy", components=[
        renderer(mesh, material), {"type": "BossCloth", "fields": {"bodyType": part}}])


def dress(t, kind, bones, m, mat, hand):
    """What makes each boss read at a glance: eyes, horns or a hat, pauldrons, a belt."""
    head, r = bones["Bip001 Head"], m["head"] / 2
    for s in (-1, 1):
        cloth(t, "Eye", head, [s * 0.38 * r, r * 1.1, 0.86 * r], [0.3 * r, 0.22 * r, 0.12 * r],
              "Sphere", "boss_eye", 2)
    cloth(t, "Brow", head, [0, r * 1.42, 0.8 * r], [1.3 * r, 0.16 * r, 0.3 * r], "Box",
          "boss_dark", 2)
    trim = f"{mat}_trim"
    chest = bones["Bip001 Spine1"]
    cloth(t, "Belt", bones["Bip001 Pelvis"], [0, m["pelvis"] * 0.85, 0],
          [m["tw"] * 1.08, 0.07, m["td"] * 1.15], "Box", trim, 3)
    if kind == "spell":
        # A tall pointed hat and a glowing gem on the chest.
        cloth(t, "HatBrim", head, [0, r * 1.75, 0], [3.0 * r, 0.12 * r, 3.0 * r], "Cylinder",
              f"{mat}_body", 2)
        for i, (h, s) in enumerate(((0.9, 1.7), (0.8, 1.2), (0.7, 0.7))):
            cloth(t, "Hat", head, [0, r * (2.2 + 0.75 * i), -0.1 * r * i],
                  [s * r, h * r, s * r], "Cylinder", f"{mat}_body" if i < 2 else trim, 2)
        cloth(t, "Gem", chest, [0, 0.55 * m["chest"], 0.56 * m["td"]], [0.09, 0.09, 0.05],
              "Sphere", "boss_spell_glow", 3)
        cloth(t, "Robe", bones["Bip001 Pelvis"], [0, -0.05, 0],
              [m["tw"] * 1.25, 0.32, m["td"] * 1.4], "Box", f"{mat}_body", 3)
        return
    # Hammer bosses: shoulder plates and horns (the second kind a spiked crest instead).
    for s, side in (("L", -1), ("R", 1)):
        cloth(t, "Pauldron", bones[f"Bip001 {s} UpperArm"], [side * 0.02, 0.0, 0],
              [m["d"] * 2.1, m["d"] * 1.4, m["d"] * 2.0], "Sphere", f"{mat}_fist", 0)
        cloth(t, "FistBand", bones[f"Bip001 {s} Hand"], [0, -0.12 * hand, 0],
              [hand * 1.08, hand * 0.18, hand * 1.08], "Box", trim, 0)
    if kind == "hammer":
        for side in (-1, 1):
            cloth(t, "Horn", head, [side * 0.85 * r, r * 1.55, 0.1 * r],
                  [0.28 * r, 0.55 * r, 0.28 * r], "Cylinder", trim, 2, rot=[0, 0, -side * 35])
    else:
        for i in range(3):
            cloth(t, "Crest", head, [0, r * (1.85 + 0.05 * (i == 1)), (i - 1) * 0.55 * r],
                  [0.22 * r, 0.6 * r, 0.22 * r], "Cylinder", trim, 2, rot=[(i - 1) * 25, 0, 0])


BOSS_DOCS = {kind: make_boss(kind) for kind in BOSS_KINDS}


def inline_boss(t, parent, point_node, pos, kind):
    """A boss written out inline, pointed at the path point it guards."""
    h = t.node("BossHolder", parent, pos=pos, rot=[0, 180, 0], components=[
        {"type": "EnemyPlatform", "fields": {"enemyKind": f"boss_{kind}"}}])
    base = len(t.nodes)
    for n in BOSS_DOCS[kind]["nodes"]:
        n = json.loads(json.dumps(n))
        n["parent"] = h if n["parent"] < 0 else n["parent"] + base
        for c in n.get("components", []):
            if c["type"] in ("BossEnemy", "BossQtzEnemy", "BossDhfEnemy"):
                c["fields"]["lookPathPoint"] = {"node": point_node, "component": "PathPoint"}
            if c["type"] == "Puppet":
                c["fields"]["target"] = {"node": c["fields"]["target"]["node"] + base}
        t.nodes.append(n)
    return h


# The arena: an open yard with pillars and a pit at its far end that the boss waits in,
# 10 below the floor; it rises when the player reaches the yard's first point and steps
# forward 2.2 onto the rim.
PIT_Z = (13.0, 18.0)
PIT_HALF = 2.6
PIT_DEPTH = 10.0
BOSS_AT = 14.6


def arena(p, kind):
    """Fills the boss piece `p` (a pieces.Piece) and returns its finished template."""
    t, theme = p.t, p.theme
    th = THEMES[theme]
    length = 22
    z0, z1 = -2, length
    # The floor around the pit: in front, behind, and the two sides.
    solid(t, "Floor", p.geo, [0, -0.25, (z0 + PIT_Z[0]) / 2], [2 * FLOOR_HALF_WIDTH, 0.5, PIT_Z[0] - z0],
          th["ground"], "Ground")
    solid(t, "Floor", p.geo, [0, -0.25, (PIT_Z[1] + z1) / 2], [2 * FLOOR_HALF_WIDTH, 0.5, z1 - PIT_Z[1]],
          th["ground"], "Ground")
    side_w = FLOOR_HALF_WIDTH - PIT_HALF
    for s in (-1, 1):
        solid(t, "Floor", p.geo, [s * (PIT_HALF + side_w / 2), -0.25, sum(PIT_Z) / 2],
              [side_w, 0.5, PIT_Z[1] - PIT_Z[0]], th["ground"], "Ground")
    # The pit: dark walls going down, a floor at the bottom, a warning rim around it.
    pz = sum(PIT_Z) / 2
    pl = PIT_Z[1] - PIT_Z[0]
    solid(t, "PitFloor", p.geo, [0, -PIT_DEPTH - 0.25, pz], [2 * PIT_HALF, 0.5, pl], "arena_pit",
          "Ground")
    for s in (-1, 1):
        solid(t, "PitWall", p.geo, [s * (PIT_HALF + 0.1), -PIT_DEPTH / 2, pz],
              [0.2, PIT_DEPTH, pl], "arena_pit", "Obstacle", collide=False)
        solid(t, "PitWall", p.geo, [0, -PIT_DEPTH / 2, PIT_Z[0 if s < 0 else 1] - s * 0.1],
              [2 * PIT_HALF, PIT_DEPTH, 0.2], "arena_pit", "Obstacle", collide=False)
        solid(t, "PitRim", p.geo, [s * (PIT_HALF + 0.15), 0.03, pz], [0.3, 0.06, pl + 0.6],
              "arena_rim", "Ground", collide=False)
        solid(t, "PitRim", p.geo, [0, 0.03, PIT_Z[0 if s < 0 else 1] - s * 0.15],
              [2 * PIT_HALF + 0.6, 0.06, 0.3], "arena_rim", "Ground", collide=False)
    for side in (-1, 1):
        for z in (4.0, 10.0, 16.0):
            pillar(t, p.geo, "Pillar", [side * 4.0, 0, z], 4.0)
    wall(t, p.geo, theme, "ArenaWall", [0, 3.0, length + 0.2], [9.6, 6.0, 0.6], True)
    a = p.point([0, 0, 0])
    p.enemy(a, [-2.5, 0, 9.5])
    p.enemy(a, [2.5, 0, 9.5])
    p.point([0, 0, 5.0])
    doc = p.finish((z0, z1))
    # The boss, guarding the first point; the piece's own path points are found by name.
    point_node = next(i for i, n in enumerate(doc["nodes"]) if n["name"] == "PathPoint0")
    enemies = next(i for i, n in enumerate(doc["nodes"]) if n["name"] == "Enemies")
    t.nodes = doc["nodes"]
    inline_boss(t, enemies, point_node, [0, -PIT_DEPTH, BOSS_AT], kind)
    return t.doc()


def arena_piece_name(theme, bosstype):
    """The last piece of a boss level: the arena of that boss kind ("hammer_2" -> hammer)."""
    kind = bosstype.split("_")[0]
    if kind not in BOSS_KINDS or kind not in READY_KINDS:
        return f"boss_{theme}"
    return f"boss_{theme}_{kind}"


# The kinds that have their game code; the others' rows keep the guarded arena for now.
READY_KINDS = {"hammer", "qtz", "spell"}


def make_missile():
    t = Tpl("Missile")
    root = t.node("Missile", layer="Prop", tag="Missile", components=[
        # Slow enough to be shot down: a volley takes about three seconds to arrive.
        {"type": "Missile", "fields": {"moveSpeed": 6.0}},
        {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
        {"type": "SphereCollider", "fields": {"radius": 0.6, "isTrigger": False}}])
    # Big and bright against any sky: a white body, a glowing red nose and an orange flame.
    solid(t, "Body", root, [0, 0, 0], [0.5, 0.8, 0.5], "missile_body", "Prop", tag="Missile",
          mesh="Capsule", rot=[90, 0, 0], collide=False)
    solid(t, "Tip", root, [0, 0, 0.8], [0.46, 0.46, 0.46], "missile_tip", "Prop", tag="Missile",
          mesh="Sphere", collide=False)
    for a in (0, 90):
        solid(t, "Fin", root, [0, 0, -0.62], [1.1, 0.06, 0.4], "missile_fin", "Prop",
              tag="Missile", rot=[0, 0, a], collide=False)
    solid(t, "Flame", root, [0, 0, -1.0], [0.34, 0.34, 0.6], "missile_flame", "Prop",
          tag="Missile", mesh="Sphere", collide=False)
    write("Organ/Missile.tpl.json", t.doc())


def make_bosses():
    from .pieces import Piece, guarded  # pieces imports nothing of ours
    make_materials()
    make_missile()
    for kind in READY_KINDS:
        write(f"Enemys/boss_{kind}.tpl.json", BOSS_DOCS[kind])
    for theme, tag in (("yard", "1"), ("temple", "2")):
        for kind in READY_KINDS:
            name = f"boss_{tag}_{kind}"
            write(f"Assets/AssetsPackage/Groups/{name}.tpl.json", arena(Piece(name, theme), kind))
            gname = f"{name}_guarded"
            doc = guarded(lambda n, th=theme, k=kind: arena(Piece(n, th), k))(gname)
            write(f"Assets/AssetsPackage/Groups/{gname}.tpl.json", doc)
