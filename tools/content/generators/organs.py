"""Hazards and pickups: oil drums, diamonds and the traps under "Organ/", their materials, and
the helpers pieces and maps use to place them."""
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


def make_organs():
    make_organ_materials()
    write("Organ/OilDrum.tpl.json", drum_template())
    write("Organ/Diamond.tpl.json", diamond_template())
