"""Hazards and pickups: oil drums, diamonds and the traps under "Organ/", their materials, and
the helpers pieces and maps use to place them."""
import math

from .common import Tpl, hexc, renderer, write


# Hazards read in warning colours; switches glow until used.
ORGAN_MATERIALS = {
    "organ_drum": {"shader": "Standard", "color": hexc("E8352A"),
                   "colors": {"_EmissionColor": hexc("3A0804")}},
    "organ_drum_band": {"shader": "Standard", "color": hexc("FFD23A"),
                        "colors": {"_EmissionColor": hexc("332400")}},
    "organ_drum_mark": {"shader": "Unlit", "color": hexc("1E1E24")},
    "organ_diamond": {"shader": "Standard", "color": hexc("7FF0FF"),
                      "colors": {"_EmissionColor": hexc("1E6A80")}},
}


def make_organ_materials():
    for name, doc in ORGAN_MATERIALS.items():
        write(f"Materials/{name}.json", doc)


def drum_template():
    """An explosive barrel: red with yellow hazard bands, a body, the OilDrum component."""
    t = Tpl("OilDrum")
    d = t.node("OilDrum", layer="Prop", tag="OilDrum", scale=[0.7, 0.6, 0.7], components=[
        renderer("Cylinder", "organ_drum"),
        {"type": "BoxCollider", "fields": {"size": [1, 2, 1]}},
        {"type": "Rigidbody", "fields": {"mass": 25, "angularDrag": 0.5}},
        {"type": "OilDrum", "fields": {"hurt": 5, "hurtDisc": 4.0, "BombForce": 120.0}},
    ])
    for y in (-0.6, 0.0, 0.6):
        t.node("Band", d, pos=[0, y, 0], scale=[1.05, 0.14, 1.05], layer="Prop",
               components=[renderer("Cylinder", "organ_drum_band")])
    # A dark flame mark on the side facing the route.
    t.node("Mark", d, pos=[0, 0.3, -0.51], rot=[0, 0, 45], scale=[0.34, 0.34, 0.02],
           layer="Prop", components=[renderer("Box", "organ_drum_mark")])
    return t.doc()


def diamond_template():
    """A spinning gem: a nail pays its award once."""
    t = Tpl("Diamond")
    d = t.node("Diamond", layer="Prop", tag="Diamond", rot=[0, 0, 0], components=[
        {"type": "SphereCollider", "fields": {"radius": 0.35}},
        {"type": "AutoRotate", "fields": {"rotataSpeed": [0, 90, 0]}},
    ])
    t.node("Top", d, pos=[0, 0.12, 0], scale=[0.5, 0.25, 0.5],
           components=[renderer("Cone", "organ_diamond")])
    t.node("Bottom", d, pos=[0, -0.12, 0], rot=[180, 0, 0], scale=[0.5, 0.25, 0.5],
           components=[renderer("Cone", "organ_diamond")])
    return t.doc()


def oil_drum(t, parent, name, pos):
    """An oil drum standing at pos (its foot on the floor)."""
    h = t.node(name, parent, pos=[pos[0], pos[1] + 0.62, pos[2]])
    t.node("OilDrum", h, template="Organ/OilDrum")
    return h


def diamond(t, parent, name, pos):
    h = t.node(name, parent, pos=pos)
    t.node("Diamond", h, template="Organ/Diamond")
    return h




# Traps. Each has a glowing "TriggerSwitch" (collider on layer "Prop" tagged with the trap's
# class name, an outline), a pointer marker "jiantou" over it, and its ready nails aimed along
# their forward axes. A trap's forward (+Z) is where its volley goes.

ORGAN_MATERIALS.update({
    "organ_body": {"shader": "Standard", "color": hexc("3C4250"),
                   "colors": {"_EmissionColor": hexc("0A0C10")}},
    "organ_hazard": {"shader": "Standard", "color": hexc("FFB020"),
                     "colors": {"_EmissionColor": hexc("402800")}},
    "organ_switch": {"shader": "Unlit", "color": hexc("4CFF7A")},
    "organ_switch_used": {"shader": "Standard", "color": hexc("6A6E78")},
    "organ_marker": {"shader": "Unlit", "color": hexc("FFE14A")},
    "organ_spike": {"shader": "Standard", "color": hexc("D8DEE6"),
                    "colors": {"_EmissionColor": hexc("14161A")}},
})

OUTLINE = {"type": "Outline", "fields": {"color": [1.0, 0.9, 0.2, 1.0], "width": 0.05}}


def box(t, name, parent, pos, size, mat, layer="Obstacle", tag=None, rot=None, mesh="Box",
        collide=True, extra=None):
    comps = [renderer(mesh, mat)]
    if collide:
        comps.append({"type": "BoxCollider", "fields": {"size": [1, 1, 1]}})
    comps += extra or []
    return t.node(name, parent, pos=pos, rot=rot, scale=size, layer=layer, tag=tag,
                  components=comps)


