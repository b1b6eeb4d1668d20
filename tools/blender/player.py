"""The player: a small, quick figure about 1.8 m tall, read from behind at phone
size by its big head of hair, its red neck scarf and the sword on its back.

    blender -b --factory-startup --python tools/blender/player.py -- content/meshes/player.glb
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from mathutils import Vector  # noqa: E402

import humanoid  # noqa: E402
import rig  # noqa: E402
from humanoid import arm_swing, arms_down, keyed, stand  # noqa: E402

# The speed the run is made for; at it the planted foot keeps still.
RUN_SPEED = 6.0
RUN_CYCLE = 0.56

BUILD = humanoid.Build(
    ankle=0.08, knee=0.46, hip=0.84, pelvis=0.90, spine=1.02, chest=1.18, neck=1.40,
    head_base=1.47, head_top=1.80, hip_width=0.09, shoulder_width=0.16, shoulder_height=1.36,
    upper_arm=0.26, lower_arm=0.24, hand=0.08, arm_drop=45, foot=0.15,
    radii={
        "Pelvis": (0.15, 0.12), "Spine": (0.14, 0.10), "Chest": (0.17, 0.12),
        "Neck": (0.09, 0.09), "HeadBase": (0.05, 0.05), "Shoulder": (0.065, 0.065),
        "Elbow": (0.05, 0.05), "Wrist": (0.042, 0.042), "Fingers": (0.05, 0.035),
        "Hip": (0.085, 0.085), "Knee": (0.065, 0.065), "Ankle": (0.06, 0.055),
        "Toe": (0.055, 0.04),
    })

HEAD_CENTRE = Vector((0, 0, 1.62))
EYE = Vector((0.06, -0.155, 0.025))  # the left eye, from the head's centre


def palette():
    return {
        "Skin": rig.material("Skin", (0.93, 0.71, 0.55)),
        "Leather": rig.material("Leather", (0.36, 0.22, 0.12)),
        "Cloth": rig.material("Cloth", (0.16, 0.45, 0.62)),
        "Hair": rig.material("Hair", (0.20, 0.12, 0.07)),
        "Trousers": rig.material("Trousers", (0.20, 0.20, 0.26)),
        "Scarf": rig.material("Scarf", (0.85, 0.16, 0.12)),
        "Metal": rig.material("Metal", (0.78, 0.80, 0.84)),
        "Gold": rig.material("Gold", (0.95, 0.72, 0.20)),
        "Accent": rig.material("Accent", (0.98, 0.85, 0.25)),
    }


def body_slot(arm, c):
    bone = humanoid.nearest_bone(arm, c)
    if bone == "Head":
        rel = c - HEAD_CENTRE
        if rel.y < -0.14 and abs(abs(rel.x) - EYE.x) < 0.025 and abs(rel.z - EYE.z) < 0.03:
            return "Hair"  # the eyes, dark as the hair
        # Hair covers the crown and the back of the head; the face is skin.
        return "Hair" if rel.z > 0.05 or rel.y > -0.04 else "Skin"
    wound = abs(c.z - 1.425) < 0.05 and math.hypot(c.x, c.y) < 0.13
    hanging = c.z > 1.2 and c.y > 0.12 and abs(c.x - 0.03) < 0.06
    if bone == "Neck" or wound or hanging:
        return "Scarf"
    # The boots, and nothing else, take the second slot: the gravity power-up
    # swaps that slot's material for its boots.
    if bone.startswith("Foot") or (bone.startswith("LowerLeg") and c.z < 0.26):
        return "Leather"
    if bone.startswith(("UpperLeg", "LowerLeg")) or (bone == "Hips" and c.z < 0.92):
        return "Trousers"
    if bone.startswith(("Hand", "LowerArm")):
        return "Skin"
    return "Cloth"


def sword(name, mats):
    blade = rig.box(name, (0.05, 0.012, 0.62), (0, 0, 0.40), mats["Metal"])
    tip = rig.cylinder(name + "Tip", 0.035, 0.09, (0, 0, 0.755), segments=4, radius_top=0.0)
    guard = rig.box(name + "Guard", (0.18, 0.035, 0.035), (0, 0, 0.08))
    grip = rig.cylinder(name + "Grip", 0.018, 0.14, (0, 0, 0.0), segments=6)
    pommel = rig.ball(name + "Pommel", 0.03, (0, 0, -0.08), subdivisions=1)
    for part, m in ((tip, "Metal"), (guard, "Gold"), (grip, "Leather"), (pommel, "Gold")):
        part.data.materials.append(mats[m])
    return rig.join(blade, [tip, guard, grip, pommel])


def build_model():
    mats = palette()
    b = BUILD
    arm = rig.armature("Armature", humanoid.bones(b))

    body = humanoid.body(b)
    head = rig.ball("Head", 0.175, HEAD_CENTRE, subdivisions=2, scale=(0.95, 1.0, 1.0))
    nose = rig.box("Nose", (0.035, 0.05, 0.05), HEAD_CENTRE + Vector((0, -0.15, -0.02)))
    eyes = [rig.box(f"Eye{s}", (0.035, 0.03, 0.045), HEAD_CENTRE + EYE + Vector((side * EYE.x - EYE.x, 0, 0)))
            for s, side in humanoid.SIDES]
    # A tuft at the back keeps the head's outline readable from behind.
    tuft = rig.cylinder("Tuft", 0.08, 0.18, HEAD_CENTRE + Vector((0, 0.15, 0.03)), segments=5, radius_top=0.0,
                        axis=(0, 0.6, -0.8))
    # The red scarf wound round the neck, its short ends hanging down the back.
    wrap = rig.cylinder("ScarfWrap", 0.115, 0.08, (0, 0.005, 1.425), segments=8)
    ends = rig.box("ScarfEnds", (0.09, 0.025, 0.22), (0.03, 0.125, 1.31))
    body = rig.join(body, [head, nose, tuft, wrap, ends] + eyes)
    body.name = "Body"
    body.data.name = "Body"
    for m in ("Skin", "Leather", "Cloth", "Hair", "Trousers", "Scarf"):
        body.data.materials.append(mats[m])
    rig.paint_by_region(body, lambda c: body_slot(arm, c))
    rig.skin_to_armature(body, arm)

    j = humanoid.joints(b)
    # The sword on the back crosses the shoulder blades, grip over the right shoulder.
    back = sword("SwordBack", mats)
    grip = Vector((-0.13, 0.16, 1.45))
    rig.placed(back, grip, Vector((0.22, 0.17, 0.80)) - grip)
    rig.attach(back, arm, "Chest")

    # The hand sword is held in the fist, blade pointing forward.
    hand = sword("SwordHand", mats)
    rig.placed(hand, j["WristR"] + (j["FingersR"] - j["WristR"]) * 0.5, (0, -1, 0))
    rig.attach(hand, arm, "HandR")

    hook = rig.join(rig.cylinder("HookTip", 0.025, 0.10, (0, 0, 0.05), segments=6, mat=mats["Metal"]), [
        rig.cylinder("HookProngA", 0.012, 0.09, (0.04, 0, 0.11), segments=4),
        rig.cylinder("HookProngB", 0.012, 0.09, (-0.04, 0, 0.11), segments=4),
    ])
    rig.placed(hook, j["FingersL"], (0, -1, 0))
    rig.attach(hook, arm, "HandL")

    accessories(arm, b, mats)
    return arm, body


def accessories(arm, b, mats):
    j = humanoid.joints(b)
    for s, side in humanoid.SIDES:
        point = rig.empty("BootPoint" + s, j["Ankle" + s] + Vector((0, 0, 0.06)), arm, "Foot" + s)
        boot = rig.join(rig.cylinder("AccessoryBoot" + s, 0.075, 0.12, point.matrix_world.translation,
                                     segments=6, mat=mats["Accent"]), [
            # Small wings on the outer side of the boot.
            rig.box("Wing" + s, (0.02, 0.14, 0.07), point.matrix_world.translation + Vector((side * 0.08, 0.05, 0.03)))])
        rig.hang(boot, point)

    scarf_at = j["Neck"] + Vector((0, 0.07, 0.03))
    point = rig.empty("ScarfPoint", scarf_at, arm, "Neck")
    scarf = rig.box("AccessoryScarf", (0.12, 0.03, 0.08), scarf_at, mats["Scarf"])
    rig.hang(scarf, point)
    # The scarf's tail is a chain of links a physics chain can hang on.
    parent = scarf
    for i in range(1, 5):
        at = scarf_at + Vector((0, 0.07 * i, -0.06 * i))
        link = rig.box(f"ScarfLink{i}", (0.10 - 0.01 * i, 0.08, 0.015), at, mats["Scarf"])
        rig.hang(link, parent)
        parent = link

    pack_at = Vector((0, 0.17, 1.22))
    point = rig.empty("GearPackPoint", pack_at, arm, "Chest")
    pack = rig.join(rig.box("AccessoryGearPack", (0.20, 0.09, 0.18), pack_at, mats["Leather"], bevel=0.015), [
        rig.cylinder("GearL", 0.05, 0.03, pack_at + Vector((0.06, 0.05, 0.03)), segments=8),
        rig.cylinder("GearR", 0.04, 0.03, pack_at + Vector((-0.06, 0.05, -0.03)), segments=8),
    ])
    pack.data.materials.append(mats["Gold"])
    for poly in pack.data.polygons:
        if poly.center.y > pack_at.y + 0.055:
            poly.material_index = 1
    rig.hang(pack, point)


# --- clips -----------------------------------------------------------------

def base_upright():
    return rig.merge(arms_down(35, 12), {"Spine": (3, 0, 0), "Neck": (-3, 0, 0)})


def clips(arm):
    b = BUILD
    A = lambda name: rig.Clip(arm, name)  # noqa: E731
    crouch = lambda d: (0, 0, -d)  # noqa: E731

    def breathing(t):
        s = math.sin(2 * math.pi * t / 2.0)
        return stand(b, rig.merge(base_upright(), {
            "Chest": (-2 * s, 0, 0), "Neck": (1.5 * s, 0, 0),
            "UpperArmL": (0, -2 * s, 0), "UpperArmR": (0, 2 * s, 0)}), crouch(0.02 + 0.01 * s))

    keyed(A("Idle"), [(t, breathing(t), crouch(0.02 + 0.01 * math.sin(2 * math.pi * t / 2.0)))
                      for t in (0, 0.5, 1.0, 1.5, 2.0)])

    humanoid.gait(A("Run"), b, RUN_SPEED, RUN_CYCLE, stance=0.25, lift=0.18, crouch=0.03,
                  upper=lambda p: rig.merge(arms_down(42, 0), arm_swing(p, 45, 70, lean=14, twist=8),
                                            {"Neck": (-4, 0, 0)}))

    air_a = rig.merge({"UpperArmL": (-30, -50, 0), "UpperArmR": (-30, 50, 0),
                       "LowerArmL": (-30, 0, 0), "LowerArmR": (-30, 0, 0),
                       "UpperLegL": (-50, 0, 0), "LowerLegL": (70, 0, 0), "FootL": (-10, 0, 0),
                       "UpperLegR": (-15, 0, 0), "LowerLegR": (40, 0, 0), "FootR": (-15, 0, 0),
                       "Spine": (8, 0, 0), "Neck": (-8, 0, 0)})
    air_b = rig.merge(air_a, {"UpperArmL": (0, 8, 0), "UpperArmR": (0, -8, 0),
                              "UpperLegL": (6, 0, 0), "UpperLegR": (-6, 0, 0)})
    keyed(A("Air"), [(0, air_a, (0, 0, 0)), (0.4, air_b, (0, 0, 0.01)), (0.8, air_a, (0, 0, 0))])

    # Falling: arms up and flapping for balance, legs reaching for the ground.
    fall_a = {"UpperArmL": (-20, -80, 0), "UpperArmR": (-20, 80, 0), "LowerArmL": (-25, 0, 0),
              "LowerArmR": (-25, 0, 0), "UpperLegL": (-20, 0, 0), "LowerLegL": (25, 0, 0),
              "UpperLegR": (5, 0, 0), "LowerLegR": (15, 0, 0), "FootL": (15, 0, 0), "FootR": (20, 0, 0),
              "Spine": (-5, 0, 0), "Neck": (10, 0, 0)}
    fall_b = rig.merge(fall_a, {"UpperArmL": (0, 15, 0), "UpperArmR": (0, -15, 0),
                                "UpperLegL": (10, 0, 0), "UpperLegR": (-10, 0, 0)})
    keyed(A("Fall"), [(0, fall_a, (0, 0, 0)), (0.25, fall_b, (0, 0, 0)), (0.5, fall_a, (0, 0, 0))])

    # The left hand reaches along the rope toward the hook point ahead.
    hook_a = {"UpperArmL": (-110, 0, -40), "LowerArmL": (-5, 0, 0), "HandL": (-10, 0, 0),
              "UpperArmR": (35, 50, 0), "LowerArmR": (-40, 0, 0),
              "Spine": (-6, 0, 8), "Chest": (-4, 0, 6), "Neck": (4, 0, -10),
              "UpperLegL": (-25, 0, 0), "LowerLegL": (55, 0, 0), "FootL": (25, 0, 0),
              "UpperLegR": (10, 0, 0), "LowerLegR": (30, 0, 0), "FootR": (30, 0, 0)}
    hook_b = rig.merge(hook_a, {"UpperLegL": (8, 0, 0), "UpperLegR": (-8, 0, 0), "UpperArmR": (0, 6, 0)})
    keyed(A("Hook"), [(0, hook_a, (0, 0, 0)), (0.3, hook_b, (0, 0, 0)), (0.6, hook_a, (0, 0, 0))])

    # The knees take the fall, the arms spread for balance, then it stands.
    deep = rig.merge(arms_down(10, 30), {"Spine": (25, 0, 0), "Chest": (10, 0, 0), "Neck": (-25, 0, 0),
                                         "UpperArmL": (-20, 0, 0), "UpperArmR": (-20, 0, 0)})
    keyed(A("Landing"), [
        (0.0, stand(b, air_b, (0, 0, 0), ((0.05, 0.02), (-0.05, 0.02))), (0, 0, 0)),
        (0.1, stand(b, deep, (0, 0.03, -0.32), ((0.08, 0), (-0.08, 0))), (0, 0.03, -0.32)),
        (0.25, stand(b, rig.merge(deep, {"Spine": (-10, 0, 0)}), (0, 0.02, -0.22), ((0.08, 0), (-0.08, 0))),
         (0, 0.02, -0.22)),
        (0.5, stand(b, base_upright(), crouch(0.02), ((0.04, 0), (-0.04, 0))), crouch(0.02)),
    ])

    recoil = {"Spine": (-25, 0, 0), "Chest": (-15, 0, 0), "Neck": (-20, 0, 0), "Head": (-10, 0, 0),
              "UpperArmL": (-60, 30, 0), "UpperArmR": (-60, -30, 0), "LowerArmL": (-40, 0, 0),
              "LowerArmR": (-40, 0, 0)}
    keyed(A("GetHit"), [
        (0.0, stand(b, base_upright(), crouch(0.02)), crouch(0.02)),
        (0.08, stand(b, recoil, (0, -0.08, -0.05), ((0.1, 0), (-0.02, 0))), (0, -0.08, -0.05)),
        (0.3, stand(b, rig.merge(recoil, {"Spine": (15, 0, 0)}), (0, -0.05, -0.06), ((0.1, 0), (-0.02, 0))),
         (0, -0.05, -0.06)),
        (0.6, stand(b, base_upright(), crouch(0.02)), crouch(0.02)),
    ])

    slump = {"Spine": (30, 0, 10), "Chest": (20, 0, 5), "Neck": (30, 0, 0), "Head": (10, 0, 0),
             "UpperArmL": (0, 35, 0), "UpperArmR": (0, -40, 0), "LowerArmL": (-30, 0, 0), "LowerArmR": (-20, 0, 0)}
    keyed(A("Die"), [
        (0.0, stand(b, base_upright(), crouch(0.02)), crouch(0.02)),
        (0.15, stand(b, recoil, (0, -0.05, -0.08)), (0, -0.05, -0.08)),
        (0.6, stand(b, slump, (0, 0.05, -0.45), ((0.12, 0), (-0.05, 0))), (0, 0.05, -0.45)),
        (1.1, rig.merge(slump, {"Root": (60, 0, 0), "UpperLegL": (-70, 0, 0), "LowerLegL": (90, 0, 0),
                                "UpperLegR": (-80, 0, 0), "LowerLegR": (100, 0, 0)}), (0, 0.1, -0.7)),
        (1.3, rig.merge(slump, {"Root": (80, 0, 0), "UpperLegL": (-80, 0, 0), "LowerLegL": (70, 0, 0),
                                "UpperLegR": (-85, 0, 0), "LowerLegR": (75, 0, 0), "Neck": (10, 0, 0)}),
         (0, 0.2, -0.75)),
    ])

    # A slash with the hand sword: up and back over the shoulder, down across the front.
    wind = rig.over(base_upright(), {"UpperArmR": (-200, 30, 0), "LowerArmR": (-50, 0, 0), "HandR": (20, 0, 0),
                                     "Spine": (-8, 0, -25), "Chest": (-5, 0, -15), "UpperArmL": (-40, 0, -20)})
    strike = rig.over(base_upright(), {"UpperArmR": (-80, 0, 40), "LowerArmR": (-5, 0, 0), "HandR": (70, 0, 0),
                                       "Spine": (20, 0, 25), "Chest": (10, 0, 15), "UpperArmL": (20, 35, 0)})
    follow = rig.over(strike, {"UpperArmR": (-40, 0, 60), "HandR": (80, 0, 0)})
    stance = ((0.12, 0), (-0.12, 0))
    keyed(A("Attack"), [
        (0.0, stand(b, base_upright(), crouch(0.02)), crouch(0.02)),
        (0.2, stand(b, wind, crouch(0.06), stance), crouch(0.06)),
        (0.32, stand(b, strike, (0, 0.05, -0.14), stance), (0, 0.05, -0.14)),
        (0.45, stand(b, follow, (0, 0.05, -0.12), stance), (0, 0.05, -0.12)),
        (0.7, stand(b, base_upright(), crouch(0.02)), crouch(0.02)),
    ])

    # The kill: kneeling on the Titan's neck, both hands raise the sword and drive it down.
    kneel = ((0.15, 0), (-0.2, 0.0))
    raised = rig.both_sides({"UpperArmR": (-170, 40, 0), "LowerArmR": (-30, 0, 0), "HandR": (0, 0, 0),
                   "Spine": (-15, 0, 0), "Chest": (-10, 0, 0), "Neck": (-5, 0, 0)})
    plunge = rig.both_sides({"UpperArmR": (-60, 0, 40), "LowerArmR": (-10, 0, 0), "HandR": (110, 0, 0),
                   "Spine": (35, 0, 0), "Chest": (20, 0, 0), "Neck": (10, 0, 0)})
    keyed(A("KillStrike"), [
        (0.0, stand(b, base_upright(), crouch(0.15), kneel), crouch(0.15)),
        (0.35, stand(b, raised, crouch(0.05), kneel), crouch(0.05)),
        (0.5, stand(b, plunge, crouch(0.40), kneel), crouch(0.40)),
        (0.8, stand(b, plunge, crouch(0.42), kneel), crouch(0.42)),
        (1.2, stand(b, base_upright(), crouch(0.1), kneel), crouch(0.1)),
    ])


def main():
    out = rig.output_path()
    rig.reset_scene()
    arm, body = build_model()
    clips(arm)
    print(f"player: {rig.triangle_count(body)} body triangles")
    rig.export(out)


if __name__ == "__main__":
    main()
