"""The humanoid both characters share: one stick figure gives the skin-modifier
body and the armature, so the bones sit exactly inside the limbs they move.

A `Build` lists the figure's measures in metres (Blender frame: z up, facing -y,
left +x). The player and the Titan differ only in these numbers, their extra
meshes and their clips.
"""

import math
from dataclasses import dataclass, field

from mathutils import Vector

import rig


@dataclass
class Build:
    ankle: float        # height of the ankle joint
    knee: float
    hip: float          # height of the hip joints
    pelvis: float       # height of the Root and Hips bones
    spine: float
    chest: float
    neck: float         # where the neck leaves the chest
    head_base: float
    head_top: float
    hip_width: float    # x of each hip joint
    shoulder_width: float
    shoulder_height: float
    upper_arm: float
    lower_arm: float
    hand: float
    arm_drop: float     # degrees below horizontal of the arms in the rest pose
    foot: float         # ankle to toe, forward
    radii: dict = field(default_factory=dict)

    def arm_direction(self, side):
        a = math.radians(self.arm_drop)
        return Vector((side * math.cos(a), 0.0, -math.sin(a)))

    @property
    def thigh(self):
        return self.hip - self.knee

    @property
    def shin(self):
        return self.knee - self.ankle


def joints(b):
    """Named joint positions of the stick figure."""
    j = {
        "Pelvis": Vector((0, 0, b.pelvis)),
        "Spine": Vector((0, 0, b.spine)),
        "Chest": Vector((0, 0, b.chest)),
        "Neck": Vector((0, 0, b.neck)),
        "HeadBase": Vector((0, 0, b.head_base)),
        "HeadTop": Vector((0, 0, b.head_top)),
    }
    for suffix, side in (("L", 1), ("R", -1)):
        shoulder = Vector((side * b.shoulder_width, 0, b.shoulder_height))
        d = b.arm_direction(side)
        j["Shoulder" + suffix] = shoulder
        j["Elbow" + suffix] = shoulder + d * b.upper_arm
        j["Wrist" + suffix] = shoulder + d * (b.upper_arm + b.lower_arm)
        j["Fingers" + suffix] = shoulder + d * (b.upper_arm + b.lower_arm + b.hand)
        x = side * b.hip_width
        j["Hip" + suffix] = Vector((x, 0, b.hip))
        j["Knee" + suffix] = Vector((x, 0, b.knee))
        j["Ankle" + suffix] = Vector((x, 0, b.ankle))
        j["Toe" + suffix] = Vector((x, -b.foot, b.ankle * 0.4))
    return j


def bones(b):
    """(name, head, tail, parent) of the armature, parents first."""
    j = joints(b)
    up = Vector((0, 0, (b.spine - b.pelvis) * 0.8))
    out = [
        ("Root", j["Pelvis"], j["Pelvis"] + up, None),
        ("Hips", j["Pelvis"], j["Spine"], "Root"),
        ("Spine", j["Spine"], j["Chest"], "Hips"),
        ("Chest", j["Chest"], j["Neck"], "Spine"),
        ("Neck", j["Neck"], j["HeadBase"], "Chest"),
        ("Head", j["HeadBase"], j["HeadTop"], "Neck"),
    ]
    for s in ("L", "R"):
        out += [
            ("UpperArm" + s, j["Shoulder" + s], j["Elbow" + s], "Chest"),
            ("LowerArm" + s, j["Elbow" + s], j["Wrist" + s], "UpperArm" + s),
            ("Hand" + s, j["Wrist" + s], j["Fingers" + s], "LowerArm" + s),
            ("UpperLeg" + s, j["Hip" + s], j["Knee" + s], "Hips"),
            ("LowerLeg" + s, j["Knee" + s], j["Ankle" + s], "UpperLeg" + s),
            ("Foot" + s, j["Ankle" + s], j["Toe" + s], "LowerLeg" + s),
        ]
    return out


SKIN_EDGES = [
    ("Pelvis", "Spine"), ("Spine", "Chest"), ("Chest", "Neck"), ("Neck", "HeadBase"),
] + [e for s in ("L", "R") for e in (
    ("Chest", "Shoulder" + s), ("Shoulder" + s, "Elbow" + s), ("Elbow" + s, "Wrist" + s),
    ("Wrist" + s, "Fingers" + s),
    ("Pelvis", "Hip" + s), ("Hip" + s, "Knee" + s), ("Knee" + s, "Ankle" + s),
    ("Ankle" + s, "Toe" + s),
)]