def switch(t, parent, kind, pos, marker_height=1.0):
    """The switch a shot sets off, and the marker pointing at it."""
    s = box(t, "TriggerSwitch", parent, pos, [0.7, 0.25, 0.7], "organ_switch", layer="Prop",
            tag=kind, extra=[OUTLINE])
    # The marker: a downward cone over the switch (a sibling, so the switch's scale stays its own).
    m = t.node("jiantou", parent, pos=[pos[0], pos[1] + marker_height, pos[2]])
    t.node("Cone", m, rot=[180, 0, 0], scale=[0.35, 0.45, 0.35],
           components=[renderer("Cone", "organ_marker")])
    t.node("Stem", m, pos=[0, 0.4, 0], scale=[0.14, 0.4, 0.14],
           components=[renderer("Box", "organ_marker")])
    return s


def nail(t, parent, pos, rot, kind="Bullet/Bullet_1"):
    return t.node("Nail", parent, pos=pos, rot=rot, template=kind)


def arrow_template():
    """A launcher box on a wall: rows of arrows aimed along +Z, the switch on its top."""
    t = Tpl("OrganArrow")
    r = t.node("OrganArrow", components=[{"type": "OrganArrow", "fields": {
        "ArrowSpeed": 20.0, "ArrowsNumber": 12.0, "arrowHurt": 5}}])
    box(t, "Body", r, [0, 1.2, -0.35], [3.6, 1.6, 0.5], "organ_body")
    box(t, "Stripe", r, [0, 2.05, -0.35], [3.7, 0.12, 0.55], "organ_hazard", collide=False)
    arrows = t.node("Arrows", r)
    for i in range(16):
        x = -1.5 + (i % 8) * (3.0 / 7)
        y = 0.8 + (i // 8) * 0.7
        nail(t, arrows, [x, y, 0.3], [0, 0, 0], "Bullet/Bullet_2")
    # At the far end, so it is in view from a point down the route beside the launcher.
    switch(t, r, "OrganArrow", [1.3, 2.2, -0.35])
    return t.doc()


def ground_template(kind="OrganGround"):
    """A plate in the floor with nails pointing up (OrganGround), or a hood overhead with nails
    pointing down (OrganSky); the switch stands beside it on a post."""
    sky = kind == "OrganSky"
    t = Tpl(kind)
    r = t.node(kind, components=[{"type": kind, "fields": {
        "ArrowSpeed": 18.0, "ArrowsNumber": 20.0, "arrowHurt": 5}}])
    y = 4.2 if sky else 0.02
    box(t, "Plate", r, [0, y + (0.15 if sky else 0), 0], [3.2, 0.3 if sky else 0.04, 3.2],
        "organ_body", layer="Obstacle" if sky else "Ground", collide=sky)
    box(t, "Rim", r, [0, y + (0.0 if sky else 0.03), 0], [3.4, 0.06, 3.4], "organ_hazard",
        layer="Ground", collide=False)
    for i in range(25):
        x = -1.2 + (i % 5) * 0.6
        z = -1.2 + (i // 5) * 0.6
        nail(t, r, [x, y - 0.25 if sky else -0.35, z], [90, 0, 0] if sky else [-90, 0, 0])
    # Just off the plate's right edge, within a narrow portrait view of the plate.
    post_x, post_z = 1.8, 0.4
    box(t, "Post", r, [post_x, 0.6, post_z], [0.25, 1.2, 0.25], "organ_body")
    switch(t, r, kind, [post_x, 1.3, post_z])
    return t.doc()


def ball_template():
    """A round launcher that opens and fires every nail in a fan along +Z."""
    t = Tpl("OrganBall")
    r = t.node("OrganBall", components=[{"type": "OrganBall", "fields": {
        "ArrowSpeed": 20.0, "arrowHurt": 5, "openTime": 0.4}}])
    box(t, "Stand", r, [0, 0.5, 0], [0.5, 1.0, 0.5], "organ_body")
    box(t, "Ball", r, [0, 1.4, 0], [1.2, 1.2, 1.2], "organ_body", mesh="Sphere")
    box(t, "Band", r, [0, 1.4, 0], [1.25, 0.16, 1.25], "organ_hazard", mesh="Cylinder",
        collide=False)
    for i in range(12):
        yaw = -40 + (i % 6) * 16
        pitch = -6 + (i // 6) * 8
        nail(t, r, [0, 1.4, 0.75], [pitch, yaw, 0])
    switch(t, r, "OrganBall", [0, 2.15, 0])
    return t.doc()


def grind_template():
    """The grinder: two spiked jaws at the sides of a 5.8-unit gap; the right jaw's spikes point
    across the gap, and when shot both jaws slide in and back."""
    t = Tpl("OrganGrind")
    r = t.node("OrganGrind", components=[{"type": "OrganGrind", "fields": {
        "GrindSpeed": 10.0, "moveDistance": 2.6}}])
    for name, x in (("RightMove", 2.9), ("LeftMove", -2.9)):
        j = t.node(name, r, pos=[x, 0, 0])
        box(t, "Jaw", j, [0, 1.0, 0], [0.5, 2.0, 2.4], "organ_body")
        box(t, "JawStripe", j, [0, 2.05, 0], [0.55, 0.12, 2.45], "organ_hazard",
            collide=False)
        inward = -1 if x > 0 else 1
        for k in range(8):
            z = -1.0 + (k % 4) * 0.66
            y = 0.5 + (k // 4) * 0.9
            box(t, "Spike", j, [inward * 0.45, y, z], [0.12, 0.12, 0.4], "organ_spike",
                rot=[0, 90 * inward, 0], mesh="Cone", collide=False)
        if x > 0:
            spikes = t.node("R_Spikes", j)
            for k in range(6):
                z = -1.0 + (k % 3) * 1.0
                y = 0.4 + (k // 3) * 0.8
                t.node("Ray", spikes, pos=[-0.3, y, z], rot=[0, -90, 0])
    # Behind the gap and above the soldiers' heads, so the switch is in view between the jaws.
    box(t, "Post", r, [1.5, 1.4, 1.8], [0.25, 2.8, 0.25], "organ_body")
    switch(t, r, "OrganGrind", [1.5, 2.9, 1.8])
    return t.doc()


def roll_template():
    """The rolling spikes: a spiked drum held on a ramp until shot; it rolls along -X."""
    t = Tpl("OrganRollPrick")
    r = t.node("OrganRollPrick", layer="Obstacle", scale=[1, 1, 1], components=[
        {"type": "Rigidbody", "fields": {"mass": 120, "angularDrag": 0.05}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.55, "height": 2.6, "direction": 2}},
        {"type": "OrganRollPrick", "fields": {}},
    ])
    t.node("Drum", r, rot=[90, 0, 0], scale=[1.1, 1.2, 1.1], layer="Obstacle",
           components=[renderer("Cylinder", "organ_body")])
    for k in range(3):
        t.node("Ring", r, pos=[0, 0, -0.9 + k * 0.9], rot=[90, 0, 0], scale=[1.14, 0.1, 1.14],
               layer="Obstacle", components=[renderer("Cylinder", "organ_hazard")])
    for k in range(24):
        angle = (k % 8) * 45
        z = -0.9 + (k // 8) * 0.9
        # On the surface, pointing outwards: the spike's forward is the radial direction.
        a = math.radians(angle)
        p = t.node("Prick", r, pos=[0.55 * math.cos(a), -0.55 * math.sin(a), z],
                   rot=[angle, 90, 0], layer="Obstacle",
                   components=[{"type": "Prick", "fields": {"collisionLayers": ["Enemy"],
                                                           "reach": 0.5}}])
        t.node("Spike", p, pos=[0, 0, 0.12], rot=[90, 0, 0], scale=[0.12, 0.25, 0.12],
               layer="Obstacle", components=[renderer("Cone", "organ_spike")])
    switch(t, r, "OrganRollPrick", [0, 0.7, 0], marker_height=1.1)
    return t.doc()


def guard_rail(t, parent, name, pos, length, along_z=True):
    """A low rail tagged "GuardRail" that stops the rolling spikes."""
    size = [0.3, 0.8, length] if along_z else [length, 0.8, 0.3]
    return box(t, name, parent, [pos[0], pos[1] + 0.4, pos[2]], size, "organ_hazard",
               layer="Obstacle", tag="GuardRail")


def trap(t, parent, kind, pos, yaw=0):
    h = t.node(kind, parent, pos=pos, rot=[0, yaw, 0])
    t.node(kind, h, template=f"Organ/{kind}")
    return h


TRAP_TEMPLATES = {
    "OrganArrow": arrow_template,
    "OrganBall": ball_template,
    "OrganGround": lambda: ground_template("OrganGround"),
    "OrganSky": lambda: ground_template("OrganSky"),
    "OrganGrind": grind_template,
    "OrganRollPrick": roll_template,
}


def make_traps():
    for kind, fn in TRAP_TEMPLATES.items():
        write(f"Organ/{kind}.tpl.json", fn())


def make_organs():
    make_organ_materials()
    write("Organ/OilDrum.tpl.json", drum_template())
    write("Organ/Diamond.tpl.json", diamond_template())
    make_traps()
