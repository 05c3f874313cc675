"""Soldier looks, from the humanoid rig's proportions, and real soldiers written inline
into pieces and maps."""
import json
import math

from .common import Tpl, renderer, write


# Enemy looks, from the humanoid rig's proportions.

def rig_offsets(m):
    """Each bone of the rig: its parent and its offset from it, from the measures of measure()."""
    return {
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
    local = rig_offsets(m)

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