def body(b, name="Body"):
    """The skin-modifier body without the head, which each character models."""
    j = joints(b)
    del j["HeadTop"]
    # Both sides share a radius: "ElbowL" and "ElbowR" read "Elbow".
    radii = {n: b.radii[n[:-1] if n[-1] in "LR" else n] for n in j}
    return rig.skin_body(name, j, SKIN_EDGES, radii, root="Pelvis")


def nearest_bone(arm, point):
    return min(arm.data.bones, key=lambda bone: rig.segment_distance(point, bone.head_local, bone.tail_local)
               if bone.use_deform else 1e9).name


# --- clips shared by both characters ---------------------------------------

SIDES = (("L", 1), ("R", -1))


def legs_at(b, root, foot_l, foot_r, toe_l=0.0, toe_r=0.0):
    """Leg rotations that put each ankle at a (forward, height) point on the
    ground plane, with the pelvis moved by `root` (x, forward, up)."""
    hip = (root[1], b.hip + root[2])
    pose = {}
    for (s, _), (f, z), toe in ((SIDES[0], foot_l, toe_l), (SIDES[1], foot_r, toe_r)):
        t, k, fo = rig.leg_ik(b.thigh, b.shin, hip, (f, b.ankle + z))
        pose["UpperLeg" + s] = (t, 0, 0)
        pose["LowerLeg" + s] = (k, 0, 0)
        pose["Foot" + s] = (fo + toe, 0, 0)
    return pose


def to_blender(root):
    """(x, forward, up) in the character's terms to Blender's offset."""
    return (root[0], -root[1], root[2])


def gait(clip, b, speed, cycle, stance, lift, upper, crouch=0.0, straightness=0.97):
    """A walk or run cycle whose planted foot slides back at exactly `speed`,
    so moving the object forward at that speed leaves the foot still on the
    ground. The pelvis rides as high as both legs allow (highest over the
    planted foot, lowest as the weight passes from one foot to the other),
    less `crouch`. `upper(phase)` gives the arms' and spine's pose."""
    half = speed * stance * cycle / 2
    frames = round(cycle * rig.FPS)
    phases = [f / frames for f in range(frames + 1)]
    feet = [(rig.step_track(p, stance, half, lift, b.foot), rig.step_track(p + 0.5, stance, half, lift, b.foot))
            for p in phases]
    reach = (b.thigh + b.shin) * straightness
    highest = [min(b.ankle + z + math.sqrt(max(reach ** 2 - f ** 2, 0.0)) for f, z, _ in pair) - b.hip - crouch
               for pair in feet]
    # A little smoothing takes the kinks out where the limiting leg changes,
    # never lifting the pelvis above what the legs reach.
    n = len(highest) - 1
    heights = [min(highest[i], (highest[(i - 1) % n] + 2 * highest[i] + highest[(i + 1) % n]) / 4)
               for i in range(n)]
    heights.append(heights[0])
    for f, (p, h, (left, right)) in enumerate(zip(phases, heights, feet)):
        root = (0.0, 0.0, h)
        pose = rig.merge(legs_at(b, root, left[:2], right[:2], left[2], right[2]), upper(p))
        clip.key(f / rig.FPS, pose, to_blender(root))
    clip.finish("LINEAR")


def arm_swing(p, amount, elbow, lean=0.0, twist=0.0):
    """Arms swinging against the legs: the left arm goes forward as the right
    foot does."""
    s = math.sin(2 * math.pi * p)
    pose = {
        "UpperArmL": (amount * s, 0, 0),
        "UpperArmR": (-amount * s, 0, 0),
        "LowerArmL": (-elbow - 0.5 * elbow * max(s, 0), 0, 0),
        "LowerArmR": (-elbow - 0.5 * elbow * max(-s, 0), 0, 0),
        "Spine": (lean * 0.5, 0, twist * s),
        "Chest": (lean * 0.5, 0, twist * s),
        "Neck": (-lean * 0.6, 0, -twist * s * 1.5),
    }
    return pose


def arms_down(drop, elbow=10):
    """Brings the rest pose's raised arms down beside the body."""
    return {
        "UpperArmL": (0, drop, 0), "UpperArmR": (0, -drop, 0),
        "LowerArmL": (-elbow, 0, 0), "LowerArmR": (-elbow, 0, 0),
    }


def keyed(clip, keys, interpolation="BEZIER"):
    """keys: (seconds, pose, root offset (x, forward, up))."""
    for t, pose, root in keys:
        clip.key(t, pose, to_blender(root))
    clip.finish(interpolation)


def stand(b, base, root=(0, 0, 0), feet=((0, 0), (0, 0))):
    """`base` with legs that keep the feet where `feet` puts them."""
    return rig.merge(legs_at(b, root, feet[0], feet[1]), base)
