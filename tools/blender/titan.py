"""A Titan: a hunched giant about 18 m tall, ten times the player, heavy in the
chest and arms, with a glowing weak spot on the back of its neck.

    blender -b --factory-startup --python tools/blender/titan.py -- content/meshes/titan.glb
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from mathutils import Vector  # noqa: E402

import humanoid  # noqa: E402
import rig  # noqa: E402
from humanoid import arm_swing, arms_down, keyed, stand  # noqa: E402

# The speed the walk is made for: at it the planted foot keeps still, so the
# Titan's navigation agent walks at this speed. One cycle is two steps.
WALK_SPEED = 5.0
WALK_CYCLE = 1.9

BUILD = humanoid.Build(
    ankle=0.8, knee=4.3, hip=7.8, pelvis=8.3, spine=9.8, chest=11.6, neck=13.9,
    head_base=14.7, head_top=17.9, hip_width=1.35, shoulder_width=3.0, shoulder_height=13.4,
    upper_arm=3.7, lower_arm=3.4, hand=1.5, arm_drop=55, foot=2.0,
    radii={
        "Pelvis": (2.4, 1.8), "Spine": (2.3, 1.8), "Chest": (3.0, 2.1),
        "Neck": (1.4, 1.4), "HeadBase": (0.9, 0.9), "Shoulder": (1.55, 1.55),
        "Elbow": (1.1, 1.1), "Wrist": (0.95, 0.95), "Fingers": (1.35, 0.9),
        "Hip": (1.5, 1.5), "Knee": (1.15, 1.15), "Ankle": (1.0, 0.95),
        "Toe": (0.95, 0.6),
    })

HEAD_CENTRE = Vector((0, -0.5, 16.0))
# The weak spot sits on the back of the neck, where the hook aims.
WEAK_SPOT = Vector((0, 1.25, 14.5))


PAULDRON = (1.9, 1.9, 1.35)


def pauldrons():
    b = BUILD
    return [Vector((side * (b.shoulder_width + 0.35), 0, b.shoulder_height + 0.35)) for _, side in humanoid.SIDES]


def palette():
    return {
        "Skin": rig.material("Skin", (0.58, 0.62, 0.46)),
        "Cloth": rig.material("Cloth", (0.55, 0.20, 0.14)),
        "Armor": rig.material("Armor", (0.24, 0.26, 0.31)),
        "WeakSpot": rig.material("WeakSpot", (1.0, 0.55, 0.10), emission=(1.0, 0.45, 0.05), emission_strength=2.0),
        "Eyes": rig.material("Eyes", (1.0, 0.85, 0.3), emission=(1.0, 0.7, 0.2), emission_strength=2.0),
    }


def body_slot(arm, c):
    b = BUILD
    bone = humanoid.nearest_bone(arm, c)
    if (c - WEAK_SPOT).length < 1.1 and c.y > 0.5:
        return "WeakSpot"
    for centre in pauldrons():
        d = c - centre
        if (d.x / PAULDRON[0]) ** 2 + (d.y / PAULDRON[1]) ** 2 + (d.z / PAULDRON[2]) ** 2 < 1.1:
            return "Armor"
    if bone == "Head" and c.z > HEAD_CENTRE.z + 0.35:
        return "Armor"  # a helmet
    if bone in ("Hips", "Spine") and abs(c.z - (b.pelvis + 0.6)) < 0.45:
        return "Armor"  # the belt
    if bone == "Chest" and c.z > b.chest + 0.6:
        return "Armor"
    if bone.startswith("UpperArm") and (c - Vector((math.copysign(b.shoulder_width, c.x), 0, b.shoulder_height))).length < 1.9:
        return "Armor"
    if bone.startswith("LowerArm") and (c - arm.data.bones[bone].tail_local).length < 1.2:
        return "Armor"
    if bone.startswith("LowerLeg") and c.y < 0.1 and c.z > b.ankle + 0.8:
        return "Armor"
    if bone == "Hips" or (bone.startswith("UpperLeg") and c.z > b.knee + 1.6):
        return "Cloth"
    return "Skin"


def build_model():
    mats = palette()
    b = BUILD
    arm = rig.armature("Armature", humanoid.bones(b))

    body = humanoid.body(b)
    head = rig.ball("Head", 1.45, HEAD_CENTRE, subdivisions=2, scale=(0.95, 1.0, 1.0))
    jaw = rig.box("Jaw", (2.1, 1.7, 1.1), HEAD_CENTRE + Vector((0, -0.55, -1.0)), bevel=0.2)
    brow = rig.box("Brow", (2.3, 0.6, 0.45), HEAD_CENTRE + Vector((0, -1.25, 0.35)))
    # Heavy plates over the shoulders and a belt: they read as armour from afar.
    plates = [rig.ball(f"Pauldron{i}", 1.0, centre, subdivisions=2, scale=PAULDRON)
              for i, centre in enumerate(pauldrons())]
    belt = rig.cylinder("Belt", 2.55, 0.8, (0, 0, b.pelvis + 0.6), segments=10)
    belt.scale = (1.0, 0.8, 1.0)  # the waist is deeper across than front to back
    rig.apply_transform(belt)
    body = rig.join(body, [head, jaw, brow, belt] + plates)
    body.name = "Body"
    body.data.name = "Body"
    for m in ("Skin", "Cloth", "Armor", "WeakSpot"):
        body.data.materials.append(mats[m])
    rig.paint_by_region(body, lambda c: body_slot(arm, c))
    rig.skin_to_armature(body, arm)

    eyes = rig.join(rig.ball("Eyes", 0.22, HEAD_CENTRE + Vector((0.55, -1.35, 0.05)), mat=mats["Eyes"]),
                    [rig.ball("EyeR", 0.22, HEAD_CENTRE + Vector((-0.55, -1.35, 0.05)))])
    rig.attach(eyes, arm, "Head")

    # A cluster of glowing crystals: the one place a hook and a sword can hurt it.
    hurtbox = rig.ball("Hurtbox", 1.0, WEAK_SPOT, subdivisions=1, mat=mats["WeakSpot"], scale=(1.0, 0.55, 0.8))
    shards = [rig.cylinder(f"Shard{i}", 0.22, 1.0, WEAK_SPOT + Vector(off), segments=4, radius_top=0.0,
                           axis=(off[0], 1.0, off[2] + 0.3))
              for i, off in enumerate(((0.35, 0.35, 0.3), (-0.4, 0.3, 0.1), (0.0, 0.35, -0.35)))]
    rig.join(hurtbox, shards)
    rig.attach(hurtbox, arm, "Neck")

    # The player kneels on the upper back facing the neck; the hook aims just
    # behind the weak spot; the kill camera looks at the upper body.
    rig.empty("PlayerReference", (0, 2.2, 13.2), arm, "Neck")
    rig.empty("LookAtDeath", WEAK_SPOT + Vector((0, 0.9, 0.2)), arm, "Neck")
    rig.empty("killCamPole", (0, 0.5, 13.0), arm, "Root")
    return arm, body


# --- clips -----------------------------------------------------------------

def base():
    return rig.merge(arms_down(25, 15), {"Spine": (8, 0, 0), "Chest": (6, 0, 0), "Neck": (-10, 0, 0)})


def clips(arm):
    b = BUILD
    A = lambda name: rig.Clip(arm, name)  # noqa: E731
    low = lambda d, fwd=0.0: (0, fwd, -d)  # noqa: E731
    wide = ((0.2, 0), (-0.2, 0))

    def breathing(t):
        s = math.sin(2 * math.pi * t / 3.0)
        return stand(b, rig.merge(base(), {"Chest": (-2.5 * s, 0, 0), "Neck": (2 * s, 0, 0),
                                           "UpperArmL": (0, -2 * s, 0), "UpperArmR": (0, 2 * s, 0)}),
                     low(0.25 + 0.08 * s), wide)

    keyed(A("Idle"), [(t, breathing(t), low(0.25 + 0.08 * math.sin(2 * math.pi * t / 3.0)))
                      for t in (0, 0.75, 1.5, 2.25, 3.0)])

    humanoid.gait(A("Walk"), b, WALK_SPEED, WALK_CYCLE, stance=0.58, lift=1.1,
                  upper=lambda p: rig.merge(base(), arm_swing(p, 18, 20, lean=4, twist=5)))

    # Turning on the spot: short lifted steps while the body leans into the
    # turn; the Titan's own rotation comes from its state, not from the clip.
    def turn(p):
        s = math.sin(2 * math.pi * p)
        lift_l = max(0.0, s) * 0.9
        lift_r = max(0.0, -s) * 0.9
        root = low(0.35)
        pose = stand(b, rig.merge(base(), {"Spine": (0, 0, -6), "Chest": (0, 0, -6), "Neck": (0, 0, -8),
                                           "Hips": (0, 0, -4 * s), "UpperArmL": (-10 * s, 0, 0),
                                           "UpperArmR": (10 * s, 0, 0)}),
                     root, ((0.3 * s, lift_l), (-0.3 * s, lift_r)))
        return pose, root

    right = [(t, *turn(t / 1.6)) for t in (0, 0.2, 0.4, 0.6, 0.8, 1.0, 1.2, 1.4, 1.6)]
    keyed(A("RotateRight"), right)
    keyed(A("RotateLeft"), [(t, rig.mirror(p), (-r[0], r[1], r[2])) for t, p, r in right])

    # On the tower: a quick backhand of the right arm that lands at 0.3 s.
    cock = rig.over(base(), {"UpperArmR": (-40, 60, 30), "LowerArmR": (-70, 0, 0),
                             "Spine": (0, 0, 20), "Chest": (0, 0, 15)})
    swipe = rig.over(base(), {"UpperArmR": (-85, 0, 70), "LowerArmR": (-15, 0, 0), "HandR": (0, 0, 20),
                              "Spine": (12, 0, -25), "Chest": (6, 0, -15), "UpperArmL": (10, -10, 0)})
    keyed(A("Attack"), [
        (0.0, stand(b, base(), low(0.25), wide), low(0.25)),
        (0.15, stand(b, cock, low(0.4), wide), low(0.4)),
        (0.3, stand(b, swipe, low(0.8, 0.5), wide), low(0.8, 0.5)),
        (0.55, stand(b, rig.over(swipe, {"UpperArmR": (-70, 0, 95)}), low(0.8, 0.5), wide), low(0.8, 0.5)),
        (1.5, stand(b, base(), low(0.25), wide), low(0.25)),
    ])

    # On the player: both fists raised high, then hammered into the ground
    # ahead, landing at 1.4 s (the hitboxes are live from 1.1 s to 1.6 s).
    raise_ = rig.both_sides(rig.over(base(), {"UpperArmR": (-175, 45, 0), "LowerArmR": (-35, 0, 0),
                                    "Spine": (-10, 0, 0), "Chest": (-8, 0, 0), "Neck": (-10, 0, 0)}))
    slam = rig.both_sides(rig.over(base(), {"UpperArmR": (-70, 0, 40), "LowerArmR": (-10, 0, 0), "HandR": (20, 0, 0),
                                  "Spine": (35, 0, 0), "Chest": (20, 0, 0), "Neck": (-25, 0, 0)}))
    lunge = ((1.2, 0), (-1.0, 0))
    keyed(A("AttackPlayer"), [
        (0.0, stand(b, base(), low(0.25), wide), low(0.25)),
        (0.9, stand(b, raise_, low(0.1, -0.3), lunge), low(0.1, -0.3)),
        (1.1, stand(b, raise_, low(0.2, -0.3), lunge), low(0.2, -0.3)),
        (1.4, stand(b, slam, low(2.2, 0.8), lunge), low(2.2, 0.8)),
        (1.8, stand(b, slam, low(2.3, 0.8), lunge), low(2.3, 0.8)),
        (3.0, stand(b, base(), low(0.25), wide), low(0.25)),
    ])

    # Struck: it flinches, hunches and reaches back toward its neck.
    flinch = rig.over(base(), {"Spine": (-12, 0, 0), "Chest": (-10, 0, 0), "Neck": (-25, 0, 0), "Head": (-10, 0, 0),
                               "UpperArmL": (-60, 40, 0), "LowerArmL": (-90, 0, 0),
                               "UpperArmR": (-30, -30, 0), "LowerArmR": (-40, 0, 0)})
    keyed(A("GetHit"), [
        (0.0, stand(b, base(), low(0.25), wide), low(0.25)),
        (0.15, stand(b, flinch, low(0.6, 0.3), wide), low(0.6, 0.3)),
        (0.6, stand(b, rig.merge(flinch, {"Spine": (10, 0, 0)}), low(0.7, 0.2), wide), low(0.7, 0.2)),
        (1.0, stand(b, base(), low(0.25), wide), low(0.25)),
    ])

    # The kill: the head snaps back under the blade, the arms fly out, then it sags.
    snap = rig.over(base(), {"Spine": (-15, 0, 0), "Chest": (-15, 0, 0), "Neck": (-35, 0, 0), "Head": (-20, 0, 0),
                             "UpperArmL": (-40, -40, 0), "UpperArmR": (-40, 40, 0),
                             "LowerArmL": (-20, 0, 0), "LowerArmR": (-20, 0, 0)})
    sag = rig.over(base(), {"Spine": (25, 0, 0), "Chest": (15, 0, 0), "Neck": (30, 0, 0), "Head": (10, 0, 0),
                            "UpperArmL": (0, 40, 0), "UpperArmR": (0, -40, 0)})
    keyed(A("KillReaction"), [
        (0.0, stand(b, base(), low(0.25), wide), low(0.25)),
        (0.5, stand(b, rig.merge(base(), {"Neck": (-10, 0, 0)}), low(0.3), wide), low(0.3)),
        (0.7, stand(b, snap, low(0.4, 0.3), wide), low(0.4, 0.3)),
        (1.0, stand(b, snap, low(0.6, 0.3), wide), low(0.6, 0.3)),
        (1.5, stand(b, sag, low(1.8), wide), low(1.8)),
    ])

    # Dying on its feet: the knees go, the body pitches forward onto the ground.
    keyed(A("Die"), [
        (0.0, stand(b, sag, low(1.8), wide), low(1.8)),
        (0.6, stand(b, sag, low(4.0, 0.5), ((1.0, 0), (-0.6, 0))), low(4.0, 0.5)),
        (1.4, rig.over(sag, {"Root": (70, 0, 0), "UpperLegL": (-80, 0, 0), "LowerLegL": (80, 0, 0),
                             "UpperLegR": (-70, 0, 0), "LowerLegR": (90, 0, 0),
                             "UpperArmL": (-60, 40, 0), "UpperArmR": (-60, -40, 0)}), low(6.5, 2.5)),
        (1.8, rig.over(sag, {"Root": (85, 0, 0), "UpperLegL": (-60, 0, 0), "LowerLegL": (40, 0, 0),
                             "UpperLegR": (-55, 0, 0), "LowerLegR": (45, 0, 0), "Neck": (0, 0, 25),
                             "UpperArmL": (-90, 40, 0), "UpperArmR": (-90, -40, 0)}), low(6.8, 3.5)),
    ])


def main():
    out = rig.output_path()
    rig.reset_scene()
    arm, body = build_model()
    clips(arm)
    print(f"titan: {rig.triangle_count(body)} body triangles")
    rig.export(out)


if __name__ == "__main__":
    main()
