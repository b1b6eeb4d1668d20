"""The level props, one .glb each, in the characters' low-poly style. Every
material is one of a few slots (Stone, Wood, Leaf, Metal, Gold, Accent) so a
level palette can recolour all props by slot name. Each prop stands on its
origin (the middle of its base), in metres:

    pillar 4 x 30 x 4, wall 20 x 12 x 2, ledge 8 x 1.5 x 4, rock about 6 x 4 x 5,
    tower 14 x 27 x 14 in five stacked parts, tree about 6 x 10.5 x 6,
    coin 1 across, hook anchor 0.5 long (its point along its forward axis).

    blender -b --factory-startup --python tools/blender/props.py -- content/meshes
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import rig  # noqa: E402


def palette():
    return {
        "Stone": rig.material("Stone", (0.62, 0.60, 0.56)),
        "Wood": rig.material("Wood", (0.45, 0.29, 0.17)),
        "Leaf": rig.material("Leaf", (0.32, 0.62, 0.30)),
        "Metal": rig.material("Metal", (0.60, 0.63, 0.68)),
        "Gold": rig.material("Gold", (0.98, 0.76, 0.20), emission=(0.35, 0.22, 0.0)),
        "Accent": rig.material("Accent", (0.80, 0.32, 0.22)),
    }


def pillar(m):
    shaft = rig.cylinder("Pillar", 1.7, 27.0, (0, 0, 15.0), segments=8, mat=m["Stone"])
    base = rig.box("Base", (4, 4, 1.5), (0, 0, 0.75), m["Stone"], bevel=0.15)
    cap = rig.box("Capital", (4, 4, 1.5), (0, 0, 29.25), m["Stone"], bevel=0.15)
    band = rig.cylinder("Band", 1.85, 0.6, (0, 0, 26.0), segments=8, mat=m["Accent"])
    return [rig.join(shaft, [base, cap, band])]


def wall(m):
    body = rig.box("Wall", (20, 2, 10.5), (0, 0, 5.25), m["Stone"])
    parts = [rig.box(f"Merlon{i}", (2.4, 2, 1.5), (-8.4 + i * 4.2, 0, 11.25), m["Stone"]) for i in range(5)]
    parts.append(rig.box("Trim", (20.4, 2.3, 0.5), (0, 0, 10.25), m["Accent"]))
    # A few proud blocks break up the faces so the wall reads at a distance.
    rnd = random.Random(4)
    for i in range(6):
        x, z = rnd.uniform(-8.5, 8.5), rnd.uniform(1.0, 9.0)
        parts.append(rig.box(f"Block{i}", (2.0, 2.3, 1.0), (x, 0, z), m["Stone"]))
    return [rig.join(body, parts)]


def ledge(m):
    slab = rig.box("Ledge", (8, 4, 1.0), (0, 0, 1.0), m["Stone"], bevel=0.1)
    beams = [rig.box(f"Beam{i}", (0.5, 4.2, 0.5), (x, 0, 0.25), m["Wood"]) for i, x in enumerate((-3, 0, 3))]
    return [rig.join(slab, beams)]


def rock(m):
    obj = rig.ball("Rock", 1.0, (0, 0, 0), subdivisions=2, mat=m["Stone"])
    rnd = random.Random(7)
    for v in obj.data.vertices:
        v.co *= rnd.uniform(0.8, 1.15)
        v.co.x *= 3.0
        v.co.y *= 2.5
        v.co.z = v.co.z * 2.0 + 1.6
    # Sit it on the ground with a flat underside.
    for v in obj.data.vertices:
        v.co.z = max(v.co.z, 0.0)
    return [obj]


def tower(m):
    """Five drums, each its own node with its origin at its base, so one at a
    time can be knocked off from the top."""
    out = []
    z = 0.0
    for i, (radius, height) in enumerate(((7.0, 6.0), (6.2, 5.5), (5.5, 5.0), (4.8, 4.5), (4.2, 6.0)), 1):
        drum = rig.cylinder(f"Part{i}", radius, height - 0.6, (0, 0, (height - 0.6) / 2), segments=10,
                            mat=m["Stone"], radius_top=radius * 0.92)
        ring = rig.cylinder(f"Ring{i}", radius * 0.95, 0.6, (0, 0, height - 0.3), segments=10, mat=m["Wood"])
        extra = [ring]
        if i == 5:
            extra.append(rig.cylinder("Roof", radius * 1.1, 4.0, (0, 0, height + 2.0), segments=10,
                                      mat=m["Accent"], radius_top=0.0))
            extra.append(rig.box("Flag", (0.2, 2.0, 1.2), (0, 1.0, height + 4.6), m["Accent"]))
        else:
            extra += [rig.box(f"Window{i}{k}", (1.0, 0.4, 1.4), (radius * math.cos(a), radius * math.sin(a), height / 2),
                              m["Wood"]) for k, a in enumerate((0.0, 2.1, 4.2))]
        part = rig.join(drum, extra)
        part.location.z = z
        out.append(part)
        z += height
    return out


def tree(m):
    trunk = rig.cylinder("Tree", 0.45, 4.0, (0, 0, 2.0), segments=6, mat=m["Wood"], radius_top=0.3)
    crowns = [rig.cylinder(f"Crown{i}", r, 3.6, (0, 0, z), segments=7, mat=m["Leaf"], radius_top=0.0)
              for i, (r, z) in enumerate(((3.0, 4.6), (2.4, 6.6), (1.7, 8.7)))]
    return [rig.join(trunk, crowns)]


def coin(m):
    # A disc facing forward, so it spins about its up axis.
    disc = rig.cylinder("Coin", 0.5, 0.12, (0, 0, 0.5), segments=12, mat=m["Gold"], axis=(0, 1, 0))
    emblem = rig.box("Emblem", (0.3, 0.16, 0.3), (0, 0, 0.5), m["Gold"])
    return [rig.join(disc, [emblem])]


def hook_anchor(m):
    # The point goes into the surface along the anchor's forward axis (-y
    # here, the game's +z); the rope ties on at "HookLineEnd", outside.
    spike = rig.cylinder("HookAnchor", 0.09, 0.35, (0, -0.17, 0), segments=6, mat=m["Metal"], radius_top=0.0,
                         axis=(0, -1, 0))
    plate = rig.cylinder("Plate", 0.16, 0.06, (0, 0.03, 0), segments=6, mat=m["Metal"], axis=(0, 1, 0))
    ring = rig.cylinder("Ring", 0.07, 0.08, (0, 0.12, 0), segments=6, mat=m["Accent"], axis=(1, 0, 0))
    anchor = rig.join(spike, [plate, ring])
    end = rig.empty("HookLineEnd", (0, 0.16, 0))
    rig.hang(end, anchor)
    return [anchor]


PROPS = {
    "pillar": pillar, "wall": wall, "ledge": ledge, "rock": rock, "tower": tower,
    "tree": tree, "coin": coin, "hook_anchor": hook_anchor,
}


def main():
    out = rig.output_path()
    for name, build in PROPS.items():
        rig.reset_scene()
        objs = build(palette())
        tris = sum(rig.triangle_count(o) for o in objs)
        print(f"props: {name} {tris} triangles")
        rig.export(os.path.join(out, name + ".glb"))


if __name__ == "__main__":
    main()
