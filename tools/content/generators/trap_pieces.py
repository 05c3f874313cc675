"""Start pieces with a trap beside the first group of soldiers ("start_<theme>_<trap>"): the
switch is in view from the first point and the trap's reach lies across the soldiers' way to
the player."""
from .common import THEMES, crate, pillar, solid
from .organs import box, guard_rail, oil_drum, trap
from .pieces import PIECES, Piece, start_ground


def piece_trap(name, theme, kind):
    p = Piece(name, theme)
    t = p.t
    start_ground(p, theme)
    crate(t, p.geo, "Crate", [-3.2, 0, 11.0])
    a = p.point([0, 0, 0])
    p.point([0, 0, 11.5])
    guards = [[-1.0, 0, 7.0], [1.2, 0, 7.6], [0.0, 0, 9.0]]
    if kind == "OrganArrow":
        # Standing off the right wall, shooting across the yard; the portrait view from the
        # first point reaches about 0.3 units aside per unit ahead.
        trap(t, p.geo, kind, [2.0, 0, 8.4], yaw=-90)
    elif kind == "OrganBall":
        trap(t, p.geo, kind, [1.9, 0, 8.6], yaw=-90)
    elif kind == "OrganGround":
        trap(t, p.geo, kind, [0, 0, 7.2])
    elif kind == "OrganSky":
        trap(t, p.geo, kind, [0, 0, 7.2])
        for x in (-1.8, 1.8):
            pillar(t, p.geo, "HoodPost", [x, 0, 8.9], 4.2)
    elif kind == "OrganGrind":
        trap(t, p.geo, kind, [0, 0, 7.6])
    elif kind == "OrganRollPrick":
        # A ramp on the right; the roller drops onto it, rolls across the soldiers' way and
        # stops at the rail along the left wall. Set back, so the held roller is in view.
        solid(t, "Ramp", p.geo, [2.6, 0.5, 9.6], [2.2, 0.2, 3.2], "prop_ramp", "Ground",
              rot=[0, 0, 25])
        trap(t, p.geo, kind, [2.7, 2.2, 9.6])
        guard_rail(t, p.geo, "GuardRail", [-3.2, 0, 9.2], 3.0)
    if kind != "OrganRollPrick":
        oil_drum(t, p.geo, "OilDrum", [-3.3, 0, 9.4])
    for g in guards:
        p.enemy(a, g)
    return p.finish((-3, 13))


TRAP_KINDS = ["OrganArrow", "OrganGround", "OrganBall", "OrganSky", "OrganGrind", "OrganRollPrick"]

for theme in ("1", "2"):
    for kind in TRAP_KINDS:
        PIECES[f"start_{theme}_{kind[5:].lower()}"] = (
            lambda n, th=("yard" if theme == "1" else "temple"), k=kind: piece_trap(n, th, k))
